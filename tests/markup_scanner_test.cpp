// The scanner, observed token by token as the grammar receives it.

#include "grammar.hpp"
#include "markup_test_util.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// HTML goes through the real reader, and the tests compare the tokens it returns, written out as
// one line of text. The function scan pulls tokens until the input ends, describe turns each into
// a word by way of this table, and the two parameterized suites set the result against a list of
// cases, one for whole pages and one for style sheets. The last tests call nextToken themselves,
// because they change a setting between tokens, count lines or go on with a second input. A token
// kind missing here makes describe throw, so a new kind needs an entry.
const std::map<int, const char*> kTokenNames = {
    {TEXT, "TEXT"}, {OPEN_TAG, "OPEN_TAG"}, {CLOSE_TAG, "CLOSE_TAG"}, {SINGLE_TAG, "SINGLE_TAG"},
    {TAG_END, "TAG_END"}, {HTML_START, "HTML_START"}, {HTML_END, "HTML_END"},
    {HEAD_START, "HEAD_START"}, {HEAD_END, "HEAD_END"}, {TITLE_START, "TITLE_START"},
    {TITLE_END, "TITLE_END"}, {INT_VALUE, "INT"}, {PERCENT_VALUE, "PERCENT"},
    {STRING_VALUE, "STRING"}, {OFFSET_VALUE, "OFFSET"}, {ATTR_NAME, "ATTR_NAME"},
    {ATTR_NAME_EQ, "ATTR_NAME_EQ"}, {DECL_OPEN, "DECL_OPEN"}, {DECL_CLOSE, "DECL_CLOSE"},
    {STYLE_START, "STYLE_START"}, {STYLE_END, "STYLE_END"}, {SELECTOR_PART, "PART"},
    {SELECTOR_COMMA, "COMMA"}, {SELECTOR_SPACE, "SPACE"}, {SELECTOR_CHILD, "CHILD"},
    {SELECTOR_SIBLING, "SIBLING"}, {SELECTOR_BAD, "BAD"}, {RULE_BOUNDARY, "BOUNDARY"},
};

// A token without a value is its bare name. Numbers show the text as written and the value read
// from it, so OFFSET"+2"=2 tells that the sign was understood; kinds not listed in the switch show
// the value's name in parentheses.
std::string describe(int kind, const TokenValue* value) {
    std::string name = kTokenNames.at(kind);
    if (!value) return name;
    switch (kind) {
    case TEXT: case STRING_VALUE: return name + '"' + value->text + '"';
    case INT_VALUE: case PERCENT_VALUE: case OFFSET_VALUE:
        return name + '"' + value->text + "\"=" + std::to_string(value->number);
    default: return name + '(' + value->name + ')';
    }
}

// Token kinds with their values, separated by blanks: TEXT"x", OPEN_TAG(b),
// INT"50"=50. Characters that no rule matched join the page's text; they
// appear as out"..." where they arrive.
std::string scan(const std::string& html, bool styles = true) {
    // The settings are filled in before the ReaderRun is made, as they are handed to its
    // constructor.
    RunSettings settings;
    settings.styles = styles;
    ReaderRun run(settings);
    StringInput input(html);
    run.reader.restart(input.file());
    std::string tokens;
    for (;;) {
        HLXSTYPE value;
        // Reset in every round, so that a token that sets no value shows as a bare name and the
        // delete below does nothing.
        value.value = nullptr;
        int kind = run.reader.nextToken(&value);
        // Characters that no rule matched are collected by the writer instead of arriving as
        // tokens. They are taken before the token of the same call, and before the test for the
        // end, so that those at the very end of the input are shown as well. Discarding them keeps
        // them from appearing again in the next round.
        const std::string& pending = run.conv.writer().pendingText();
        if (!pending.empty()) tokens += "out\"" + pending + "\" ";
        run.conv.writer().discardPendingText();
        if (kind == 0) break;
        tokens += describe(kind, value.value) + " ";
        // The value belongs to the caller, who has to delete it after each token.
        delete value.value;
    }
    // Removes the blank after the last token. An empty string must not reach pop_back, which is
    // undefined there.
    if (!tokens.empty()) tokens.pop_back();
    return tokens;
}

