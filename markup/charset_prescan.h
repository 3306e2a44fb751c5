#pragma once
// The character sets the first bytes of a page declare, found as browsers
// find them before they parse the page: an XML declaration at the very
// start ("<?xml version="1.0" encoding="koi8-r"?>"), and meta elements with
// a charset attribute or an http-equiv content type and its content,
// wherever they stand in the bytes (after the title too). Comments and other
// tags are stepped over, so a "<meta" in an attribute value or a comment
// declares nothing. Bytes are read as ASCII, which every set a page can
// declare itself in agrees with.

#include <string>
#include <string_view>
#include <vector>

// The labels the bytes declare, in order, as written; a declaration cut off
// by the end of the bytes is not one.
std::vector<std::string> declared_charsets(std::string_view bytes);
