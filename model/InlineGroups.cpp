#include "model/InlineGroups.h"

#include "model/CConv.h"

#include <algorithm>

namespace {

// The marks of a frame whose group is open, and of one whose group is
// closed; the end of a page body leaves closed frames alone too.
const std::string kOpenKey = "@@@group_open";
const std::string kClosedKey = "@@@group_closed";

// A link reopens with the markup it first wrote, kept under this key.
const std::string kLinkTag = "a";
const std::string kOpeningKey = "#opening";

// The values last written when a group or link opened, under keys no
// attribute can have.
const char* const kSavedKeys[] = {"#series", "#shape", "#family", "#color", "#size"};

}  // namespace

void InlineGroups::saveFormatting(CConv& conv, size_t index) {
    const FormattingState& format = conv.format();
    const FormattingState::Written written = format.written();
    Attribute saved[] = {Attribute(kSavedKeys[0], STRING_TYPE, format.text(written.series)),
                         Attribute(kSavedKeys[1], STRING_TYPE, format.text(written.shape)),
                         Attribute(kSavedKeys[2], STRING_TYPE, format.text(written.family)),
                         Attribute(kSavedKeys[3], STRING_TYPE, format.text(written.color)),
                         Attribute(kSavedKeys[4], DOUBLE_TYPE, "", written.size)};
    conv.elementStack().mark(index, saved);
}

bool InlineGroups::restoreFormatting(CConv& conv, const AttributeMap& saved) {
    if (!saved.count(kSavedKeys[4])) return false;
    FormattingState& format = conv.format();
    return format.restore(format.written(saved.at(kSavedKeys[0]).text(), saved.at(kSavedKeys[1]).text(),
                                         saved.at(kSavedKeys[2]).text(), saved.at(kSavedKeys[3]).text(),
                                         saved.at(kSavedKeys[4]).doubleValue()));
}

void InlineGroups::reemitFormatting(CConv& conv) {
    conv.emitSeries();
    conv.emitShape();
    conv.emitFamily();
    conv.emitSize();
    conv.emitColor();
}

bool InlineGroups::isClosed(const TagFrame& frame) {
    return frame.attributes.count(kClosedKey) != 0;
}

void InlineGroups::markClosed(ElementStack& stack, size_t index) {
    stack.mark(index, Attribute(kClosedKey, INT_TYPE, 1, "1"));
}

// The stack counts the open elements of reopenable groups as they come and
// go, so that a walk is only needed when some of them are open.
void InlineGroups::noteGroup(ElementStack& stack, std::string_view tag, Handler reopen) {
    if (tag == kLinkTag) stack.watch(tag, kLinkGroups);
    else if (reopen) stack.watch(tag, kOtherGroups);
    mReopeners[tag] = std::move(reopen);
}

bool InlineGroups::isBarrier(const std::string& tag) const {
    auto found = mReopeners.find(tag);
    return found && !found->second && tag != kLinkTag;
}

bool InlineGroups::isReopenable(const std::string& tag) const {
    auto found = mReopeners.find(tag);
    return found && (found->second || tag == kLinkTag);
}

// Closes the open groups of the frames below the index top, down to the
// innermost barrier: the groups inside the links first, then the links.
void InlineGroups::close(CConv& conv, size_t top, Which which) {
    if (which == Which::All) {
        close(conv, top, Which::Others);
        return close(conv, top, Which::Links);
    }
    const bool links = which == Which::Links;
    int remaining = conv.elementStack().watchedOpenBound(links ? kLinkGroups : kOtherGroups);
    const auto& stack = conv.frames();
    bool undone = false;
    for (size_t i = top; i-- > 0 && remaining > 0 && !isBarrier(stack[i].tag);) {
        if (!isReopenable(stack[i].tag) || (stack[i].tag == kLinkTag) != links) continue;
        --remaining;
        if (!conv.elementStack().unmark(i, kOpenKey)) continue;
        conv.closeGroupOf(stack[i].tag);
        undone = restoreFormatting(conv, stack[i].attributes) || undone;
        markClosed(conv.elementStack(), i);
        mSomeClosed = true;
    }
    if (undone) reemitFormatting(conv);
}

void InlineGroups::suspend(CConv& conv, bool belowTop) {
    size_t top = conv.frames().size();
    if (belowTop && top > 0) --top;
    close(conv, top, Which::All);
}

void InlineGroups::suspendInsideLinks(CConv& conv) {
    close(conv, conv.frames().size(), Which::Others);
}

void InlineGroups::open(CConv& conv, std::string_view opening) {
    resume(conv);
    if (conv.frames().empty()) return conv.write(opening);
    // Before a list's first item an empty group would already be content:
    // the group opens with the content that comes, after an empty item.
    if (conv.lists().awaitingItem()) {
        markClosed(conv.elementStack(), conv.frames().size() - 1);
        mSomeClosed = true;
        return;
    }
    saveFormatting(conv, conv.frames().size() - 1);
    conv.write(opening);
    conv.elementStack().mark(conv.frames().size() - 1, Attribute(kOpenKey, INT_TYPE, 1, "1"));
}

void InlineGroups::openLink(CConv& conv, const std::string& opening) {
    const size_t top = conv.frames().size() - 1;
    close(conv, top, Which::Others);
    if (mSomeClosed && !conv.isPreformatted()) reopen(conv, Which::Links);
    saveFormatting(conv, top);
    conv.write(opening);
    Attribute marks[] = {Attribute(kOpeningKey, STRING_TYPE, opening), Attribute(kOpenKey, INT_TYPE, 1, "1")};
    conv.elementStack().mark(top, marks);
}

void InlineGroups::resume(CConv& conv) {
    if (!mSomeClosed || conv.isPreformatted()) return;
    reopen(conv, Which::Links);
    reopen(conv, Which::Others);
}

void InlineGroups::reopen(CConv& conv, Which which) {
    const auto& stack = conv.frames();
    size_t bottom = stack.size();
    while (bottom > 0 && !isBarrier(stack[bottom - 1].tag)) --bottom;
    mSomeClosed = std::any_of(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(bottom), isClosed);
    for (size_t i = bottom; i < stack.size(); ++i) {
        if (!isReopenable(stack[i].tag) || !isClosed(stack[i])) continue;
        const bool link = stack[i].tag == kLinkTag;
        if (link != (which == Which::Links)) {
            mSomeClosed = true;
            continue;
        }
        conv.elementStack().unmark(i, kClosedKey);
        saveFormatting(conv, i);
        if (link)
            conv.write(stack[i].attributes.at(kOpeningKey).text());
        else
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
