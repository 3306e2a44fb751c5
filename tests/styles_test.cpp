// The style cascade: which rules match an element, which declaration wins,
// and how style values are read.

#include "converter/Converter.h"
#include "styles/css_values.h"
#include "support/diagnostics.h"
#include "markup_test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Path = std::vector<std::string>;

// "color: red; font-weight: bold !important" as the reader gives a style attribute.
std::map<std::string, Attribute> declarationsOf(const std::string& text) {
    // Keyed by name, so the order in which the declarations were written is lost. An empty text
    // gives an empty map.
    std::map<std::string, Attribute> block;
    std::istringstream in(text);
    std::string declaration;
    // Every semicolon ends a declaration, also one inside quotes or parentheses, so values given
    // here must not contain any.
    while (std::getline(in, declaration, ';')) {
        // The first colon divides name and value, so a value may hold further colons. For "color:
        // red" the colon is at 5, which gives "color" and, once trimmed, "red".
        const size_t colon = declaration.find(':');
        // Skips what is no declaration, such as the blank left after a final semicolon.
        if (colon == std::string::npos) continue;
        std::string name = trimBlanks(declaration.substr(0, colon));
        // Of two declarations of the same name the later one stays: "color: red; color: blue"
        // leaves one entry, blue.
        block.insert_or_assign(name, Attribute(name, STRING_TYPE, trimBlanks(declaration.substr(colon + 1))));
    }
    return block;
}

// A page's style sheet read by the page reader, and elements opened under
// it one by one, as the converter opens them.
struct SheetRun : ReaderRun {
    // Reads a small page around the sheet and copies the rules out in the middle of the parse. The
    // copy lives in this object, so elements opened later are matched against it even though the
    // page has ended.
    explicit SheetRun(const std::string& sheet) {
        // The rules as the body's first element sees them: the page's end
        // takes them away.
        conv.registerElement({.name = "probe", .form = TagForm::Single,
                              .open = [this](CConv&) { styles = converter.styles(); }});
        // The probe stands after the style element, so the whole sheet has been read by the time
        // its handler runs.
        StringInput input("<head><style>" + sheet + "</style></head><probe>");
        reader.restart(input.file());
        // Keeps what the reader reports about the page out of the test output. The capture has to
        // be ended again below, as only one can be active at a time.
        testing::internal::CaptureStderr();
        reader.parse();
        testing::internal::GetCapturedStderr();
    }

    // An element from "tag.class.class#id[name=value]".
    void open(const std::string& written) {
        // The tag name ends at the first mark. Without a mark, end is npos: the whole text is then
        // the tag and the loop below is skipped.
        size_t end = written.find_first_of(".#[");
        // The frame comes first, because the attributes added below belong to the element just
        // opened.
        conv.pushFrame(written.substr(0, end));
        std::string classes;
        while (end != std::string::npos) {
            const char kind = written[end];
            size_t next = written.find_first_of(".#[", end + 1);
            // The part runs up to the next mark or to the end. In "p.b.a" end is 1 and next is 3,
            // giving "b"; then end is 3 and next is npos, giving "a". An attribute value must
            // therefore hold none of the three marks, or it would be cut there.
            std::string part = written.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
            // Classes are gathered and not added at once, since an element has one class attribute
            // that lists them all.
            if (kind == '.') classes += (classes.empty() ? "" : " ") + part;
            if (kind == '#') conv.addAttribute(Attribute("id", STRING_TYPE, part));
            if (kind == '[') {
                part.pop_back();  // "]"
                const size_t equals = part.find('=');
                // Without an equals sign the whole part is the name and the value is empty, as in
                // "p[title]".
                conv.addAttribute(Attribute(part.substr(0, equals), STRING_TYPE,
                                            equals == std::string::npos ? "" : part.substr(equals + 1)));
            }
            end = next;
        }
        // "p.b.a" ends up with the class attribute "b a", in the order written.
        if (!classes.empty()) conv.addAttribute(Attribute("class", STRING_TYPE, classes));
    }

