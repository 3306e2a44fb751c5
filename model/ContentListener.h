#pragma once
// A family that follows the content of the page as it is converted: the
// outline collects the text of a heading, a table measures its open cell.

#include <cstdint>
#include <string_view>

// The font text is set in: a family code of the document ("ptm", "pcr",
// "phv", ...), bold, italic and the size in points.
struct TextFont {
    std::string_view family;
    bool bold = false;
    bool italic = false;
    double size = 10;
};

class CConv;

class ContentListener {
public:
    virtual ~ContentListener() = default;

    // Character data of the page, before it is escaped.
    virtual void text(const CConv& conv, std::string_view text) = 0;
    // A picture of the given width placed in the line.
    virtual void box(double /*width*/) {}
    // Characters beyond ISO 8859-1, in UTF-8, set as glyphs.
    virtual void glyphs(const CConv& /*conv*/, std::string_view /*text*/) {}
    // An element's tag as it is dispatched: its name (without the "/" of a
    // single closing tag), and whether it closes the element. Only
    // listeners that follow tags are told.
    virtual bool followsTags() const { return false; }
    virtual void tag(const CConv& /*conv*/, std::string_view /*name*/, bool /*closing*/) {}
};
