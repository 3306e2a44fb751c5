#pragma once
// String helpers shared by several parts of the converter.

#include <string>
#include <string_view>

// Equality of two short texts (names, keywords): a plain loop settles most
// comparisons at the first byte, without a call into the library.
inline bool sameShortText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The text without leading and trailing white space (space, tab, carriage
// return, line feed, vertical tab, form feed); inner white space stays.
std::string trimBlanks(std::string_view text);

// The text without leading and trailing characters of the set.
std::string trimCharacters(std::string_view text, std::string_view set);

// The text with A-Z turned into a-z, byte by byte.
std::string lowerCase(std::string_view text);

// Whether the text is the lower-case word with any of its letters in upper
// case ("Left" for "left").
bool sameLetters(std::string_view text, std::string_view lowerWord);
