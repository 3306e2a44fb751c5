#include "latex/LatexWriter.h"

#include "support/numbers.h"
#include "latex/char_tables.h"
#include "latex/pdf_string.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <sstream>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes that stand for themselves in every mode of a table; runs of them
// are copied whole.
std::array<bool, 256> plainBytesOf(const std::array<std::string_view, 256>& table) {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c) plain[c] = table[c].size() == 1 && table[c][0] == static_cast<char>(c);
    return plain;
}

// A word, a URL, a path or a code token may break after these where a line
// cannot hold it whole; typewriter text, whose hyphens do not break, after
// a hyphen too.
constexpr std::string_view kBreaksInText = "/._?&=";
constexpr std::string_view kBreaksInTypewriter = "/._?&=-";
std::array<bool, 256> bytesIn(std::string_view set) {
    std::array<bool, 256> in{};
    for (unsigned char c : set) in[c] = true;
    return in;
}
const std::array<bool, 256> kBreakAfterText = bytesIn(kBreaksInText);
const std::array<bool, 256> kBreakAfterTypewriter = bytesIn(kBreaksInTypewriter);

// The plain bytes that need no break after them.
std::array<bool, 256> withoutBreaks(std::array<bool, 256> plain, const std::array<bool, 256>& breaks) {
    for (size_t c = 0; c < plain.size(); ++c) plain[c] = plain[c] && !breaks[c];
    return plain;
}
const std::array<bool, 256> kPlainBytes = withoutBreaks(plainBytesOf(LatexCharTable), kBreakAfterText);
const std::array<bool, 256> kPlainTypewriterBytes =
    withoutBreaks(plainBytesOf(TypewriterCharTable), kBreakAfterTypewriter);

// Where a line may break inside a word if it must: a high penalty, so that
// a line breaks there only when it cannot end anywhere better.
constexpr std::string_view kWordBreak = "\\hlxbr ";

// How many of the 16 bytes at text, at most, are letters or digits (which
// stand for themselves in every mode); they are copied to out, and so may
// the bytes after them.
size_t copyAlphanumericRun(const char* text, char* out) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    // Letters: the byte with bit 5 set, minus 'a', below 26; digits: minus
    // '0', below 10. Unsigned "below" is a signed compare after a shift by 128.
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i lower = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(_mm_sub_epi8(lower, _mm_set1_epi8('a')), bias),
                                          _mm_set1_epi8(static_cast<char>(26 - 128)));
    const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), bias),
                                         _mm_set1_epi8(static_cast<char>(10 - 128)));
    const unsigned plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(letter, digit)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    return static_cast<size_t>(__builtin_ctz(~plain));  // bit 16 of ~plain is set
#else
    (void)text;
    (void)out;
    return 0;
#endif
}

// Bytes a URL may carry into the document unchanged.
bool isPlainUrlByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::string_view("-._:/?=&@!'()*+,;").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isPlainNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '.' || c == '-';
}

// Bytes the URL argument of \href cannot carry as they are: the backslash
// and braces would be read as TeX, "^^" pairs as a character code, blanks
// and bytes outside ASCII would not survive to the PDF.
bool needsPercentEncoding(unsigned char c) {
    return c <= ' ' || c >= 0x7f || c == '\\' || c == '{' || c == '}' || c == '^';
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char hexDigit(unsigned value) {
    return "0123456789ABCDEF"[value & 15];
}

}  // namespace

void LatexWriter::writeInteger(long long value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    write(std::string_view(digits, static_cast<size_t>(end - digits)));
}

void LatexWriter::writeNumber(double value) {
    write(formatNumber(value));
}

