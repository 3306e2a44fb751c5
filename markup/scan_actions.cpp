/*
 * Turns the text the scanner matched into values for the parser and decides which style sheets are
 * read for the page. State between matches lives in ScanContext: tag functions raise or clear its
 * skipSpace flag, and text functions obey dropText and append to mergeTarget when one is set.
 * Style sheet decisions run in steps, so the order of calls matters. read_sheet_tag fills sheetTag
 * before the link and style questions read it, while start_at_rule and add_to_prelude build the
 * prelude that at_rule_block_applies and imported_sheet_address then judge. Sheet addresses are
 * resolved against the page or the sheet being read, and admit_linked_sheet keeps count of them.
 */
#include "markup/scan_actions.h"

#include "markup/MarkupSink.h"
#include "support/diagnostics.h"
#include "support/strings.h"
#include "support/url.h"
#include "markup/unicode_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

namespace {

// Blanks, and the control character 19 that some pages carry inside tags.
bool is_trimmed(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x13' || c == '\v' || c == '\f';
}

// The view points into the caller's buffer and lasts only as long as it. Text made of blanks alone
// gives an empty view, because the second loop stops where the first one did.
std::string_view trimmed(const char* text, int length) {
    const char* end = text + length;
    while (text != end && is_trimmed(*text)) ++text;
    while (end != text && is_trimmed(end[-1])) --end;
    return std::string_view(text, static_cast<size_t>(end - text));
}

std::string trim(const char* text, int length) {
    return std::string(trimmed(text, length));
}

// A value named by the text with A-Z turned into a-z. Names are short: they
// stay within the string's own storage.
TokenValue* lower_named(std::string_view text) {
    auto* value = new TokenValue;
    value->name.assign(text);
    // Changing only A-Z keeps the result independent of the locale and leaves bytes above 127 as
    // they are, so UTF-8 sequences are not damaged.
    for (char& c : value->name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return value;
}

// Raises the flag and never lowers it: a flag set by an earlier tag stays set.
void note_space_skipping(ScanContext& scan, std::string_view name) {
    if (scan.sink.skipsSpaceAfter(name)) scan.skipSpace = true;
}

// Decimal value of digits with an optional sign, held within 32 bits.
int32_t decimal_value(const std::string& digits) {
    errno = 0;
    // Reading stops at the first character that is not part of the number, so "50%" gives 50, and
    // text without digits gives 0.
    long long value = std::strtoll(digits.c_str(), nullptr, 10);
    // The clamp has to come before the cast, which would otherwise cut off high bits:
    // "99999999999" becomes 2147483647.
    value = std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
}

}  // namespace

void write_unmatched(ScanContext& scan, const char* text, int length) {
    if (scan.inPicture) return;
    if (scan.utf8)
        filter_utf8_text(scan.sink, std::string_view(text, static_cast<size_t>(length)));
    else
        scan.sink.text(std::string_view(text, static_cast<size_t>(length)));
}

void scan_fatal_error(const char* message) {
    // Output still held by std::cout goes out before the message is reported. std::exit then ends
    // the process with status 2 without unwinding the callers, so their local objects are not
    // destroyed.
    std::cout.flush();
    diagnostics::fatalScannerError(message);
    std::exit(2);
}

size_t read_scanner_input(ScanContext& scan, FILE* input, char* buffer, size_t size) {
    if (input == scan.page.input()) return scan.page.read(buffer, size);
    return read_input_bytes(input, buffer, size);
}

void capture_text(ScanContext& scan, const char* text, int length) {
    // Text of included sheets is not captured. The limit is tested before the append, so the
    // capture can pass kMaxCapture by the length of one match. The caller must have made sure that
    // a capture is set, as it is not tested here.
    if (!scan.includes.empty() || scan.capture->size() >= ScanContext::kMaxCapture) return;
    scan.capture->append(text, static_cast<size_t>(length));
}

void uncapture_text(ScanContext& scan, int count) {
    if (!scan.capture || !scan.includes.empty() || count <= 0) return;
    // The count is held to the capture's size, since the unsigned subtraction would wrap around if
    // more bytes were given back than the capture holds.
    scan.capture->resize(scan.capture->size() - std::min(scan.capture->size(), static_cast<size_t>(count)));
}

TokenValue* br_tag(ScanContext& scan) {
    note_space_skipping(scan, "br");
    return lower_named("br");
}

// Preformatted text keeps the white space it starts with, even right after
// tags that drop the white space following them.
TokenValue* start_tag(ScanContext& scan, const char* name, int length, bool& single) {
    TokenValue* tag = lower_named(std::string_view(name, static_cast<size_t>(length)));
    const MarkupSink::TagAnswers answers = scan.sink.askTag(tag->name);
    if (answers.skipsSpace) scan.skipSpace = true;
    // Tested after skipsSpace so that it wins when a tag gives both answers. It also clears a flag
    // left by an earlier tag; a tag giving neither answer leaves the flag alone.
    if (answers.startsPreformatted) scan.skipSpace = false;
    single = answers.single;
    return tag;
}

bool is_single_tag(const ScanContext& scan, std::string_view name) {
    return scan.sink.isSingleTag(name);
}

// Text after preformatted text starts a line, so the white space that
// follows its end tag is dropped.
TokenValue* end_tag(ScanContext& scan, const char* slashName, int length) {
    TokenValue* tag = lower_named(std::string_view(slashName, static_cast<size_t>(length)));
    MarkupSink::TagAnswers answers = scan.sink.askTag(tag->name);
    // The name is first looked up with its slash, as "/p". If that is no single tag, the slash
    // goes and the answers are asked again for "p", so the tests below use the answers for the
    // name that is returned.
    if (!answers.single) {
        tag->name.erase(0, 1);
        answers = scan.sink.askTag(tag->name);
    }
    if (answers.skipsSpace) scan.skipSpace = true;
    // The sink is asked for its present state, so an end tag of this kind met outside preformatted
    // text does not set the flag here.
    if (answers.startsPreformatted && scan.sink.isPreformatted()) scan.skipSpace = true;
    return tag;
}

namespace {

// The result is either a new value or the merge target itself, so a caller must not take it for a
// fresh object. The bytes are copied in both cases, which lets callers pass buffers of their own
// that end with the call.
TokenValue* text_token(ScanContext& scan, const char* text, size_t length) {
    if (scan.mergeTarget) {
        // A zero byte comes alone and stands for no text at all.
        if (length != 1 || *text != '\0') scan.mergeTarget->text.append(text, length);
        return scan.mergeTarget;
    }
    auto* value = new TokenValue;
    value->text.assign(text, length);
    return value;
}

}  // namespace

TokenValue* white_space(ScanContext& scan, const char* text, int length) {
    // Unlike character_data, white space does not ask the sink to start the body, so blanks before
    // the first real text leave dropText as it is.
    if (scan.dropText) return nullptr;
    if (scan.sink.isPreformatted()) return text_token(scan, text, static_cast<size_t>(length));
    // Outside preformatted text a whole run becomes one space: a line break followed by four
    // blanks gives " ".
    return text_token(scan, " ", 1);
}

TokenValue* character_data(ScanContext& scan, const char* text, int length) {
    // The sink is asked before dropText is looked at. When it answers true, dropping ends and the
    // text that caused it is kept rather than lost.
    if (scan.sink.startBodyIfNeeded()) {
        scan.dropText = false;
    } else if (scan.dropText) {
        return nullptr;
    }
    return text_token(scan, text, static_cast<size_t>(length));
}

TokenValue* named_reference(ScanContext& scan, std::string_view name) {
    if (scan.utf8) {
        int32_t codePoint = html_entity_code_point(name);
        // A negative code point means the name is unknown, and a space takes its place. It has to
        // be caught before the cast, which would make it a huge unsigned value.
        std::string bytes = utf8_bytes(codePoint < 0 ? ' ' : static_cast<uint32_t>(codePoint));
        return character_data(scan, bytes.data(), static_cast<int>(bytes.size()));
    }
    char c = static_cast<char>(lookupEntity(name));
    return character_data(scan, &c, 1);
}

TokenValue* unterminated_reference(ScanContext& scan, std::string_view name) {
    // The single-byte table decides here on UTF-8 pages too, before named_reference looks the name
    // up by code point. Its space is read as the answer for an unknown name.
    if (lookupEntity(name) == ' ') return nullptr;
    return named_reference(scan, name);
}

TokenValue* numeric_reference(ScanContext& scan, const char* digits) {
    bool hex = digits[0] == 'x' || digits[0] == 'X';
    // Adding the bool skips the "x" of a hexadecimal reference. Conversion stops by itself at the
    // ";", so "x41;" gives 65.
    unsigned long value = std::strtoul(digits + hex, nullptr, hex ? 16 : 10);
    if (scan.utf8) {
        // Limited before the cast to 32 bits, so that a very large number cannot wrap around to an
        // ordinary character. 0x110000 is one past the last Unicode code point.
        std::string bytes = utf8_bytes(static_cast<uint32_t>(std::min(value, 0x110000ul)));
        return character_data(scan, bytes.data(), static_cast<int>(bytes.size()));
    }
    // For example 8364, which is 0x20AC, becomes the byte 0xAC.
    char c = static_cast<char>(value & 0xff);
    return character_data(scan, &c, 1);
}

TokenValue* lower_name(const char* text, int length) {
    return lower_named(trimmed(text, length));
}

// The cut comes before the trimming, so blanks in front of the delimiter go too: "Color : red"
// with ':' gives "color". Without a delimiter the whole text is the name.
TokenValue* lower_name_before(const char* text, int length, char delimiter) {
    const void* found = std::memchr(text, delimiter, static_cast<size_t>(length));
    int end = found ? static_cast<int>(static_cast<const char*>(found) - text) : length;
    return lower_name(text, end);
}

TokenValue* number_value(const char* text, int length) {
    auto* value = new TokenValue;
    // Only the opening quote is looked at; the last character is dropped on the understanding that
    // the matched text ends with the closing one. A quoted 50% keeps "50%" as its text and 50 as
    // its number.
    if (length >= 2 && (text[0] == '"' || text[0] == '\'')) {
        ++text;
        length -= 2;
    }
    value->text.assign(text, static_cast<size_t>(length));
    value->number = decimal_value(value->text);
    return value;
}

TokenValue* text_value(const char* text, int length) {
    auto* value = new TokenValue;
    value->text.assign(text, static_cast<size_t>(length));
    return value;
}

TokenValue* declaration_value(const char* text, int length) {
    auto* value = new TokenValue;
    // Most of the work below is needed only for comments, so a value without any slash is trimmed
    // and returned at once.
    if (!std::memchr(text, '/', static_cast<size_t>(length))) {  // no comment
        value->text = trim(text, length);
        return value;
    }
    // Comments go; an unclosed one runs to the end of the value.
    std::string_view rest(text, static_cast<size_t>(length));
    std::string kept;
    for (size_t open; (open = rest.find("/*")) != std::string_view::npos;) {
        kept += rest.substr(0, open);
        size_t close = rest.find("*/", open + 2);
        rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 2);
    }
    kept += rest;
    value->text = trim(kept.data(), static_cast<int>(kept.size()));
    return value;
}

