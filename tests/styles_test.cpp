// Style rules matched against open elements, and style properties turned into
// formatting properties.

#include "converter/Converter.h"
#include "support/diagnostics.h"
#include "markup_test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <iostream>
#include <random>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Properties = std::map<std::string, Attribute>;
using Names = std::vector<std::string>;

constexpr int kNoMatch = -1000000;

Attribute text(const std::string& name, const std::string& value) {
    return Attribute(name, STRING_TYPE, value);
}

Properties props(std::initializer_list<std::pair<std::string, std::string>> declarations) {
    Properties properties;
    for (const auto& [name, value] : declarations) properties[name] = text(name, value);
    return properties;
}

// "name=text" of every property, in name order.
template <typename Map>
std::string listed(const Map& properties) {
    const Properties sorted(properties.begin(), properties.end());
    std::string text;
    for (const auto& [key, value] : sorted) text += (text.empty() ? "" : " ") + key + "=" + value.text();
    return text;
}

// One selector from its written parts: "p", ".note", "#x".
StyleEntry sel(std::initializer_list<std::string> parts) {
    StyleEntry selector;
    for (const auto& part : parts) add_selector_part(selector, part);
    return selector;
}

struct StylesFixture : ::testing::Test {
    std::ostringstream out;
    Converter converter{out};
    CConv& conv = converter.conv();

    // An element with its tag, class and id ("" for none) on top of the stack.
    void push(const std::string& tag, const std::string& klass = "", const std::string& id = "") {
        conv.pushFrame(tag);
        if (!klass.empty()) conv.addAttribute(text("class", klass));
        if (!id.empty()) conv.addAttribute(text("id", id));
    }

    // A rule for one chain of selectors, written outermost first.
    void rule(std::initializer_list<StyleEntry> chain, const Properties& properties) {
        converter.styles().add_style_rule({Selector(chain)}, properties);
    }

    size_t top() const { return conv.frames().size() - 1; }

    int match(Properties& properties) const {
        return StyleSheet::match_style_rules(conv, top(), converter.styles().root().parents(), properties);
    }

    // The text the top frame holds under the key, "-" when it has none.
    std::string onTop(const std::string& key) const {
        const auto& attributes = conv.frames().back().attributes;
        auto found = attributes.find(key);
        return found == attributes.end() ? "-" : found->second.text();
    }

    const Attribute* attributeOnTop(const std::string& key) const {
        const auto& attributes = conv.frames().back().attributes;
        auto found = attributes.find(key);
        return found == attributes.end() ? nullptr : &found->second;
    }
};

}  // namespace

// ***  Scores of one selector against one element  ***

struct ScoreCase {
    const char* title;
    std::vector<std::string> entry;  // written parts of the rule's selector
    std::string tag, klass, id;      // the element
    int score;
};