    // Opens the elements of the path, outermost first; one written with a
    // "-" before it closes before the next one opens. The cascade of the
    // last one.
    const CascadedStyle& cascadeAt(const Path& path, const std::string& styleAttribute = "") {
        // The path must name at least one element, or there is no style to return. The
        // declarations are held in a member, so they outlive this call, and they are passed for
        // every element of the path, not just for the last.
        mDeclarations = read_declarations(declarationsOf(styleAttribute));
        const CascadedStyle* style = nullptr;
        for (const std::string& written : path) {
            const bool closes = written.front() == '-';
            // Elements without a dash stay open after the call returns. A second call on the same
            // object therefore opens its path inside that of the first.
            open(closes ? written.substr(1) : written);
            // Each element is cascaded when it opens, before its children, as in a page. Only the
            // result for the last one is kept.
            style = &styles.cascade(conv, mDeclarations);
            if (closes) conv.popFrame();
        }
        return *style;
    }

    // Filled by the probe's handler in the constructor, and used by the tests to look at the rules
    // themselves.
    StyleSheet styles;

private:
    Declarations mDeclarations;
};

// One row of the tables below. The title becomes part of the test's name, so it has to be unique
// within its table and made of letters, digits and underscores.
struct CascadeCase {
    const char* title;
    const char* sheet;
    Path path;
    const char* styleAttribute;
    const char* property;
    const char* value;  // "" when no declaration applies
};

class CascadeTest : public ::testing::TestWithParam<CascadeCase> {};

// The path is opened under the sheet and a single property of the last element is looked up. A
// null result means that no declaration applies and is compared as an empty string, so the table
// can write both outcomes as text.
TEST_P(CascadeTest, GivesTheWinningValue) {
    const CascadeCase& c = GetParam();
    SheetRun run(c.sheet);
    const std::string* value = run.cascadeAt(c.path, c.styleAttribute).get(c.property);
    EXPECT_EQ(value ? *value : "", c.value);
}

