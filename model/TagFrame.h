#pragma once
// One open element: its tag name and its attributes, plus the formatting
// properties it set, under reserved keys beginning "@@@".

#include "model/AttributeMap.h"
#include "model/ElementRow.h"

#include <cstdint>
#include <string>

// A number no other frame of the run carries, for caches that must tell a
// frame from one pushed later in its place.
inline std::uint64_t nextFrameSerial() {
    static std::uint64_t last = 0;
    return ++last;
}

// What the markup reader adds to the frame of an svg element, under names
// no attribute of the page can have: the file its drawing was collected
// into, and the line of the page it starts on.
inline constexpr const char* kPictureDocumentKey = "@svg-document";
inline constexpr const char* kPictureLineKey = "@svg-line";

struct TagFrame {
    std::string tag;  // lower case; "/b" for a single closing tag; "" for the base frame
    AttributeMap attributes;
    std::uint64_t serial = nextFrameSerial();
    Traits traits = 0;  // of the element's row
    bool has(Traits trait) const { return (traits & trait) != 0; }
};
