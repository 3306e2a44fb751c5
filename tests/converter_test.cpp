// The converter object: typed values, the element stack, dispatch and text emission.

#include "converter/Converter.h"
#include "latex/char_tables.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

namespace {

// Each test gets a new Converter writing into a string stream, so it can check both the emitted
// text and the state behind it. The member order matters: out must exist before converter binds to
// it, and conv is a reference into converter, not a second object.
struct ConvFixture : ::testing::Test {
    std::ostringstream out;
    Converter converter{out};
    CConv& conv = converter.conv();

    // Stands in for reading a start tag: the frame goes on first, because addAttribute works on
    // the top frame, then the attributes in list order. No handler runs; a test that wants one
    // calls a dispatch method itself.
    void push(const std::string& tag, std::initializer_list<Attribute> attributes = {}) {
        conv.pushFrame(tag);
        for (const auto& a : attributes) conv.addAttribute(a);
    }

    // Every frame gone, the base frame too, as after the end of a page body.
    void clearStack() {
        while (!conv.frames().empty()) conv.popFrame();
    }
};

// Shorthand for a string attribute, the one type that the constructor without a number accepts.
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
    // The position of the number picks the constructor: an integer comes before the text, a double
    // after it.
    Attribute size("@@@font_size", DOUBLE_TYPE, "", 14.4);
    EXPECT_DOUBLE_EQ(size.doubleValue(), 14.4);
    Attribute word("width", STRING_TYPE, "auto");
    // A string attribute has a defined integer value, zero, so reading it as a number does no
    // harm.
    EXPECT_EQ(word.intValue(), 0);
}

TEST(AttributeDeathTest, WrongTagIsAProgrammingError) {
    // Each constructor accepts only the type tags that fit its value. The bars are escaped because
    // the expected message is a regular expression, in which a bare bar would mean "or".
    EXPECT_DEATH(Attribute("x", STRING_TYPE, 1, "1"),
                 "at == INT_TYPE \\|\\| at == PERCENT_TYPE \\|\\| at == OFFSET_TYPE");
    EXPECT_DEATH(Attribute("x", INT_TYPE, "1", 1.0), "at == DOUBLE_TYPE");
    EXPECT_DEATH(Attribute("x", DOUBLE_TYPE, "1"), "at == STRING_TYPE");
}

// ***  Construction  ***

TEST_F(ConvFixture, TagNameSetsAreBuiltFromTheElementTables) {
    // The three sets are independent, and an end tag has its own entry under its name with the
    // slash. So "br" is single and skips the space after it, while "/br" is in none of the sets.
    struct Case {
        const char* name;
        bool single, endsParagraph, skipsSpace;
    } cases[] = {
        {"b", true, false, false},       {"/b", true, false, false},    {"p", true, true, true},
        {"/p", true, true, true},        {"br", true, false, true},     {"/br", false, false, false},
        {"ol", false, true, true},       {"/ol", false, false, true},   {"dir", false, false, false},
        {"span", true, true, false},     {"/center", true, false, true}, {"/td", true, true, true},
        {"/th", true, false, true},      {"table", false, true, true},  {"img", true, false, true},
        {"address", true, false, true},  {"/address", true, false, false}, {"h3", false, true, true},
        {"pre", false, true, false},     {"form", true, true, false},   {"meta", true, false, false},
        {"html", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(conv.isSingleTag(c.name), c.single) << c.name;
        EXPECT_EQ(conv.endsParagraph(c.name), c.endsParagraph) << c.name;
        EXPECT_EQ(conv.skipsSpaceAfter(c.name), c.skipsSpace) << c.name;
    }
    EXPECT_EQ(fontFamilyCode("Times New Roman"), "ptm");
}

TEST_F(ConvFixture, BaseFrameCarriesTheDefaults) {
    ASSERT_EQ(conv.frames().size(), 1u);
    // The base frame is recognised by its empty tag, which removeFrame and openTags also show.
    EXPECT_EQ(conv.frames().back().tag, "");
    const Attribute* a = conv.nearestProperty(Property::FontSize);
    // The lookup returns a pointer that is null when no frame has the property, so ASSERT stops
    // the test before the pointer is used.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type(), DOUBLE_TYPE);
    EXPECT_EQ(a->doubleValue(), 10);
    ASSERT_TRUE(a = conv.nearestProperty(Property::FontName));
    EXPECT_EQ(a->text(), "ptm");
    ASSERT_TRUE(a = conv.nearestProperty(Property::FontSeries));
    EXPECT_EQ(a->text(), "0");
    ASSERT_TRUE(a = conv.nearestProperty(Property::FontColor));
    EXPECT_EQ(a->text(), "black");
    ASSERT_TRUE(a = conv.nearestProperty(Property::ParAlign));
    EXPECT_EQ(a->text(), "justify");
    ASSERT_TRUE(a = conv.nearestProperty(Property::Border));
    EXPECT_EQ(a->type(), INT_TYPE);
}

// ***  Frames and properties  ***

TEST_F(ConvFixture, AttributesAreReadFromTheTopFrameAndPropertiesFromAnyFrame) {
    // The color sits on the lower frame and "b" is on top. getAttribute looks at the top frame
    // alone and misses it, while nearest walks down the stack and finds it.
    push("font", {text("color", "red")});
    push("b");
    Attribute a;
    EXPECT_FALSE(conv.getAttribute("color", a));
    const Attribute* nearest = conv.elementStack().nearest("color");
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->text(), "red");
}