// ***  Selectors  ***

namespace {

bool is_hex_digit(char c) {
    // The cast is needed because std::isxdigit is undefined for negative values, which bytes above
    // 127 are where char is signed.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A narrower set than is_trimmed: a vertical tab or the control character 19 counts as part of a
// name here.
bool is_css_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Where the escape starting with the backslash at `at` ends: after up to six
// hexadecimal digits and one blank, or after the one character it escapes.
size_t escape_end(std::string_view text, size_t at) {
    size_t end = at + 1;
    while (end < text.size() && end - at <= 6 && is_hex_digit(text[end])) ++end;
    // No hexadecimal digit followed, so the escape covers the next character alone. The limit
    // keeps a backslash at the very end of the text from pointing past it.
    if (end == at + 1) return std::min(end + 1, text.size());
    // The one blank ends the digits and belongs to the escape: in "\31 23" the escape covers "\31
    // ", and unescaped gives "123".
    if (end < text.size() && is_css_blank(text[end])) ++end;
    return end;
}

// The character of a hexadecimal escape, in the page's encoding; a code
// point a page in ISO 8859-1 cannot hold stays UTF-8 and so matches nothing.
std::string escaped_character(const ScanContext& scan, std::string_view digits) {
    auto codePoint = static_cast<uint32_t>(std::strtoul(std::string(digits).c_str(), nullptr, 16));
    // U+FFFD, the replacement character, stands in for code 0, so no zero byte enters a name.
    if (codePoint == 0) codePoint = 0xFFFD;
    if (!scan.utf8 && codePoint < 0x100) return std::string(1, static_cast<char>(codePoint));
    return utf8_bytes(codePoint);
}

// The text with each escape replaced by its character; an escaped line
// break stands for nothing.
std::string unescaped(const ScanContext& scan, std::string_view text) {
    std::string plain;
    for (size_t at = 0; at < text.size();) {
        // A backslash with nothing after it is kept as an ordinary character, which also makes the
        // look at the next character below valid.
        if (text[at] != '\\' || at + 1 == text.size()) {
            plain += text[at++];
            continue;
        }
        size_t end = escape_end(text, at);
        if (is_hex_digit(text[at + 1]))
            plain += escaped_character(scan, text.substr(at + 1, end - at - 1));
        else if (text[at + 1] != '\n')
            plain += text[at + 1];
        at = end;
    }
    return plain;
}

// Where the name starting at `at` ends: at a blank or one of the stops.
size_t name_end(std::string_view text, size_t at, std::string_view stops) {
    // Escapes are stepped over whole, so an escaped stop does not end the name: in "a\(b(c" with
    // the stop "(" the name ends at 4, not at 2.
    while (at < text.size() && !is_css_blank(text[at]) && stops.find(text[at]) == std::string_view::npos)
        at = text[at] == '\\' ? escape_end(text, at) : at + 1;
    return at;
}

size_t skip_blanks(std::string_view text, size_t at) {
    while (at < text.size() && is_css_blank(text[at])) ++at;
    return at;
}

// A quoted text at the start of the text: its contents, and where it ends.
std::pair<std::string, size_t> quoted_text(std::string_view text) {
    size_t close = 1;
    while (close < text.size() && text[close] != text[0]) close = text[close] == '\\' ? close + 2 : close + 1;
    // Greater than the size is possible too, when a backslash is the last character and the step
    // of two goes past the end.
    if (close >= text.size()) return {"", std::string_view::npos};
    return {std::string(text.substr(1, close - 1)), close + 1};
}

// The value of an attribute selector, quoted or a name, without quotes.
std::string attribute_value(const ScanContext& scan, std::string_view text) {
    if (!text.empty() && (text[0] == '"' || text[0] == '\'')) return unescaped(scan, quoted_text(text).first);
    return unescaped(scan, text.substr(0, name_end(text, 0, "]")));
}

// "[name]" or "[name<op>value]", checked by the scanner's pattern.
std::string attribute_selector(const ScanContext& scan, std::string_view text) {
    std::string_view inner = text.substr(1, text.size() - 2);
    size_t start = skip_blanks(inner, 0);
    size_t end = name_end(inner, start, "~|^$*=");
    std::string part = "[" + lowerCase(unescaped(scan, inner.substr(start, end - start)));
    size_t op = skip_blanks(inner, end);
    if (op < inner.size()) {
        // The operator runs up to and including the first "=" from here, which covers both "=" and
        // forms such as "~=". The pattern has to guarantee that "=", since its absence is not
        // handled.
        size_t value = inner.find('=', op) + 1;
        part.append(inner.substr(op, value - op));
        part += attribute_value(scan, inner.substr(skip_blanks(inner, value)));
    }
    return part + "]";
}

// ":name" or "::name", and its argument as written.
std::string pseudo_selector(const ScanContext& scan, std::string_view text) {
    size_t start = text.find_first_not_of(':');
    size_t end = name_end(text, start, "(");
    return std::string(text.substr(0, start)) + lowerCase(unescaped(scan, text.substr(start, end - start))) +
           std::string(text.substr(end));
}

}  // namespace

TokenValue* selector_part(const ScanContext& scan, const char* text, int length) {
    std::string_view part(text, static_cast<size_t>(length));
    auto* value = new TokenValue;
    // The text must not be empty, as its first character picks the form. Classes and ids keep
    // their case, while a type name is lower-cased; "*" passes through the default case unchanged.
    switch (part[0]) {
    case '.': case '#': value->name = part[0] + unescaped(scan, part.substr(1)); break;
    case '[': value->name = attribute_selector(scan, part); break;
    case ':': value->name = pseudo_selector(scan, part); break;
    default: value->name = lowerCase(unescaped(scan, part)); break;
    }
    return value;
}

// ***  Which sheets apply  ***

namespace {

// Only the media type counts, after an optional "only": "only print and (color)" applies by its
// "print", and the condition behind it is not examined.
bool media_query_applies(std::string_view query) {
    std::istringstream words{lowerCase(query)};
    std::string type;
    words >> type;
    if (type == "only") words >> type;
    return type == "all" || type == "print";
}

// Whether a blank-separated list of words holds the word, in any case.
bool has_word(std::string_view list, std::string_view word) {
    std::istringstream words{lowerCase(list)};
    for (std::string each; words >> each;)
        if (each == word) return true;
    return false;
}

// A type attribute, when given, must name CSS.
bool names_css(std::string_view type) {
    // Parameters are cut off first, so "text/css; charset=utf-8" still names CSS. Without a ";"
    // the whole text is taken.
    std::string essence = lowerCase(trimBlanks(type.substr(0, type.find(';'))));
    return essence.empty() || essence == "text/css";
}

}  // namespace

bool media_list_applies(std::string_view list) {
    if (trimBlanks(list).empty()) return true;
    for (size_t start = 0;;) {
        size_t comma = list.find(',', start);
        // One matching query is enough. In "screen, print" the first query fails and the second,
        // starting at 7, applies. After the last comma the length is huge, and substr cuts it to
        // what is left.
        if (media_query_applies(list.substr(start, comma - start))) return true;
        if (comma == std::string_view::npos) return false;
        start = comma + 1;
    }
}

void start_sheet(ScanContext& scan) {
    scan.closingChar = '}';
    scan.mediaDepth = 0;
    scan.importsAllowed = true;
}

// Only the innermost open input counts: a sheet opened without the imported flag gives false, even
// when another one below it was imported.
bool in_imported_sheet(const ScanContext& scan) {
    return !scan.includes.empty() && scan.includes.back().imported;
}

// ***  Link and style tags  ***

namespace {

constexpr std::string_view kTagBlanks = " \t\r\n\x13";

// The value of the attribute whose name ends at `at`, and where it ends. A
// value without its closing quote runs to the end of the tag.
std::pair<std::string_view, size_t> tag_attribute_value(std::string_view tag, size_t at) {
    at = std::min(tag.find_first_not_of(kTagBlanks, at), tag.size());
    // An attribute without "=" has an empty value. The position returned is that of the next
    // attribute's name, where the caller goes on.
    if (at == tag.size() || tag[at] != '=') return {{}, at};
    at = std::min(tag.find_first_not_of(kTagBlanks, at + 1), tag.size());
    if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
        size_t close = std::min(tag.find(tag[at], at + 1), tag.size());
        // With no closing quote, close is the tag's size and the position returned is one past it.
        // The caller's next search then finds nothing and ends.
        return {tag.substr(at + 1, close - at - 1), close + 1};
    }
    // A slash does not end an unquoted value, so href=css/a.css is taken whole.
    size_t end = std::min(tag.find_first_of(" \t\r\n\x13>", at), tag.size());
    return {tag.substr(at, end - at), end};
}

}  // namespace