// A case's title as a test name.
std::string test_name(const char* title) {
    // GoogleTest takes only letters, digits and underscores in these names, so "br with a slash"
    // becomes br_with_a_slash. Names must also be unique within a suite, so two titles may not
    // differ in punctuation alone. The cast is needed because isalnum is undefined for negative
    // values.
    std::string name;
    for (const char* c = title; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

struct ScanCase {
    const char* title;
    std::string html;
    std::string tokens;
};

// GoogleTest finds this overload through the type's namespace and prints the title where it would
// otherwise have to dump the whole struct.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.title;
}

class ScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScannerTest, GivesTheseTokens) {
    EXPECT_EQ(scan(GetParam().html), GetParam().tokens) << GetParam().html;
}

// Some expectations follow from arithmetic. Numeric references keep their low eight bits: 321 is
// 256 + 65 and gives A, and hexadecimal 3e7 is 999 = 3 * 256 + 231, which gives the byte E7. One
// more, 3e8, is 1000 and has four decimal digits, so it stays text like 1234. In the case of the
// unquoted 2col.gif the value ends after the digit, col and gif become attribute names, and the
// dot matches no rule and shows up as out.
const ScanCase kScanCases[] = {
    // Tags
    {"style in capitals opens a sheet", "<STYLE>", "STYLE_START"},
    {"style with blanks opens a sheet", " < style >", "STYLE_START"},
    {"style with attributes opens a sheet", "<style type=\"text/css\" media='print, screen' title=a>",
     "STYLE_START"},
    {"style of another type is skipped", "<style type=text/x>p {color: red}</style>x", "TEXT\"x\""},
    {"style for the screen is skipped", "<style media=\"screen\">p {color: red}</style>x", "TEXT\"x\""},
    {"style with an unclosed quote is skipped", "<style title=\"a>p {color: red}</style>x", "TEXT\"x\""},
    {"link whose value runs into a quote", "<link a=b=\"\n=\">x", "TEXT\"x\""},
    {"title wins the tie with a start tag", "<title><titles>",
     "TITLE_START TAG_END OPEN_TAG(titles) TAG_END"},
    {"br with a slash", "<br/>", "SINGLE_TAG(br) TAG_END"},
    {"br with a blank and a slash", "<br />", "SINGLE_TAG(br) TAG_END"},
    {"end tag br is dropped", "</br>x", "TEXT\"x\""},
    {"end tag of a single tag keeps its slash", "</P>", "SINGLE_TAG(/p) TAG_END"},
    {"end tag of a paired element", "</TABLE>", "CLOSE_TAG(table) TAG_END"},
    {"unknown names are paired", "<Widget></widget>",
     "OPEN_TAG(widget) TAG_END CLOSE_TAG(widget) TAG_END"},
    {"names between Z and a start tags", "<_x>", "OPEN_TAG(_x) TAG_END"},
    {"html head and title keywords", "<HTML><Head></head><TITLE></title></html>",
     "HTML_START TAG_END HEAD_START TAG_END HEAD_END TITLE_START TAG_END TITLE_END HTML_END"},
    {"everything after the html end tag is ignored", "<html></html><b>x", "HTML_START TAG_END HTML_END"},
    {"comments and doctype are dropped", "<!DOCTYPE html><!-- a -- b -->x", "TEXT\"x\""},
    {"script content never arrives", "<script>s=\"</script>\"; // </b>\n</script>y", "TEXT\"y\""},
    {"script line comment ends at the end tag", "<script>// c </script>y", "TEXT\"y\""},
    // Character data
    {"named references", "&amp;&AMP;&Auml;&frac12;",
     "TEXT\"&\" TEXT\" \" TEXT\"\xc4\" TEXT\"\xbd\""},
    {"the Latin-1 names without a semicolon are references; other names are text", "&eacute=&amp x&nosuch",
     "TEXT\"\xe9\" TEXT\"=\" TEXT\"&\" TEXT\" \" TEXT\"x\" TEXT\"&\" TEXT\"nosuch\""},
    {"numeric references keep eight bits", "&#65;&#321;&#065;", "TEXT\"A\" TEXT\"A\" TEXT\"A\""},
    {"four-digit reference is text", "&#1234;", "TEXT\"&\" TEXT\"#1234;\""},
    {"hexadecimal references as far as three decimal digits reach", "&#x41;&#X3e7;&#x3e8;",
     "TEXT\"A\" TEXT\"\xE7\" TEXT\"&\" TEXT\"#x3e8;\""},
    {"white space collapses", "a  \n b", "TEXT\"a\" TEXT\" \" TEXT\"b\""},
    {"white space before the body is dropped", "  \n<b>", "SINGLE_TAG(b) TAG_END"},
    {"space after skip tags is dropped", "<p>  <b>  word", "SINGLE_TAG(p) TAG_END SINGLE_TAG(b) TAG_END TEXT\"word\""},
    {"space after other tags stays once text came", "a<b> c<b> d",
     "TEXT\"a\" SINGLE_TAG(b) TAG_END TEXT\"c\" SINGLE_TAG(b) TAG_END TEXT\" \" TEXT\"d\""},
    {"lone angle brackets are text", "a > b", "TEXT\"a\" TEXT\" \" TEXT\">\" TEXT\" \" TEXT\"b\""},
    // Attribute values
    {"percent", "<td width=50%>", "SINGLE_TAG(td) ATTR_NAME_EQ(width) PERCENT\"50%\"=50 TAG_END"},
    {"quoted numbers", "<td width=\"50\" height='7%'>",
     "SINGLE_TAG(td) ATTR_NAME_EQ(width) INT\"50\"=50 ATTR_NAME_EQ(height) PERCENT\"7%\"=7 TAG_END"},
    {"offsets", "<img hspace=-3 vspace=\"+2\">",
     "SINGLE_TAG(img) ATTR_NAME_EQ(hspace) OFFSET\"-3\"=-3 ATTR_NAME_EQ(vspace) OFFSET\"+2\"=2 TAG_END"},
    {"colour without hash", "<font color=1a2b3c size=123456>",
     "SINGLE_TAG(font) ATTR_NAME_EQ(color) STRING\"1a2b3c\" ATTR_NAME_EQ(size) INT\"123456\"=123456 TAG_END"},
    {"value missing before the end", "<a x=>", "SINGLE_TAG(a) ATTR_NAME_EQ(x) STRING\"\" TAG_END"},
    {"attribute without value", "<hr NoShade>", "SINGLE_TAG(hr) ATTR_NAME(noshade) TAG_END"},
    {"quoted value spans lines and tags", "<a href=\"x\n<b>y\">",
     "SINGLE_TAG(a) ATTR_NAME_EQ(href) STRING\"x\n<b>y\" TAG_END"},
    {"unquoted value with a dot", "<img src=2col.gif>",
     "SINGLE_TAG(img) ATTR_NAME_EQ(src) INT\"2\"=2 ATTR_NAME(col) out\".\" ATTR_NAME(gif) TAG_END"},
    {"unquoted path keeps its slash", "<a href=/x.html>",
     "SINGLE_TAG(a) ATTR_NAME_EQ(href) STRING\"/x.html\" TAG_END"},
    {"unquoted relative path keeps its dot", "<a href=../x.html?a=1>",
     "SINGLE_TAG(a) ATTR_NAME_EQ(href) STRING\"../x.html?a=1\" TAG_END"},
    // Style sheets
    {"inline style", "<span style='color: red; font-size: 12pt' id=a>",
     "SINGLE_TAG(span) DECL_OPEN ATTR_NAME_EQ(color) STRING\"red\" ATTR_NAME_EQ(font-size) "
     "STRING\"12pt\" DECL_CLOSE ATTR_NAME_EQ(id) STRING\"a\" TAG_END"},
    {"selector group", "<style>h1, p.x #y {color: red}</style>",
     "STYLE_START PART(h1) COMMA PART(p) PART(.x) SPACE PART(#y) DECL_OPEN ATTR_NAME_EQ(color) "
     "STRING\"red\" DECL_CLOSE STYLE_END"},
    {"sheet comments", "<style>/* x */\n<!--\nP {color:red}\n--></style>",
     "STYLE_START PART(p) DECL_OPEN ATTR_NAME_EQ(color) STRING\"red\" DECL_CLOSE STYLE_END"},
    {"blanks between selector parts are selector spaces, others are dropped",
     "<style>/* */ <!-- P  B {color:red} --></style>",
     "STYLE_START PART(p) SPACE PART(b) DECL_OPEN ATTR_NAME_EQ(color) STRING\"red\" DECL_CLOSE STYLE_END"},
    {"link without a style sheet is dropped", "<link rel=\"next\" href=\"next.html\">x", "TEXT\"x\""},
};

