/*
 * Finds the root tag of an SVG document, works out its size in pixels and writes the tag again
 * with that size. find_svg_root steps over the prolog and records the attributes, intrinsic_size
 * reads lengths and the viewBox from them, and with_size splices the text at the recorded offsets.
 * The attributes are views into the document, so its text must stay alive and unchanged while an
 * SvgRoot is in use. Nothing after the root's start tag is parsed.
 */
#include "images/svg_document.h"

#include "support/numbers.h"
#include "support/strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

size_t skip_blanks(std::string_view text, size_t at) {
    // min turns npos into text.size(), so callers have one end position to test for.
    return std::min(text.find_first_not_of(kBlanks, at), text.size());
}

// Where what ends that begins at `at` and closes with `close`; npos when it
// does not close.
size_t after(std::string_view text, size_t at, std::string_view close) {
    const size_t found = text.find(close, at);
    return found == std::string_view::npos ? found : found + close.size();
}

// A document type, with the declarations of its internal subset.
size_t after_doctype(std::string_view text, size_t at) {
    // A ">" inside the brackets closes a declaration, not the document type. In <!DOCTYPE svg
    // [<!ENTITY a "b">]> the "[" is met first, so the search for the final ">" starts at the "]".
    const size_t stop = text.find_first_of("[>", at);
    if (stop == std::string_view::npos || text[stop] == '>') return after(text, at, ">");
    const size_t subsetEnd = text.find(']', stop);
    return subsetEnd == std::string_view::npos ? subsetEnd : after(text, subsetEnd, ">");
}

// Where the XML declaration, processing instruction, comment or document
// type at `at` ends; `at` itself when none begins there.
size_t after_prolog_item(std::string_view text, size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<?")) return after(text, at, "?>");
    // The search starts after the opening four characters, so that the dashes of "<!-->" do not
    // also serve as its end.
    if (rest.starts_with("<!--")) return after(text, at + 4, "-->");
    if (lowerCase(rest.substr(0, 9)) == "<!doctype") return after_doctype(text, at);
    return at;
}

bool ends_name(char c) {
    // "/" is included so that "<svg/>" yields the name "svg".
    return kBlanks.find(c) != std::string_view::npos || c == '=' || c == '>' || c == '/';
}

size_t name_end(std::string_view text, size_t at) {
    while (at < text.size() && !ends_name(text[at])) ++at;
    return at;
}

// The attributes of the tag from `at` to its ">"; false when the tag is
// not written as XML writes one.
bool read_attributes(std::string_view text, size_t at, SvgRoot& root) {
    for (;;) {
        at = skip_blanks(text, at);
        if (at == text.size()) return false;
        if (text[at] == '>' || text.substr(at, 2) == "/>") return true;
        const size_t nameStart = at;
        at = name_end(text, at);
        // An empty name means a stray "=" or "/"; without this test the loop could not rely on
        // moving forward.
        if (at == nameStart) return false;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        at = skip_blanks(text, at);
        if (at == text.size() || text[at] != '=') return false;
        at = skip_blanks(text, at + 1);
        if (at == text.size() || (text[at] != '"' && text[at] != '\'')) return false;
        // The closing quote must be the same character as the opening one, so a value may hold the
        // other quote or a ">".
        const size_t close = text.find(text[at], at + 1);
        if (close == std::string_view::npos) return false;
        // In <svg width="5"> the value is "5", start is 5 and end is 14, the index of the ">".
        // with_size cuts exactly this range.
        root.attributes.push_back({name, text.substr(at + 1, close - at - 1), nameStart, close + 1});
        at = close + 1;
    }
}

bool names_svg(std::string_view name) {
    // The length test asks for a prefix before the colon: "a:svg" passes and ":svg" does not. Case
    // matters here, as it does in XML.
    return name == "svg" || (name.size() > 4 && name.ends_with(":svg"));
}

