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

bool InlineGroups::isBarrier(const std::string& tag) const {
    auto found = mReopeners.find(tag);
    return found && !found->second;
}

bool InlineGroups::isReopenable(const std::string& tag) const {
    auto found = mReopeners.find(tag);
    return found && found->second;
}

void InlineGroups::suspend(CConv& conv, bool belowTop) {
    auto& stack = conv.frameStack();
    auto frame = stack.rbegin();
    if (belowTop && frame != stack.rend()) ++frame;
    for (; frame != stack.rend() && !isBarrier(frame->tag); ++frame) {
        if (!isReopenable(frame->tag) || !frame->attributes.erase(kOpenKey)) continue;
        conv.closeGroupOf(frame->tag);
        frame->attributes[kClosedKey] = Attribute(kClosedKey, INT_TYPE, 1, "1");
        mSomeClosed = true;
    }
}

void InlineGroups::open(CConv& conv, std::string_view opening) {
    resume(conv);
    conv.write(opening);
    auto& stack = conv.frameStack();
    if (!stack.empty()) stack.back().attributes[kOpenKey] = Attribute(kOpenKey, INT_TYPE, 1, "1");
}

void InlineGroups::resume(CConv& conv) {
    if (!mSomeClosed || conv.isPreformatted()) return;
    auto& stack = conv.frameStack();
    size_t bottom = stack.size();
    while (bottom > 0 && !isBarrier(stack[bottom - 1].tag)) --bottom;
    auto barrier = stack.begin() + static_cast<std::ptrdiff_t>(bottom);
    mSomeClosed = std::any_of(stack.begin(), barrier, isClosed);
    for (auto frame = barrier; frame != stack.end(); ++frame) {
        if (!isReopenable(frame->tag) || !isClosed(*frame)) continue;
        frame->attributes.erase(kClosedKey);
        mReopeners.find(frame->tag)->second(conv);
        frame->attributes[kOpenKey] = Attribute(kOpenKey, INT_TYPE, 1, "1");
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
