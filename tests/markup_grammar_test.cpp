// The grammar, observed through the calls that reach the converter.

#include "markup_test_util.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Records every dispatch of the named elements with the attributes their
// frame carries, then lets the default behaviour of dispatch happen.
struct Recorder {
    // Entries stand in the order of dispatch, which lets a test check the nesting as well as the
    // names.
    std::vector<std::string> calls;

    // Reads the innermost frame, which during a handler is that of the element being dispatched.
    // Each attribute becomes key=type:text; in the expectations below 1 marks a number, 2 a
    // percentage and 3 a string, as in width=2:50%.
    static std::string attributes_of(const CConv& conv) {
        std::string text;
        if (conv.frames().empty()) return text;
        const auto& attributes = conv.frames().back().attributes;
        // Copying into a std::map puts the attributes in order of name, so the expected strings do
        // not depend on the order in which the frame holds them.
        const std::map<std::string, Attribute> sorted(attributes.begin(), attributes.end());
        for (const auto& [key, value] : sorted)
            text += " " + key + "=" + std::to_string(value.type()) + ":" + value.text();
        return text;
    }

    // A name keeps its form: single names get a single handler, the others
    // open and close handlers.
    void watch(CConv& conv, const std::vector<std::string>& names) {
        // The handlers keep a pointer to this Recorder and a copy of the name, so the Recorder
        // must stay in place and alive while elements are dispatched.
        for (const auto& name : names) {
            if (conv.isSingleTag(name)) {
                conv.registerElement({.name = name.c_str(), .form = TagForm::Single, .open = [this, name](CConv& c) {
                    calls.push_back("single " + name + attributes_of(c));
                    // A single element gets no close call, so its handler has to take the frame
                    // off itself; for a paired element the close handler does it.
                    c.popFrame();
                }});
                continue;
            }
            conv.registerElement({.name = name.c_str(),
                                  .open = [this, name](CConv& c) { calls.push_back("open " + name + attributes_of(c)); },
                                  .close = [this, name](CConv& c) {
                                      calls.push_back("close " + name);
                                      c.removeFrame(name, "");
                                  }});
        }
    }
};

struct Parsed {
    std::string out, err, title;
    std::vector<std::string> calls;
    std::vector<std::string> tagsLeft;
};

// The watched elements are registered before the first token is read. The capture of stderr covers
// parsing and the end of the body, so err holds the messages of both. Pending text is flushed
// before the output is copied.
Parsed parse(const std::string& html, const std::vector<std::string>& watched = {}) {
    ReaderRun run;
    Recorder recorder;
    recorder.watch(run.conv, watched);
    StringInput input(html);
    run.reader.restart(input.file());
    testing::internal::CaptureStderr();
    run.reader.parseAll();
    Parsed parsed;
    parsed.tagsLeft = run.conv.openTags();
    run.converter.endBodyIfStarted();
    parsed.err = testing::internal::GetCapturedStderr();
    run.conv.flushText();
    parsed.out = bodyOf(run.out.str());
    parsed.title = run.conv.page().title();
    parsed.calls = recorder.calls;
    return parsed;
}

using Calls = std::vector<std::string>;

}  // namespace

TEST(GrammarTest, HeadTextIsDroppedAndTheTitleKept) {
    Parsed p = parse("<html><head><title>A &amp; B</title>x</head><body>t</body></html>");
    EXPECT_EQ(p.title, "A & B");
    EXPECT_EQ(p.out, "\\justify\nt");  // the body element writes its alignment
    EXPECT_EQ(p.err, "");
}

TEST(GrammarTest, PageWithoutHtmlAndHeadStartsAtTheFirstText) {
    // The end tag of a single element is dispatched as an element of its own whose name starts
    // with a slash, so it has to be watched separately as /b.
    Parsed p = parse("  \n Hi <b>you</b>", {"b", "/b"});
    EXPECT_EQ(p.out, "Hi\\ you");
    EXPECT_EQ(p.calls, (Calls{"single b", "single /b"}));
    EXPECT_EQ(p.err, "");
}

TEST(GrammarTest, HandlersSeeTheCompleteAttributeSet) {
    // The size is given twice and the later value stays, with its type: the offset +1 is replaced
    // by the number 3.
    Parsed p = parse("<font size=+1 size=3 color=red face='a b'>x", {"font"});
    EXPECT_EQ(p.calls, Calls{"single font color=3:red face=3:a b size=1:3"});
}

TEST(GrammarTest, StyleAttributeDeclarationsAreNoAttributes) {
    Parsed p = parse("<span style='color: red' id=a>x", {"span"});
    EXPECT_EQ(p.calls, Calls{"single span id=3:a"});
}

TEST(GrammarTest, AttributeWithoutValueIsTheNumberOne) {
    Parsed p = parse("<hr noshade width=50%>", {"hr"});
    EXPECT_EQ(p.calls, Calls{"single hr noshade=1:1 width=2:50%"});
}