TEST_F(ConvFixture, RepeatedAttributeNameKeepsTheLaterValue) {
    // A frame holds one value per name: the offset +1 replaces the absolute 2, type included.
    push("font", {Attribute("size", INT_TYPE, 2, "2"), Attribute("size", OFFSET_TYPE, 1, "+1")});
    Attribute a;
    ASSERT_TRUE(conv.getAttribute("size", a));
    EXPECT_EQ(a.type(), OFFSET_TYPE);
}

TEST_F(ConvFixture, RenameMovesTheValueToTheNewKeyOnly) {
    // The target key is already taken by "left", to show that renaming overwrites it with "right".
    push("p", {text("align", "right"), text("@@@par_align", "left")});
    conv.renameAttribute("align", Property::ParAlign);
    Attribute a;
    EXPECT_FALSE(conv.getAttribute("align", a));
    ASSERT_TRUE(conv.getAttribute("@@@par_align", a));
    EXPECT_EQ(a.text(), "right");
    // Only the key in the frame changes; the attribute still reports the name it was made with.
    EXPECT_EQ(a.name(), "align");
    // Renaming an attribute that is not there must not create an empty one under the new key.
    conv.renameAttribute("missing", Property::Width);
    EXPECT_FALSE(conv.getAttribute("width", a));
}

TEST_F(ConvFixture, SetPropertyStoresOnTheTopFrameInThreeForms) {
    push("b");
    conv.setProperty(Property::FontSeries, INT_TYPE, 1, "");
    conv.setProperty(Property::FontSize, DOUBLE_TYPE, "", 12.0);
    conv.setProperty(Property::FontName, STRING_TYPE, "pcr");
    // Read straight from the frame's map, under the property's key. A missing key makes at()
    // throw, which fails the test.
    const auto& attributes = conv.frames().back().attributes;
    EXPECT_EQ(attributes.at("@@@font_series").intValue(), 1);
    EXPECT_EQ(attributes.at("@@@font_size").doubleValue(), 12.0);
    EXPECT_EQ(attributes.at("@@@font_name").text(), "pcr");
}

TEST_F(ConvFixture, TopFrameOperationsDoNothingOnAnEmptyStack) {
    // With the base frame gone too, each call below has no top frame to work on and must return
    // without touching the stack.
    clearStack();
    conv.addAttribute(text("a", "b"));
    conv.setProperty(Property::FontName, STRING_TYPE, "v");
    conv.renameAttribute("a", Property::Width);
    conv.dropAttribute("a");
    Attribute a;
    EXPECT_FALSE(conv.getAttribute("a", a));
    EXPECT_FALSE(conv.nearestProperty(Property::FontSize));
    EXPECT_TRUE(conv.frames().empty());
}

// The search runs from the top down and takes out the first match, leaving the frames above it in
// place: removing "b" from under "i" keeps "i". A frame with the stopper's tag ends the search, so
// "b" below "table" survives. The last row shows that a match is tested before the stopper, since
// there both are the empty tag.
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
        // Each row needs its own stack, as the call under test changes it.
        CConv fresh(out);
        for (const auto& tag : c.stack) fresh.pushFrame(tag);
        EXPECT_EQ(fresh.removeFrame(c.tag, c.stopper), c.removed) << c.tag << "/" << c.stopper;
        EXPECT_EQ(fresh.openTags(), c.after) << c.tag << "/" << c.stopper;
    }
}

