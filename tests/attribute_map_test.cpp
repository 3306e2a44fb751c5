// The attributes of a frame: lookups, replacement, erasing and renaming,
// below and above the size where the hash index takes over.

#include "model/AttributeMap.h"
#include "model/ElementStack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts attribute maps of several sizes through lookup, replacement, erasing, renaming and copying,
// and then checks values found on an element stack while the maps of its frames change. The size
// tests start from the same kind of numbered map, where name and value both come from one index,
// so a loop can work out what a name must hold. An attribute carries its own name beside the key
// it is stored under, which is why callers give the name twice.
Attribute text(const std::string& name, const std::string& value) {
    return Attribute(name, STRING_TYPE, value);
}

// A map of the given number of attributes "a0" .. "aN-1" holding "0" .. "N-1".
AttributeMap numbered(int count) {
    AttributeMap map;
    for (int i = 0; i < count; ++i) map["a" + std::to_string(i)] = text("a" + std::to_string(i), std::to_string(i));
    return map;
}

// The parameter is the number of attributes. It must be at least 3, because the renaming test
// expects "a2" to exist and to hold "2".
class AttributeMapSizes : public ::testing::TestWithParam<int> {};

TEST_P(AttributeMapSizes, EveryNameIsFoundWithItsValue) {
    const AttributeMap map = numbered(GetParam());
    ASSERT_EQ(map.size(), static_cast<size_t>(GetParam()));
    for (int i = 0; i < GetParam(); ++i) EXPECT_EQ(map.at("a" + std::to_string(i)).text(), std::to_string(i));
    EXPECT_EQ(map.count("b"), 0u);
    // "a" is the beginning of the stored names but not a name itself, so a lookup must compare
    // whole names.
    EXPECT_EQ(map.find("a"), map.end());
    EXPECT_THROW(map.at("b"), std::out_of_range);
}

TEST_P(AttributeMapSizes, ARepeatedNameReplacesTheValue) {
    AttributeMap map = numbered(GetParam());
    map["a0"] = text("a0", "again");
    EXPECT_EQ(map.size(), static_cast<size_t>(GetParam()));
    EXPECT_EQ(map.at("a0").text(), "again");
}

TEST_P(AttributeMapSizes, ErasingKeepsTheOthersFindable) {
    AttributeMap map = numbered(GetParam());
    EXPECT_EQ(map.erase("a0"), 1u);
    EXPECT_EQ(map.erase("a0"), 0u);
    EXPECT_EQ(map.count("a0"), 0u);
    for (int i = 1; i < GetParam(); ++i) EXPECT_EQ(map.at("a" + std::to_string(i)).text(), std::to_string(i));
}

TEST_P(AttributeMapSizes, RenamingReplacesTheTargetName) {
    AttributeMap map = numbered(GetParam());
    // The target exists already, so two entries become one: of a0, a1, a2 there remain a1 holding
    // "0" and a2 holding "2".
    EXPECT_TRUE(map.rename("a0", "a1"));
    EXPECT_EQ(map.count("a0"), 0u);
    EXPECT_EQ(map.at("a1").text(), "0");
    EXPECT_EQ(map.size(), static_cast<size_t>(GetParam() - 1));
    EXPECT_FALSE(map.rename("missing", "a2"));
    EXPECT_EQ(map.at("a2").text(), "2");
}

TEST_P(AttributeMapSizes, ACopyIsFoundAndChangedOnItsOwn) {
    AttributeMap original = numbered(GetParam());
    AttributeMap copy = original;
    copy["a1"] = text("a1", "changed");
    // With 16 attributes this makes the copy 17 while the original stays at 16, so the two can end
    // up on different sides of the size change.
    copy["new"] = text("new", "n");
    EXPECT_EQ(original.at("a1").text(), "1");
    EXPECT_EQ(original.count("new"), 0u);
    EXPECT_EQ(copy.at("a1").text(), "changed");
    EXPECT_EQ(copy.at(("a" + std::to_string(GetParam() - 1))).text(), std::to_string(GetParam() - 1));
}

// Small maps are searched, large ones indexed: both sides of the change.
INSTANTIATE_TEST_SUITE_P(SmallAndIndexed, AttributeMapSizes, ::testing::Values(3, 16, 17, 40));

// Values the stack finds stay right when setting an attribute moves the
// frame's attributes, and when erasing one moves the others.
TEST(ElementStackHolders, NearestValuesFollowTheirFrameAsItsAttributesMove) {
    ElementStack stack;
    stack.push("div");
    stack.set(propertyKey(Property::FontColor), text(propertyKey(Property::FontColor), "red"));
    // The colour was set first, so it is already in the frame when these forty additions make the
    // map grow around it.
    for (int i = 0; i < 40; ++i) stack.set("x" + std::to_string(i), text("x" + std::to_string(i), "v"));
    ASSERT_NE(stack.nearest(Property::FontColor), nullptr);
    EXPECT_EQ(stack.nearest(Property::FontColor)->text(), "red");
    stack.push("span");
    stack.set(propertyKey(Property::BgColor), text(propertyKey(Property::BgColor), "blue"));
    // Index 0 is the "div" frame, now below the top: "x0", set while "div" was alone, is removed
    // through the same index. The changes thus hit a frame whose colour must still be found from
    // above.
    stack.mark(0, text("@@@mark", "1"));
    for (int i = 0; i < 20; ++i) stack.mark(0, text("m" + std::to_string(i), "1"));
    EXPECT_TRUE(stack.unmark(0, "x0"));
    EXPECT_EQ(stack.nearest(Property::FontColor)->text(), "red");
    EXPECT_EQ(stack.nearest(Property::BgColor)->text(), "blue");
    stack.pop();
    EXPECT_EQ(stack.nearest(Property::BgColor), nullptr);
    EXPECT_EQ(stack.nearest(Property::FontColor)->text(), "red");
}

}  // namespace
