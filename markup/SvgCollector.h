#pragma once
// Reads an svg element of the page into a drawing of its own: the tokens
// from its start tag to its end tag become an SVG document (SvgWriter) in a
// file in the temporary directory, which the element's handler draws as a
// picture. None of them reaches the grammar but those of the start tag:
// nothing of the drawing (its text, title, description, style sheet) is
// printed as words, and its style sheets do not join the page's.
//
// The element ends at its end tag, which closes whatever is open inside it,
// at the end of the input, or, as in an HTML parser, before the start tag
// of an HTML element that cannot stand in a drawing (a p, a div, a table,
// ...) outside a foreignObject; that tag then goes on to the grammar.
//
// The document stays within kMaxDrawingBytes: a larger one is cut there
// and not drawn. The reader keeps no more than the names of the open
// elements, at most kMaxDepth of them (elements nested deeper are left out
// with their content: no drawing program reads a document that deep), and
// the text of one style sheet or style attribute.

#include "markup/ScanContext.h"
#include "markup/SvgWriter.h"
#include "markup/TokenValue.h"

#include <memory>
#include <string>
#include <vector>

class SvgCollector {
public:
    static constexpr size_t kMaxDrawingBytes = 32u << 20;
    static constexpr size_t kMaxDepth = 1000;

    explicit SvgCollector(ScanContext& scan) : mScan(scan) {}
    ~SvgCollector();
    SvgCollector(const SvgCollector&) = delete;
    SvgCollector& operator=(const SvgCollector&) = delete;

    // The start tag of an svg element on the line has been read, up to its
    // name; the drawing goes into a file with images on, into nothing
    // without them.
    void begin(int line);
    // Whether an svg element is being read.
    bool active() const { return mActive; }

    // A token of the root's start tag, which the grammar takes as well.
    // True when the start tag has ended with it.
    bool seeRootTag(int kind, const TokenValue* value);
    // Whether elements are open: the root's start tag did not end in "/>".
    bool hasOpenElements() const { return !mOpen.empty(); }

    enum class Step {
        Taken,        // the token belongs to the drawing
        Ended,        // and ended it
        EndedBefore,  // the drawing ended before it: it is not the drawing's
    };
    Step take(int kind, const TokenValue* value);

    // Ends the document. The name of its file, which the caller removes, or
    // empty when there is none (images are off, the file could not be
    // made, the drawing is too large: each reported).
    std::string finish();

private:
    enum class State { Content, StartTag, Value, StyleAttribute, EndTag, StyleSheet, Skipped };

    void write(std::string_view text);
    void openElement(const std::string& name);
    // Closes the nearest open element of the name and those inside it;
    // true when nothing is left open.
    bool closeElement(const std::string& name);
    // Closes the element whose start tag ended in "/>"; true when nothing
    // is left open.
    bool closeSelfClosed();
    bool tagToken(int kind, const TokenValue* value);
    bool breaksOut(const std::string& name) const;
    void startCapture();
    std::string endCapture();

    ScanContext& mScan;
    bool mActive = false;
    State mState = State::Content;
    std::unique_ptr<SvgWriter> mWriter;
    std::vector<std::string> mOpen;  // the open elements, as read
    size_t mForeignObjects = 0;      // of them foreignObject elements
    size_t mLeftOutDepth = 0;        // elements open below kMaxDepth, left out
    bool mTagKept = false;           // the start tag being read is written
    std::string mAttributeName;      // whose value comes next
    std::string mEndTagName;
    std::string mCapture;
    // The file, and how much has been written to it.
    int mFd = -1;
    std::string mFile;
    size_t mWritten = 0;
    bool mTooLarge = false;
    bool mWriteFailed = false;
    int mLine = 0;
};
