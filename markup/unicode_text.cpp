#include "markup/unicode_text.h"

#include "markup/MarkupSink.h"
#include "latex/char_tables.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>

namespace {

struct Glyph {
    uint32_t codePoint;
    std::string_view latex;
};

// LaTeX for the characters above 255 that it can set with the packages the
// document loads, by code point: Latin Extended-A, Greek, punctuation,
// currency, letter-like symbols, arrows, mathematical operators and a few
// shapes. An empty text stands for a character that prints nothing (zero
// width spaces, direction marks).
constexpr Glyph kGlyphs[] = {
    // Characters of ISO 8859-1 whose entry in the character table stands in
    // for a glyph that needs another font encoding or a text symbol.
    {0x00AA, R"({\textordfeminine})"},
    {0x00AB, R"({\fontencoding{T1}\selectfont\guillemotleft})"},
    {0x00AD, R"(\-)"},
    {0x00BA, R"({\textordmasculine})"},
    {0x00BB, R"({\fontencoding{T1}\selectfont\guillemotright})"},
    {0x00C5, R"({\AA})"},
    {0x00D0, R"({\fontencoding{T1}\selectfont\DH})"},
    {0x00DE, R"({\fontencoding{T1}\selectfont\TH})"},
    {0x00E5, R"({\aa})"},
    {0x00F0, R"({\fontencoding{T1}\selectfont\dh})"},
    {0x00FE, R"({\fontencoding{T1}\selectfont\th})"},
    {0x0100, R"({\=A})"},
    {0x0101, R"({\=a})"},
    {0x0102, R"({\u A})"},
    {0x0103, R"({\u a})"},
    {0x0106, R"({\'C})"},
    {0x0107, R"({\'c})"},
    {0x0108, R"({\^C})"},
    {0x0109, R"({\^c})"},
    {0x010A, R"({\.C})"},
    {0x010B, R"({\.c})"},
    {0x010C, R"({\v C})"},
    {0x010D, R"({\v c})"},
    {0x010E, R"({\v D})"},
    {0x010F, R"({\v d})"},
    {0x0112, R"({\=E})"},
    {0x0113, R"({\=e})"},
    {0x0114, R"({\u E})"},
    {0x0115, R"({\u e})"},
    {0x0116, R"({\.E})"},
    {0x0117, R"({\.e})"},
    {0x011A, R"({\v E})"},
    {0x011B, R"({\v e})"},
    {0x011C, R"({\^G})"},
    {0x011D, R"({\^g})"},
    {0x011E, R"({\u G})"},
    {0x011F, R"({\u g})"},
    {0x0120, R"({\.G})"},
    {0x0121, R"({\.g})"},
    {0x0122, R"({\c G})"},
    {0x0123, R"({\c g})"},
    {0x0124, R"({\^H})"},
    {0x0125, R"({\^h})"},
    {0x0128, R"({\~I})"},
    {0x0129, R"({\~\i})"},
    {0x012A, R"({\=I})"},
    {0x012B, R"({\=\i})"},
    {0x012C, R"({\u I})"},
    {0x012D, R"({\u\i})"},
    {0x0130, R"({\.I})"},
    {0x0131, R"({\i})"},
    {0x0132, R"(IJ)"},
    {0x0133, R"(ij)"},
    {0x0134, R"({\^J})"},
    {0x0135, R"({\^j})"},
    {0x0136, R"({\c K})"},
    {0x0137, R"({\c k})"},
    {0x0139, R"({\'L})"},
    {0x013A, R"({\'l})"},
    {0x013B, R"({\c L})"},
    {0x013C, R"({\c l})"},
    {0x013D, R"({\v L})"},
    {0x013E, R"({\v l})"},
    {0x0141, R"({\L})"},
    {0x0142, R"({\l})"},
    {0x0143, R"({\'N})"},
    {0x0144, R"({\'n})"},
    {0x0145, R"({\c N})"},
    {0x0146, R"({\c n})"},
    {0x0147, R"({\v N})"},
    {0x0148, R"({\v n})"},
    {0x0149, R"('n)"},
    {0x014C, R"({\=O})"},
    {0x014D, R"({\=o})"},
    {0x014E, R"({\u O})"},
    {0x014F, R"({\u o})"},
    {0x0150, R"({\H O})"},
    {0x0151, R"({\H o})"},
    {0x0152, R"({\OE})"},
    {0x0153, R"({\oe})"},
    {0x0154, R"({\'R})"},
    {0x0155, R"({\'r})"},
    {0x0156, R"({\c R})"},
    {0x0157, R"({\c r})"},
    {0x0158, R"({\v R})"},
    {0x0159, R"({\v r})"},
    {0x015A, R"({\'S})"},
    {0x015B, R"({\'s})"},
    {0x015C, R"({\^S})"},
    {0x015D, R"({\^s})"},
    {0x015E, R"({\c S})"},
    {0x015F, R"({\c s})"},
    {0x0160, R"({\v S})"},
    {0x0161, R"({\v s})"},
    {0x0162, R"({\c T})"},
    {0x0163, R"({\c t})"},
    {0x0164, R"({\v T})"},
    {0x0165, R"({\v t})"},
    {0x0168, R"({\~U})"},
    {0x0169, R"({\~u})"},
    {0x016A, R"({\=U})"},
    {0x016B, R"({\=u})"},
    {0x016C, R"({\u U})"},
    {0x016D, R"({\u u})"},
    {0x016E, R"({\r U})"},
    {0x016F, R"({\r u})"},
    {0x0170, R"({\H U})"},
    {0x0171, R"({\H u})"},
    {0x0174, R"({\^W})"},
    {0x0175, R"({\^w})"},
    {0x0176, R"({\^Y})"},
    {0x0177, R"({\^y})"},
    {0x0178, R"({\"Y})"},
    {0x0179, R"({\'Z})"},
    {0x017A, R"({\'z})"},
    {0x017B, R"({\.Z})"},
    {0x017C, R"({\.z})"},
    {0x017D, R"({\v Z})"},
    {0x017E, R"({\v z})"},
    {0x017F, R"(s)"},
    {0x0192, R"({\textflorin})"},
    {0x02C6, R"(\^{ })"},
    {0x02DC, R"(\~{ })"},
    {0x0391, R"(A)"},
    {0x0392, R"(B)"},
    {0x0393, R"($\Gamma$)"},
    {0x0394, R"($\Delta$)"},
    {0x0395, R"(E)"},
    {0x0396, R"(Z)"},
    {0x0397, R"(H)"},
    {0x0398, R"($\Theta$)"},
    {0x0399, R"(I)"},
    {0x039A, R"(K)"},
    {0x039B, R"($\Lambda$)"},
    {0x039C, R"(M)"},
    {0x039D, R"(N)"},
    {0x039E, R"($\Xi$)"},
    {0x039F, R"(O)"},
    {0x03A0, R"($\Pi$)"},
    {0x03A1, R"(P)"},
    {0x03A3, R"($\Sigma$)"},
    {0x03A4, R"(T)"},
    {0x03A5, R"($\Upsilon$)"},
    {0x03A6, R"($\Phi$)"},
    {0x03A7, R"(X)"},
    {0x03A8, R"($\Psi$)"},
    {0x03A9, R"($\Omega$)"},
    {0x03B1, R"($\alpha$)"},
    {0x03B2, R"($\beta$)"},
    {0x03B3, R"($\gamma$)"},
    {0x03B4, R"($\delta$)"},
    {0x03B5, R"($\epsilon$)"},
    {0x03B6, R"($\zeta$)"},
    {0x03B7, R"($\eta$)"},
    {0x03B8, R"($\theta$)"},
    {0x03B9, R"($\iota$)"},
    {0x03BA, R"($\kappa$)"},
    {0x03BB, R"($\lambda$)"},
    {0x03BC, R"($\mu$)"},
    {0x03BD, R"($\nu$)"},
    {0x03BE, R"($\xi$)"},
    {0x03BF, R"(o)"},
    {0x03C0, R"($\pi$)"},
    {0x03C1, R"($\rho$)"},
    {0x03C2, R"($\varsigma$)"},
    {0x03C3, R"($\sigma$)"},
    {0x03C4, R"($\tau$)"},
    {0x03C5, R"($\upsilon$)"},
    {0x03C6, R"($\phi$)"},
    {0x03C7, R"($\chi$)"},
    {0x03C8, R"($\psi$)"},
    {0x03C9, R"($\omega$)"},
    {0x03D1, R"($\vartheta$)"},
    {0x03D2, R"($\Upsilon$)"},
    {0x03D6, R"($\varpi$)"},
    {0x2002, R"(\enspace{})"},
    {0x2003, R"(\quad{})"},
    {0x2004, R"(\ )"},
    {0x2005, R"(\ )"},
    {0x2006, R"(\,)"},
    {0x2007, R"(\enspace{})"},
    {0x2008, R"(\,)"},
    {0x2009, R"(\,)"},
    {0x200A, R"(\,)"},
    {0x200B, R"()"},
    {0x200C, R"()"},
    {0x200D, R"()"},
    {0x200E, R"()"},
    {0x200F, R"()"},
    {0x2010, R"(-)"},
    {0x2011, R"(\mbox{-})"},
    {0x2012, R"(--)"},
    {0x2013, R"(--)"},
    {0x2014, R"(---)"},
    {0x2015, R"(---)"},
    {0x2016, R"($\|$)"},
    {0x2018, R"(`)"},
    {0x2019, R"(')"},
    {0x201A, R"(,)"},
    {0x201B, R"(`)"},
    {0x201C, R"(``)"},
    {0x201D, R"('')"},
    {0x201E, R"(,,)"},
    {0x201F, R"(``)"},
    {0x2020, R"({\dag})"},
    {0x2021, R"({\ddag})"},
    {0x2022, R"($\bullet$)"},
    {0x2023, R"($\triangleright$)"},
    {0x2024, R"(.)"},
    {0x2025, R"(..)"},
    {0x2026, R"({\dots})"},
    {0x2027, R"($\cdot$)"},
    {0x202F, R"(\,)"},
    {0x2030, R"({\textperthousand})"},
    {0x2032, R"($'$)"},
    {0x2033, R"($''$)"},
    {0x2039, R"($<$)"},
    {0x203A, R"($>$)"},
    {0x203E, R"(\={ })"},
    {0x2043, R"(-)"},
    {0x2044, R"(/)"},
    {0x2060, R"()"},
    {0x20AC, R"({\texteuro})"},
    {0x2103, R"({\textcelsius})"},
    {0x2111, R"($\Im$)"},
    {0x2116, R"({\textnumero})"},
    {0x2118, R"($\wp$)"},
    {0x211C, R"($\Re$)"},
    {0x2122, R"({\texttrademark})"},
    {0x2135, R"($\aleph$)"},
    {0x2190, R"($\leftarrow$)"},
    {0x2191, R"($\uparrow$)"},
    {0x2192, R"($\rightarrow$)"},
    {0x2193, R"($\downarrow$)"},
    {0x2194, R"($\leftrightarrow$)"},
    {0x21B5, R"($\hookleftarrow$)"},
    {0x21D0, R"($\Leftarrow$)"},
    {0x21D1, R"($\Uparrow$)"},
    {0x21D2, R"($\Rightarrow$)"},
    {0x21D3, R"($\Downarrow$)"},
    {0x21D4, R"($\Leftrightarrow$)"},
    {0x2200, R"($\forall$)"},
    {0x2202, R"($\partial$)"},
    {0x2203, R"($\exists$)"},
    {0x2205, R"($\emptyset$)"},
    {0x2207, R"($\nabla$)"},
    {0x2208, R"($\in$)"},
    {0x2209, R"($\notin$)"},
    {0x220B, R"($\ni$)"},
    {0x220F, R"($\prod$)"},
    {0x2211, R"($\sum$)"},
    {0x2212, R"($-$)"},
    {0x2217, R"($\ast$)"},
    {0x221A, R"($\surd$)"},
    {0x221D, R"($\propto$)"},
    {0x221E, R"($\infty$)"},
    {0x2220, R"($\angle$)"},
    {0x2227, R"($\wedge$)"},
    {0x2228, R"($\vee$)"},
    {0x2229, R"($\cap$)"},
    {0x222A, R"($\cup$)"},
    {0x222B, R"($\int$)"},
    {0x223C, R"($\sim$)"},
    {0x2245, R"($\cong$)"},
    {0x2248, R"($\approx$)"},
    {0x2260, R"($\neq$)"},
    {0x2261, R"($\equiv$)"},
    {0x2264, R"($\leq$)"},
    {0x2265, R"($\geq$)"},
    {0x2282, R"($\subset$)"},
    {0x2283, R"($\supset$)"},
    {0x2284, R"($\not\subset$)"},
    {0x2286, R"($\subseteq$)"},
    {0x2287, R"($\supseteq$)"},
    {0x2295, R"($\oplus$)"},
    {0x2297, R"($\otimes$)"},
    {0x22A5, R"($\perp$)"},
    {0x22C5, R"($\cdot$)"},
    {0x2308, R"($\lceil$)"},
    {0x2309, R"($\rceil$)"},
    {0x230A, R"($\lfloor$)"},
    {0x230B, R"($\rfloor$)"},
    {0x2329, R"($\langle$)"},
    {0x232A, R"($\rangle$)"},
    {0x25CA, R"($\diamond$)"},
    {0x25CF, R"($\bullet$)"},
    {0x25E6, R"($\circ$)"},
    {0x2605, R"($\star$)"},
    {0x2660, R"($\spadesuit$)"},
    {0x2663, R"($\clubsuit$)"},
    {0x2665, R"($\heartsuit$)"},
    {0x2666, R"($\diamondsuit$)"},
    {0x27E8, R"($\langle$)"},
    {0x27E9, R"($\rangle$)"},
    {0x3000, R"(\quad{})"},
    {0xFEFF, R"()"},
};

static_assert(std::is_sorted(std::begin(kGlyphs), std::end(kGlyphs),
                             [](const Glyph& a, const Glyph& b) { return a.codePoint < b.codePoint; }),
              "glyphs must be sorted by code point");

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

// Whether kGlyphs has an entry for a character of ISO 8859-1.
const std::array<bool, 256> kOwnGlyph = [] {
    std::array<bool, 256> own{};
    for (const Glyph& glyph : kGlyphs)
        if (glyph.codePoint <= 0xFF) own[glyph.codePoint] = true;
    return own;
}();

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

uint32_t next_page_character(std::string_view text, bool utf8, size_t& length) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    uint32_t codePoint = c;
    length = utf8 && c >= 0x80 ? decode(text, codePoint) : 1;
    if (length == 0) length = 1, codePoint = c;
    if (codePoint >= 0x80 && codePoint <= 0x9F) codePoint = kWindows1252[codePoint - 0x80] ? kWindows1252[codePoint - 0x80] : 0xFFFD;
    return codePoint;
}

