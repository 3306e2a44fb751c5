#pragma once
// What the box of a selection list shows: as a browser's closed list, the
// text of the first option marked selected, else of the first option. The
// texts arrive as LaTeX already escaped; the box is written when the list
// ends, since a later option may be the selected one.

#include <string>
#include <string_view>

class SelectionBox {
public:
    // A list starts: nothing chosen yet.
    void start();
    // The text written since the last boundary belongs to the option open
    // now, if any; an option that starts next ends it.
    void takeText(std::string_view latex);
    void startOption(bool selected);
    void endOption() { mInOption = false; }
    // The chosen option's text, spaces at its ends dropped.
    const std::string& chosen() const { return mChosen; }

private:
    std::string mChosen;
    bool mChosenSelected = false;
    bool mHasChosen = false;
    bool mInOption = false;
    bool mOptionSelected = false;
};