TEST(GrammarTest, PairedElementsDispatchOpenAndClose) {
    Parsed p = parse("<pre>a<x>b</x></pre>", {"pre", "x"});
    EXPECT_EQ(p.calls, (Calls{"open pre", "open x", "close x", "close pre"}));
    EXPECT_EQ(p.out, "ab");
}

TEST(GrammarTest, MismatchedTagsCloseBoth) {
    Parsed p = parse("<body><x>a</z></body>", {"x", "z"});
    EXPECT_EQ(p.err, "Mismatched tags x z\n");
    // The end tag z matches nothing open, yet both names are closed: first x, the element really
    // open, then z.
    EXPECT_EQ(p.calls, (Calls{"open x", "close x", "close z"}));
}

TEST(GrammarTest, UnclosedElementAtTheEndIsNoSyntaxError) {
    // The unknown element x is reported as left open, while html, body and p may lack their end
    // tags without any message.
    Parsed p = parse("<x>text\n");
    EXPECT_EQ(p.err, "Warning: Attribute stack not empty\n"
                     "**************************\nx\n**************************\n");
    EXPECT_EQ(parse("<html><body><p>text").err, "");
}

// A tag is named without its ">", whether or not it has attributes, and a
// text by its first word.
TEST(GrammarTest, SyntaxErrorsNameTheTokenAsWritten) {
    const std::pair<std::string, std::string> cases[] = {
        {"<title>a <b>b</b></title>", "Error: syntax error[<b] line 1\nError: syntax error[</title>] line 1\n"},
        {"<title>t</title>a<title>u</title><p>x", "Error: syntax error[<p] line 1\n"},
        {"<title>t</title>a<title>u</title><p class=x>y", "Error: syntax error[<p] line 1\n"},
        {"<title>t</title>a<title>u</title></p>x", "Error: syntax error[</p] line 1\n"},
        {"<title>t</title>a<title>u</title>b c", "Error: syntax error[b] line 1\n"},
        {"<title>a</title>x<title>b</title>\n<b>\n</b>", "Error: syntax error[<b] line 2\n"},
    };
    // Only the beginning of the messages is compared, so whatever is reported after the expected
    // errors does not matter here.
    for (const auto& [html, err] : cases) EXPECT_EQ(parse(html).err.substr(0, err.size()), err) << html;
}

TEST(GrammarTest, EmptyInputIsASyntaxError) {
    EXPECT_EQ(parse("").err, "Error: syntax error[] line 1\n");
}

TEST(GrammarTest, StyleElementInsideContentAppliesToWhatFollows) {
    ReaderRun run;
    StringInput input("<body>one<style>p {color: red}</style>two<p>three</body>");
    run.reader.restart(input.file());
    testing::internal::CaptureStderr();
    run.reader.parseAll();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string body = bodyOf(run.out.str());
    // The text on either side of the sheet must join without a break, and the rule takes effect
    // only for the paragraph that starts after it.
    EXPECT_NE(body.find("onetwo"), std::string::npos) << body;
    EXPECT_NE(body.find("\\color{red}three"), std::string::npos) << body;
}

TEST(GrammarTest, StyleSheetBecomesRules) {
    ReaderRun run;
    StyleRules seen;  // the rules as the first element of the body sees them
    // The handler copies the rules while parsing is under way, and the checks below work on that
    // copy.
    run.conv.registerElement({.name = "b", .form = TagForm::Single,
                              .open = [&seen, &run](CConv&) { seen = run.converter.styles().rules(); }});
    StringInput input("<head><style>h1, p.x #y {color: red; color: blue}</style></head><b>");
    run.reader.restart(input.file());
    testing::internal::CaptureStderr();  // the b element is left open
    run.reader.parse();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(seen.ruleCount(), 2u);
    const auto& first = seen.rule(0);
    ASSERT_EQ(first.selector.compounds.size(), 1u);
    EXPECT_EQ(first.selector.compounds[0].tag, "h1");
    ASSERT_EQ(seen.declarations(first).size(), 1u);
    // Both declarations set color, so one remains and it has the later value.
    EXPECT_EQ(seen.declarations(first)[0].value, "blue");
    const auto& second = seen.rule(1);
    ASSERT_EQ(second.selector.compounds.size(), 2u);
    EXPECT_EQ(second.selector.compounds[0].tag, "p");
    EXPECT_EQ(second.selector.compounds[0].classes, std::vector<std::string>{"x"});
    EXPECT_EQ(second.selector.compounds[1].id, "y");
    EXPECT_EQ(second.selector.compounds[1].combinator, ' ');
    // The two selectors of the group must share one block, hence the comparison of addresses
    // rather than of contents.
    EXPECT_EQ(&seen.declarations(second), &seen.declarations(first));
}

// What a style sheet may hold is bounded: a rule with too many selector
// parts is dropped whole, a block keeps its first declarations.
struct OversizeCase {
    std::string sheet;
    size_t rules;         // rules the page ends with
    size_t properties;    // properties of the first rule
    size_t warnings;
};

