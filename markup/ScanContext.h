#pragma once
// The scanner's own variables. They survive a restart on a new input: only
// the input stream changes between pages.

#include "fetching/fetch_process.h"
#include "markup/PageDecoder.h"
#include "model/RunSettings.h"

#include <set>
#include <string>
#include <vector>

class MarkupSink;
struct TokenValue;
struct yy_buffer_state;

struct ScanContext {
    ScanContext(MarkupSink& s, const RunSettings& runSettings) : sink(s), settings(runSettings) {}

    MarkupSink& sink;
    const RunSettings& settings;
    bool skipSpace = true;  // drop white space after the next tag
    bool dropText = true;   // drop white space, and once the body has started all text
    char closingChar = '}'; // ends the current declaration block or inline style
    bool utf8 = false;      // the page is read as UTF-8
    PageDecoder page;       // the page's bytes, converted into the text scanned
    int commentReturn = 0;  // the state a style-sheet comment returns to
    int blockDepth = 0;     // nesting of the block being skipped in a style sheet

    // The attributes of the link or style tag being scanned that decide
    // whether it brings a style sheet.
    struct SheetTag {
        std::string href, rel, media, type;
    };
    SheetTag sheetTag;

    // The at-rule being scanned: its kind and the text between its name and
    // its ";" or "{".
    enum class AtRule { Other, Media, Import, Charset };
    AtRule atRule = AtRule::Other;
    std::string atPrelude;
    // @media blocks whose rules apply and whose "}" is still to come.
    int mediaDepth = 0;
    // No rule other than @charset and @import has come yet in this sheet.
    bool importsAllowed = true;
    // While set, character data is appended to this value, which the
    // scanner then returns in place of a new one.
    TokenValue* mergeTarget = nullptr;
    // Set when the ">" of the tag just returned was taken with it: the
    // tag's TAG_END comes next without a scan.
    bool tagEndTaken = false;
    // Set when the tag end just returned was "/>".
    bool selfClosed = false;
    bool atEndOfInput = false;
    // Set when the token just returned ended a linked sheet: it has no text.
    bool endedSheet = false;
    // While an svg element of the page is read into a drawing: its style
    // elements and style attributes are read whatever the settings and
    // media say, and characters no rule matches are dropped.
    bool inPicture = false;
    // While set, the text of every rule matched in the page (not in a
    // linked sheet) is appended to it, up to kMaxCapture bytes.
    std::string* capture = nullptr;
    static constexpr size_t kMaxCapture = 32u << 20;

    // Suspended inputs while linked or imported style sheets are read in
    // their place.
    struct Include {
        yy_buffer_state* buffer;  // the buffer of the including input
        FetchPipe sheet;          // the pipe of the sheet read in its place
        std::string address;      // the sheet's address, the base of its imports
        bool imported;            // named by @import: its end resumes the sheet around it
        int mediaDepth;           // of the including sheet
    };
    static constexpr size_t kMaxIncludeDepth = 10;
    std::vector<Include> includes;
    // The addresses of the sheets fetched for the current page: each is
    // fetched once, and no more than kMaxLinkedSheets of them.
    static constexpr size_t kMaxLinkedSheets = 50;
    std::set<std::string> linkedSheets;
    bool linkedSheetLimitReported = false;
};