// The first of attributes with the same name counts.
void read_sheet_tag(ScanContext& scan, const char* text, int length) {
    std::string_view tag(text, static_cast<size_t>(length));
    ScanContext::SheetTag& found = scan.sheetTag;
    // Cleared first, so that no attribute of an earlier tag is taken for one of this tag.
    found = ScanContext::SheetTag{};
    std::set<std::string> seen;
    size_t at = tag.find_first_of(" \t\r\n\x13/>", tag.find('<'));  // after the tag's name
    while ((at = tag.find_first_not_of(" \t\r\n\x13/>", at)) != std::string_view::npos) {
        size_t end = tag.find_first_of(" \t\r\n\x13=>/", at);
        std::string name = lowerCase(tag.substr(at, end - at));
        auto [value, next] = tag_attribute_value(tag, end);
        std::string* kept = name == "href" ? &found.href : name == "rel" ? &found.rel
                          : name == "media" ? &found.media : name == "type" ? &found.type : nullptr;
        // The name is noted even when its value is empty, so a later media="screen" does not
        // replace an earlier media="".
        if (kept && seen.insert(name).second) kept->assign(value);
        at = next;
    }
}

bool style_tag_applies(const ScanContext& scan) {
    const ScanContext::SheetTag& tag = scan.sheetTag;
    return scan.settings.styles && names_css(tag.type) && media_list_applies(tag.media);
}