// Which elements a selector reaches. In LongChain the "a" has an li as parent, that li is inside
// the second ul, and that ul is inside the first; ChainNeedsEveryStep offers only one ul, so it
// fails. ItemClosesTheItemBefore has no dash on its first li: opening the second closes it, and
// the two are siblings. Type names match in any case, while classes and ids match as written.
// Selectors with hover, visited, a pseudo-element or a sibling step apply to nothing, even where
// the rest of them fits.
INSTANTIATE_TEST_SUITE_P(
    Selectors, CascadeTest,
    ::testing::Values(
        CascadeCase{"Type", "p {color: red}", {"p"}, "", "color", "red"},
        CascadeCase{"TypeInAnyCase", "P {color: red}", {"p"}, "", "color", "red"},
        CascadeCase{"OtherType", "p {color: red}", {"div"}, "", "color", ""},
        CascadeCase{"Universal", "* {color: red}", {"em"}, "", "color", "red"},
        CascadeCase{"ClassAmongSeveral", ".a {color: red}", {"p.b.a"}, "", "color", "red"},
        CascadeCase{"EveryClassNeeded", ".a.b {color: red}", {"p.a"}, "", "color", ""},
        CascadeCase{"ClassAsWritten", ".A {color: red}", {"p.a"}, "", "color", ""},
        CascadeCase{"ClassIsNoLooseMatchOfAnId", ".warning {color: red}", {"div#main"}, "", "color", ""},
        CascadeCase{"Id", "#x {color: red}", {"p#x"}, "", "color", "red"},
        CascadeCase{"IdAsWritten", "#X {color: red}", {"p#x"}, "", "color", ""},
        CascadeCase{"TypeAndClass", "p.a {color: red}", {"div.a"}, "", "color", ""},
        CascadeCase{"AttributePresent", "[title] {color: red}", {"p[title=t]"}, "", "color", "red"},
        CascadeCase{"AttributeValue", "[lang=fr] {color: red}", {"p[lang=en]"}, "", "color", ""},
        CascadeCase{"AttributeLanguage", "[lang|=en] {color: red}", {"p[lang=en-GB]"}, "", "color", "red"},
        CascadeCase{"Descendant", "div p {color: red}", {"div", "span", "p"}, "", "color", "red"},
        CascadeCase{"DescendantNeedsTheAncestor", "div p {color: red}", {"span", "p"}, "", "color", ""},
        CascadeCase{"ClosedElementIsNoAncestor", "div p {color: red}", {"-div", "p"}, "", "color", ""},
        CascadeCase{"Child", "div > p {color: red}", {"div", "p"}, "", "color", "red"},
        CascadeCase{"ChildNotGrandchild", "div > p {color: red}", {"div", "span", "p"}, "", "color", ""},
        CascadeCase{"LongChain", "ul ul li > a {color: red}", {"ul", "li", "ul", "li", "a"}, "", "color", "red"},
        CascadeCase{"ChainNeedsEveryStep", "ul ul li > a {color: red}", {"ul", "li", "a"}, "", "color", ""},
        CascadeCase{"ItemClosesTheItemBefore", "li li {color: red}", {"ul", "li", "li"}, "", "color", ""},
        CascadeCase{"Group", "h1, p {color: red}", {"p"}, "", "color", "red"},
        CascadeCase{"HoverMatchesNothing", "a:hover {color: red}", {"a[href=x]"}, "", "color", ""},
        CascadeCase{"PseudoElementMatchesNothing", "p::before {color: red}", {"p"}, "", "color", ""},
        CascadeCase{"Link", "a:link {color: red}", {"a[href=x]"}, "", "color", "red"},
        CascadeCase{"AnchorIsNoLink", "a:link {color: red}", {"a[name=x]"}, "", "color", ""},
        CascadeCase{"VisitedMatchesNothing", "a:visited {color: red}", {"a[href=x]"}, "", "color", ""},
        CascadeCase{"FirstChild", "li:first-child {color: red}", {"ul", "li"}, "", "color", "red"},
        CascadeCase{"SecondChild", "li:first-child {color: red}", {"ul", "-li", "li"}, "", "color", ""},
        CascadeCase{"SiblingMatchesNothing", "p + p {color: red}", {"div", "-p", "p"}, "", "color", ""}),
    [](const auto& info) { return std::string(info.param.title); });

