/*
 * Picks the one option text that stands for a whole selection list. Callers hand over pending text
 * with takeText before startOption, which overwrites the flag that text is judged by.
 */
#include "elements/SelectionBox.h"

namespace {

// Drops the spaces (blanks, control spaces, ties) at both ends of LaTeX text.
std::string trimLatexSpaces(std::string_view latex) {
    for (;;) {
        if (latex.starts_with("\\ ")) latex.remove_prefix(2);
        else if (!latex.empty() && (latex.front() == ' ' || latex.front() == '~' || latex.front() == '\n')) latex.remove_prefix(1);
        else break;
    }
    for (;;) {
        // The control space is tested before the plain blank, which would otherwise go alone and
        // leave a stray backslash.
        if (latex.ends_with("\\ ")) latex.remove_suffix(2);
        else if (!latex.empty() && (latex.back() == ' ' || latex.back() == '~' || latex.back() == '\n')) latex.remove_suffix(1);
        else break;
    }
    return std::string(latex);
}

// A box holds one line: line ends of preformatted text become spaces.
std::string oneLine(std::string_view latex) {
    std::string line;
    for (size_t at = 0; at < latex.size();) {
        if (latex.substr(at).starts_with("\\par\n")) {
            line += "\\ ";
            at += 5;
        } else if (latex.substr(at).starts_with("~\\newline ")) {
            line += "\\ ";
            at += 10;
        } else {
            line += latex[at++];
        }
    }
    return line;
}

}  // namespace

void SelectionBox::start() {
    *this = SelectionBox();
}

void SelectionBox::takeText(std::string_view latex) {
    if (!mInOption) return;
    // The first option is a fallback that only a selected one replaces; later selected options
    // change nothing.
    const bool better = !mHasChosen || (mOptionSelected && !mChosenSelected);
    if (better) {
        mChosen = trimLatexSpaces(oneLine(latex));
        mChosenSelected = mOptionSelected;
        mHasChosen = true;
    }
    mInOption = false;
}

void SelectionBox::startOption(bool selected) {
    mInOption = true;
    mOptionSelected = selected;
}
