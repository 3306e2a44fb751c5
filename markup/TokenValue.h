#pragma once
// The value the scanner attaches to a token; owned by the parser once returned.

#include <cstdint>
#include <string>

struct TokenValue {
    std::string text;
    std::string name;
    int32_t number = 0;
};