// Which declaration wins once several rules match. Importance is weighed first, then the style
// attribute, then specificity, then order: one id outweighs the type and three classes of
// "p.a.b.c". Shorthands are read through their longhands, and parts left out are reset, so "font:
// 12px serif" turns an earlier bold to normal. In "1em 2em" the second value is for left and
// right. Within one block a longhand wins over its shorthand even if written first, since a block
// is a map by name without written order.
INSTANTIATE_TEST_SUITE_P(
    Cascade, CascadeTest,
    ::testing::Values(
        CascadeCase{"LaterRuleWins", "p {color: red} p {color: blue}", {"p"}, "", "color", "blue"},
        CascadeCase{"SpecificityBeatsOrder", "p.a {color: red} p {color: blue}", {"p.a"}, "", "color", "red"},
        CascadeCase{"IdBeatsClasses", "#x {color: red} p.a.b.c {color: blue}", {"p.a.b.c#x"}, "", "color", "red"},
        CascadeCase{"EnclosingRuleDoesNotApply", "body {color: red} .a {font-weight: bold}", {"body", "p.a"}, "",
                    "color", ""},
        CascadeCase{"EveryRuleContributes", "p {color: red} .a {font-weight: bold}", {"p.a"}, "", "color", "red"},
        CascadeCase{"ImportantBeatsSpecificity", "p {color: red !important} p.a {color: blue}", {"p.a"}, "", "color",
                    "red"},
        CascadeCase{"StyleAttributeBeatsRules", "#x {color: red}", {"p#x"}, "color: blue", "color", "blue"},
        CascadeCase{"ImportantRuleBeatsStyleAttribute", "p {color: red !important}", {"p"}, "color: blue", "color",
                    "red"},
        CascadeCase{"ImportantStyleAttributeWins", "p {color: red !important}", {"p"}, "color: blue ! important",
                    "color", "blue"},
        CascadeCase{"BackgroundShorthand", "p {background: url(x.png) #fff no-repeat}", {"p"}, "",
                    "background-color", "#fff"},
        CascadeCase{"BackgroundWithoutColour", "p {background: url(x.png)}", {"p"}, "", "background-color",
                    "transparent"},
        CascadeCase{"LonghandBeatsShorthandInOneBlock", "p {background-color: red; background: blue}", {"p"}, "",
                    "background-color", "red"},
        CascadeCase{"FontShorthandFamily", "p {font: italic bold 12px/14px Georgia, serif}", {"p"}, "",
                    "font-family", "Georgia, serif"},
        CascadeCase{"FontShorthandSize", "p {font: italic bold 12px/14px Georgia, serif}", {"p"}, "", "font-size",
                    "12px"},
        CascadeCase{"FontShorthandResetsWeight", "p {font-weight: bold} p {font: 12px serif}", {"p"}, "",
                    "font-weight", "normal"},
        CascadeCase{"MarginLeftOfTwo", "p {margin: 1em 2em}", {"p"}, "", "margin-left", "2em"},
        CascadeCase{"ListStyleType", "ol {list-style: upper-roman inside}", {"ol"}, "", "list-style-type",
                    "upper-roman"},
        CascadeCase{"BreakBefore", "h1 {break-before: page}", {"h1"}, "", "page-break-before", "always"}),
    [](const auto& info) { return std::string(info.param.title); });

// ***  Work that stays linear  ***