// The names are made from the titles, so a failing case can be picked with a test filter by what
// it covers.
INSTANTIATE_TEST_SUITE_P(Cases, ScannerTest, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return test_name(info.param.title); });

// The tokens a style sheet gives the grammar, between its STYLE_START and
// STYLE_END. Rules of the sheets below have the block {c:x}, whose tokens
// kBlock stands for.
struct SheetCase {
    const char* title;
    std::string sheet;
    // Written without STYLE_START and STYLE_END, which the test puts around it; empty for a sheet
    // that gives no tokens of its own.
    std::string tokens;
};

void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.title;
}

class SheetTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetTest, GivesTheseTokens) {
    // The blank is added only when there are tokens, so that an empty expectation does not leave
    // two blanks between the start and the end.
    std::string tokens = GetParam().tokens.empty() ? "" : GetParam().tokens + " ";
    EXPECT_EQ(scan("<style>" + GetParam().sheet + "</style>"), "STYLE_START " + tokens + "STYLE_END")
        << GetParam().sheet;
}

// Must stay above the cases: objects in one source file are initialized in order of definition,
// and the cases build their strings from this one.
const std::string kBlock = "DECL_OPEN ATTR_NAME_EQ(c) STRING\"x\" DECL_CLOSE";

// In most of the cases with unreadable rules a good rule follows, which proves that the scanner
// finds its place again after the block. In the escape case \31 is the hexadecimal code of the
// digit 1 and the blank only ends the escape, so the class is 10; \41 followed by b gives Ab in
// the same way. A semicolon after a block counts as the start of the next selector and spoils it,
// so q is lost there and r is the first rule read.
const SheetCase kSheetCases[] = {
    // Simple selectors: one part each
    {"compound selector", "div.note#main[title]:hover{c:x}",
     "PART(div) PART(.note) PART(#main) PART([title]) PART(:hover) " + kBlock},
    {"type and pseudo names in lower case", "A:HOVER, LI::Before{c:x}",
     "PART(a) PART(:hover) COMMA PART(li) PART(::before) " + kBlock},
    {"classes and ids keep their case", ".a.B#Main{c:x}", "PART(.a) PART(.B) PART(#Main) " + kBlock},
    {"universal selector", "*.x, *{c:x}", "PART(*) PART(.x) COMMA PART(*) " + kBlock},
    {"attribute values lose their quotes", "[TYPE=\"Text\"][ lang |= 'en' ][a=b]{c:x}",
     "PART([type=Text]) PART([lang|=en]) PART([a=b]) " + kBlock},
    {"attribute operators", "[a~=b][c^=d][e$=f][g*=\"h i\"]{c:x}",
     "PART([a~=b]) PART([c^=d]) PART([e$=f]) PART([g*=h i]) " + kBlock},
    {"quotes in brackets hold braces, commas and brackets", "[title='a]{b}, c']{c:x}",
     "PART([title=a]{b}, c]) " + kBlock},
    {"pseudo-class arguments stay as written", "li:NTH-CHILD(2n+1):not(.X){c:x}",
     "PART(li) PART(:nth-child(2n+1)) PART(:not(.X)) " + kBlock},
    {"pseudo-class argument with quotes and parentheses", "a:not([href=\")\"]):is(:nth-child(2)){c:x}",
     "PART(a) PART(:not([href=\")\"])) PART(:is(:nth-child(2))) " + kBlock},
    {"escapes stand for their characters", ".md\\:flex, .\\31 0, #\\41 b{c:x}",
     "PART(.md:flex) COMMA PART(.10) COMMA PART(#Ab) " + kBlock},
    // Combinators
    {"child combinator with and without blanks", "ul > li, ul>li{c:x}",
     "PART(ul) CHILD PART(li) COMMA PART(ul) CHILD PART(li) " + kBlock},
    {"sibling combinators", "h1 + p, h1~p{c:x}",
     "PART(h1) SIBLING PART(p) COMMA PART(h1) SIBLING PART(p) " + kBlock},
    {"any white space is the descendant combinator", "div\np, div\t\r\n p{c:x}",
     "PART(div) SPACE PART(p) COMMA PART(div) SPACE PART(p) " + kBlock},
    {"comments between selectors are white space", "a /* c */ b, a /* c */ > b{c:x}",
     "PART(a) SPACE PART(b) COMMA PART(a) CHILD PART(b) " + kBlock},
    {"white space at the ends of selectors makes no combinator", " \n/* c */ a \n, b /* c */\n{c:x}",
     "PART(a) COMMA PART(b) " + kBlock},
    // Rules that cannot be read are dropped, the next rule stays
    {"dangling combinator", "ul >{c:x} p{c:x}", "PART(p) " + kBlock},
    {"leading combinator", "> p{c:x} + q{c:x} q{c:x}", "PART(q) " + kBlock},
    {"two combinators in a row", "a > > b{c:x} a , , b{c:x} a, > b{c:x} q{c:x}", "PART(q) " + kBlock},
    {"unknown characters", "p!{c:x} a|b{c:x} 1a{c:x} \"s\" p{c:x} q{c:x}", "PART(q) " + kBlock},
    {"a stray semicolon belongs to the next selector", "p{c:x}; q{c:x} r{c:x}",
     "PART(p) " + kBlock + " PART(r) " + kBlock},
    {"unclosed quote in brackets", "[title=\"a{c:x} q{c:x}", "PART(q) " + kBlock},
    {"unclosed parenthesis", "p:not(.x{c:x} q{c:x}", "PART(q) " + kBlock},
    {"unclosed bracket at the end", "p{c:x} a[title", "PART(p) " + kBlock},
    {"the brace that ends a nested rule ends nothing more", "p{c:x; .b{d:y} } q{c:x}",
     "PART(p) " + kBlock + " PART(q) " + kBlock},
    // At-rules
    {"@media for print applies", "@media print { p{c:x} } q{c:x}",
     "PART(p) " + kBlock + " PART(q) " + kBlock},
    {"@media lists that name print or all", "@media screen, PRINT and (min-width:0) { p{c:x} } @media all{q{c:x}}",
     "PART(p) " + kBlock + " PART(q) " + kBlock},
    {"@media for other media is skipped", "@media screen { p{c:x} } @media not print { p{c:x} } q{c:x}",
     "PART(q) " + kBlock},
    {"nested @media", "@media print { @media screen { p{c:x} } q{c:x} } r{c:x}",
     "PART(q) " + kBlock + " PART(r) " + kBlock},
    {"a selector cut short by the end of @media", "@media print { p } q{c:x}", "PART(q) " + kBlock},
    {"@media without its end", "@media print { p{c:x}", "PART(p) " + kBlock},
    {"other at-rules are skipped", "@page { margin: 1cm } @font-face { src: url(\"}\") } @charset \"x\"; p{c:x}",
     "PART(p) " + kBlock},
    {"@import of no sheet", "@import; @import url(; @import ''; p{c:x}", "PART(p) " + kBlock},
    {"at-rule without its end", "p{c:x} @media print", "PART(p) " + kBlock},
    // Declarations
    {"important stays in the value", "p{color: red !important; c:x}",
     "PART(p) DECL_OPEN ATTR_NAME_EQ(color) STRING\"red !important\" ATTR_NAME_EQ(c) STRING\"x\" DECL_CLOSE"},
};

