#pragma once
// How a family of elements describes its elements to the converter: one row
// per tag name holding everything the scanner, the grammar, the dispatch and
// the end of a page need to know about it. The converter builds its tag name
// sets and handler maps from these rows.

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

// What the enclosing formatting needs written once frames of the element
// are gone.
enum class Restore { None, Size, Series, Shape, Family, Group, Formatting, Division, Center };

struct ElementRow {
    const char* name = "";
    TagForm form = TagForm::Paired;
    Handler open = {};  // the start tag, or the single tag; none: its frame stays (or goes, if single)
    PendingText openText = PendingText::Flush;
    Handler close = {};  // the end tag, or "/name" of a single pair; none: its frame goes
    PendingText closeText = PendingText::Flush;
    bool startEndsParagraph = false;  // the start tag closes an open paragraph first
    bool endEndsParagraph = false;    // so does "/name" (a single pair)
    bool startSkipsSpace = false;     // white space after the start tag is dropped
    bool endSkipsSpace = false;       // and after the end tag
    Restore restore = Restore::None;
    // Closes the TeX group the element opened when the page ends with it open.
    Handler closeGroup = {};
    // Opens that group again after block markup closed it; none: the group
    // cannot be closed early.
    Handler reopenGroup = {};
};

// A handler that writes the markup as it stands ("}", "\\uline{").
Handler writes(const char* markup);
