#pragma once
// The colours a page may name: LaTeX's basic colours and those of the
// system's colour name file, and colour values of the page turned into
// LaTeX colour arguments.

#include "latex/LatexWriter.h"

#include <string>
#include <unordered_map>
#include <vector>

struct RgbColor {
    double red = 0, green = 0, blue = 0;
};

enum class ColorKind { None, Rgb, Named };

struct ParsedColor {
    ColorKind kind = ColorKind::None;
    std::string text;  // "r,g,b" or the colour name
};

class ColorTable {
public:
    // The eight colours LaTeX's colour package defines itself.
    void resetToBasicColors();
    // Reads the first colour name file of the list that opens, writing a
    // colour definition for each colour.
    void readFile(const std::vector<std::string>& paths, LatexWriter& out);
    // "[rgb]{r,g,b}", "{name}" or "" for a colour value as written in a page.
    std::string latexColor(const std::string& value) const;
    // The colour of hyperlinks, defined and set; nothing for a value that is no colour.
    void writeLinkColor(const std::string& value, LatexWriter& out) const;
    bool knows(const std::string& name) const { return mColors.count(name) != 0; }

private:
    ParsedColor parse(const std::string& value) const;

    std::unordered_map<std::string, RgbColor> mColors;
    // The names in lower case, each with the first name it stands for.
    std::unordered_map<std::string, std::string> mNamesInAnyCase;
    // LaTeX colour arguments already worked out, by colour value; emptied whenever
    // the colours change.
    mutable std::unordered_map<std::string, std::string> mArguments;
};
