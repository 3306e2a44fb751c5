#pragma once
// The document's one way out. Markup is written as it stands; everything
// that comes from a page or from the command line is escaped for the place
// it goes to, so that it can neither run TeX commands nor unbalance the
// document. Character data collects in the pending text buffer first and
// is written when the next markup needs to follow it.

#include "latex/DescriptorBuffer.h"

#include <ostream>
#include <string>
#include <string_view>

// The places in the document that text from a page or the command line can
// go to, each with the escape that keeps the text from acting as TeX there.
enum class Escape {
    // Character data written at once, as the pending buffer would hold it:
    // each byte as its LaTeX text, a zero byte ends it. Form field values
    // and button labels.
    Text,
    // A URL as the value of an option: bytes that TeX or the option syntax
    // would read specially are percent-encoded, a "%" that starts an
    // escape is kept as "\%". The baseurl option of the preamble.
    Url,
    // A URL as the target of \href: "#", "%" and "&" escaped with a
    // backslash, bytes that cannot stand in the argument percent-encoded
    // (the URL they give is the same), the rest as it is. Links out of
    // the document.
    LinkTarget,
    // A destination name: letters, digits and "_.-" stand for themselves,
    // every other byte is written as "+" and two hex digits, so that two
    // names differ in the document when they differ in the page. Targets
    // of \hypertarget and links into the document.
    AnchorName,
    // Text inside a "%%" comment line: a line break would end the comment,
    // so line breaks are written as blanks. The spider table listing.
    Comment,
    // Text of a PDF string (a bookmark, a document property) in UTF-8:
    // white space collapses, markup characters become text commands (see
    // latex/pdf_string.h). The bookmarks, and the document's title.
    PdfString,
};

class LatexWriter {
public:
    // How character data is spaced: normal text escapes its spaces; in a
    // list that awaits its first item they stay plain; preformatted text
    // keeps line feeds and tabs.
    enum class TextMode { Normal, AwaitingItem, Preformatted };

    explicit LatexWriter(std::ostream& out)
        : mOut(out), mDirectBuffer(dynamic_cast<DescriptorBuffer*>(out.rdbuf())) {}
    LatexWriter(const LatexWriter&) = delete;
    LatexWriter& operator=(const LatexWriter&) = delete;

    // ***  Markup  ***
    void write(std::string_view markup) {
        if (mBracketGuard) noteMarkup(markup);
        if (mDirectBuffer && mDirectBuffer->append(markup.data(), markup.size())) return;
        mOut.rdbuf()->sputn(markup.data(), static_cast<std::streamsize>(markup.size()));
    }
    void write(char c) {
        if (mBracketGuard && c != ' ' && c != '\n') mBracketGuard = false;
        mOut.rdbuf()->sputc(c);
    }
    // The markup just written (\item, \begin{multicols}{n}) would take a
    // "[" that follows it as the start of an optional argument: text that
    // begins with one gets an empty group first.
    void guardOptionalArgument() { mBracketGuard = true; }
    // The stream beneath, for code that formats a whole block at once.
    std::ostream& stream() { return mOut; }
    void writeInteger(long long value);
    // Reals in the default stream format: "0.66", "4.16667", "3".
    void writeNumber(double value);

    // ***  Pending text  ***
    // Character data escaped into the pending buffer; a zero byte ends it.
    // Typewriter text keeps its quotes and hyphens as typed.
    void appendText(std::string_view text, TextMode mode, bool typewriter = false);
    // Text already in LaTeX form (a glyph command) joins the pending text.
    void appendLatex(std::string_view latex) { mPending.append(latex); }
    bool hasPendingText() const { return !mPending.empty(); }
    // Whether the pending text holds more than plain spaces.
    bool pendingTextIsVisible() const { return mPending.find_first_not_of(' ') != std::string::npos; }
    // Writes the pending text and empties the buffer.
    void writePendingText();
    const std::string& pendingText() const { return mPending; }
    void discardPendingText() { mPending.clear(); }

    // ***  Page and command-line text, escaped for its place  ***
    // Writes text escaped as escape says. Text escaped as Text is guarded
    // against a pending optional argument as pending text is.
    void write(std::string_view text, Escape escape);

private:
    // One writer for each escape; Escape names what they write.
    void writeText(std::string_view text);
    void writeUrl(std::string_view url);
    void writeLinkTarget(std::string_view url);
    void writeAnchorName(std::string_view name);
    void writeCommentText(std::string_view text);
    void writePdfString(std::string_view text);

    void noteMarkup(std::string_view markup);
    // Writes the empty group that keeps a leading "[" of the text from
    // being read as an optional argument.
    void guardText(std::string_view text);

    std::ostream& mOut;
    // The stream's descriptor buffer, written directly while it has room.
    DescriptorBuffer* mDirectBuffer;
    bool mBracketGuard = false;
    std::string mPending;
};

// Text escaped as escape says, as a string: what LatexWriter::write(text,
// escape) writes when no guard is pending. For code that needs the escaped
// text before it decides what to write.
std::string escaped(std::string_view text, Escape escape);
