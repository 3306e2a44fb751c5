#include "markup/scan_actions.h"

#include "markup/MarkupSink.h"
#include "support/diagnostics.h"
#include "support/strings.h"
#include "support/url.h"
#include "markup/unicode_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>

namespace {

// Blanks, and the control character 19 that some pages carry inside tags.
bool is_trimmed(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x13' || c == '\v' || c == '\f';
}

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
    for (char& c : value->name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return value;
}

void note_space_skipping(ScanContext& scan, std::string_view name) {
    if (scan.sink.skipsSpaceAfter(name)) scan.skipSpace = true;
}

// Decimal value of digits with an optional sign, held within 32 bits.
int32_t decimal_value(const std::string& digits) {
    errno = 0;
    long long value = std::strtoll(digits.c_str(), nullptr, 10);
    value = std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
}

}  // namespace

void write_unmatched(ScanContext& scan, const char* text, int length) {
    if (scan.utf8)
        filter_utf8_text(scan.sink, std::string_view(text, static_cast<size_t>(length)));
    else
        scan.sink.text(std::string_view(text, static_cast<size_t>(length)));
}

void scan_fatal_error(const char* message) {
    std::cout.flush();
    diagnostics::fatalScannerError(message);
    std::exit(2);
}

TokenValue* br_tag(ScanContext& scan) {
    note_space_skipping(scan, "br");
    return lower_named("br");
}

// Preformatted text keeps the white space it starts with, even right after
// tags that drop the white space following them.
TokenValue* start_tag(ScanContext& scan, const char* name, int length) {
    TokenValue* tag = lower_named(std::string_view(name, static_cast<size_t>(length)));
    note_space_skipping(scan, tag->name);
    if (scan.sink.startsPreformatted(tag->name)) scan.skipSpace = false;
    return tag;
}

bool is_single_tag(const ScanContext& scan, std::string_view name) {
    return scan.sink.isSingleTag(name);
}

// Text after preformatted text starts a line, so the white space that
// follows its end tag is dropped.
TokenValue* end_tag(ScanContext& scan, const char* slashName, int length) {
    TokenValue* tag = lower_named(std::string_view(slashName, static_cast<size_t>(length)));
    if (!is_single_tag(scan, tag->name)) tag->name.erase(0, 1);
    note_space_skipping(scan, tag->name);
    if (scan.sink.isPreformatted() && scan.sink.startsPreformatted(tag->name)) scan.skipSpace = true;
    return tag;
}

namespace {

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
    if (scan.dropText) return nullptr;
    if (scan.sink.isPreformatted()) return text_token(scan, text, static_cast<size_t>(length));
    return text_token(scan, " ", 1);
}

TokenValue* character_data(ScanContext& scan, const char* text, int length) {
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
        std::string bytes = utf8_bytes(codePoint < 0 ? ' ' : static_cast<uint32_t>(codePoint));
        return character_data(scan, bytes.data(), static_cast<int>(bytes.size()));
    }
    char c = static_cast<char>(lookupEntity(name));
    return character_data(scan, &c, 1);
}

TokenValue* numeric_reference(ScanContext& scan, const char* digits) {
    bool hex = digits[0] == 'x' || digits[0] == 'X';
    unsigned long value = std::strtoul(digits + hex, nullptr, hex ? 16 : 10);
    if (scan.utf8) {
        std::string bytes = utf8_bytes(static_cast<uint32_t>(std::min(value, 0x110000ul)));
        return character_data(scan, bytes.data(), static_cast<int>(bytes.size()));
    }
    char c = static_cast<char>(value & 0xff);
    return character_data(scan, &c, 1);
}

TokenValue* lower_name(const char* text, int length) {
    return lower_named(trimmed(text, length));
}

TokenValue* lower_name_before(const char* text, int length, char delimiter) {
    const void* found = std::memchr(text, delimiter, static_cast<size_t>(length));
    int end = found ? static_cast<int>(static_cast<const char*>(found) - text) : length;
    return lower_name(text, end);
}

TokenValue* number_value(const char* text, int length) {
    auto* value = new TokenValue;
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

void take_href(ScanContext& scan, const char* text, int length, bool doubleQuoted) {
    std::string href = trim(text, length);
    if (!href.empty() && (href[0] == '"' || href[0] == '\'')) href = href.substr(1, href.size() - 2);
    if (doubleQuoted && href.find(".css") == std::string::npos) href.clear();
    scan.href = std::move(href);
}

std::string linked_sheet_address(const ScanContext& scan) {
    return resolve_reference(scan.sink.basePrefix(), scan.sink.baseDirectory(), trimBlanks(scan.href));
}

void report_nested_too_deeply() {
    diagnostics::includesNestedTooDeeply();
}

void report_unopened_sheet(const std::string& address) {
    diagnostics::couldNotOpenLinkedFile(display_url(address));
}

bool admit_linked_sheet(ScanContext& scan, const std::string& address) {
    if (scan.linkedSheets.count(address)) return false;
    if (scan.linkedSheets.size() >= ScanContext::kMaxLinkedSheets) {
        if (!scan.linkedSheetLimitReported) diagnostics::tooManyLinkedSheets(display_url(address));
        scan.linkedSheetLimitReported = true;
        return false;
    }
    scan.linkedSheets.insert(address);
    return true;
}
