/*
 * Turns page characters into what the sink takes: ISO 8859-1 text and LaTeX glyphs. Bytes are
 * decoded to code points, and those from 128 to 159 are read as Windows-1252. filter_utf8_text
 * collects code points up to 255 as text and the others in a GlyphRun, and hands over the one it
 * holds before it starts on the other, so that the sink gets them in page order. Entity names and
 * single code points have lookups of their own.
 */
#include "markup/unicode_text.h"

#include "markup/GlyphRun.h"
#include "markup/MarkupSink.h"
#include "markup/glyphs.h"
#include "latex/char_tables.h"
#include "support/utf8.h"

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

void hand_on(MarkupSink& sink, const GlyphRun::Written& glyphs) {
    sink.glyphs(glyphs.latex, glyphs.text);
}

}  // namespace

int32_t html_entity_code_point(std::string_view name) {
    // Built once, at the first call; the keys are views of the constant names above, which are not
    // copied.
    static const std::unordered_map<std::string_view, uint32_t> kByName(std::begin(kHtml4Entities),
                                                                       std::end(kHtml4Entities));
    auto found = kByName.find(name);
    if (found != kByName.end()) return static_cast<int32_t>(found->second);
    // A space from lookupEntity counts as no match, so this path never gives 32.
    unsigned char code = lookupEntity(name);
    return code == ' ' ? -1 : code;
}

std::string utf8_bytes(uint32_t codePoint) {
    std::string bytes;
    append_utf8(bytes, codePoint);
    return bytes;
}

// The text must not be empty, since its first byte is read at once. The length is set to at least
// 1, so a caller that steps by it moves forward.
uint32_t next_page_character(std::string_view text, bool utf8, size_t& length) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    uint32_t codePoint = c;
    length = utf8 && c >= 0x80 ? decode_utf8(text, codePoint) : 1;
    // Where no sequence is valid, one byte is taken and the code point set back to it: a stray
    // 0xE9 gives U+00E9, and reading goes on at the next byte.
    if (length == 0) length = 1, codePoint = c;
    // The test is on the code point, not the byte: C2 93 on a UTF-8 page and a lone 93 on any
    // other both give U+201C.
    if (codePoint >= 0x80 && codePoint <= 0x9F) codePoint = windows1252_character(codePoint) ? windows1252_character(codePoint) : 0xFFFD;
    return codePoint;
}

std::string latex_for_code_point(uint32_t codePoint) {
    GlyphRun run;
    // A run of one glyph, so a character on its own is written by the same class as those in
    // running text.
    run.add(codePoint, glyph_of(codePoint));
    return run.take().latex;
}

namespace {

// ASCII other than the zero byte that ends the text.
bool is_ascii_character(char c) {
    // Without the cast, a byte such as 0xE9 would be negative where char is signed, and would pass
    // as below 0x80.
    const auto byte = static_cast<unsigned char>(c);
    return byte != 0 && byte < 0x80;
}

}  // namespace

// For the bytes 61, E2 80 9C, C3 A9: "a" goes into latin1; U+201C hands "a" on and enters the run;
// U+00E9 hands the run on and enters latin1 as the single byte E9, which is handed on at the end.
void filter_utf8_text(MarkupSink& sink, std::string_view text) {
    std::string latin1;  // the characters of ISO 8859-1 not yet handed on
    GlyphRun run;        // the glyphs not yet handed on
    size_t i = 0;
    while (i < text.size() && text[i] != '\0') {
        size_t ascii = i;
        while (ascii < text.size() && is_ascii_character(text[ascii])) ++ascii;
        if (ascii > i) {
            if (!run.empty()) hand_on(sink, run.take());
            latin1.append(text.substr(i, ascii - i));
            i = ascii;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t codePoint = c;
        size_t length = decode_utf8(text.substr(i), codePoint);
        if (length == 0) length = 1, codePoint = c;  // not UTF-8: an ISO 8859-1 byte
        i += length;
        // This comes before the 0xFF test because it can lift a code out of the one-byte range:
        // 0x80 becomes U+20AC and goes on as a glyph. A code without a Windows-1252 character
        // stays as it is here, where next_page_character gives U+FFFD.
        if (uint32_t character = windows1252_character(codePoint)) codePoint = character;
        if (codePoint <= 0xFF) {
            if (!run.empty()) hand_on(sink, run.take());
            latin1 += static_cast<char>(codePoint);
            continue;
        }
        if (!latin1.empty()) sink.text(latin1);
        latin1.clear();
        run.add(codePoint, glyph_of(codePoint));
    }
    // At most one of the two holds anything here, so their order does not matter. The sink's text
    // call is made even with nothing left, and so for empty input too.
    if (!run.empty()) hand_on(sink, run.take());
    sink.text(latin1);
}
