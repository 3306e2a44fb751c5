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

class LatexWriter {
public:
    // How character data is spaced: normal text escapes its spaces; in a
    // list that awaits its first item they stay plain; preformatted text
    // keeps line feeds and tabs.
    enum class TextMode { Normal, AwaitingItem, Preformatted };

    explicit LatexWriter(std::ostream& out)
        : mOut(out), mStandardOutput(dynamic_cast<DescriptorBuffer*>(out.rdbuf())) {}
    LatexWriter(const LatexWriter&) = delete;
    LatexWriter& operator=(const LatexWriter&) = delete;

    // ***  Markup  ***
    void write(std::string_view markup) {
        if (mBracketGuard) noteMarkup(markup);
        if (mStandardOutput && mStandardOutput->append(markup.data(), markup.size())) return;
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
    void appendText(std::string_view text, TextMode mode);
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
    // Character data written at once, as the pending buffer would hold it.
    void writeText(std::string_view text);
    // The document title as text of a PDF string: escaped, with plain spaces.
    void writeTitle(std::string_view title);
    // A URL as the value of an option or a link target: bytes that TeX or
    // the option syntax would read specially are percent-encoded.
    void writeUrl(std::string_view url);
    // A URL as the target of \href: "#", "%" and "&" escaped with a
    // backslash, bytes that cannot stand in the argument percent-encoded
    // (the URL they give is the same), the rest as it is.
    void writeLinkTarget(std::string_view url);
    // A destination name: letters, digits and "_.-" stand for themselves,
    // every other byte is written as "+" and two hex digits, so that two
    // names differ in the document when they differ in the page.
    void writeAnchorName(std::string_view name);
    // Text inside a "%%" comment line: a line break would end the comment,
    // so line breaks are written as blanks.
    void writeCommentText(std::string_view text);

private:
    void noteMarkup(std::string_view markup);
    // Writes the empty group that keeps a leading "[" of the text from
    // being read as an optional argument.
    void guardText(std::string_view text);

    std::ostream& mOut;
    // Standard output's buffer, written directly while it has room.
    DescriptorBuffer* mStandardOutput;
    bool mBracketGuard = false;
    std::string mPending;
};
