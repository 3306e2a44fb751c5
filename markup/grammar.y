/* The grammar of a page: a prologue (head, title, style sheets), content made
 * of text, elements and single tags, and style rules. Every action is one call
 * on the reader, which turns it into calls on its sink.
 *
 * The parse stack grows with the nesting of the page, doubling as it
 * fills, up to a bound only memory reaches; beyond it the parse reports
 * "memory exhausted" and the driver parses the rest in a new call. The
 * `error` rule lets the parse resynchronise inside element content.
 */

%require "3.7"
%define api.pure full
%define api.prefix {hlx}
%define parse.error simple
%expect 0

%parse-param {MarkupReader& reader}
%lex-param {MarkupReader& reader}

%code requires {
#include "markup/TokenValue.h"
class MarkupReader;
}

%code {
#include "markup/MarkupReader.h"

#define YYINITDEPTH 200
#define YYMAXDEPTH 100000000

// Whether the parser shifts text in its current state: then it accepts the
// text, and any text that follows it.
#define hlxshiftsText(state)                                                      \
    (yypact[state] + YYSYMBOL_TEXT >= 0 && yypact[state] + YYSYMBOL_TEXT <= YYLAST && \
     yycheck[yypact[state] + YYSYMBOL_TEXT] == YYSYMBOL_TEXT && yytable[yypact[state] + YYSYMBOL_TEXT] > 0)
// Text and the text that follows it may be taken as one token, which the
// reader decides from the parser's state: only where text is shifted, not
// while the parser recovers from an error, and not near the end of the stack.
#define hlxlex(value, reader) \
    (reader).nextToken((value), [&] { return yyerrstatus == 0 && yyssp - yyss < YYMAXDEPTH - 10 && hlxshiftsText(yystate); })
void hlxerror(MarkupReader& reader, const char* message) { reader.reportError(message); }
}

%union {
    TokenValue* value;
}

%token <value> TEXT OPEN_TAG CLOSE_TAG SINGLE_TAG
%token <value> INT_VALUE PERCENT_VALUE STRING_VALUE OFFSET_VALUE ATTR_NAME ATTR_NAME_EQ SELECTOR_PART
%token TAG_END HTML_START HTML_END HEAD_START HEAD_END TITLE_START TITLE_END
%token DECL_OPEN DECL_CLOSE STYLE_START STYLE_END SELECTOR_COMMA SELECTOR_SPACE
%token SELECTOR_CHILD SELECTOR_SIBLING
/* Seen only by the style token filter: a selector that cannot be read, and
 * a point in a sheet where a rule begun before it ends unread. */
%token SELECTOR_BAD RULE_BOUNDARY

%type <value> title_text title_text_opt single_start single_element open_start open_tag close_tag element

%destructor { delete $$; } <value>

%start document

%%

document
    : html_document                         { reader.endOfDocument(); }
    | body_part                             { reader.endOfDocument(); }
    ;
html_document
    : html_open body_part html_close
    | html_open html_close
    ;
html_open_start
    : HTML_START                            { reader.htmlStart(); }
    ;
html_open
    : html_open_start TAG_END
    | html_open_start attributes TAG_END
    ;
html_close
    : HTML_END                              { reader.htmlEnd(); }
    ;
body_part
    : prologue
    | prologue content
    | content
    | prologue content late_prologue
    ;
prologue
    : prologue_item
    | prologue prologue_item
    ;
/* A title or head after the content; style sheets there belong to the content. */
late_prologue
    : title
    | head
    | late_prologue prologue_item
    ;
prologue_item
    : title
    | style_sheet
    | head
    ;
head
    : head_open head_close
    | head_open head_items head_close
    ;
head_open_start
    : HEAD_START                            { reader.headStart(); }
    ;
head_open
    : head_open_start TAG_END               { reader.setDropText(true); }
    | head_open_start attributes TAG_END    { reader.setDropText(true); }
    ;
head_close
    : HEAD_END                              { reader.setDropText(false); }
    ;
head_items
    : head_item
    | head_items head_item
    ;
head_item
    : TEXT                                  { delete $1; }
    | title                                 { reader.setDropText(true); }
    | element                               { delete $1; }
    | single_element                        { delete $1; }
    | style_sheet
    ;