class SelectorScoreTest : public StylesFixture, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(SelectorScoreTest, ScoresTheElementOnTop) {
    const ScoreCase& c = GetParam();
    StyleEntry entry;
    for (const auto& part : c.entry) add_selector_part(entry, part);
    entry.properties = props({{"color", "red"}});
    push(c.tag, c.klass, c.id);
    Properties found;
    EXPECT_EQ(StyleSheet::match_style_rules(conv, top(), {entry}, found), c.score);
    EXPECT_EQ(found.size(), c.score > 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Selectors, SelectorScoreTest,
    ::testing::Values(
        ScoreCase{"TagEqualsTag", {"p"}, "p", "", "", 10},
        ScoreCase{"TagOfElementWithClass", {"p"}, "p", "note", "", 5},
        ScoreCase{"OtherTag", {"p"}, "div", "", "", kNoMatch},
        ScoreCase{"ClassOfElementWithTag", {".note"}, "p", "note", "", 5},
        ScoreCase{"ClassOfElementWithIdAndNoClass", {".note"}, "p", "", "x", 5},
        ScoreCase{"OtherClass", {".note"}, "p", "other", "", kNoMatch},
        ScoreCase{"ClassWrittenWithCapitals", {".note"}, "p", "Note", "", kNoMatch},
        ScoreCase{"TagAndClassEqual", {"p", ".note"}, "p", "note", "", 10},
        ScoreCase{"TagAndClassOfElementWithTagOnly", {"p", ".note"}, "p", "", "", kNoMatch},
        ScoreCase{"SameNumberOfDisjointParts", {"p", ".note"}, "p", "", "x", kNoMatch},
        ScoreCase{"IdOfElementWithClass", {"#x"}, "div", "c", "x", 5},
        ScoreCase{"TagAndIdOfFullElement", {"p", "#x"}, "p", "c", "x", 5},
        ScoreCase{"AllThreeEqual", {"p", ".c", "#x"}, "p", "c", "x", 10},
        ScoreCase{"SingleClosingTag", {"p"}, "/p", "", "", kNoMatch},
        ScoreCase{"ClassOfSingleClosingTag", {".c"}, "/p", "c", "", 5}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(StylesFixture, BaseFrameAloneMatchesNothing) {
    rule({sel({"p"})}, props({{"color", "red"}}));
    Properties found = props({{"stale", "x"}});
    EXPECT_EQ(StyleSheet::match_style_rules(conv, 0, converter.styles().root().parents(), found), kNoMatch);
    EXPECT_TRUE(found.empty());
}

TEST_F(StylesFixture, StartFrameOutsideTheStackMatchesNothing) {
    rule({sel({"p"})}, props({{"color", "red"}}));
    push("p");
    Properties found;
    EXPECT_EQ(StyleSheet::match_style_rules(conv, 5, converter.styles().root().parents(), found), kNoMatch);
    EXPECT_TRUE(found.empty());
}

TEST_F(StylesFixture, StartFrameLimitsTheSearchToTheFramesBelow) {
    rule({sel({"p"})}, props({{"color", "red"}}));
    push("div");
    push("p");
    Properties found;
    EXPECT_EQ(StyleSheet::match_style_rules(conv, top() - 1, converter.styles().root().parents(), found), kNoMatch);
    EXPECT_EQ(StyleSheet::match_style_rules(conv, top(), converter.styles().root().parents(), found), 10);
}

// ***  Rules against the open elements  ***

// Rules, elements and selectors are written as in a style sheet: "div p" is
// a chain, "p.note#x" one selector with three parts; properties as
// "name=value" separated by ";".
struct RuleCase {
    const char* title;
    std::vector<std::pair<const char*, const char*>> rules;  // selector group, properties
    const char* elements;                                     // outermost first
    int score;          // kNoMatch, or kPartialMatch for any score below zero
    const char* found;  // the properties of the best rule, listed
};

// A chain whose last selector matches but whose outer ones do not.
constexpr int kPartialMatch = -1;

// "p.note#x" into its parts "p", ".note", "#x".
StyleEntry parsedSelector(const std::string& text) {
    StyleEntry selector;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(".#", start + 1);
        add_selector_part(selector, text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end;
    }
    return selector;
}

std::vector<std::string> words(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

class RuleMatchTest : public StylesFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleMatchTest, BestRuleForTheTopElement) {
    const RuleCase& c = GetParam();
    for (const auto& [group, declarations] : c.rules) {
        SelectorGroup chains;
        for (const auto& chain : words(group, ',')) {
            Selector selectors;
            for (const auto& selector : words(chain, ' ')) selectors.push_back(parsedSelector(selector));
            chains.push_back(selectors);
        }
        Properties properties;
        for (const auto& declaration : words(declarations, ';')) {
            size_t equals = declaration.find('=');
            std::string name = declaration.substr(0, equals);
            properties[name] = text(name, declaration.substr(equals + 1));
        }
        converter.styles().add_style_rule(chains, properties);
    }
    for (const auto& element : words(c.elements, ' ')) {
        StyleEntry parts = parsedSelector(element);
        push(parts.tag, parts.klass, parts.id);
    }
    Properties found;
    if (c.score == kPartialMatch)
        EXPECT_LT(match(found), 0);
    else
        EXPECT_EQ(match(found), c.score);
    EXPECT_EQ(listed(found), c.found);
    converter.styles().apply_style_rules(conv);
    for (const auto& [key, value] : found) EXPECT_EQ(onTop(key), value.text()) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RuleMatchTest,
    ::testing::Values(
        RuleCase{"RuleForDivReachesParagraphInsideDiv", {{"div", "color=red"}}, "div p", 10, "color=red"},
        RuleCase{"ClassRuleAppliesLoosely", {{".note", "color=red"}}, "p.note", 5, "color=red"},
        RuleCase{"TagWithClassWins", {{".note", "color=red"}, {"p.note", "color=blue"}}, "p.note", 10,
                 "color=blue"},
        RuleCase{"ExactRuleWinsEvenWhenEnteredFirst", {{"p.note", "color=blue"}, {".note", "color=red"}},
                 "p.note", 10, "color=blue"},
        RuleCase{"ClassRuleAppliesToElementWithIdAndNoClass", {{".note", "color=red"}}, "p#intro", 5,
                 "color=red"},
        RuleCase{"ClassWrittenWithCapitalsNeverMatches", {{".note", "color=red"}}, "div.Note p.NOTE", kNoMatch,
                 ""},
        RuleCase{"ChainedRuleTakesOverTheSharedEntryForP", {{"p", "color=red"}, {"div p", "text-align=center"}},
                 "div p", 20, "text-align=center"},
        RuleCase{"ChainedRuleLeavesParagraphOutsideDivWithoutProperties",
                 {{"p", "color=red"}, {"div p", "text-align=center"}}, "p", kPartialMatch, ""},
        RuleCase{"ChainLooksForItsOuterSelectorsBelowOnly", {{"p div", "color=red"}}, "div p", kPartialMatch, ""},
        RuleCase{"ChainFindsItsOuterSelectorsBelow", {{"p div", "color=red"}}, "div p p div p", 20, "color=red"},
        RuleCase{"ChainOfThreeAddsTheScoresOfEveryLevel", {{"body .box p", "color=red"}}, "body div.box span p",
                 10 + 5 + 10, "color=red"},
        RuleCase{"LaterRuleForTheSameSelectorReplacesAllProperties", {{"p", "color=red"}, {"p", "text-align=right"}},
                 "p", 10, "text-align=right"},
        RuleCase{"RuleForEnclosingHeadingReachesTheParagraph", {{"h1, h2", "color=red"}}, "h1 p", 10, "color=red"},
        RuleCase{"EqualScoresKeepTheRuleEnteredFirst", {{".note", "color=red"}, {"#x", "color=blue"}}, "p.note#x", 5,
                 "color=red"},
        // Below the upper span the parents .a and .b both score 5 and .a,
        // entered first, wins; below the lower span only .b is left.
        RuleCase{"EqualScoresKeepTheFrameNearerTheTop", {{".a span p", "color=red"}, {".b span p", "color=blue"}},
                 "div.b span div.a span p", 25, "color=red"},
        RuleCase{"ExactMatchFartherDownBeatsLooseMatchNearby", {{"div.a", "color=red"}}, "div.a div.a#inner p", 10,
                 "color=red"}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(StylesFixture, ChainedRuleSharesTheEntryOfItsLastSelector) {
    rule({sel({"p"})}, props({{"color", "red"}}));
    rule({sel({"div"}), sel({"p"})}, props({{"text-align", "center"}}));
    EXPECT_EQ(converter.styles().root().parents().size(), 1u);
}

TEST_F(StylesFixture, GroupEntersEverySelectorWithTheSameProperties) {
    converter.styles().add_style_rule({{sel({"h1"})}, {sel({"p"})}}, props({{"color", "red"}}));
    const auto& rules = converter.styles().root().parents();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(listed(rules[0].properties), "color=red");
    EXPECT_EQ(listed(rules[1].properties), "color=red");
}

TEST_F(StylesFixture, RulePropertyReplacesTheElementsOwnAttribute) {
    rule({sel({"p"})}, props({{"color", "red"}, {"font-weight", "bold"}}));
    push("p");
    conv.addAttribute(text("color", "blue"));
    conv.addAttribute(text("align", "left"));
    converter.styles().apply_style_rules(conv);
    EXPECT_EQ(onTop("color"), "red");
    EXPECT_EQ(onTop("font-weight"), "bold");
    EXPECT_EQ(onTop("align"), "left");
}

TEST_F(StylesFixture, PropertiesGoOnTheTopFrameOnly) {
    rule({sel({"div"})}, props({{"color", "red"}}));
    push("div");
    push("p");
    converter.styles().apply_style_rules(conv);
    EXPECT_EQ(conv.frames()[1].attributes.count("color"), 0u);
}

TEST_F(StylesFixture, NoRulesChangeNothing) {
    push("p", "note");
    converter.styles().apply_style_rules(conv);
    EXPECT_EQ(listed(conv.frames().back().attributes), "class=note");
}

TEST_F(StylesFixture, EmptyStackIsLeftAlone) {
    rule({sel({"p"})}, props({{"color", "red"}}));
    while (!conv.frames().empty()) conv.popFrame();
    converter.styles().apply_style_rules(conv);
    apply_style_properties(conv);
    EXPECT_TRUE(conv.frames().empty());
    Properties found;
    EXPECT_EQ(StyleSheet::match_style_rules(conv, 0, converter.styles().root().parents(), found), kNoMatch);
}

TEST_F(StylesFixture, ManyFramesAndRulesStayCheap) {
    // A deep stack of divs with chained rules for divs: every entry is matched
    // once per frame, so this finishes at once.
    rule({sel({"div"}), sel({"div"}), sel({"div"}), sel({"div"}), sel({"p"})},
         props({{"color", "red"}}));
    for (int i = 0; i < 100; ++i) rule({sel({".c" + std::to_string(i)})}, props({{"x", "y"}}));
    for (int i = 0; i < 3000; ++i) push("div");
    push("p");
    Properties found;
    EXPECT_EQ(match(found), 50);
    EXPECT_EQ(found.at("color").text(), "red");
}

TEST_F(StylesFixture, EachElementCostsOnlyItsOwnFrame) {
    // Deep nesting under chained rules, and many rules: an element is matched
    // against its own frame only, by the rules that can match it.
    rule({sel({"div"}), sel({"p"})}, props({{"color", "red"}}));
    rule({sel({"div"}), sel({"div"})}, props({{"n", "1"}}));
    rule({sel({".a"}), sel({"div"}), sel({"div"})}, props({{"n", "2"}}));
    for (int i = 0; i < 100000; ++i) rule({sel({"#i" + std::to_string(i)})}, props({{"x", "y"}}));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100000; ++i) {
        push("div", i == 0 ? "a" : "b");
        converter.styles().apply_style_rules(conv);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(conv.frames().back().attributes.at("n").text(), "2");
}

// The definition of the best rule, searched the long way: every entry, every
// frame, recursing along the parents.
struct Best {
    int score = kNoMatch;
    const Properties* properties = nullptr;
};

int definedScore(const StyleEntry& entry, const TagFrame& frame) {
    auto text = [&frame](const char* name) {
        auto found = frame.attributes.find(name);
        return found == frame.attributes.end() ? std::string() : found->second.text();
    };
    const std::string parts[3][2] = {{entry.tag, frame.tag}, {entry.klass, text("class")}, {entry.id, text("id")}};
    if (entry.tag == frame.tag && entry.klass == text("class") && entry.id == text("id")) return 10;
    int entryGiven = 0, elementGiven = 0;
    for (const auto& [a, b] : parts) {
        if (!a.empty() && !b.empty() && a != b) return 0;
        entryGiven += !a.empty();
        elementGiven += !b.empty();
    }
    return entryGiven < elementGiven ? 5 : 0;
}

Best definedBest(const std::vector<TagFrame>& frames, long start, const std::vector<StyleEntry>& entries) {
    Best best;
    for (const auto& entry : entries) {
        Best result;
        for (long j = start; j >= 0; --j) {
            int score = definedScore(entry, frames[static_cast<size_t>(j)]);
            if (score <= 0) continue;
            Best candidate{score, &entry.properties};
            if (!entry.parents().empty()) {
                Best below = definedBest(frames, j - 1, entry.parents());
                candidate = {score + below.score, below.properties};
            }
            if (candidate.score > result.score) result = candidate;
        }
        if (result.score > best.score) best = result;
    }
    return best;
}

TEST(KeptResultsTest, AgreeWithTheDefinition) {
    // Random rules and random stacks that grow, shrink, lose frames in the
    // middle and change the top frame's class; rules are added on the way.
    std::mt19937 random(11);
    auto pick = [&random](std::initializer_list<const char*> words) {
        return std::string(words.begin()[random() % words.size()]);
    };
    auto selector = [&] {
        StyleEntry entry;
        while (entry.tag.empty() && entry.klass.empty() && entry.id.empty()) {
            if (random() % 3) add_selector_part(entry, pick({"p", "div", "b"}));
            if (random() % 2) add_selector_part(entry, pick({".a", ".b"}));
            if (random() % 3 == 0) add_selector_part(entry, pick({"#x", "#y"}));
        }
        return entry;
    };
    int rules = 0;
    for (int run = 0; run < 300; ++run) {
        std::ostringstream out;
        Converter converter{out};
        CConv& conv = converter.conv();
        auto addRule = [&] {
            Selector chain;
            for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) chain.push_back(selector());
            converter.styles().add_style_rule({chain}, props({{"rule", std::to_string(++rules)}}));
        };
        auto push = [&conv](const std::string& tag, const std::string& klass, const std::string& id) {
            conv.pushFrame(tag);
            if (!klass.empty()) conv.addAttribute(text("class", klass));
            if (!id.empty()) conv.addAttribute(text("id", id));
        };
        for (int n = static_cast<int>(random() % 12); n > 0; --n) addRule();
        for (int step = 0; step < 60; ++step) {
            const unsigned what = random() % 10;
            if (what < 5 || conv.frames().size() < 2) {
                push(pick({"p", "div", "b", "i"}), pick({"", "a", "b"}), pick({"", "", "x", "y"}));
                Best expected = definedBest(conv.frames(), static_cast<long>(conv.frames().size()) - 1,
                                            converter.styles().root().parents());
                converter.styles().apply_style_rules(conv);
                const auto& attributes = conv.frames().back().attributes;
                auto applied = attributes.find("rule");
                if (expected.score > 0 && expected.properties)
                    ASSERT_EQ(applied == attributes.end() ? "" : applied->second.text(),
                              expected.properties->at("rule").text()) << "run " << run << " step " << step;
                else
                    ASSERT_TRUE(applied == attributes.end()) << "run " << run << " step " << step;
            } else if (what < 7) {
                conv.popFrame();
            } else if (what < 8) {
                conv.elementStack().erase(1 + static_cast<size_t>(random()) % (conv.frames().size() - 1));
            } else if (what < 9) {
                conv.addAttribute(text("class", pick({"a", "b"})));
            } else {
                addRule();
            }
        }
    }
}

TEST_F(StylesFixture, RulesBeyondThePagesCapacityAreDroppedWithAWarning) {
    std::ostringstream messages;
    diagnostics::setStream(messages);
    int entered = 0;
    while (converter.styles().root().parents().size() == static_cast<size_t>(entered) && entered < 2000000) {
        rule({sel({".c" + std::to_string(entered)})}, props({{"color", "red"}}));
        ++entered;
    }
    const size_t kept = converter.styles().root().parents().size();
    rule({sel({"p"})}, props({{"color", "red"}}));
    diagnostics::setStream(std::cerr);
    EXPECT_GT(kept, 100000u);
    EXPECT_LT(kept, 2000000u);
    EXPECT_EQ(converter.styles().root().parents().size(), kept);
    EXPECT_EQ(messages.str(), "Warning: style sheet too large, rules dropped\n");
    converter.startBodyIfNeeded();  // a new page starts with no rules
    rule({sel({"p"})}, props({{"color", "red"}}));
    EXPECT_EQ(converter.styles().root().parents().size(), 1u);
}

// ***  Rules read from a page  ***

TEST(StylesFromPageTest, ParagraphsAndDivsTakeTheirRules) {
    ReaderRun run;
    std::vector<std::string> seen;
    auto applyAndRecord = [&seen, &run](CConv& c) {
        c.flushText();
        run.converter.styles().apply_style_rules(c);
        apply_style_properties(c);
        const std::string listing = listed(c.frames().back().attributes);
        seen.push_back(c.frames().back().tag + (listing.empty() ? "" : " ") + listing);
    };
    run.conv.registerElement({.name = "div", .form = TagForm::Single, .open = applyAndRecord});
    run.conv.registerElement({.name = "p", .form = TagForm::Single, .open = applyAndRecord});
    StringInput input(
        "<head><style>div p {text-align: center} .note {color: red}"
        " h1, div {font-weight: bold}</style></head>"
        "<div class=Note><p class=note>a<p>b");
    run.reader.restart(input.file());
    testing::internal::CaptureStderr();  // the elements are left open
    run.reader.parse();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "div @@@font_series=1 class=Note font-weight=bold",
                        "p @@@par_align=center class=note text-align=center",
                        "p @@@par_align=center text-align=center",
                    }));
}

// ***  Style properties  ***

TEST_F(StylesFixture, TextAlignSetsTheAlignmentUnchanged) {
    push("p");
    conv.addAttribute(text("text-align", "Center"));
    apply_style_properties(conv);
    EXPECT_EQ(onTop("@@@par_align"), "Center");
}

TEST_F(StylesFixture, TextAlignOfARuleWinsOverTheAlignAttribute) {
    rule({sel({"p"})}, props({{"text-align", "center"}}));
    push("p");
    conv.addAttribute(text("align", "right"));
    conv.renameAttribute("align", Property::ParAlign);
    converter.styles().apply_style_rules(conv);
    apply_style_properties(conv);
    EXPECT_EQ(onTop("@@@par_align"), "center");
    EXPECT_TRUE(conv.emitAlign());
    EXPECT_EQ(out.str(), "\\center\n");
}

TEST_F(StylesFixture, PropertiesAreReadFromTheTopFrameOnly) {
    push("div");
    conv.addAttribute(text("text-align", "center"));
    conv.addAttribute(text("font-weight", "bold"));
    push("p");
    apply_style_properties(conv);
    EXPECT_EQ(onTop("@@@par_align"), "-");
    EXPECT_EQ(onTop("@@@font_series"), "-");
}

struct ShapeCase {
    const char* title;
    const char* style;    // nullptr: not given
    const char* variant;  // nullptr: not given
    int code;             // -1: "@@@font_shape" left alone
};

class ShapeTest : public StylesFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, StyleAndVariantGiveTheShapeCode) {
    const ShapeCase& c = GetParam();
    push("p");
    if (c.style) conv.addAttribute(text("font-style", c.style));
    if (c.variant) conv.addAttribute(text("font-variant", c.variant));
    apply_style_properties(conv);
    const Attribute* shape = attributeOnTop("@@@font_shape");
    if (c.code < 0) {
        EXPECT_EQ(shape, nullptr);
        return;
    }
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->type(), INT_TYPE);
    EXPECT_EQ(shape->intValue(), c.code);
    EXPECT_EQ(shape->text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Properties, ShapeTest,
    ::testing::Values(ShapeCase{"Normal", "normal", nullptr, 0},
                      ShapeCase{"Italic", "italic", nullptr, 1},
                      ShapeCase{"Oblique", "oblique", nullptr, 2},
                      ShapeCase{"SmallCapsAlone", nullptr, "small-caps", 4},
                      ShapeCase{"NormalSmallCaps", "normal", "small-caps", 4},
                      ShapeCase{"ItalicSmallCaps", "italic", "small-caps", 5},
                      ShapeCase{"ObliqueSmallCaps", "oblique", "small-caps", 6},
                      ShapeCase{"UnknownStyleSmallCaps", "inherit", "small-caps", 4},
                      ShapeCase{"ItalicWithCapital", "Italic", nullptr, -1},
                      ShapeCase{"UnknownStyle", "inherit", nullptr, -1},
                      ShapeCase{"VariantNormal", nullptr, "normal", -1},
                      ShapeCase{"ItalicVariantNormal", "italic", "normal", 1},
                      ShapeCase{"SmallCapsWithCapitals", nullptr, "Small-Caps", -1},
                      ShapeCase{"NothingGiven", nullptr, nullptr, -1}),
    [](const auto& info) { return std::string(info.param.title); });

