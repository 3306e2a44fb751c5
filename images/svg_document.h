#pragma once
// SVG documents as pictures: a document is recognised by its first bytes
// (its root element is svg), its size is read from its root element as a
// browser sizes an SVG image, and the root is written again with that size
// so that the program drawing it makes a page of exactly that size.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The root start tag of an SVG document, as offsets into the document.
struct SvgRoot {
    struct Attribute {
        std::string_view name;
        std::string_view value;  // as written, without its quotes
        size_t start = 0;        // of the name
        size_t end = 0;          // after the closing quote
    };
    size_t nameEnd = 0;  // after the element's name
    std::vector<Attribute> attributes;

    const Attribute* find(std::string_view name) const;
};

// The root start tag when the document's first element is svg (after an
// optional byte order mark, XML declaration, comments and document type);
// none for anything else.
std::optional<SvgRoot> find_svg_root(std::string_view document);

// The size of a picture in CSS pixels, and whether its drawing keeps its
// proportions when the picture is set at another size (it has a viewBox
// that preserveAspectRatio does not tell to stretch).
struct SvgSize {
    double width = 300;
    double height = 150;
    bool keepsAspect = false;
};

// The size a browser gives the document as an image of its own: the root's
// width and height, the one missing taken from the viewBox's proportions;
// else the viewBox's size; else 300 by 150. Percentages count as absent,
// except a width in percent of lineWidth when one is given (a drawing
// written in the page). Sides are kept between 1 and kMaxSvgSide pixels.
SvgSize intrinsic_size(const SvgRoot& root, std::optional<double> lineWidth = std::nullopt);
inline constexpr double kMaxSvgSide = 10000;

// The document with the root's width and height replaced by the size.
std::string with_size(std::string_view document, const SvgRoot& root, const SvgSize& size);

// A length of SVG as CSS pixels (a bare number is pixels; em is 16 and ex 8
// pixels); none for a percentage, a negative length or something else.
std::optional<double> svg_length(std::string_view text);
