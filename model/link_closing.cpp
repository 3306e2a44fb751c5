// Closing links: the brace that closes \href must close inside the list,
// quotation or columns its link opened in, or outside of all of them.

#include "model/CConv.h"
#include "model/InlineGroups.h"

#include <algorithm>
#include <iterator>

const std::string kLinkEndedKey = "#ended";

// The elements whose LaTeX environment a link's group must not cross.
bool isEnvironment(const TagFrame& frame) {
    return frame.has(kEnvironment);
}

bool confinesLinks(const TagFrame& frame) {
    return frame.has(kEnvironment | kConfinesLinks);
}

bool closeLinksInEnvironment(CConv& conv, int count, bool belowTop) {
    const auto& stack = conv.frames();
    int links = 0;
    // The walk ends at the environment, or once it has met as many links as
    // it may close or as may be open.
    const int open = std::min(count, conv.elementStack().openWith(kLink));
    for (auto frame = stack.rbegin() + (belowTop && !stack.empty() ? 1 : 0); frame != stack.rend() && links < open; ++frame) {
        if (confinesLinks(*frame)) break;
        if (frame->has(kLink)) ++links;
    }
    if (links > 0) conv.close_links("", links);
    return links > 0;
}

void closeEndedLinks(CConv& conv, bool belowTop) {
    while (conv.elementStack().openWith(kLink) > 0) {
        const auto& stack = conv.frames();
        auto frame = std::find_if(stack.rbegin() + (belowTop && !stack.empty() ? 1 : 0), stack.rend(),
                                  [](const TagFrame& f) { return f.has(kLink) || confinesLinks(f); });
        if (frame == stack.rend() || !frame->has(kLink) || !frame->attributes.count(kLinkEndedKey)) return;
        conv.close_links("", 1);
    }
}

// Closes up to count open links, nearest first, not looking past a frame
// named as the barrier.
void CConv::close_links(const std::string& barrier, int count) {
    flushText();
    if (mElements.openWith(kLink) == 0) return;
    bool undone = false;
    for (int done = 0; done < count; ++done) {
        const auto& frames = mElements.frames();
        size_t link = frames.size();
        while (link-- > 0 && !frames[link].has(kLink) && (barrier.empty() || frames[link].tag != barrier)) {}
        if (link >= frames.size() || !frames[link].has(kLink)) break;
        // A link that block markup closed has nothing left to close.
        const bool groupClosed = InlineGroups::isClosed(frames[link]);
        const AttributeMap attributes = mElements.eraseTakingAttributes(link);
        if (attributes.count("href") == 0 || !mSettings.hyperlinks || groupClosed) continue;
        mInlineGroups.suspendInsideLinks(*this);
        write('}');
        undone = InlineGroups::restoreFormatting(*this, attributes) || undone;
    }
    if (undone) InlineGroups::reemitFormatting(*this);
}