struct WeightCase {
    const char* weight;
    const char* series;  // text of "@@@font_series", "-" when left alone
};

class WeightTest : public StylesFixture, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(WeightTest, WeightGivesTheSeries) {
    push("p");
    conv.addAttribute(text("font-weight", GetParam().weight));
    apply_style_properties(conv);
    EXPECT_EQ(onTop("@@@font_series"), GetParam().series);
    if (const Attribute* series = attributeOnTop("@@@font_series")) {
        EXPECT_EQ(series->type(), INT_TYPE);
        EXPECT_EQ(series->intValue(), std::stoi(series->text()));
    }
}

INSTANTIATE_TEST_SUITE_P(Properties, WeightTest,
                         ::testing::Values(WeightCase{"bold", "1"}, WeightCase{"bolder", "1"},
                                           WeightCase{"normal", "0"}, WeightCase{"700", "-"},
                                           WeightCase{"Bold", "-"}, WeightCase{"lighter", "-"},
                                           WeightCase{"", "-"}));

TEST_F(StylesFixture, FontSizeTextSetsThePointSize) {
    push("p");
    conv.addAttribute(text("font-size", " X-Large "));
    apply_style_properties(conv);
    const Attribute* size = attributeOnTop("@@@font_size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->type(), DOUBLE_TYPE);
    EXPECT_DOUBLE_EQ(size->doubleValue(), 14.4);
    EXPECT_EQ(out.str(), "");  // written later, by the caller
}

TEST_F(StylesFixture, RelativeFontSizeChangesTheEnclosingSize) {
    push("div");
    conv.setSizePoints(20);
    push("p");
    conv.addAttribute(text("font-size", "-2pt"));
    apply_style_properties(conv);
    EXPECT_DOUBLE_EQ(attributeOnTop("@@@font_size")->doubleValue(), 18);
}

TEST_F(StylesFixture, IntegerFontSizeIsIgnored) {
    push("font");
    conv.addAttribute(Attribute("font-size", INT_TYPE, 18, "18"));
    apply_style_properties(conv);
    EXPECT_EQ(attributeOnTop("@@@font_size"), nullptr);
}

struct FamilyCase {
    const char* list;
    const char* code;
};

class FamilyTest : public StylesFixture, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyTest, FirstKnownNameGivesTheFamilyAndItIsWrittenAtOnce) {
    conv.format().writeFamily("pzc", true);
    out.str("");
    push("p");
    conv.addAttribute(text("font-family", GetParam().list));
    apply_style_properties(conv);
    EXPECT_EQ(onTop("@@@font_name"), GetParam().code);
    EXPECT_EQ(out.str(), std::string("\\fontfamily{") + GetParam().code + "}\\selectfont ");
}

