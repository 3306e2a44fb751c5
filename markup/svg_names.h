#pragma once
// The names of SVG elements and attributes as SVG writes them. The scanner
// reads every name in lower case, as HTML does; SVG is written in XML,
// where case matters, so the names that hold capitals get them back, as
// an HTML parser does for an svg element in a page.

#include <string_view>

// The element's name as SVG writes it ("linearGradient" for "lineargradient").
std::string_view svg_element_name(std::string_view lowerName);
// The attribute's name as SVG writes it ("viewBox" for "viewbox").
std::string_view svg_attribute_name(std::string_view lowerName);