bool link_tag_applies(const ScanContext& scan) {
    const ScanContext::SheetTag& tag = scan.sheetTag;
    // A link marked "alternate stylesheet" is left out, whatever the order and case of the two
    // words.
    bool sheet = has_word(tag.rel, "stylesheet") && !has_word(tag.rel, "alternate");
    return sheet && !trimBlanks(tag.href).empty() && style_tag_applies(scan);
}

std::string linked_sheet_address(const ScanContext& scan) {
    return resolve_reference(scan.sink.basePrefix(), scan.sink.baseDirectory(), trimBlanks(scan.sheetTag.href));
}

// ***  At-rules  ***

namespace {

// The prelude of an at-rule is read up to this length: what follows is
// dropped.
constexpr size_t kMaxPrelude = 4096;

ScanContext::AtRule at_rule_kind(const std::string& name) {
    if (name == "media") return ScanContext::AtRule::Media;
    if (name == "import") return ScanContext::AtRule::Import;
    if (name == "charset") return ScanContext::AtRule::Charset;
    return ScanContext::AtRule::Other;
}

// The address an @import names, "url(x)", "url('x')" or "'x'", and where
// the media list after it starts; npos when it names none.
std::pair<std::string, size_t> import_reference(std::string_view prelude) {
    size_t start = skip_blanks(prelude, 0);
    std::string_view rest = prelude.substr(start);
    if (!rest.empty() && (rest[0] == '"' || rest[0] == '\'')) {
        auto [address, end] = quoted_text(rest);
        return {address, end == std::string_view::npos ? end : start + end};
    }
    if (lowerCase(rest.substr(0, 4)) != "url(") return {"", std::string_view::npos};
    size_t close = rest.find(')');
    if (close == std::string_view::npos) return {"", close};
    std::string_view inside = rest.substr(4, close - 4);
    std::string address = trimBlanks(inside);
    if (!address.empty() && (address[0] == '"' || address[0] == '\'')) address = quoted_text(address).first;
    return {address, start + close + 1};
}

std::string sheet_relative_address(const ScanContext& scan, const std::string& reference) {
    if (scan.includes.empty())
        return resolve_reference(scan.sink.basePrefix(), scan.sink.baseDirectory(), reference);
    // Relative addresses follow the innermost open sheet, not the page, so an import inside an
    // imported sheet starts from that sheet's own directory.
    SplitUrl base = split_url(scan.includes.back().address);
    return resolve_reference(base.prefix, base.directory, reference);
}

}  // namespace

