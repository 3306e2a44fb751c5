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
// Up to size bytes of the scanner's input: the page through its decoder, a
// style sheet as it is; 0 at the input's end.
size_t read_scanner_input(ScanContext& scan, FILE* input, char* buffer, size_t size);

// The text the scanner matched joins the capture (ScanContext::capture);
// the last `count` bytes of it go back to the input.
void capture_text(ScanContext& scan, const char* text, int length);
void uncapture_text(ScanContext& scan, int count);

TokenValue* br_tag(ScanContext& scan);
// "<name": the lower-cased name; sets the skip-space flag for tags that drop following space.
// single: whether it is a single tag.
TokenValue* start_tag(ScanContext& scan, const char* name, int length, bool& single);
bool is_single_tag(const ScanContext& scan, std::string_view name);
// "</name" given as "/name": a single tag keeps its slash, a paired element's end tag loses it.
TokenValue* end_tag(ScanContext& scan, const char* slashName, int length);

TokenValue* white_space(ScanContext& scan, const char* text, int length);
// Character data; the first of a page starts the document body.
TokenValue* character_data(ScanContext& scan, const char* text, int length);

// The character a named reference stands for (a space for an unknown name).
TokenValue* named_reference(ScanContext& scan, std::string_view name);
// A reference without its semicolon: one of the names of the Latin-1 set,
// which browsers read so too, or null for any other name.
TokenValue* unterminated_reference(ScanContext& scan, std::string_view name);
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

// ***  Style sheets  ***

// One simple selector as the grammar takes it: a type name in lower case or
// "*"; ".class" and "#id" as written; "[name]" or "[name<op>value]" with the
// name in lower case and the value without its quotes; ":name" or "::name"
// with the name in lower case and its argument as written. Escapes in names
// and values stand for their characters.
TokenValue* selector_part(const ScanContext& scan, const char* text, int length);

// Whether a media list ("screen, print") covers the printed page: it is
// empty, or one of its queries names the type all or print.
bool media_list_applies(std::string_view list);

// A new sheet starts: no @media block open, @import allowed.
void start_sheet(ScanContext& scan);
bool in_imported_sheet(const ScanContext& scan);

// Takes the attributes of a link or style tag, "<name ...>", that decide
// whether it brings a style sheet.
void read_sheet_tag(ScanContext& scan, const char* text, int length);
// Whether the style element just scanned holds a sheet for the printed page.
bool style_tag_applies(const ScanContext& scan);
// Whether the link just scanned names a style sheet for the printed page.
bool link_tag_applies(const ScanContext& scan);
// The linked sheet's address resolved against the page.
std::string linked_sheet_address(const ScanContext& scan);

// An at-rule of a sheet: its name without "@", the text of its prelude.
void start_at_rule(ScanContext& scan, const char* name, int length);
void add_to_prelude(ScanContext& scan, const char* text, int length);
// Whether the block of the at-rule just scanned holds rules that apply.
bool at_rule_block_applies(const ScanContext& scan);
// The address of the sheet the @import just scanned reads, resolved against
// the sheet it is written in; empty when it reads none.
std::string imported_sheet_address(const ScanContext& scan);

void report_nested_too_deeply();
void report_unopened_sheet(const std::string& address);
// Whether the sheet at this address may be fetched for the page: not yet
// fetched and within the number of sheets a page may fetch. Notes it as
// fetched.
bool admit_linked_sheet(ScanContext& scan, const std::string& address);

// Defined with the scanner, which owns the input buffers.
void take_following_text(void* yyscanner);
void take_tag_end(void* yyscanner);

// Reads the sheet at the address in place of the current input; false when
// it cannot be read.
bool open_linked_sheet(ScanContext& scan, void* yyscanner, const std::string& address, bool imported);
void close_linked_sheet(ScanContext& scan, void* yyscanner);