INSTANTIATE_TEST_SUITE_P(
    Properties, FamilyTest,
    ::testing::Values(FamilyCase{"Verdana, sans-serif", "phv"},
                      FamilyCase{"Nonesuch, \"Courier New\", Arial", "pcr"},
                      FamilyCase{"sans-serif", "phv"},  // hyphen dropped: "sansserif"
                      FamilyCase{"'Times New Roman', Arial", "ptm"},
                      FamilyCase{"Palatino", "ppl"},
                      FamilyCase{"Comic Sans, Gill", "ptm"},
                      FamilyCase{"", "ptm"},
                      FamilyCase{",,", "ptm"}));

TEST_F(StylesFixture, FamilyAlreadyWrittenIsNotWrittenAgain) {
    conv.format().writeFamily("phv", true);
    out.str("");
    push("p");
    conv.addAttribute(text("font-family", "Helvetica"));
    apply_style_properties(conv);
    EXPECT_EQ(onTop("@@@font_name"), "phv");
    EXPECT_EQ(out.str(), "");
}

TEST_F(StylesFixture, NoFamilyWritesNothing) {
    push("p");
    apply_style_properties(conv);
    EXPECT_EQ(onTop("@@@font_name"), "-");
    EXPECT_EQ(out.str(), "");
}

