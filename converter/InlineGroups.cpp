/*
 * Lets block markup be written inside inline elements by closing their groups on demand and
 * opening them again before text. The state lives on the stack frames as two marks that replace
 * one another: open() sets the open mark, suspend() swaps it for the closed one and resume() swaps
 * it back. mSomeClosed spares resume() and nearestIsClosed() a walk while no group can be closed.
 */
#include "converter/InlineGroups.h"

#include "converter/CConv.h"

#include <algorithm>

namespace {

// The marks of a frame whose group is open, and of one whose group is
// closed; the end of a page body leaves closed frames alone too.
const std::string kOpenKey = "@@@group_open";
const std::string kClosedKey = "@@@group_closed";

}  // namespace

bool InlineGroups::isClosed(const TagFrame& frame) {
    return frame.attributes.count(kClosedKey) != 0;
}

// A tag that was never registered is neither barrier nor reopenable, so the walks pass over its
// frames.
bool InlineGroups::isBarrier(const std::string& tag) const {
    auto found = mReopeners.find(tag);
    return found && !found->second;
}

bool InlineGroups::isReopenable(const std::string& tag) const {
    auto found = mReopeners.find(tag);
    return found && found->second;
}

// Groups that may be open: no walk is needed when none of their elements is.
int InlineGroups::openBound(CConv& conv) const {
    return conv.elementStack().openCountBound(mReopenableSlots);
}

void InlineGroups::suspend(CConv& conv, bool belowTop) {
    int remaining = openBound(conv);
    const auto& stack = conv.frames();
    size_t i = stack.size();
    if (belowTop && i > 0) --i;
    for (; i-- > 0 && remaining > 0 && !isBarrier(stack[i].tag);) {
        if (!isReopenable(stack[i].tag)) continue;
        // Counted before the mark is looked at, since the bound covers elements whose group is
        // already closed: with a bound of 2 the walk ends after the second reopenable frame.
        --remaining;
        if (!conv.elementStack().unmark(i, kOpenKey)) continue;
        conv.closeGroupOf(stack[i].tag);
        conv.elementStack().mark(i, Attribute(kClosedKey, INT_TYPE, 1, "1"));
        mSomeClosed = true;
    }
}

void InlineGroups::open(CConv& conv, std::string_view opening) {
    // The closed groups around it open first, so that the new group nests inside them.
    resume(conv);
    conv.write(opening);
    if (!conv.frames().empty()) conv.elementStack().mark(conv.frames().size() - 1, Attribute(kOpenKey, INT_TYPE, 1, "1"));
}

void InlineGroups::resume(CConv& conv) {
    if (!mSomeClosed || conv.isPreformatted()) return;
    const auto& stack = conv.frames();
    size_t bottom = stack.size();
    while (bottom > 0 && !isBarrier(stack[bottom - 1].tag)) --bottom;
    // The loop that follows reopens what is closed from bottom upwards, so afterwards a closed
    // group can remain only below that index.
    mSomeClosed = std::any_of(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(bottom), isClosed);
    for (size_t i = bottom; i < stack.size(); ++i) {
        if (!isReopenable(stack[i].tag) || !isClosed(stack[i])) continue;
        conv.elementStack().unmark(i, kClosedKey);
        mReopeners.find(stack[i].tag)->second(conv);
        conv.elementStack().mark(i, Attribute(kOpenKey, INT_TYPE, 1, "1"));
    }
}

bool InlineGroups::nearestIsClosed(const std::vector<TagFrame>& stack, const std::string& tag,
                                   const std::string& stopper) const {
    if (!mSomeClosed || !isReopenable(tag)) return false;
    for (auto frame = stack.rbegin(); frame != stack.rend(); ++frame) {
        if (sameTagName(frame->tag, stopper) && !(tag.empty() && stopper.empty())) return false;
        if (sameTagName(frame->tag, tag)) return isClosed(*frame);
    }
    return false;
}
