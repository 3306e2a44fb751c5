// The converter object: typed values, the element stack, dispatch and text emission.

#include "converter/CConv.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct ConvFixture : ::testing::Test {
    std::ostringstream out;
    CConv conv{out};

    void push(const std::string& tag, std::initializer_list<Attribute> attributes = {}) {
        conv.pushFrame(tag);
        for (const auto& a : attributes) conv.addAttribute(a);
    }
};

Attribute text(const std::string& name, const std::string& value) {
    return Attribute(name, STRING_TYPE, value);
}

}  // namespace

// ***  Typed values  ***

TEST(AttributeTest, ConstructorsKeepTypeValueAndText) {
    Attribute percent("width", PERCENT_TYPE, 50, "50%");
    EXPECT_EQ(percent.type(), PERCENT_TYPE);
    EXPECT_EQ(percent.intValue(), 50);
    EXPECT_EQ(percent.text(), "50%");
    Attribute size("@@@font_size", DOUBLE_TYPE, "", 14.4);
    EXPECT_DOUBLE_EQ(size.doubleValue(), 14.4);
    Attribute word("width", STRING_TYPE, "auto");
    EXPECT_EQ(word.intValue(), 0);
}

TEST(AttributeDeathTest, WrongTagIsAProgrammingError) {
    EXPECT_DEATH(Attribute("x", STRING_TYPE, 1, "1"),
                 "at == INT_TYPE \\|\\| at == PERCENT_TYPE \\|\\| at == OFFSET_TYPE");
    EXPECT_DEATH(Attribute("x", INT_TYPE, "1", 1.0), "at == DOUBLE_TYPE");
    EXPECT_DEATH(Attribute("x", DOUBLE_TYPE, "1"), "at == STRING_TYPE");
}

// ***  Construction  ***

TEST_F(ConvFixture, TagNameSetsHaveTheirFixedSizes) {
    EXPECT_EQ(conv.mParagraphEndTags.size(), 29u);
    EXPECT_EQ(conv.mSpaceSkipTags.size(), 37u);
    EXPECT_EQ(conv.mSingleTagNames.size(), 108u);
    EXPECT_EQ(conv.mFontFamilies.size(), 19u);
    EXPECT_EQ(conv.mFontFamilies.at("times new roman"), "ptm");
}

TEST_F(ConvFixture, BaseFrameCarriesTheDefaults) {
    ASSERT_EQ(conv.AttributeStack.size(), 1u);
    EXPECT_EQ(conv.AttributeStack.back().tag, "");
    Attribute a;
    ASSERT_TRUE(conv.findProperty("@@@font_size", a));
    EXPECT_EQ(a.type(), DOUBLE_TYPE);
    EXPECT_EQ(a.doubleValue(), 10);
    ASSERT_TRUE(conv.findProperty("@@@font_name", a));
    EXPECT_EQ(a.text(), "ptm");
    ASSERT_TRUE(conv.findProperty("@@@font_series", a));
    EXPECT_EQ(a.text(), "0");
    ASSERT_TRUE(conv.findProperty("@@@font_color", a));
    EXPECT_EQ(a.text(), "black");
    ASSERT_TRUE(conv.findProperty("@@@par_align", a));
    EXPECT_EQ(a.text(), "justify");
    ASSERT_TRUE(conv.findProperty("border", a));
    EXPECT_EQ(a.type(), INT_TYPE);
}

// ***  Frames and properties  ***

TEST_F(ConvFixture, AttributesAreReadFromTheTopFrameAndPropertiesFromAnyFrame) {
    push("font", {text("color", "red")});
    push("b");
    Attribute a;
    EXPECT_FALSE(conv.getAttribute("color", a));
    EXPECT_TRUE(conv.findProperty("color", a));
    EXPECT_EQ(a.text(), "red");
}