// Gives a list of one-part selectors with different names: group(3) is a0,a1,a2.
std::string group(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? ",a" : "a") + std::to_string(i);
    return text;
}

// Builds property names from letters alone, all different, so that no declaration replaces
// another: 0 gives xa, 25 gives xz, 26 gives xya and 27 gives xyb.
std::string declarations(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "x" + std::string(static_cast<size_t>(i / 26), 'y') +
                                            static_cast<char>('a' + i % 26) + ":1;";
    return text;
}

class OversizeTest : public ::testing::TestWithParam<OversizeCase> {};

TEST_P(OversizeTest, RulesAreBoundedWithAWarning) {
    ReaderRun run;
    StyleRules seen;
    run.conv.registerElement({.name = "b", .form = TagForm::Single,
                              .open = [&seen, &run](CConv&) { seen = run.converter.styles().rules(); }});
    StringInput input("<head><style>" + GetParam().sheet + "</style></head><b>");
    run.reader.restart(input.file());
    testing::internal::CaptureStderr();
    run.reader.parse();
    std::string err = testing::internal::GetCapturedStderr();
    size_t warnings = 0;
    // Stepping one character past each hit makes the next search find the following warning
    // instead of the same one.
    for (size_t at = 0; (at = err.find("Warning: style sheet too large, rules dropped\n", at)) != std::string::npos; ++at)
        ++warnings;
    EXPECT_EQ(warnings, GetParam().warnings);
    // Asserted because rule(0) is read next and needs a rule to exist.
    ASSERT_EQ(seen.ruleCount(), GetParam().rules);
    if (GetParam().rules) {
        EXPECT_EQ(seen.declarations(seen.rule(0)).size(), GetParam().properties);
    }
}

// The limits are 4096 selector parts for a rule and 1000 declarations for a block. In the third
// case the groups meet at a blank, which makes 4096 selectors out of 2048 + 2049 = 4097 parts, and
// the rule is still dropped: parts are counted, not selectors. The rule for q after an oversized
// one must survive.
INSTANTIATE_TEST_SUITE_P(
    Sheets, OversizeTest,
    ::testing::Values(OversizeCase{group(4096) + " {color:red}", 4096, 1, 0},
                      OversizeCase{group(4097) + " {color:red} q {color:red}", 1, 1, 1},
                      OversizeCase{group(2048) + " " + group(2049) + " {color:red} q {color:red}", 1, 1, 1},
                      OversizeCase{"p {" + declarations(1000) + "}", 1, 1000, 0},
                      OversizeCase{"p {" + declarations(1500) + "} q {color:red}", 2, 1000, 1}));

TEST(GrammarTest, StyleSheetAfterContentIsRead) {
    EXPECT_EQ(parse("<title>t</title>a<style>p {color: red}</style>").err, "");
    EXPECT_EQ(parse("a<style>p {color: red}</style>").err, "");
}

TEST(GrammarTest, BlockTagsCloseAnOpenParagraph) {
    // The second p arrives while b is still open. Only p and b are watched, so a dispatch of their
    // end tags would not show in the list.
    Parsed p = parse("<body><p>a<b><p>c", {"p", "b"});
    EXPECT_EQ(p.calls, (Calls{"single p", "single b", "single p"}));
}

// Each open element whose content has begun takes two of the 199 usable
// entries of the parse stack.
TEST(GrammarTest, ParseStackGrowsWithTheNesting) {
    // Depth 99 needs 198 entries and still fits into 199; depth 10000 needs about 20000. In both
    // cases the first message must be the usual warning about open elements, whose text is 34
    // characters long, and not an error of the parser.
    for (int depth : {99, 10000}) {
        std::string html = "<html>";
        for (int i = 0; i < depth; ++i) html += "<x>t";
        EXPECT_EQ(parse(html + "</x>").err.substr(0, 34), "Warning: Attribute stack not empty") << depth;
    }
}

TEST(GrammarTest, SelfClosingTagEndsItsElement) {
    std::string html = "<p>before";
    // If the slash did not end foo, each round would leave another element open and the errors
    // would not stay empty.
    for (int i = 0; i < 98; ++i) html += "<foo/><b x=\"1\">w</b>";
    Parsed p = parse(html + "<svg><path d='m 0 0'/><g><rect /></g></svg><p>after", {"b"});
    EXPECT_EQ(p.err, "");
    EXPECT_NE(p.out.find("after"), std::string::npos);
}

TEST(GrammarTest, ParsingGoesOnAfterTheStackRanOut) {
    std::string html = "<html>";
    // 150 elements need about 300 entries, more than the 199, and the b tag after them must still
    // be dispatched.
    for (int i = 0; i < 150; ++i) html += "<x>t";
    html += "<b>end";
    Parsed p = parse(html, {"b"});
    EXPECT_EQ(p.calls, Calls{"single b"});
    EXPECT_NE(p.out.find("end"), std::string::npos);
}