TEST_F(StylesFixture, ColorIsMovedUnchanged) {
    push("p");
    conv.addAttribute(text("color", "#FF0000"));
    apply_style_properties(conv);
    EXPECT_EQ(onTop("color"), "-");
    const Attribute* color = attributeOnTop("@@@font_color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->text(), "#FF0000");
    EXPECT_EQ(color->type(), STRING_TYPE);
    EXPECT_EQ(out.str(), "");
}

TEST_F(StylesFixture, AllPropertiesTogether) {
    push("div");
    conv.addAttribute(text("text-align", "right"));
    conv.addAttribute(text("font-style", "italic"));
    conv.addAttribute(text("font-variant", "small-caps"));
    conv.addAttribute(text("font-weight", "bold"));
    conv.addAttribute(text("font-size", "1.5in"));
    conv.addAttribute(text("font-family", "Bookman"));
    conv.addAttribute(text("color", "blue"));
    apply_style_properties(conv);
    EXPECT_EQ(onTop("@@@par_align"), "right");
    EXPECT_EQ(attributeOnTop("@@@font_shape")->intValue(), 5);
    EXPECT_EQ(attributeOnTop("@@@font_series")->intValue(), 1);
    EXPECT_DOUBLE_EQ(attributeOnTop("@@@font_size")->doubleValue(), 108);
    EXPECT_EQ(onTop("@@@font_name"), "pbk");
    EXPECT_EQ(onTop("@@@font_color"), "blue");
    EXPECT_EQ(out.str(), "\\fontfamily{pbk}\\selectfont ");
}

// ***  Font family lists  ***

struct SplitCase {
    const char* list;
    Names names;
};

class SplitFamiliesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFamiliesTest, GivesTheNamesInOrder) {
    EXPECT_EQ(split_font_families(GetParam().list), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Families, SplitFamiliesTest,
    ::testing::Values(SplitCase{"sans-serif, \"Times New Roman\"", {"sansserif", "times new roman"}},
                      SplitCase{"", {}},
                      SplitCase{"Verdana", {"verdana"}},
                      SplitCase{"  Courier New  ,Arial ", {"courier new", "arial"}},
                      SplitCase{"'Avant Garde'", {"avant garde"}},
                      SplitCase{"a,,b,", {"a", "b"}},
                      SplitCase{",a", {"a"}},
                      SplitCase{"a, , b", {"a", "", "b"}},
                      SplitCase{"a,  ", {"a", ""}},
                      SplitCase{"Times\tNew  Roman", {"times\tnew  roman"}},
                      SplitCase{"x-1_2.3", {"x123"}},
                      SplitCase{"caf\xe9", {"caf"}}));