// Pixels in one unit at 96 to the inch, so 72pt is 96 pixels. Zero stands for an unknown unit,
// which svg_length turns into none.
double unit_pixels(std::string_view unit) {
    static const std::pair<std::string_view, double> kUnits[] = {
        {"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"in", 96}, {"cm", 96 / 2.54},
        {"mm", 96 / 25.4}, {"q", 96 / 101.6}, {"em", 16}, {"ex", 8}};
    for (const auto& [name, pixels] : kUnits)
        if (unit == name) return pixels;
    return 0;
}

struct ViewBox {
    double width = 0;
    double height = 0;
};

// The width and height of a viewBox ("min-x min-y width height", blanks or
// commas between); none unless both are positive.
std::optional<ViewBox> view_box(std::string_view text) {
    // The copy gives strtod the terminating NUL that a view lacks. "0,0,200 100" becomes four
    // blank-separated numbers and yields 200 by 100.
    std::string numbers(text);
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    double values[4];
    const char* at = numbers.c_str();
    for (double& value : values) {
        char* end = nullptr;
        value = std::strtod(at, &end);
        // strtod also accepts "inf" and "nan", which would spoil the proportions worked out later.
        if (end == at || !std::isfinite(value)) return std::nullopt;
        at = end;
    }
    // Text left after the fourth number, such as a fifth one, makes the whole viewBox invalid.
    if (!trimBlanks(at).empty() || values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return ViewBox{values[2], values[3]};
}

std::optional<double> length_attribute(const SvgRoot& root, std::string_view name) {
    const SvgRoot::Attribute* attribute = root.find(name);
    return attribute ? svg_length(attribute->value) : std::nullopt;
}

// A percentage of the base; none for another value.
std::optional<double> percent_of(const SvgRoot::Attribute* attribute, double base) {
    if (!attribute) return std::nullopt;
    const std::string value = trimBlanks(attribute->value);
    if (!value.ends_with('%')) return std::nullopt;
    // The number goes through svg_length, so zero and negative percentages give none too. "50%" of
    // a base of 640 is 320.
    const std::optional<double> percent = svg_length(std::string_view(value).substr(0, value.size() - 1));
    if (!percent) return std::nullopt;
    return *percent * base / 100;
}

bool stretches(const SvgRoot& root) {
    const SvgRoot::Attribute* aspect = root.find("preserveAspectRatio");
    if (!aspect) return false;
    const std::string words = trimBlanks(aspect->value);
    return words == "none" || words == "defer none";
}

// A side beyond the limit scales both down; none is smaller than a pixel.
SvgSize within_limits(double width, double height) {
    // Both sides shrink by one factor: 20000 by 5000 becomes 10000 by 2500. The lower bound comes
    // last and may break the proportions: 20000 by 1 becomes 10000 by 0.5, then 10000 by 1.
    const double largest = std::max(width, height);
    if (largest > kMaxSvgSide) {
        width *= kMaxSvgSide / largest;
        height *= kMaxSvgSide / largest;
    }
    return {std::max(width, 1.0), std::max(height, 1.0)};
}

}  // namespace

// The first attribute of that exact name wins. The pointer leads into the vector and does not
// survive a change to it.
const SvgRoot::Attribute* SvgRoot::find(std::string_view name) const {
    for (const Attribute& attribute : attributes)
        if (attribute.name == name) return &attribute;
    return nullptr;
}

std::optional<SvgRoot> find_svg_root(std::string_view document) {
    size_t at = document.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    for (;;) {
        at = skip_blanks(document, at);
        const size_t next = after_prolog_item(document, at);
        if (next == std::string_view::npos) return std::nullopt;
        // after_prolog_item returns its own start when no prolog item begins there, so the root
        // element should be next.
        if (next == at) break;
        at = next;
    }
    if (at == document.size() || document[at] != '<') return std::nullopt;
    SvgRoot root;
    root.nameEnd = name_end(document, at + 1);
    if (!names_svg(document.substr(at + 1, root.nameEnd - at - 1))) return std::nullopt;
    if (!read_attributes(document, root.nameEnd, root)) return std::nullopt;
    return root;
}

std::optional<double> svg_length(std::string_view text) {
    const std::string value = trimBlanks(text);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // Zero is refused along with negative lengths, so callers may divide by or scale with the
    // result.
    if (end == value.c_str() || !std::isfinite(number) || number <= 0) return std::nullopt;
    // What strtod left over is the unit: "1.5in" gives 1.5 times 96, or 144. In "2em" the "e" has
    // no digits after it, so it is not taken as an exponent and the result is 32.
    const double pixels = unit_pixels(lowerCase(trimBlanks(end)));
    if (pixels == 0) return std::nullopt;
    return number * pixels;
}

SvgSize intrinsic_size(const SvgRoot& root, std::optional<double> lineWidth) {
    std::optional<double> width = length_attribute(root, "width");
    // Tried only when the width is no absolute length. A height in percent has no such base and
    // counts as missing.
    if (!width && lineWidth) width = percent_of(root.find("width"), *lineWidth);
    const std::optional<double> height = length_attribute(root, "height");
    const SvgRoot::Attribute* viewBoxAttribute = root.find("viewBox");
    const std::optional<ViewBox> box = viewBoxAttribute ? view_box(viewBoxAttribute->value) : std::nullopt;
    SvgSize size;
    // The cases run from most to least stated. Width 400 with a viewBox of 200 by 100 gives a
    // height of 400 * 100 / 200 = 200. When no case fits, the defaults of SvgSize remain.
    if (width && height) size = within_limits(*width, *height);
    else if (width && box) size = within_limits(*width, *width * box->height / box->width);
    else if (height && box) size = within_limits(*height * box->width / box->height, *height);
    else if (width) size = within_limits(*width, 150);
    else if (height) size = within_limits(300, *height);
    else if (box) size = within_limits(box->width, box->height);
    // Set last, because each assignment from within_limits resets it to false.
    size.keepsAspect = box && !stretches(root);
    return size;
}

// Puts the new size right after the element's name and copies the rest without the old width and
// height, since XML forbids an attribute given twice. The root must come from this same document.
// Its attributes are in document order, so copied only moves forward.
std::string with_size(std::string_view document, const SvgRoot& root, const SvgSize& size) {
    std::string sized(document.substr(0, root.nameEnd));
    sized += " width=\"" + formatNumber(size.width) + "\" height=\"" + formatNumber(size.height) + "\"";
    size_t copied = root.nameEnd;
    for (const SvgRoot::Attribute& attribute : root.attributes) {
        if (attribute.name != "width" && attribute.name != "height") continue;
        sized += document.substr(copied, attribute.start - copied);
        copied = attribute.end;
    }
    sized += document.substr(copied);
    return sized;
}
