#include "markup/unicode_text.h"

#include "markup/GlyphRun.h"
#include "markup/MarkupSink.h"
#include "markup/glyphs.h"
#include "latex/char_tables.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>

namespace {

// The character entities of HTML 4 beyond those of HTML 3.2 (which the
// entity table holds), and XHTML's apos.
constexpr std::pair<std::string_view, uint32_t> kHtml4Entities[] = {
    {"apos", 39}, {"OElig", 338}, {"oelig", 339}, {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376},
    {"fnof", 402}, {"circ", 710}, {"tilde", 732}, {"Alpha", 913}, {"Beta", 914}, {"Gamma", 915},
    {"Delta", 916}, {"Epsilon", 917}, {"Zeta", 918}, {"Eta", 919}, {"Theta", 920}, {"Iota", 921},
    {"Kappa", 922}, {"Lambda", 923}, {"Mu", 924}, {"Nu", 925}, {"Xi", 926}, {"Omicron", 927},
    {"Pi", 928}, {"Rho", 929}, {"Sigma", 931}, {"Tau", 932}, {"Upsilon", 933}, {"Phi", 934},
    {"Chi", 935}, {"Psi", 936}, {"Omega", 937}, {"alpha", 945}, {"beta", 946}, {"gamma", 947},
    {"delta", 948}, {"epsilon", 949}, {"zeta", 950}, {"eta", 951}, {"theta", 952}, {"iota", 953},
    {"kappa", 954}, {"lambda", 955}, {"mu", 956}, {"nu", 957}, {"xi", 958}, {"omicron", 959},
    {"pi", 960}, {"rho", 961}, {"sigmaf", 962}, {"sigma", 963}, {"tau", 964}, {"upsilon", 965},
    {"phi", 966}, {"chi", 967}, {"psi", 968}, {"omega", 969}, {"thetasym", 977}, {"upsih", 978},
    {"piv", 982}, {"ensp", 8194}, {"emsp", 8195}, {"thinsp", 8201}, {"zwnj", 8204}, {"zwj", 8205},
    {"lrm", 8206}, {"rlm", 8207}, {"ndash", 8211}, {"mdash", 8212}, {"lsquo", 8216}, {"rsquo", 8217},
    {"sbquo", 8218}, {"ldquo", 8220}, {"rdquo", 8221}, {"bdquo", 8222}, {"dagger", 8224}, {"Dagger", 8225},
    {"bull", 8226}, {"hellip", 8230}, {"permil", 8240}, {"prime", 8242}, {"Prime", 8243}, {"lsaquo", 8249},
    {"rsaquo", 8250}, {"oline", 8254}, {"frasl", 8260}, {"euro", 8364}, {"image", 8465}, {"weierp", 8472},
    {"real", 8476}, {"trade", 8482}, {"alefsym", 8501}, {"larr", 8592}, {"uarr", 8593}, {"rarr", 8594},
    {"darr", 8595}, {"harr", 8596}, {"crarr", 8629}, {"lArr", 8656}, {"uArr", 8657}, {"rArr", 8658},
    {"dArr", 8659}, {"hArr", 8660}, {"forall", 8704}, {"part", 8706}, {"exist", 8707}, {"empty", 8709},
    {"nabla", 8711}, {"isin", 8712}, {"notin", 8713}, {"ni", 8715}, {"prod", 8719}, {"sum", 8721},
    {"minus", 8722}, {"lowast", 8727}, {"radic", 8730}, {"prop", 8733}, {"infin", 8734}, {"ang", 8736},
    {"and", 8743}, {"or", 8744}, {"cap", 8745}, {"cup", 8746}, {"int", 8747}, {"there4", 8756},
    {"sim", 8764}, {"cong", 8773}, {"asymp", 8776}, {"ne", 8800}, {"equiv", 8801}, {"le", 8804},
    {"ge", 8805}, {"sub", 8834}, {"sup", 8835}, {"nsub", 8836}, {"sube", 8838}, {"supe", 8839},
    {"oplus", 8853}, {"otimes", 8855}, {"perp", 8869}, {"sdot", 8901}, {"lceil", 8968}, {"rceil", 8969},
    {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001}, {"rang", 9002}, {"loz", 9674}, {"spades", 9824},
    {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
};

// Code points 128 to 159 stand for the Windows-1252 characters there, as in
// browsers; 0 marks the unassigned ones.
constexpr uint16_t kWindows1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Decodes the UTF-8 sequence at the start of text into codePoint and returns
// its length, or 0 when the bytes are not a valid, shortest-form sequence.
size_t decode(std::string_view text, uint32_t& codePoint) {
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t length;
    uint32_t least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, least = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!is_continuation(c)) return 0;
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < least || codePoint > 0x10FFFF || surrogate) return 0;
    return length;
}

void hand_on(MarkupSink& sink, const GlyphRun::Written& glyphs) {
    sink.glyphs(glyphs.latex, glyphs.text);
}

}  // namespace

bool names_utf8(std::string_view charset) {
    std::string name;
    for (char c : charset) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name == "utf-8" || name == "utf8";
}

std::string charset_of_content_type(std::string_view contentType) {
    std::string lower;
    for (char c : contentType) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    size_t at = lower.find("charset");
    if (at == std::string::npos) return "";
    at = lower.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || lower[at] != '=') return "";
    at = lower.find_first_not_of(" \t\"'", at + 1);
    if (at == std::string::npos) return "";
    size_t end = lower.find_first_of(" \t\"';", at);
    return lower.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int32_t html_entity_code_point(std::string_view name) {
    static const std::unordered_map<std::string_view, uint32_t> kByName(std::begin(kHtml4Entities),
                                                                       std::end(kHtml4Entities));
    auto found = kByName.find(name);
    if (found != kByName.end()) return static_cast<int32_t>(found->second);
    unsigned char code = lookupEntity(name);
    return code == ' ' ? -1 : code;
}

std::string utf8_bytes(uint32_t codePoint) {
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    std::string bytes;
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xC0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        bytes += static_cast<char>(0xE0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (codePoint >> 18));
        bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return bytes;
}

std::string latex_for_code_point(uint32_t codePoint) {
    GlyphRun run;
    run.add(codePoint, glyph_of(codePoint));
    return run.take().latex;
}

void filter_utf8_text(MarkupSink& sink, std::string_view text) {
    std::string latin1;  // the characters of ISO 8859-1 not yet handed on
    GlyphRun run;        // the glyphs not yet handed on
    size_t i = 0;
    while (i < text.size() && text[i] != '\0') {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t codePoint = c;
        size_t length = c < 0x80 ? 1 : decode(text.substr(i), codePoint);
        if (length == 0) length = 1, codePoint = c;  // not UTF-8: an ISO 8859-1 byte
        i += length;
        if (codePoint >= 0x80 && codePoint <= 0x9F && kWindows1252[codePoint - 0x80])
            codePoint = kWindows1252[codePoint - 0x80];
        if (codePoint <= 0xFF && !has_own_glyph(static_cast<unsigned char>(codePoint))) {
            if (!run.empty()) hand_on(sink, run.take());
            latin1 += static_cast<char>(codePoint);
            continue;
        }
        if (!latin1.empty()) sink.text(latin1);
        latin1.clear();
        run.add(codePoint, glyph_of(codePoint));
    }
    if (!run.empty()) hand_on(sink, run.take());
    sink.text(latin1);
}
