#pragma once
// Inline elements that wrap their content in a TeX group (\uline{...},
// \sout{...}, \hbox{...}, sub- and superscripts) cannot hold paragraphs,
// alignment declarations, list environments or items. When such markup is
// about to be written inside them, their groups close first and the
// elements stay open: their groups open again before the next text set in
// them, and the element's end then closes the group it reopened (or nothing,
// when its group is still closed).
//
// Elements whose group cannot be reopened (lists, quotations, columns,
// tables, links, form controls) are barriers: groups outside them stay as
// they are, closed or open, until the barrier's end.

#include "converter/ElementRow.h"
#include "converter/ElementStack.h"
#include "converter/TagFrame.h"
#include "converter/TagTable.h"

#include <string>
#include <string_view>
#include <vector>

class CConv;

class InlineGroups {
public:
    // Registers an element that opens a TeX group; reopen is empty for a
    // group that cannot be reopened.
    void noteGroup(std::string_view tag, Handler reopen) {
        if (reopen) mReopenableSlots.push_back(ElementStack::slotOf(tag));
        mReopeners[tag] = std::move(reopen);
    }
    // Opens the group of the element on top of the stack, after the groups
    // around it that are closed.
    void open(CConv& conv, std::string_view opening);

    // Closes the open reopenable groups above the innermost barrier before
    // block markup is written. belowTop: the top frame is the element whose
    // own block markup follows, and is no barrier for what is around it.
    void suspend(CConv& conv, bool belowTop = false);
    // Opens the closed groups above the innermost barrier again, outermost
    // first, before text is set in them (not in preformatted text, whose
    // lines are paragraphs).
    void resume(CConv& conv);

    // Whether the group of the frame that removing the tag would remove is
    // closed, so that its end writes nothing.
    bool nearestIsClosed(const std::vector<TagFrame>& stack, const std::string& tag,
                         const std::string& stopper) const;
    static bool isClosed(const TagFrame& frame);

private:
    bool isBarrier(const std::string& tag) const;
    int openBound(CConv& conv) const;
    bool isReopenable(const std::string& tag) const;

    TagTable<Handler> mReopeners;
    // The tag slots of the reopenable elements.
    std::vector<uint16_t> mReopenableSlots;
    // Some group may be closed: resume has work to look for.
    bool mSomeClosed = false;
};