// The translation goes through a scratch area a chunk at a time, so that
// the buffer grows once per chunk rather than once per byte.
void LatexWriter::appendText(std::string_view text, TextMode mode, bool typewriter) {
    constexpr size_t kChunk = 1024;
    constexpr size_t kLongestEntry = 24;
    static char scratch[kChunk * kLongestEntry];
    const bool preformatted = mode == TextMode::Preformatted;
    const auto& table = typewriter ? TypewriterCharTable : LatexCharTable;
    const auto& plainBytes = typewriter ? kPlainTypewriterBytes : kPlainBytes;
    const auto& breaksAfter = typewriter ? kBreakAfterTypewriter : kBreakAfterText;
    const char* next = text.data();
    const char* end = next + text.size();
    while (next < end) {
        const char* chunkEnd = next + std::min(kChunk, static_cast<size_t>(end - next));
        char* out = scratch;
        bool zero = false;
        for (; next < chunkEnd; ++next) {
            if (chunkEnd - next >= 16) {
                const size_t run = copyAlphanumericRun(next, out);
                next += run;
                out += run;
                if (run == 16) {
                    --next;  // the loop steps over the last one
                    continue;
                }
            }
            unsigned char c = static_cast<unsigned char>(*next);
            if (plainBytes[c]) {
                *out++ = static_cast<char>(c);
                continue;
            }
            if (c == ' ' && mode == TextMode::Normal) {  // the commonest escape
                *out++ = '\\';
                *out++ = ' ';
                continue;
            }
            std::string_view entry = table[c];
            if (c == 0) {
                zero = true;
                break;
            } else if (c == ' ' && mode == TextMode::AwaitingItem) {
                entry = " ";
            } else if (preformatted && c == '\r') {
                entry = "";
            } else if (preformatted && c == '\n') {
                entry = "\\par\n";
            } else if (preformatted && c == '\t') {
                entry = "\\ \\ \\ \\ \\ \\ \\ \\ ";
            }
            for (char e : entry) *out++ = e;
            if (breaksAfter[c] && next + 1 < end && static_cast<unsigned char>(next[1]) > ' ')
                for (char e : kWordBreak) *out++ = e;
        }
        mPending.append(scratch, static_cast<size_t>(out - scratch));
        if (zero) return;
    }
}

void LatexWriter::noteMarkup(std::string_view markup) {
    if (markup.find_first_not_of(" \n") != std::string_view::npos) mBracketGuard = false;
}

void LatexWriter::guardText(std::string_view text) {
    size_t first = text.find_first_not_of(" \n");
    if (first == std::string_view::npos) return;
    mBracketGuard = false;
    if (text[first] == '[') write("{}");
}

void LatexWriter::writePendingText() {
    if (mBracketGuard) guardText(mPending);
    write(mPending);
    mPending.clear();
}

void LatexWriter::write(std::string_view text, Escape escape) {
    switch (escape) {
    case Escape::Text: return writeText(text);
    case Escape::Url: return writeUrl(text);
    case Escape::LinkTarget: return writeLinkTarget(text);
    case Escape::AnchorName: return writeAnchorName(text);
    case Escape::Comment: return writeCommentText(text);
    case Escape::PdfString: return writePdfString(text);
    }
}

void LatexWriter::writeText(std::string_view text) {
    if (mBracketGuard) guardText(text);
    for (unsigned char c : text) {
        if (c == 0) break;
        write(LatexCharTable[c]);
    }
}

// A "%" that starts an escape keeps it; any other "%" is escaped itself.
void LatexWriter::writeUrl(std::string_view url) {
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (isPlainUrlByte(c)) {
            write(static_cast<char>(c));
        } else if (c == '%' && i + 2 < url.size() && isHexDigit(url[i + 1]) && isHexDigit(url[i + 2])) {
            write("\\%");
        } else {
            write("\\%");
            write(hexDigit(c >> 4));
            write(hexDigit(c));
        }
    }
}

void LatexWriter::writeLinkTarget(std::string_view url) {
    for (unsigned char c : url) {
        if (c == '#' || c == '%' || c == '&') {
            write('\\');
            write(static_cast<char>(c));
        } else if (needsPercentEncoding(c)) {
            write("\\%");
            write(hexDigit(c >> 4));
            write(hexDigit(c));
        } else {
            write(static_cast<char>(c));
        }
    }
}

void LatexWriter::writeAnchorName(std::string_view name) {
    for (unsigned char c : name) {
        if (isPlainNameByte(c)) {
            write(static_cast<char>(c));
            continue;
        }
        write('+');
        write(hexDigit(c >> 4));
        write(hexDigit(c));
    }
}

void LatexWriter::writeCommentText(std::string_view text) {
    for (char c : text) write(c == '\n' || c == '\r' ? ' ' : c);
}

void LatexWriter::writePdfString(std::string_view text) {
    write(pdfStringText(text));
}

std::string escaped(std::string_view text, Escape escape) {
    std::ostringstream out;
    LatexWriter writer(out);
    writer.write(text, escape);
    return std::move(out).str();
}
