/*
 * Maps the charset labels that pages declare to a way of reading them: as Latin-1 or UTF-8
 * directly, or through iconv under a name chosen here. A label is trimmed, lower-cased and checked
 * first, then looked up in the fixed tables, and only then tried on iconv, so a table entry
 * overrides what iconv would make of the same name. Helpers find the label in a content type, test
 * whether a set leaves ASCII as it is, and make a label fit to print. The functions share only
 * constants, and an iconv converter is closed by the function that opened it.
 */
#include "markup/charsets.h"

#include "support/strings.h"

#include <algorithm>
#include <iconv.h>
#include <string_view>

namespace {

constexpr std::string_view kAsciiBlanks = " \t\n\f\r";

// Labels longer than this name no set.
constexpr size_t kLongestLabel = 64;

// Entries here and in the tables below must be in lower case, because charset_named lower-cases
// the label before comparing. Their order does not matter, as the search is linear.
constexpr std::string_view kLatin1Labels[] = {
    "ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100",
    "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252",
    "x-cp1252",
};

constexpr std::string_view kUtf8Labels[] = {
    "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8",
};

// Labels whose pages are written in a larger set than the one they name, or
// that iconv knows by another name.
constexpr std::pair<std::string_view, std::string_view> kIconvNames[] = {
    {"big5", "BIG5-HKSCS"},        {"cn-big5", "BIG5-HKSCS"},     {"csbig5", "BIG5-HKSCS"},
    {"x-x-big5", "BIG5-HKSCS"},    {"chinese", "GB18030"},        {"csgb2312", "GB18030"},
    {"csiso58gb231280", "GB18030"}, {"gb2312", "GB18030"},        {"gb_2312", "GB18030"},
    {"gb_2312-80", "GB18030"},     {"gbk", "GB18030"},            {"iso-ir-58", "GB18030"},
    {"x-gbk", "GB18030"},          {"cseuckr", "CP949"},          {"csksc56011987", "CP949"},
    {"euc-kr", "CP949"},           {"iso-ir-149", "CP949"},       {"korean", "CP949"},
    {"ks_c_5601-1987", "CP949"},   {"ks_c_5601-1989", "CP949"},   {"ksc5601", "CP949"},
    {"ksc_5601", "CP949"},         {"windows-949", "CP949"},      {"csshiftjis", "CP932"},
    {"ms932", "CP932"},            {"ms_kanji", "CP932"},         {"shift-jis", "CP932"},
    {"shift_jis", "CP932"},        {"sjis", "CP932"},             {"windows-31j", "CP932"},
    {"x-sjis", "CP932"},           {"dos-874", "CP874"},          {"iso-8859-11", "CP874"},
    {"iso8859-11", "CP874"},       {"iso885911", "CP874"},        {"tis-620", "CP874"},
    {"windows-874", "CP874"},      {"iso-8859-9", "CP1254"},      {"iso8859-9", "CP1254"},
    {"iso88599", "CP1254"},        {"iso_8859-9", "CP1254"},      {"latin5", "CP1254"},
    {"l5", "CP1254"},              {"iso-8859-8-i", "ISO-8859-8"}, {"koi8-ru", "KOI8-U"},
    {"csunicode", "UTF-16LE"},     {"iso-10646-ucs-2", "UTF-16LE"}, {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},       {"unicodefeff", "UTF-16LE"},   {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},      {"unicodefffe", "UTF-16BE"},   {"utf-16be", "UTF-16BE"},
};

template <typename List>
bool listed(const List& labels, std::string_view label) {
    return std::find(std::begin(labels), std::end(labels), label) != std::end(labels);
}

// Letters, digits and the punctuation of set names; iconv reads more into
// "/" and "," than a name.
bool is_label_character(char c) {
    // Capitals are missing because the name has been lower-cased by now. A suffix such as
    // "//ignore", which iconv would take as an option, is refused here, and so is a NUL, which
    // would cut the name short in c_str().
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::string_view("-_.:+()").find(c) != std::string_view::npos;
}

bool iconv_knows(const std::string& name) {
    // Opening a converter is the way to ask iconv whether it has a set; one that opens must be
    // closed again or it leaks.
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(converter);
    return true;
}

bool is_ascii_blank(char c) {
    return kAsciiBlanks.find(c) != std::string_view::npos;
}

}  // namespace

