#pragma once
// How a family of elements describes its elements: one row per tag name
// holding everything the scanner, the grammar, the dispatch and the end of a
// page need to know about it. The conversion state builds its tag tables and
// handler maps from these rows.

#include <cstdint>
#include <functional>

class CConv;

using Handler = std::function<void(CConv&)>;

enum class TagForm {
    // Start and end tag enclose the content and the grammar pairs them
    // (ol, h1, blockquote); the end tag's handler removes the frame.
    Paired,
    // A tag of its own (br, img); its handler removes its frame.
    Single,
    // "b" and "/b" are each a tag of its own: the frame of "b" stays on the
    // stack, carrying the element's properties, until "/b" removes it.
    SinglePair,
};

// What pending text becomes before a handler runs.
enum class PendingText {
    Flush,      // written
    FlushLine,  // written, and its line ended
    Keep,       // left for the handler, which writes it where its markup needs it
    Drop,       // dropped: it is no text of the page (the options of a selection)
};

// What the markup a handler writes needs before it; the dispatch sees to it
// after the pending text.
enum class Prepare : uint8_t {
    None,
    // The inline groups open around the element close: block markup
    // cannot stand in a \uline or \href argument.
    CloseGroups,
    // An environment begins: the groups around the element close (the
    // element is no barrier for them yet), and text still wrapping beside
    // a floating table or image goes below it.
    Environment,
    // Content that a list awaiting its first item takes only after an
    // item (a form control, a quotation mark): an empty one is started,
    // outside the groups around the element.
    ItemFirst,
};

// What an element is, for the code that looks at the open elements. A row
// holds any number of them.
using Traits = uint32_t;

enum Trait : Traits {
    kItemList = 1 << 0,        // its content comes in items: ul, ol, dir, menu
    kOrderedList = 1 << 1,     // its items are numbered
    kDefinitionList = 1 << 2,  // its content comes in terms and descriptions
    // A LaTeX environment that groups must not cross: a list, a
    // description, a quotation, columns.
    kEnvironment = 1 << 3,
    // Links opened outside it cannot close inside it (besides environments).
    kConfinesLinks = 1 << 4,
    // Terms and descriptions inside it belong to it, as they do inside a
    // nested list.
    kHoldsDefinitions = 1 << 5,
    kTablePart = 1 << 6,       // table, tr, td, th
    kPreformatted = 1 << 7,    // its text keeps its white space and lines
    // Holds its content in a box or a macro argument, where a table
    // cannot stand.
    kBoxed = 1 << 8,
    // Its text is underlined or struck out word by word: an image inside it
    // is braced, which makes it one unit there.
    kWordByWord = 1 << 9,
    // A wrapped figure cannot be set inside it: lists and quotations
    // (wrapfig defers the figure past their end), headings (the wrapped
    // lines are counted at the wrong size), preformatted text, boxes,
    // macro arguments (form controls, quotation marks), table cells and
    // multi-column text.
    kKeepsImagesInPlace = 1 << 10,
    // A table inside it is measured against the line width of its list or
    // quotation instead of the page's (not in dir and menu lists).
    kIndents = 1 << 11,
    // Its start and end tags begin a line of their own, as the content of
    // a table cell is measured.
    kStartsLine = 1 << 12,
    // The same, and the content measured inside it is indented: lists and
    // quotations.
    kNests = 1 << 13,
    // A link: its group goes outside the others and closes by rules of its
    // own.
    kLink = 1 << 14,
    // Set on a frame by the style sheets, not by rows: the element is not
    // printed (display: none); it changed the font or colour; a page
    // breaks after it; an inline element set as a block, on lines of its own.
    kHidden = 1 << 15,
    kStyledFont = 1 << 16,
    kBreakAfter = 1 << 17,
    kDisplayBlock = 1 << 18,
    kTraitCount = 19
};
static_assert(kDisplayBlock == 1 << (kTraitCount - 1), "kTraitCount counts every trait");

// What the enclosing formatting needs written once frames of the element
// are gone.
enum class Restore { None, Size, Series, Shape, Family, Group, Formatting, Division, Center };

struct ElementRow {
    const char* name = "";
    TagForm form = TagForm::Paired;
    Handler open = {};  // the start tag, or the single tag; none: its frame stays (or goes, if single)
    PendingText openText = PendingText::Flush;
    Prepare beforeOpen = Prepare::None;
    Handler close = {};  // the end tag, or "/name" of a single pair; none: its frame goes
    PendingText closeText = PendingText::Flush;
    Prepare beforeClose = Prepare::None;
    bool startEndsParagraph = false;  // the start tag closes an open paragraph first
    bool endEndsParagraph = false;    // so does "/name" (a single pair)
    bool startSkipsSpace = false;     // white space after the start tag is dropped
    bool endSkipsSpace = false;       // and after the end tag
    Restore restore = Restore::None;
    Traits traits = 0;
    // Closes the TeX group the element opened when the page ends with it open.
    Handler closeGroup = {};
    // Opens that group again after block markup closed it; none: the group
    // cannot be closed early.
    Handler reopenGroup = {};
};

// A handler that writes the markup as it stands ("}", "\\uline{").
Handler writes(const char* markup);
