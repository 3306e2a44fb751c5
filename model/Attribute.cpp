/*
 * Builds attributes for the three kinds of value, each constructor checking that the type fits the
 * value it stores.
 */
#include "model/Attribute.h"

#include "support/check.h"

#include <utility>

Attribute::Attribute(std::string name, AttributeType at, int32_t value, std::string text)
    : mName(std::move(name)), mType(at), mIntValue(value), mText(std::move(text)) {
    HLX_CHECK(at == INT_TYPE || at == PERCENT_TYPE || at == OFFSET_TYPE, "Attribute");
}

// The text comes before the number here and after it in the integer constructor, which tells the
// two apart in a call.
Attribute::Attribute(std::string name, AttributeType at, std::string text, double value)
    : mName(std::move(name)), mType(at), mDoubleValue(value), mText(std::move(text)) {
    HLX_CHECK(at == DOUBLE_TYPE, "Attribute");
}

Attribute::Attribute(std::string name, AttributeType at, std::string text)
    : mName(std::move(name)), mType(at), mText(std::move(text)) {
    HLX_CHECK(at == STRING_TYPE, "Attribute");
}
