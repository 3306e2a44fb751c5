#pragma once
// A named value that remembers how it was written: a plain number, a
// percentage, a signed offset, a real number the converter set itself, or text.

#include <cstdint>
#include <string>

enum AttributeType : int {
    INT_TYPE = 1,
    PERCENT_TYPE = 2,
    STRING_TYPE = 3,
    OFFSET_TYPE = 4,
    DOUBLE_TYPE = 5,
};

class Attribute {
public:
    Attribute() = default;
    // Integer kinds: INT_TYPE, PERCENT_TYPE, OFFSET_TYPE.
    Attribute(std::string name, AttributeType at, int32_t value, std::string text);
    // DOUBLE_TYPE only.
    Attribute(std::string name, AttributeType at, std::string text, double value);
    // STRING_TYPE only.
    Attribute(std::string name, AttributeType at, std::string text);

    const std::string& name() const { return mName; }
    AttributeType type() const { return mType; }
    int32_t intValue() const { return mIntValue; }
    double doubleValue() const { return mDoubleValue; }
    const std::string& text() const { return mText; }

private:
    std::string mName;
    AttributeType mType = STRING_TYPE;
    int32_t mIntValue = 0;  // 0 for text and real values
    double mDoubleValue = 0;
    std::string mText;
};