title_mark
    : %empty                                { reader.setDropText(false); }
    ;
title_open
    : TITLE_START title_mark TAG_END
    | TITLE_START title_mark_attrs attributes TAG_END
    ;
title_mark_attrs
    : %empty                                { reader.setDropText(false); }
    ;
title_close
    : TITLE_END
    ;
title_text
    : TEXT                                  { $$ = $1; }
    | title_text TEXT                       { $$ = joinText($1, $2); }
    ;
title_text_opt
    : %empty                                { $$ = new TokenValue; }
    | title_text                            { $$ = $1; }
    ;
title
    : title_open title_text_opt title_close { reader.setTitle(own($2)); }
    ;
single_start
    : SINGLE_TAG                            { reader.startTag($1->name); $$ = $1; }
    ;
single_element
    : single_start TAG_END                  { reader.dispatchSingle($1->name); $$ = $1; }
    | single_start attributes TAG_END       { reader.dispatchSingle($1->name); $$ = $1; }
    ;
open_start
    : OPEN_TAG                              { reader.startTag($1->name); $$ = $1; }
    ;
open_tag
    : open_start TAG_END                    { reader.dispatchOpen($1->name); $$ = $1; }
    | open_start attributes TAG_END         { reader.dispatchOpen($1->name); $$ = $1; }
    ;
close_tag
    : CLOSE_TAG TAG_END                     { $$ = $1; }
    ;
element
    : open_tag content close_tag            { reader.endTag($1->name, own($3)->name); $$ = $1; }
    | open_tag close_tag                    { reader.endTag($1->name, own($2)->name); $$ = $1; }
    ;
/* Each item is taken in one step: the grammar reduces once per item. */
content
    : TEXT                                  { reader.text(own($1)->text); }
    | element                               { delete $1; }
    | single_element                        { delete $1; }
    | content TEXT                          { reader.text(own($2)->text); }
    | content element                       { delete $2; }
    | content single_element                { delete $2; }
    | content style_sheet
    | error
    ;
declaration_block
    : DECL_OPEN declarations_mark attributes DECL_CLOSE { reader.setInStyleAttribute(false); }
    ;
declarations_mark
    : %empty                                { reader.setInStyleAttribute(true); }
    ;
attributes
    : attribute
    | declaration_block
    | attributes attribute
    | attributes declaration_block
    ;
attribute
    : ATTR_NAME                             { reader.storeFlag(own($1)->name); }
    | ATTR_NAME_EQ INT_VALUE                { reader.storeNumber(own($1)->name, INT_TYPE, own($2)); }
    | ATTR_NAME_EQ OFFSET_VALUE             { reader.storeNumber(own($1)->name, OFFSET_TYPE, own($2)); }
    | ATTR_NAME_EQ PERCENT_VALUE            { reader.storeNumber(own($1)->name, PERCENT_TYPE, own($2)); }
    | ATTR_NAME_EQ STRING_VALUE             { reader.storeText(own($1)->name, own($2)->text); }
    ;
compound_selector
    : SELECTOR_PART                         { reader.beginSimpleSelector(own($1)->name); }
    | compound_selector SELECTOR_PART       { reader.addSelectorPart(own($2)->name); }
    ;
selector
    : compound_selector                     { reader.beginSelector(); }
    | selector SELECTOR_SPACE compound_selector { reader.extendSelector(' '); }
    | selector SELECTOR_CHILD compound_selector { reader.extendSelector('>'); }
    | selector SELECTOR_SIBLING compound_selector { reader.extendSelector('+'); }
    ;
selector_group
    : selector                              { reader.beginSelectorGroup(); }
    | selector_group SELECTOR_COMMA selector { reader.extendSelectorGroup(); }
    ;
style_rule
    : selector_group declaration_block      { reader.addStyleRule(); }
    ;
style_rules
    : style_rule
    | style_rules style_rule
    ;
style_sheet
    : STYLE_START STYLE_END                 { reader.setInStyleSheet(false); }
    | STYLE_START sheet_mark style_rules STYLE_END { reader.setInStyleSheet(false); }
    ;
sheet_mark
    : %empty                                { reader.setInStyleSheet(true); }
    ;

%%
