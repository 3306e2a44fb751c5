// How the converter applies the style of each element as it opens: the
// cascade before the element's handler runs (attributes, breaks, whether it
// is printed at all), its fonts once the handler has opened it, and what
// it asks for once it closes. Elements not printed are not converted: only
// their frames are kept, to find where they end.

#include "converter/Converter.h"

#include <utility>

bool Converter::styleBeforeHandler() {
    static const std::string kHiddenAttribute = "hidden";
    mCascaded = nullptr;
    bool printed = !mConv.ownAttribute(kHiddenAttribute);
    if (printed && (!mStyles.rules().empty() || !mStyleAttribute.empty())) {
        if (mStyleAttribute.empty()) mStyleDeclarations.clear();
        else mStyleDeclarations = read_declarations(mStyleAttribute);
        mCascaded = &mStyles.cascade(mConv, mStyleDeclarations);
        if (mCascaded->empty()) mCascaded = nullptr;
    }
    if (mCascaded) printed = apply_style_to_attributes(mConv, *mCascaded);
    if (printed) {
        if (mCascaded) {
            breakBefore(*mCascaded);
            mParentSize = mConv.currentSize();
        }
        return true;
    }
    mHiddenRoot = mConv.frames().size() - 1;
    mConv.elementStack().markTop(kHidden);
    return false;
}

void Converter::styleAfterHandler(std::uint64_t serial) {
    const CascadedStyle* style = std::exchange(mCascaded, nullptr);
    if (!style) return;
    const auto& frames = mConv.frames();
    if (frames.empty() || frames.back().serial != serial) return;
    // Rows and tables have no place for fonts of their own: their cells
    // take them from the frames.
    if (frames.back().has(kTablePart) && frames.back().tag != "td" && frames.back().tag != "th") return;
    mConv.flushText();
    if (apply_style_fonts(mConv, *style, mParentSize)) mConv.elementStack().markTop(kStyledFont);
}

void Converter::restoreFonts() {
    mConv.emitSeries();
    mConv.emitShape();
    mConv.emitFamily();
    mConv.emitSize();
    mConv.emitColor();
}

// The breaks the element's style asks for before it; those it asks for
// after it are marked on its frame.
void Converter::breakBefore(const CascadedStyle& style) {
    ElementStack& stack = mConv.elementStack();
    if (breaks_page_before(style)) breakPage(true);
    if (breaks_page_after(style)) stack.markTop(kBreakAfter);
    const Traits kBlockTraits = kStartsLine | kNests | kTablePart | kHidden;
    if (displays_as_block(style) && !(stack.top().traits & kBlockTraits) && stack.openWith(kBoxed) == 0) {
        breakLine();
        stack.markTop(kDisplayBlock);
    }
}

Converter::OpenMarks Converter::openMarks() const {
    const ElementStack& stack = mConv.elementStack();
    return {stack.openWith(kStyledFont), stack.openWith(kBreakAfter), stack.openWith(kDisplayBlock)};
}

// What the elements that have just closed asked for after them: the fonts
// around them written again, a page or line break. besideTop: the element
// on top has just opened, after them.
void Converter::afterClosing(OpenMarks before, bool besideTop) {
    if (before.fonts == 0 && before.pages == 0 && before.lines == 0) return;
    const OpenMarks now = openMarks();
    if (now.fonts < before.fonts) restoreFonts();
    if (now.pages < before.pages) breakPage(besideTop);
    else if (now.lines < before.lines) breakLine();
}

void Converter::breakLine() {
    mConv.flushText();
    mConv.inlineGroups().suspend(mConv);
    mConv.write("\\par ");
}

// A page break, where one can stand: not in a table, a box or a macro
// argument. besideTop: the element on top is the one the break comes
// before, and does not hold it.
void Converter::breakPage(bool besideTop) {
    const ElementStack& stack = mConv.elementStack();
    const Traits own = besideTop ? stack.top().traits : 0;
    const auto inside = [&](Traits trait) { return stack.openWith(trait) - ((own & trait) ? 1 : 0) > 0; };
    if (inside(kTablePart) || inside(kBoxed)) return;
    mConv.flushText();
    mConv.inlineGroups().suspend(mConv);
    mConv.write("\\par\\newpage\n");
}

// Inside an element that is not printed, an end tag only removes the
// nearest frame of its element; once it reaches the outermost element not
// printed, that goes with every frame above it. An end tag of an element
// opened outside it ends it, then goes on as it would have.
void Converter::endWhileHiding(const std::string& tag, const std::function<void()>& outside) {
    const size_t root = mHiddenRoot;
    const auto& frames = mConv.frames();
    if (root >= frames.size()) return outside();
    for (size_t i = frames.size(); i-- > root + 1;) {
        if (frames[i].tag != tag) continue;
        mConv.elementStack().erase(i);
        return;
    }
    const bool endsRoot = frames[root].tag == tag;
    while (mConv.frames().size() > root) mConv.popFrame();
    if (!endsRoot) outside();
}
