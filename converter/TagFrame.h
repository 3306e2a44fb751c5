#pragma once
// One open element: its tag name and its attributes, plus the formatting
// properties it set, under reserved keys beginning "@@@".

#include "styles/Attribute.h"

#include <map>
#include <string>

struct TagFrame {
    std::string tag;  // lower case; "/b" for a single closing tag; "" for the base frame
    std::map<std::string, Attribute> attributes;
};
