#pragma once
// The state of the open lists: whether a list awaits its first item, the
// nesting depth of ordered lists (which selects LaTeX's counter), and one
// entry per open definition list: "dl" until its first item, then "dt" or
// "dd" after each term or description.

#include "latex/LatexWriter.h"

#include <string>
#include <vector>

class ListState {
public:
    // From a list's opening to its first item, text before the item needs
    // an empty item of its own.
    bool awaitingItem() const { return mAwaitingItem; }
    void expectItem() { mAwaitingItem = true; }
    void itemStarted() { mAwaitingItem = false; }

    unsigned orderedDepth() const { return mOrderedDepth; }
    void enterOrderedList() { ++mOrderedDepth; }
    void leaveOrderedList() {
        if (mOrderedDepth > 0) --mOrderedDepth;
    }

    bool inDefinitionList() const { return !mDefinitions.empty(); }
    // The state of the innermost definition list; only while one is open.
    const std::string& definitionState() const { return mDefinitions.back(); }
    void setDefinitionState(std::string state) { mDefinitions.back() = std::move(state); }
    void enterDefinitionList() { mDefinitions.push_back("dl"); }
    void leaveDefinitionList() { mDefinitions.pop_back(); }

    // Text that arrives before a list's first item: LaTeX takes it only
    // after an empty item label.
    void startStrayItem(LatexWriter& out) {
        if (!mAwaitingItem) return;
        mAwaitingItem = false;
        out.write("\\item[]");
    }

    // A new page body starts with no list open.
    void resetDepth() { mOrderedDepth = 0; }

private:
    bool mAwaitingItem = false;
    unsigned mOrderedDepth = 0;
    std::vector<std::string> mDefinitions;
};