TEST_F(ConvFixture, FrameBelowAFrameWithAnEmptyTagIsNeverExamined) {
    clearStack();
    push("b");
    // The search for "b" passes "i", meets the empty tag and gives up, though "b" lies right
    // below. With the base frame at the bottom this never hides anything.
    push("");
    push("i");
    EXPECT_FALSE(conv.removeFrame("b", ""));
    EXPECT_EQ(conv.frames().size(), 3u);
}

// ***  Dispatch  ***

TEST_F(ConvFixture, UnregisteredSingleTagFlushesAndDropsItsFrame) {
    conv._filter_text("a");
    push("meta", {text("name", "x")});
    // Without a handler, dispatch itself writes the pending "a" and pops the frame, so an unknown
    // single tag leaves nothing behind.
    conv.dispatchSingle("meta");
    EXPECT_EQ(out.str(), "a");
    EXPECT_EQ(conv.openTags(), std::vector<std::string>{""});
}

TEST_F(ConvFixture, UnregisteredPairedElementKeepsItsFrameUntilItsEndTag) {
    push("widget");
    // Opening an unknown element leaves its frame on the stack; the matching close takes it off
    // and writes the text gathered between.
    conv.dispatchOpen("widget");
    conv._filter_text("t");
    EXPECT_EQ(conv.openTags(), (std::vector<std::string>{"widget", ""}));
    conv.dispatchClose("widget");
    EXPECT_EQ(out.str(), "t");
    EXPECT_EQ(conv.openTags(), std::vector<std::string>{""});
    clearStack();
    conv.dispatchClose("widget");  // nothing to remove
    EXPECT_TRUE(conv.frames().empty());
}

TEST_F(ConvFixture, RegisteredHandlersAreFoundByExactName) {
    std::vector<std::string> calls;
    // One name can have two rows, told apart by form: a single one and a paired one. The handlers
    // hold a reference to the local calls, so they may run only while this test does.
    conv.registerElement({.name = "x", .form = TagForm::Single,
                          .open = [&](CConv& c) { calls.push_back("single " + c.frames().back().tag); }});
    conv.registerElement({.name = "x", .open = [&](CConv&) { calls.push_back("open"); },
                          .close = [&](CConv&) { calls.push_back("close"); }});
    push("x");
    conv.dispatchSingle("x");
    conv.dispatchOpen("x");
    conv.dispatchClose("x");
    // Names are matched by case, so this reaches no handler and adds no entry to calls.
    conv.dispatchSingle("X");
    EXPECT_EQ(calls, (std::vector<std::string>{"single x", "open", "close"}));
}

// What pending text becomes before a handler runs, as the element's row says.
TEST_F(ConvFixture, DispatchTreatsPendingTextAsTheRowSays) {
    // The handler writes "[h]" straight to the output while the text waits, so the place of "text"
    // in the result shows what happened to it before the handler ran.
    struct Case {
        PendingText pending;
        const char* expected;
    } cases[] = {
        {PendingText::Flush, "text[h]"},
        {PendingText::FlushLine, "text\n[h]"},
        {PendingText::Keep, "[h]text"},
        {PendingText::Drop, "[h]"},
    };
    for (const auto& c : cases) {
        std::ostringstream written;
        CConv fresh(written);
        // A single element's handler takes its own frame off; dispatch does that only for tags
        // with no row.
        fresh.registerElement({.name = "x", .form = TagForm::Single, .open = [](CConv& h) {
                                   h.write("[h]");
                                   h.popFrame();
                               }, .openText = c.pending});
        fresh._filter_text("text");
        fresh.pushFrame("x");
        fresh.dispatchSingle("x");
        // Tells Keep from Drop: kept text comes out here, after "[h]", while dropped text never
        // does.
        fresh.flushText();
        EXPECT_EQ(written.str(), c.expected);
    }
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
    // In preformatted text a tab becomes eight fixed spaces, whatever the column, a carriage
    // return vanishes and a newline becomes \par. Outside it, a lone carriage return becomes a
    // forced line break. While a list awaits its first item, a space stays a plain space instead
    // of an escaped one.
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
         "$\\{$$\\}$$\\backslash${\\$}{\\&}\\hlxbr {\\%}{\\#}{\\_}\\hlxbr \\^{ }$\\sim$"},
        {"a/b. c/", false, false, "a/\\hlxbr b.\\ c/"},
        {"\xe4\xa0", false, false, "{\\\"a}~"},
        {"", false, false, ""},
    };
    for (const auto& c : cases) {
        // All rows share one converter, so pending text and both switches are set afresh each
        // time.
        conv.writer().discardPendingText();
        conv.setPreformatted(c.preformatted);
        if (c.awaitingItem) conv.lists().expectItem();
        else conv.lists().itemStarted();
        conv._filter_text(c.input);
        EXPECT_EQ(conv.writer().pendingText(), c.expected) << c.input;
    }
}