TEST_F(ConvFixture, RepeatedAttributeNameKeepsTheLaterValue) {
    push("font", {Attribute("size", INT_TYPE, 2, "2"), Attribute("size", OFFSET_TYPE, 1, "+1")});
    Attribute a;
    ASSERT_TRUE(conv.getAttribute("size", a));
    EXPECT_EQ(a.type(), OFFSET_TYPE);
}

TEST_F(ConvFixture, RenameMovesTheValueToTheNewKeyOnly) {
    push("p", {text("align", "right"), text("@@@par_align", "left")});
    conv.renameAttribute("align", "@@@par_align");
    Attribute a;
    EXPECT_FALSE(conv.getAttribute("align", a));
    ASSERT_TRUE(conv.getAttribute("@@@par_align", a));
    EXPECT_EQ(a.text(), "right");
    EXPECT_EQ(a.name(), "align");
    conv.renameAttribute("missing", "x");
    EXPECT_FALSE(conv.getAttribute("x", a));
}

TEST_F(ConvFixture, SetPropertyStoresOnTheTopFrameInThreeForms) {
    push("b");
    conv.setProperty("@@@font_series", INT_TYPE, 1, "");
    conv.setProperty("@@@font_size", DOUBLE_TYPE, "", 12.0);
    conv.setProperty("@@@font_name", STRING_TYPE, "pcr");
    const auto& attributes = conv.AttributeStack.back().attributes;
    EXPECT_EQ(attributes.at("@@@font_series").intValue(), 1);
    EXPECT_EQ(attributes.at("@@@font_size").doubleValue(), 12.0);
    EXPECT_EQ(attributes.at("@@@font_name").text(), "pcr");
}

TEST_F(ConvFixture, TopFrameOperationsDoNothingOnAnEmptyStack) {
    conv.AttributeStack.clear();
    conv.addAttribute(text("a", "b"));
    conv.setProperty("k", STRING_TYPE, "v");
    conv.renameAttribute("a", "c");
    Attribute a;
    EXPECT_FALSE(conv.getAttribute("a", a));
    EXPECT_FALSE(conv.findProperty("@@@font_size", a));
    EXPECT_TRUE(conv.AttributeStack.empty());
}

TEST_F(ConvFixture, RemoveFrameStopsAtTheStopper) {
    struct Case {
        std::vector<std::string> stack;  // bottom first, after the base frame
        std::string tag, stopper;
        bool removed;
        std::vector<std::string> after;  // top first, base frame included
    } cases[] = {
        {{"b", "i"}, "b", "", true, {"i", ""}},
        {{"i"}, "b", "", false, {"i", ""}},
        {{"b", "table", "i"}, "b", "table", false, {"i", "table", "b", ""}},
        {{"b", "b"}, "b", "", true, {"b", ""}},
        {{"x"}, "", "", true, {"x"}},
    };
    for (const auto& c : cases) {
        conv.resetStack();
        for (const auto& tag : c.stack) push(tag);
        EXPECT_EQ(conv.removeFrame(c.tag, c.stopper), c.removed) << c.tag << "/" << c.stopper;
        EXPECT_EQ(conv.openTags(), c.after) << c.tag << "/" << c.stopper;
    }
}

TEST_F(ConvFixture, FrameBelowAFrameWithAnEmptyTagIsNeverExamined) {
    conv.AttributeStack.clear();
    push("b");
    push("");
    push("i");
    EXPECT_FALSE(conv.removeFrame("b", ""));
    EXPECT_EQ(conv.AttributeStack.size(), 3u);
}

// ***  Dispatch  ***

TEST_F(ConvFixture, UnregisteredSingleTagFlushesAndDropsItsFrame) {
    conv._filter_text("a");
    push("meta", {text("name", "x")});
    conv.dispatchSingle("meta");
    EXPECT_EQ(out.str(), "a");
    EXPECT_EQ(conv.openTags(), std::vector<std::string>{""});
}