void start_at_rule(ScanContext& scan, const char* name, int length) {
    scan.atRule = at_rule_kind(lowerCase(std::string_view(name, static_cast<size_t>(length))));
    scan.atPrelude.clear();
    // Any other at-rule, @media included, ends the part of the sheet where imports count; a later
    // @import then gets an empty address from imported_sheet_address.
    if (scan.atRule != ScanContext::AtRule::Import && scan.atRule != ScanContext::AtRule::Charset)
        scan.importsAllowed = false;
}

void add_to_prelude(ScanContext& scan, const char* text, int length) {
    // The inner minimum keeps the subtraction from wrapping below zero. With 4090 bytes held, 6
    // bytes of the next piece still fit.
    size_t room = kMaxPrelude - std::min(kMaxPrelude, scan.atPrelude.size());
    scan.atPrelude.append(text, std::min(room, static_cast<size_t>(length)));
}

bool at_rule_block_applies(const ScanContext& scan) {
    // An @media without a list applies, while blocks of other at-rules do not, whatever their
    // prelude says.
    return scan.atRule == ScanContext::AtRule::Media && media_list_applies(scan.atPrelude);
}

std::string imported_sheet_address(const ScanContext& scan) {
    if (scan.atRule != ScanContext::AtRule::Import || !scan.importsAllowed || !scan.settings.styles) return "";
    auto [reference, media] = import_reference(scan.atPrelude);
    // Escapes are replaced only after the address has been cut out, so an escaped quote cannot end
    // a quoted address early.
    reference = trimBlanks(unescaped(scan, reference));
    if (reference.empty() || media == std::string_view::npos) return "";
    if (!media_list_applies(std::string_view(scan.atPrelude).substr(media))) return "";
    return sheet_relative_address(scan, reference);
}

void report_nested_too_deeply() {
    diagnostics::includesNestedTooDeeply();
}

void report_unopened_sheet(const std::string& address) {
    diagnostics::couldNotOpenLinkedFile(display_url(address));
}

bool admit_linked_sheet(ScanContext& scan, const std::string& address) {
    // An address already noted is refused without a message and does not use up the limit, so a
    // caller that asks before each fetch reads a repeated sheet once.
    if (scan.linkedSheets.count(address)) return false;
    if (scan.linkedSheets.size() >= ScanContext::kMaxLinkedSheets) {
        // The flag limits the message to the first sheet over the limit; later ones are refused
        // silently. Refused addresses are not added to the set.
        if (!scan.linkedSheetLimitReported) diagnostics::tooManyLinkedSheets(display_url(address));
        scan.linkedSheetLimitReported = true;
        return false;
    }
    scan.linkedSheets.insert(address);
    return true;
}