std::string latex_for_code_point(uint32_t codePoint) {
    const Glyph* found = std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), codePoint,
                                          [](const Glyph& g, uint32_t cp) { return g.codePoint < cp; });
    if (found != std::end(kGlyphs) && found->codePoint == codePoint) return std::string(found->latex);
    char replacement[32];
    std::snprintf(replacement, sizeof replacement, "\\hlxnoglyph{%04X}", static_cast<unsigned>(codePoint));
    return replacement;
}

void filter_utf8_text(MarkupSink& sink, std::string_view text) {
    std::string latin1;  // the characters of ISO 8859-1 not yet handed on
    size_t i = 0;
    while (i < text.size() && text[i] != '\0') {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t codePoint = c;
        size_t length = c < 0x80 ? 1 : decode(text.substr(i), codePoint);
        if (length == 0) length = 1, codePoint = c;  // not UTF-8: an ISO 8859-1 byte
        i += length;
        if (codePoint >= 0x80 && codePoint <= 0x9F && kWindows1252[codePoint - 0x80])
            codePoint = kWindows1252[codePoint - 0x80];
        if (codePoint <= 0xFF && !kOwnGlyph[codePoint]) {
            latin1 += static_cast<char>(codePoint);
            continue;
        }
        sink.text(latin1);
        latin1.clear();
        sink.glyph(latex_for_code_point(codePoint));
    }
    sink.text(latin1);
}
