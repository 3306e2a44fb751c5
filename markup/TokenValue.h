#pragma once
// The value the scanner attaches to a token; owned by the parser once returned.
// A page makes one for nearly every word and space, so released values are
// kept for reuse instead of going back to the heap.

#include <cstddef>
#include <cstdint>
#include <string>

struct TokenValue {
    std::string text;
    std::string name;
    int32_t number = 0;

    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
};
