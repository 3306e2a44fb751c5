/*
 * Trims and case-folds text byte by byte; only A-Z change, so the result does not depend on the
 * locale and bytes above 127 stay as they are.
 */
#include "support/strings.h"

std::string trimBlanks(std::string_view text) {
    return trimCharacters(text, " \t\r\n\v\f");
}

std::string trimCharacters(std::string_view text, std::string_view set) {
    size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(set) - first + 1));
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Only the text is folded, so an upper-case letter in lowerWord can never match.
bool sameLetters(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}