double secondsFor(const std::function<void()>& work) {
    // The steady clock cannot be set back or forward while the work runs, so the difference is
    // real elapsed time.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The rules all end in p while the elements are all div, so none can match, although each element
// carries a class some rule names. Trying every rule on every element would take 50000 times
// 20000, a billion attempts; the time limit holds only if the rules are sorted out beforehand.
TEST(CascadeCostTest, ManyRulesCostOnlyThoseAnElementMayMatch) {
    std::string sheet;
    for (int i = 0; i < 50000; ++i) sheet += ".c" + std::to_string(i) + " p {color: red}\n";
    SheetRun run(sheet);
    // The time means something only if the whole sheet was taken in.
    ASSERT_EQ(run.styles.rules().ruleCount(), 50000u);
    const double seconds = secondsFor([&] {
        for (int i = 0; i < 20000; ++i) {
            // The dash closes each div before the next, so nesting stays flat. The classes go from
            // c0 to c39998 in steps of two, all of them named in the sheet.
            run.cascadeAt({"-div.c" + std::to_string(i * 2)});
        }
    });
    EXPECT_LT(seconds, 2.0);
}

// Walking up the ancestors of each element would take about 100000 times 50000 steps here, five
// billion in all. The element with class a is the outermost, so looking for it from below would be
// the longest walk possible.
TEST(CascadeCostTest, DeepNestingCostsTheSameAtEveryDepth) {
    std::string sheet;
    for (int i = 0; i < 200; ++i) sheet += ".a div div .b" + std::to_string(i) + " {color: red}\n";
    // The last rule matches from the fourth nested div on, so the deepest element has a result
    // that can be checked.
    SheetRun run(sheet + "div div div div {font-weight: bold}");
    Path path(100000, "div");
    path.front() = "div.a";
    const CascadedStyle* last = nullptr;
    const double seconds = secondsFor([&] { last = &run.cascadeAt(path); });
    EXPECT_LT(seconds, 3.0);
    // The pointer is read before the next cascade is asked for.
    ASSERT_TRUE(last->get("font-weight"));
    EXPECT_EQ(*last->get("font-weight"), "bold");
    // The long path is still open, so this div lies inside div.a with many divs between, and the
    // rule for b7 matches. The deep run has thus not lost track of its ancestors.
    EXPECT_FALSE(run.cascadeAt({"div.b7"}).get("color") == nullptr);
}

// Adds rules directly, without a page, until one is refused.
TEST(CascadeCostTest, RulesBeyondThePagesCapacityAreDroppedWithAWarning) {
    std::ostringstream messages;
    // From here to the matching call below, messages go to the local stream. It must be put back
    // before that stream is destroyed.
    diagnostics::setStream(messages);
    Converter converter(std::cout);
    StyleSheet& styles = converter.styles();
    const std::map<std::string, Attribute> red{{"color", Attribute("color", STRING_TYPE, "red")}};
    size_t entered = 0;
    // While every rule is accepted, the count equals the number entered. The first one refused
    // leaves the count one behind and ends the loop. The fixed bound ends it too if nothing is
    // ever refused.
    while (styles.rules().ruleCount() == entered && entered < 4000000) {
        Compound compound;
        add_selector_part(compound, ".c" + std::to_string(entered));
        styles.add_style_rule({Selector{{compound}}}, red);
        ++entered;
    }
    const size_t kept = styles.rules().ruleCount();
    Compound paragraph;
    add_selector_part(paragraph, "p");
    // A second rule over the limit. The text expected below has a single line, so the warning is
    // given once however many rules are dropped.
    styles.add_style_rule({Selector{{paragraph}}}, red);
    diagnostics::setStream(std::cerr);
    EXPECT_GT(kept, 100000u);
    EXPECT_EQ(styles.rules().ruleCount(), kept);
    EXPECT_EQ(messages.str(), "Warning: style sheet too large, rules dropped\n");
    // Clearing makes room again: the same rule that was just refused is now accepted.
    styles.clear();
    styles.add_style_rule({Selector{{paragraph}}}, red);
    EXPECT_EQ(styles.rules().ruleCount(), 1u);
}

// ***  Values  ***

TEST(CssValuesTest, FontSizesInTheDocumentsPoints) {
    // The parent size is 12 points, so 2em is 24, "larger" is 12 times 1.2 and "smaller" is 12
    // divided by 1.2. Absolute sizes are scaled so that 16 pixels make 10 points: 12pt is 16
    // pixels and gives 10, 1in is 96 pixels and gives 60. A bare number counts as pixels, so 8
    // gives 5.
    struct Case { const char* value; double points; } cases[] = {
        {"16px", 10}, {"12pt", 10}, {"2em", 24}, {"150%", 18}, {"1ex", 6}, {"medium", 10}, {" X-Large ", 15},
        {"larger", 14.4}, {"smaller", 10}, {"1in", 60}, {"1pc", 10}, {"1rem", 10}, {"8", 5}, {"0", 0}};
    for (const auto& c : cases) {
        auto points = css::fontSizePoints(c.value, 12);
        ASSERT_TRUE(points) << c.value;
        EXPECT_NEAR(*points, c.points, 1e-9) << c.value;
    }
    // Unknown words, negative sizes and unknown units give no size at all instead of a default.
    for (const char* value : {"bogus", "-2pt", "inherit", "12zz"}) EXPECT_FALSE(css::fontSizePoints(value, 12)) << value;
}

TEST(CssValuesTest, WeightsAndShapes) {
    // Weights from 600 up are bold and 500 is not. The -1 for "inherit" says that the value
    // decides nothing, which differs from the 0 of an explicit normal.
    struct Weight { const char* value; int series; } weights[] = {
        {"bold", 1}, {"Bolder", 1}, {"700", 1}, {"600", 1}, {"500", 0}, {"normal", 0}, {"lighter", 0}, {"inherit", -1}};
    for (const auto& w : weights) EXPECT_EQ(css::fontSeries(w.value), w.series) << w.value;
    // The shape is asked for with pointers, where null stands for a property that is not set. That
    // is why the values need names here.
    const std::string italic = "italic", oblique = "oblique 10deg", normal = "normal", caps = "small-caps";
    EXPECT_EQ(css::fontShape(&italic, nullptr), 1);
    // Both properties go into one number: small-caps alone gives 4, and together with oblique 6.
    // With neither set the answer is -1, not the 0 of normal.
    EXPECT_EQ(css::fontShape(&oblique, &caps), 6);
    EXPECT_EQ(css::fontShape(&normal, nullptr), 0);
    EXPECT_EQ(css::fontShape(nullptr, &caps), 4);
    EXPECT_EQ(css::fontShape(nullptr, nullptr), -1);
}

TEST(CssValuesTest, BoxSizesAndBorders) {
    // Turns a missing box size into a dash, so that rejected values can be compared as text too.
    auto size = [](const char* value) {
        auto box = css::boxSize(value);
        return box ? box->text : std::string("-");
    };
    EXPECT_EQ(size("50%"), "50%");
    EXPECT_EQ(size("300px"), "300");
    // Lengths come out as bare pixel numbers, with 16 pixels to the em and 96 to the inch.
    // Percentages keep their sign.
    EXPECT_EQ(size("10em"), "160");
    EXPECT_EQ(size("1in"), "96");
    EXPECT_EQ(size("auto"), "-");
    EXPECT_EQ(size("-3px"), "-");
    // The arguments are the shorthand, the width and the style. A style without a width gives 3
    // pixels, and a style of none gives 0 whatever width the shorthand names. With all three empty
    // the answer is -1, so "not said" can be told from "no border".
    EXPECT_EQ(css::borderPixels("1px solid black", "", ""), 1);
    EXPECT_EQ(css::borderPixels("solid", "", ""), 3);
    EXPECT_EQ(css::borderPixels("none", "", ""), 0);
    EXPECT_EQ(css::borderPixels("2px solid", "", "none"), 0);
    EXPECT_EQ(css::borderPixels("", "thin", ""), 1);
    EXPECT_EQ(css::borderPixels("", "", ""), -1);
}

TEST(CssValuesTest, AlignmentsAndListNumbering) {
    // Blanks and letter case are ignored, and "start" is read as left. A value that names no
    // alignment gives an empty string.
    EXPECT_EQ(css::alignment(" Center "), "center");
    EXPECT_EQ(css::alignment("start"), "left");
    EXPECT_EQ(css::alignment("inherit"), "");
    // The answer is the letter HTML uses for the type of an ordered list; a bullet style has none
    // and gives an empty string.
    EXPECT_EQ(css::listNumbering("upper-roman"), "I");
    EXPECT_EQ(css::listNumbering("lower-alpha"), "a");
    EXPECT_EQ(css::listNumbering("disc"), "");
}

TEST(CssValuesTest, FontFamiliesByFirstKnownName) {
    // Names are tried from left to right and unknown ones passed over, so "Nonesuch" gives way to
    // "Courier New" before Arial is reached. Quotes of either kind are dropped. A list without a
    // known name, even an empty one, falls back to ptm.
    struct Case { const char* list; const char* code; } cases[] = {
        {"Verdana, sans-serif", "phv"}, {"Nonesuch, \"Courier New\", Arial", "pcr"}, {"sans-serif", "phv"},
        {"monospace", "pcr"}, {"'Times New Roman', Arial", "ptm"}, {"Georgia, serif", "ppl"},
        {"Gill, fantasy", "ptm"}, {"", "ptm"}, {",,", "ptm"}};
    for (const auto& c : cases) EXPECT_EQ(fontFamilyCode(c.list), c.code) << c.list;
}

}  // namespace