INSTANTIATE_TEST_SUITE_P(Sheets, SheetTest, ::testing::ValuesIn(kSheetCases),
                         [](const auto& info) { return test_name(info.param.title); });

TEST(ScannerStyles, StylesOffSkipsSheetsAndInlineStyles) {
    // With styles off neither the sheet nor the style attribute leaves a token, while the
    // attribute after it, id, still arrives.
    EXPECT_EQ(scan("<style>p {color: red}</style>x", false), "TEXT\"x\"");
    EXPECT_EQ(scan("<span style=\"color: red\" id=a>", false),
              "SINGLE_TAG(span) ATTR_NAME_EQ(id) STRING\"a\" TAG_END");
}

TEST(ScannerStyles, PreformattedWhiteSpacePassesUnchanged) {
    ReaderRun run;
    StringInput input("a \t\n b");
    run.reader.restart(input.file());
    HLXSTYPE value;
    ASSERT_EQ(run.reader.nextToken(&value), TEXT);
    delete value.value;
    // Set between two tokens, so the scanner has to look at the flag for each piece of white
    // space. Without it the run of blank, tab, newline and blank would collapse into a single
    // blank.
    run.conv.setPreformatted(true);
    ASSERT_EQ(run.reader.nextToken(&value), TEXT);
    EXPECT_EQ(value.value->text, " \t\n ");
    delete value.value;
}