TEST_F(ConvFixture, ZeroByteEndsTheText) {
    // The length covers three bytes, yet the zero byte ends the text before it is used up.
    conv._filter_text("a\0b", 3);
    EXPECT_EQ(conv.writer().pendingText(), "a");
    conv.writer().discardPendingText();
    const std::string letters(40, 'q');
    // Here the zero follows 40 letters, a run long enough for block copying, which must stop there
    // too. The length is 40 + 1 + 40.
    conv._filter_text((letters + '\0' + letters).c_str(), 81);
    EXPECT_EQ(conv.writer().pendingText(), letters);
}

// Runs of letters and digits are copied in blocks: texts of every length
// around the block and chunk sizes escape as byte by byte.
TEST_F(ConvFixture, LongTextsEscapeAsByteByByte) {
    const std::string pieces[] = {"Lorem", "ipsum", "0123456789", "Z", "a#b", "{x}", "\xe4", "~", "zZ09aA"};
    std::string text, expected;
    for (size_t i = 0; text.size() < 2500; ++i) {
        // Seven and the nine pieces share no factor, so each piece comes up in turn: 0, 7, 5, 3,
        // 1, 8, 6, 4, 2. Every third piece has no space after it and joins the next into a longer
        // run.
        const std::string& piece = pieces[(i * 7) % std::size(pieces)];
        text += piece + (i % 3 ? " " : "");
        // The cast keeps bytes above 127, such as \xe4, from becoming negative indexes into the
        // table.
        for (char c : piece + (i % 3 ? " " : "")) expected += LatexCharTable[static_cast<unsigned char>(c)];
        conv.writer().discardPendingText();
        // The whole text is escaped again after each piece, so many lengths are tried, not just
        // the last.
        conv._filter_text(text.data(), text.size());
        ASSERT_EQ(conv.writer().pendingText(), expected) << text.size();
    }
}

TEST(TextEmissionDeathTest, NullTextIsAProgrammingError) {
    std::ostringstream out;
    Converter converter(out);
    CConv& conv = converter.conv();
    // The expected message names the function, so renaming _filter_text means changing it here as
    // well.
    EXPECT_DEATH(conv._filter_text(nullptr), "c, function _filter_text");
}

// ***  End of a page body  ***

TEST_F(ConvFixture, EndBodyReportsFramesLeftOpenAndResets) {
    conv.emitSize();  // the size is written: ending the body writes it no more
    // Empties the stream, so that the check below sees only what ending the body writes.
    out.str("");
    push("body");
    push("x");
    push("y");
    conv._filter_text("t");
    conv.setPreformatted(true);
    // Two levels, so that a reset which left just one list would not pass for a full one.
    conv.lists().enterOrderedList();
    conv.lists().enterOrderedList();
    testing::internal::CaptureStderr();
    converter.endBody();
    // The open tags are listed from the top down. The body and base frames are not reported, since
    // they are expected to be there.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Attribute stack not empty\n**************************\ny\nx\n"
              "**************************\n");
    EXPECT_EQ(out.str(), "t");
    // The stack ends with a base frame, not empty, ready for another page body.
    EXPECT_EQ(conv.openTags(), std::vector<std::string>{""});
    EXPECT_FALSE(conv.isPreformatted());
    EXPECT_EQ(conv.lists().orderedDepth(), 0u);
}

TEST_F(ConvFixture, EndBodyIsQuietWhenOnlyBodyAndBaseAreLeft) {
    push("body");
    // An open "p" is tolerated just like the body frame, unlike "x" and "y" in the test above.
    push("p");
    testing::internal::CaptureStderr();
    converter.endBody();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
