#pragma once
// Inline elements that wrap their content in a TeX group (\uline{...},
// \sout{...}, \hbox{...}, sub- and superscripts, links) cannot hold
// paragraphs, alignment declarations, list environments or items. When such
// markup is about to be written inside them, their groups close first and
// the elements stay open: their groups open again before the next text set
// in them, and the element's end then closes the group it reopened (or
// nothing, when its group is still closed).
//
// Elements whose group cannot be reopened (lists, quotations, columns,
// tables, form controls) are barriers: groups outside them stay as they
// are, closed or open, until the barrier's end.
//
// Links go outside the other groups: \uline and \sout cannot hold an
// \href. The groups open when a link starts close before it, groups open
// again inside the links around them, and close before a link ends. A link
// opens again with the markup it first wrote, kept on its frame.
//
// The brace that closes a group undoes the declarations written inside it:
// the values last written when a group opened are kept on its frame, and
// the current fonts and colour are written again once it has closed.

#include "model/ElementRow.h"
#include "model/ElementStack.h"
#include "model/TagFrame.h"
#include "model/TagTable.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class CConv;

class InlineGroups {
public:
    // Registers an element that opens a TeX group; reopen is empty for a
    // group that cannot be reopened (except a link's, which reopens with
    // the markup kept on its frame).
    void noteGroup(ElementStack& stack, std::string_view tag, Handler reopen);
    // Opens the group of the element on top of the stack, after the groups
    // around it that are closed.
    void open(CConv& conv, std::string_view opening);
    // Opens the link on top of the stack: the other groups close first.
    void openLink(CConv& conv, const std::string& opening);

    // Closes the open reopenable groups above the innermost barrier before
    // block markup is written. belowTop: the top frame is the element whose
    // own block markup follows, and is no barrier for what is around it.
    void suspend(CConv& conv, bool belowTop = false);
    // Closes the groups inside the links, before a link starts or ends.
    void suspendInsideLinks(CConv& conv);
    // Opens the closed groups above the innermost barrier again, links
    // first, outermost first, before text is set in them (not in
    // preformatted text, whose lines are paragraphs).
    void resume(CConv& conv);

    // Whether the group of the frame that removing the tag would remove is
    // closed, so that its end writes nothing.
    bool nearestIsClosed(const std::vector<TagFrame>& stack, const std::string& tag,
                         const std::string& stopper) const;
    static bool isClosed(const TagFrame& frame);
    static void markClosed(ElementStack& stack, size_t index);

    // Keeps the values last written on the frame at the index.
    static void saveFormatting(CConv& conv, size_t index);
    // Takes back the values kept on a frame whose group has closed; true
    // when something written inside the group has been undone.
    static bool restoreFormatting(CConv& conv, const AttributeMap& saved);
    // Writes the current fonts and colour after a group undid them.
    static void reemitFormatting(CConv& conv);

private:
    enum class Which { Links, Others, All };
    // The stack's counts of open links and of the other reopenable groups.
    static constexpr int kLinkGroups = 0;
    static constexpr int kOtherGroups = 1;
    void close(CConv& conv, size_t top, Which which);
    void reopen(CConv& conv, Which which);
    bool isBarrier(const std::string& tag) const;
    bool isReopenable(const std::string& tag) const;

    TagTable<Handler> mReopeners;
    // Some group may be closed: resume has work to look for.
    bool mSomeClosed = false;
};

// ***  Closing links  ***
// Links end where the environment they were opened in ends: the brace that
// closes \href must close inside the list, quotation or columns its link
// opened in, or outside of all of them.

// The mark of a link whose end tag came inside a block it cannot close in.
extern const std::string kLinkEndedKey;

// Whether the frame's element began a list, description, quotation or
// column block: a LaTeX environment that groups must not cross.
bool isEnvironment(const TagFrame& frame);
// Whether links opened outside the element cannot close inside it: an
// environment, or a button or text area, whose brace is open.
bool confinesLinks(const TagFrame& frame);

// Closes up to count open links opened inside the innermost open list,
// description, quotation or column block (anywhere when none is open). A
// link opened outside it stays open until that has ended. belowTop: the top
// frame is an element that starts such a block, and is not yet one.
// True when there was a link to close.
bool closeLinksInEnvironment(CConv& conv, int count, bool belowTop = false);
// Closes the links whose end tag came inside the block that has just ended.
void closeEndedLinks(CConv& conv, bool belowTop = false);