Charset charset_named(std::string_view label) {
    const std::string name = lowerCase(trimCharacters(label, kAsciiBlanks));
    // The test for an empty name is needed because all_of is true for an empty range.
    if (name.empty() || name.size() > kLongestLabel || !std::all_of(name.begin(), name.end(), is_label_character))
        return {};
    if (listed(kLatin1Labels, name)) return {CharsetReading::Latin1, ""};
    if (listed(kUtf8Labels, name)) return {CharsetReading::Utf8, ""};
    // This must come before iconv is asked: it may know "gb2312" too, but as the smaller set,
    // while the table gives GB18030.
    for (const auto& [known, iconvName] : kIconvNames)
        if (known == name) return {CharsetReading::Converted, std::string(iconvName)};
    if (iconv_knows(name)) return {CharsetReading::Converted, name};
    return {};
}

bool keeps_ascii(const Charset& charset) {
    // Latin-1 and UTF-8 agree with ASCII on its bytes, so only a converted set has to be tried
    // out; an unknown one never passes.
    if (charset.reading != CharsetReading::Converted) return charset.reading != CharsetReading::Unknown;
    std::string ascii = "\t\n\r";
    // With the three control characters this makes 98 bytes, from the space up to "~".
    for (char c = ' '; c < 0x7F; ++c) ascii += c;
    iconv_t converter = iconv_open("UTF-8", charset.iconvName.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    // Four bytes is the longest UTF-8 character, so there is room even if each input byte becomes
    // one.
    std::string converted(ascii.size() * 4, '\0');
    char* in = ascii.data();
    size_t inLeft = ascii.size();
    char* out = converted.data();
    size_t outLeft = converted.size();
    // iconv moves the pointers and the counts but leaves ascii itself alone, so it can still be
    // compared below. Success alone proves little: UTF-16LE reads the first two bytes, 09 0A, as
    // the one character U+0A09, and only the comparison shows the difference.
    const bool whole = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(converter);
    // outLeft is the unused room, so this leaves just the bytes iconv wrote.
    converted.resize(converted.size() - outLeft);
    return whole && converted == ascii;
}

// As browsers read a meta element's content: the first "charset" that an
// "=" follows, its value quoted or up to a blank or ";".
std::string charset_of_content_type(std::string_view contentType) {
    // The search runs on the lower-case copy, but the label is cut from contentType and keeps its
    // case. The offsets fit both because lower-casing keeps the length.
    const std::string lower = lowerCase(contentType);
    for (size_t at = 0; (at = lower.find("charset", at)) != std::string::npos;) {
        at += 7;
        while (at < lower.size() && is_ascii_blank(lower[at])) ++at;
        // A "charset" without "=" is passed over and the search goes on behind it: "charset;
        // charset=koi8-r" gives "koi8-r".
        if (at == lower.size() || lower[at] != '=') continue;
        ++at;
        while (at < lower.size() && is_ascii_blank(lower[at])) ++at;
        if (at == lower.size()) return "";
        if (lower[at] == '"' || lower[at] == '\'') {
            // A quote that is never closed names no set, rather than taking the rest of the text.
            size_t close = lower.find(lower[at], at + 1);
            if (close == std::string::npos) return "";
            return std::string(contentType.substr(at + 1, close - at - 1));
        }
        size_t end = at;
        while (end < lower.size() && !is_ascii_blank(lower[end]) && lower[end] != ';') ++end;
        // In "text/html; charset=utf-8; x" the value starts at 19 and the ";" stands at 24, so
        // five characters are taken.
        return std::string(contentType.substr(at, end - at));
    }
    return "";
}

std::string printable_label(std::string_view label) {
    std::string shown;
    for (char c : label.substr(0, kLongestLabel)) shown += c >= ' ' && c < 0x7F ? c : '?';
    if (label.size() > kLongestLabel) shown += "...";
    return shown;
}
