#pragma once
// Writes an svg element of the page as a document of its own: well-formed
// XML in UTF-8, with the SVG namespace on its root, as an HTML parser
// builds it. Elements and attributes arrive as the scanner reads them, in
// lower case; text as the page's bytes (ISO 8859-1 with the Windows-1252
// characters, or UTF-8), with its character references already decoded,
// and attribute values as written, whose references are decoded here.
//
// What the drawing could read beyond itself is left out: a reference
// (href, xlink:href) stays only when it points into the document ("#id")
// or holds its data ("data:"). Attributes in namespaces other than xlink
// and xml, namespace declarations and elements with a prefix (an editor's
// metadata) are left out too: the document declares no namespace but its
// own two. Of attributes named twice the first counts, as in HTML, and an
// element keeps at most kMaxAttributes of them.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class SvgWriter {
public:
    // Receives the document in pieces, in order.
    using Output = std::function<void(std::string_view)>;
    static constexpr size_t kMaxAttributes = 1000;

    SvgWriter(Output output, bool utf8);
    SvgWriter(const SvgWriter&) = delete;
    SvgWriter& operator=(const SvgWriter&) = delete;

    void startElement(std::string_view name);
    void attribute(std::string_view name, std::string_view value);
    // Ends the innermost open element.
    void endElement();
    void text(std::string_view text);
    // Ends every open element and hands on what is still held.
    void finish();

    size_t depth() const { return mOpen.size(); }

private:
    void closeStartTag();
    void write(std::string_view text);
    void flush();
    bool skipping() const { return mSkippedDepth > 0; }

    Output mOutput;
    bool mUtf8;
    std::string mBuffer;
    // The names of the open elements as written; empty for one left out.
    std::vector<std::string> mOpen;
    // Open elements left out, with everything in them.
    size_t mSkippedDepth = 0;
    // A start tag has been written without its ">", and the names of its
    // attributes so far.
    bool mStartTagOpen = false;
    std::set<std::string, std::less<>> mTagAttributes;
};