TEST(ScannerLines, NewlinesOfMatchedTextAreCounted) {
    ReaderRun run;
    // The counted newlines are the one after a, the one inside the b tag, the one after that tag,
    // the one in the comment and the one after x. Counting starts at 1, which gives 1 + 5 = 6.
    StringInput input("a\n<b\n>\n<!-- \n -->\"x\n\"<br \n+>");
    run.reader.restart(input.file());
    HLXSTYPE value;
    while (run.reader.nextToken(&value) != 0) {}
    // Five newlines are matched; the one inside the br tag is written out
    // unmatched and not counted.
    EXPECT_EQ(run.reader.lineNumber(), 6);
}

TEST(ScannerRestart, StateAndFlagsCarryOverToTheNextInput) {
    ReaderRun run;
    // The first input ends inside a comment, and the scanner must still be in that comment when
    // the second one starts.
    StringInput first("x<!-- open");
    StringInput second("still comment --> y");
    run.reader.restart(first.file());
    HLXSTYPE value;
    std::vector<int> kinds;
    for (int kind; (kind = run.reader.nextToken(&value)) != 0;) {
        kinds.push_back(kind);
        delete value.value;
    }
    EXPECT_TRUE(run.reader.atEndOfInput());
    run.reader.restart(second.file());
    // A restart clears the end mark but not the scanner's state.
    EXPECT_FALSE(run.reader.atEndOfInput());
    // The rest of the comment and the blank after it give no token, so the first one is already
    // the text y. The assertion guards the access to its value.
    ASSERT_EQ(run.reader.nextToken(&value), TEXT);
    EXPECT_EQ(value.value->text, "y");
    delete value.value;
}

}  // namespace
