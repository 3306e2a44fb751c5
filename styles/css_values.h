#pragma once
// Style-sheet values read as browsers read them.

#include "model/Attribute.h"

#include <optional>
#include <string>

namespace css {

// "left", "right", "center" or "justify" for a text-align value; empty for
// one print cannot follow.
std::string alignment(const std::string& value);

// A width or height as an attribute would give it: pixels or a percentage.
struct BoxSize {
    AttributeType type;
    int number;
    std::string text;
};
std::optional<BoxSize> boxSize(const std::string& value);

// The rule width in pixels that border, border-width and border-style give
// together (0: no border); -1 when they say nothing print can follow.
int borderPixels(const std::string& border, const std::string& width, const std::string& style);

// The numbering type of an ordered list ("1", "a", "A", "i", "I") for a
// list-style-type; empty for one without numbers.
std::string listNumbering(const std::string& value);

// "underline", "line-through" or "none" for a text-decoration; empty for
// one print does not draw.
std::string decorationLine(const std::string& value);
// "uppercase", "lowercase", "capitalize" or "none"; empty for another value.
std::string letterCase(const std::string& value);

// Whether a page-break-before or -after value breaks the page.
bool breaksPage(const std::string& value);

// 1 for bold, 0 for normal; -1 when the value is neither.
int fontSeries(const std::string& weight);
// The shape bits of font-style and font-variant (1 italic, 2 slanted, 4
// small capitals); -1 when they give none.
int fontShape(const std::string* style, const std::string* variant);
// A font size in the document's points (its 10 points are a browser's 16
// pixels); parentSize is the size around the element, which em, ex, % and
// larger or smaller scale. None for a value without a size.
std::optional<double> fontSizePoints(const std::string& value, double parentSize);

}  // namespace css
