#pragma once
// What the scanner does with the text it matches, kept out of the rules so
// that each rule stays one line. Functions returning a TokenValue* hand a new
// value to the parser, or return nullptr when the text is dropped.

#include "markup/ScanContext.h"
#include "markup/TokenValue.h"
#include "latex/char_tables.h"

#include <string>
#include <string_view>

// A character no rule matched: it joins the page's text, escaped like any
// text so that markup in a tag cannot reach the document as commands.
void write_unmatched(ScanContext& scan, const char* text, int length);
[[noreturn]] void scan_fatal_error(const char* message);

TokenValue* br_tag(ScanContext& scan);
// "<name": the lower-cased name; sets the skip-space flag for tags that drop following space.
TokenValue* start_tag(ScanContext& scan, const char* name, int length);
bool is_single_tag(const ScanContext& scan, std::string_view name);
// "</name" given as "/name": a single tag keeps its slash, a paired element's end tag loses it.
TokenValue* end_tag(ScanContext& scan, const char* slashName, int length);

TokenValue* white_space(ScanContext& scan, const char* text, int length);
// Character data; the first of a page starts the document body.
TokenValue* character_data(ScanContext& scan, const char* text, int length);

// The character a named reference stands for (a space for an unknown name).
TokenValue* named_reference(ScanContext& scan, std::string_view name);
// The character of a numeric reference, decimal or "x" and hexadecimal
// digits before ";": on pages read as UTF-8 its code point, otherwise the
// byte of its low eight bits.
TokenValue* numeric_reference(ScanContext& scan, const char* digits);

// Name without surrounding white space, in lower case.
TokenValue* lower_name(const char* text, int length);
// The same for the name written before the delimiter ("=" or ":").
TokenValue* lower_name_before(const char* text, int length, char delimiter);
// Text and number of a value written as digits with an optional sign, "%" and quotes.
TokenValue* number_value(const char* text, int length);
TokenValue* text_value(const char* text, int length);
// A style property's value without comments and surrounding white space.
TokenValue* declaration_value(const char* text, int length);

// Keeps the address of a link tag; a double-quoted one only when it names a ".css" file.
void take_href(ScanContext& scan, const char* text, int length, bool doubleQuoted);
// The linked sheet's address resolved against the page.
std::string linked_sheet_address(const ScanContext& scan);
void report_nested_too_deeply();
void report_unopened_sheet(const std::string& address);
// Whether the sheet at this address may be fetched for the page: not yet
// fetched and within the number of sheets a page may fetch. Notes it as
// fetched.
bool admit_linked_sheet(ScanContext& scan, const std::string& address);

// Defined with the scanner, which owns the input buffers.
void take_following_words(void* yyscanner);
void take_tag_end(void* yyscanner);

bool open_linked_sheet(ScanContext& scan, void* yyscanner);
void close_linked_sheet(ScanContext& scan, void* yyscanner);
