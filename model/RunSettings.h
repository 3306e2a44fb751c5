#pragma once
// What the command line decides for the whole run. The option parser fills
// it once, before the converter is made; nothing changes it afterwards.

#include <string>

struct RunSettings {
    bool hyperlinks = true;        // -nohyperlinks
    bool allowFileFetch = false;   // -allowfilefetch
    bool images = true;            // -noimages
    bool tables = true;            // -notables
    bool styles = true;            // -nostyles
    bool inlineTables = false;     // -inlinetables
    bool whiteColorTables = true;  // -nowhitecolortables
    bool utf8 = false;             // -utf8: pages are UTF-8 unless they name another character set
    bool outline = false;          // -outline: PDF bookmarks for pages and headings
    std::string paperWidth = "8.5in";
    std::string paperHeight = "11in";
    std::string hMargin = "0.5in";
    std::string vMargin = "0.5in";
    std::string tempDir = "/var/tmp/";  // ends in a slash
    std::string dataDir;                // where hlx.tex is, ending in a slash, or empty
};
