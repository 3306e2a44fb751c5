/*
 * Turns a stream of element, attribute and text calls into XML, gathered in mBuffer and handed to
 * the output in pieces. A start tag is left without its end after startElement so that attributes
 * can follow, and the next child, text or endElement decides how it closes. mOpen has one entry
 * for each open element, an empty one if it is left out, and mSkippedDepth counts the empty ones,
 * so starts and ends have to be paired by the caller. finish must come last: a remainder smaller
 * than the buffer limit is handed on only there.
 */
#include "markup/SvgWriter.h"

#include "markup/svg_names.h"
#include "markup/unicode_text.h"
#include "support/strings.h"

#include <cstdlib>

namespace {

// What the writer holds before handing it on.
const size_t kBufferBytes = 65536;

// Begins with a space because it is written straight after the root's name.
constexpr std::string_view kNamespaces =
    " xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

// Whether XML can hold the character at all.
bool is_xml_character(uint32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

void append_character(std::string& out, uint32_t c, bool inAttribute) {
    if (!is_xml_character(c)) return;
    switch (c) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    // XML forbids "]]>" in text, so each ">" is escaped without looking at what stands before it.
    case '>': out += "&gt;"; return;
    }
    if (inAttribute) {
        // White space other than a space would become a space in the value.
        switch (c) {
        case '"': out += "&quot;"; return;
        case '\t': out += "&#9;"; return;
        case '\n': out += "&#10;"; return;
        case '\r': out += "&#13;"; return;
        }
    }
    out += utf8_bytes(c);
}

// The character a numeric reference stands for, as HTML reads it.
uint32_t numeric_character(std::string_view digits, bool hex) {
    const unsigned long value = std::strtoul(std::string(digits).c_str(), nullptr, hex ? 16 : 10);
    // On overflow strtoul returns its largest value, so an overlong run of digits ends in the
    // replacement character too.
    if (value == 0 || value > 0x10FFFF || digits.size() > 8) return 0xFFFD;
    // HTML reads these numbers as Windows-1252 bytes, not as control characters: "&#150;" becomes
    // the byte 0x96, which is an en dash.
    if (value >= 0x80 && value <= 0x9F) {
        const std::string byte(1, static_cast<char>(value));
        size_t length;
        return next_page_character(byte, false, length);
    }
    return static_cast<uint32_t>(value);
}

bool is_digit(char c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

bool is_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The character reference at the start of text ("&amp;", "&#38;",
// "&#x26;"): its character and its length; length 0 when none is there.
uint32_t reference(std::string_view text, size_t& length) {
    length = 0;
    if (text.size() > 2 && text[1] == '#') {
        const bool hex = text[2] == 'x' || text[2] == 'X';
        size_t end = hex ? 3 : 2;
        while (end < text.size() && is_digit(text[end], hex)) ++end;
        // Without a digit or the closing ";" length stays 0, and the caller takes the "&" as a
        // plain character: "&#38" is written as "&amp;#38".
        if (end == (hex ? 3u : 2u) || end == text.size() || text[end] != ';') return 0;
        length = end + 1;
        return numeric_character(text.substr(hex ? 3 : 2, end - (hex ? 3 : 2)), hex);
    }
    size_t end = 1;
    while (end < text.size() && is_name_character(text[end])) ++end;
    if (end == 1 || end == text.size() || text[end] != ';') return 0;
    const int32_t c = html_entity_code_point(text.substr(1, end - 1));
    if (c < 0) return 0;
    length = end + 1;
    return static_cast<uint32_t>(c);
}

// Page text as XML text or an attribute value; a value's references are
// decoded first.
void append_escaped(std::string& out, std::string_view text, bool utf8, bool inAttribute) {
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        // Only attribute values are decoded. Text was decoded before it came here, and a second
        // pass would turn a literal "&lt;" in it into "<".
        uint32_t c = inAttribute && text[at] == '&' ? reference(text.substr(at), length) : 0;
        if (length == 0) c = next_page_character(text.substr(at), utf8, length);
        append_character(out, c, inAttribute);
        // The loop moves on by this length, so next_page_character has to report at least one byte
        // for text that is not empty.
        at += length;
    }
}

// A reference the drawing may follow: into the document, or data it holds.
bool stays_inside(std::string_view reference) {
    // The value is tested as written, before its references are decoded: "&#35;a" begins with "&"
    // and is left out.
    const std::string target = lowerCase(trimBlanks(reference));
    return target.starts_with("#") || target.starts_with("data:");
}

bool is_kept_attribute(std::string_view name, std::string_view value) {
    // The root already has both declarations from kNamespaces, and an attribute written twice
    // would make the document ill-formed.
    if (name == "xmlns" || name.starts_with("xmlns:")) return false;
    if (name.find(':') != std::string_view::npos && !name.starts_with("xlink:") && !name.starts_with("xml:"))
        return false;
    if (name == "href" || name == "xlink:href") return stays_inside(value);
    return true;
}

}  // namespace

SvgWriter::SvgWriter(Output output, bool utf8) : mOutput(std::move(output)), mUtf8(utf8) {}

void SvgWriter::startElement(std::string_view name) {
    // This comes before the test for a left-out element on purpose: it clears mStartTagOpen, so
    // that attribute() drops the attributes of such an element instead of adding them to its
    // parent.
    closeStartTag();
    if (skipping() || name.find(':') != std::string_view::npos) {
        // The empty entry gives the matching endElement something to pop. Elements inside a
        // left-out one get an entry too, so mSkippedDepth returns to 0 only when the outermost of
        // them ends.
        mOpen.emplace_back();
        ++mSkippedDepth;
        return;
    }
    const std::string_view written = svg_element_name(name);
    write("<");
    write(written);
    if (mOpen.empty()) write(kNamespaces);
    mOpen.emplace_back(written);
    mStartTagOpen = true;
    mTagAttributes.clear();
}

void SvgWriter::attribute(std::string_view name, std::string_view value) {
    if (!mStartTagOpen || mTagAttributes.size() >= kMaxAttributes || !is_kept_attribute(name, value)) return;
    const std::string_view written = name.find(':') == std::string_view::npos ? svg_attribute_name(name) : name;
    // Names are compared as written, after the lookup, and emplace fails for one the tag already
    // has.
    if (!mTagAttributes.emplace(written).second) return;
    write(" ");
    write(written);
    write("=\"");
    // This appends past write(), so the buffer's size is next checked when the closing quote is
    // written.
    append_escaped(mBuffer, value, mUtf8, true);
    write("\"");
}

void SvgWriter::endElement() {
    if (mOpen.empty()) return;
    const std::string name = std::move(mOpen.back());
    mOpen.pop_back();
    if (name.empty()) {
        --mSkippedDepth;
    } else if (mStartTagOpen) {
        // A start tag still open can only be that of the innermost element, since startElement
        // closes the parent's first. It has had no content, so "/>" ends it.
        mStartTagOpen = false;
        write("/>");
    } else {
        write("</" + name + ">");
    }
}

void SvgWriter::text(std::string_view text) {
    // XML allows no character data outside the root element.
    if (skipping() || mOpen.empty()) return;
    closeStartTag();
    append_escaped(mBuffer, text, mUtf8, false);
    if (mBuffer.size() >= kBufferBytes) flush();
}

void SvgWriter::finish() {
    while (!mOpen.empty()) endElement();
    write("\n");
    flush();
}

void SvgWriter::closeStartTag() {
    if (!mStartTagOpen) return;
    mStartTagOpen = false;
    write(">");
}

void SvgWriter::write(std::string_view text) {
    mBuffer += text;
    if (mBuffer.size() >= kBufferBytes) flush();
}

void SvgWriter::flush() {
    // The receiver gets a view into mBuffer, which is cleared right after, so it must use or copy
    // the bytes before it returns. A piece can be longer than kBufferBytes, as the size is checked
    // only after appending.
    if (!mBuffer.empty()) mOutput(mBuffer);
    mBuffer.clear();
}