TEST_F(ConvFixture, UnregisteredPairedElementKeepsItsFrameUntilItsEndTag) {
    push("caption");
    conv.dispatchOpen("caption");
    conv._filter_text("t");
    EXPECT_EQ(conv.openTags(), (std::vector<std::string>{"caption", ""}));
    conv.dispatchClose("caption");
    EXPECT_EQ(out.str(), "t");
    EXPECT_EQ(conv.openTags(), std::vector<std::string>{""});
    conv.AttributeStack.clear();
    conv.dispatchClose("caption");  // nothing to remove
    EXPECT_TRUE(conv.AttributeStack.empty());
}

TEST_F(ConvFixture, RegisteredHandlersAreFoundByExactName) {
    std::vector<std::string> calls;
    conv.SingleTagHandlers["x"] = [&](CConv& c) { calls.push_back("single " + c.AttributeStack.back().tag); };
    conv.OpenTagHandlers["x"] = [&](CConv&) { calls.push_back("open"); };
    conv.CloseTagHandlers["x"] = [&](CConv&) { calls.push_back("close"); };
    push("x");
    conv.dispatchSingle("x");
    conv.dispatchOpen("x");
    conv.dispatchClose("x");
    conv.dispatchSingle("X");
    EXPECT_EQ(calls, (std::vector<std::string>{"single x", "open", "close"}));
}

TEST_F(ConvFixture, FlushTextTellsWhetherTextWasWritten) {
    EXPECT_FALSE(conv.flushText());
    conv._filter_text("x");
    EXPECT_TRUE(conv.flushText());
    EXPECT_FALSE(conv.writer().hasPendingText());
    EXPECT_EQ(out.str(), "x");
}

// ***  Text emission  ***

TEST_F(ConvFixture, TextIsEscapedByteByByte) {
    struct Case {
        const char* input;
        bool preformatted, awaitingItem;
        const char* expected;
    } cases[] = {
        {"a b", false, false, "a\\ b"},
        {"a b", false, true, "a b"},
        {"x\ty\r\nz", true, false, "x\\ \\ \\ \\ \\ \\ \\ \\ y\\par\nz"},
        {"a b", true, false, "a\\ b"},
        {"\r", false, false, "~\\newline "},
        {"{}\\$&%#_^~", false, false,
         "$\\{$$\\}$$\\backslash${\\$}{\\&}{\\%}{\\#}{\\_}\\^{ }$\\sim$"},
        {"\xe4\xa0", false, false, "{\\\"a}~"},
        {"", false, false, ""},
    };
    for (const auto& c : cases) {
        conv.writer().discardPendingText();
        conv.mPreformatted = c.preformatted;
        conv.mListAwaitingItem = c.awaitingItem;
        conv._filter_text(c.input);
        EXPECT_EQ(conv.writer().pendingText(), c.expected) << c.input;
    }
}

TEST_F(ConvFixture, ZeroByteEndsTheText) {
    conv._filter_text("a\0b", 3);
    EXPECT_EQ(conv.writer().pendingText(), "a");
}

TEST(TextEmissionDeathTest, NullTextIsAProgrammingError) {
    std::ostringstream out;
    CConv conv(out);
    EXPECT_DEATH(conv._filter_text(nullptr), "c, function _filter_text");
}

// ***  End of a page body  ***

TEST_F(ConvFixture, EndBodyReportsFramesLeftOpenAndResets) {
    push("body");
    push("x");
    push("y");
    conv._filter_text("t");
    conv.mPreformatted = true;
    conv.mEnumDepth = 2;
    conv.mLastSize = 10;
    testing::internal::CaptureStderr();
    conv.endBody();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Attribute stack not empty\n**************************\ny\nx\n"
              "**************************\n");
    EXPECT_EQ(out.str(), "t");
    EXPECT_EQ(conv.openTags(), std::vector<std::string>{""});
    EXPECT_FALSE(conv.mPreformatted);
    EXPECT_EQ(conv.mEnumDepth, 0u);
}

TEST_F(ConvFixture, EndBodyIsQuietWhenOnlyBodyAndBaseAreLeft) {
    push("body");
    push("p");
    testing::internal::CaptureStderr();
    conv.endBody();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
