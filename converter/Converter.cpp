#include "converter/Converter.h"

#include "elements/families.h"
#include "fetching/fetch_process.h"
#include "fetching/local_files.h"

Converter::Converter(std::ostream& out, RunSettings settings)
    : mConv(out, std::move(settings)), mTables(mConv.settings()) {
    registerFamilies();
    if (mConv.settings().outline) mOutline.enable();
    mImages.setFetcher([allow = mConv.settings().allowFileFetch](const std::string& file, const std::string& url) {
        return run_image_fetch(file, confine_fetch_address(url, allow));
    });
}

// The order of the rows is the order in which closing all inline elements
// closes them.
void Converter::registerFamilies() {
    mConv.registerElements(textElements(mOutline));
    mConv.registerElements(listElements());
    mConv.registerElements(formElements());
    mConv.registerElements(linkElements(mSpiderTable));
    mConv.registerElements(imageElements(mImages));
    mConv.registerElements(mTables.elementRows());
    mConv.registerElements(unprintedElements());
    mConv.addListener(mOutline);
    mConv.addListener(mTables);
}

void Converter::title(const std::string& title) {
    mConv.page().setTitle(title);
    mOutline.setTitle(mConv.writer(), mConv.page().title());
}

void Converter::startTag(const std::string& name) {
    mStyleAttribute.clear();
    if (!hiding()) {
        // A start tag may end an open paragraph first.
        const OpenMarks before = openMarks();
        mConv.startTag(name);
        return afterClosing(before, true);
    }
    // An item or cell that is not printed ends where its next sibling starts.
    if (mConv.frames().back().has(kHidden) && closes_sibling(name, mConv.frames().back().tag)) mConv.popFrame();
    mConv.pushFrame(name);
}

void Converter::styleDeclaration(Attribute&& declaration) {
    mStyleAttribute.insert_or_assign(declaration.name(), std::move(declaration));
}

void Converter::singleTag(const std::string& name) {
    const bool closing = name.front() == '/';
    if (hiding()) {
        if (!closing && opensPair(name)) return;
        mConv.popFrame();
        if (closing) endWhileHiding(name.substr(1), [this, &name] { singleTag(name); });
        return;
    }
    if (closing) {
        const OpenMarks before = openMarks();
        mConv.dispatchSingle(name);
        return afterClosing(before);
    }
    if (!styleBeforeHandler()) {
        // A single pair's frame stays, marked, for its end tag to close.
        if (!opensPair(name)) mConv.popFrame();
        return;
    }
    const std::uint64_t serial = mConv.frames().back().serial;
    const double parentSize = mConv.currentSize();
    // A single element's frame goes with its handler, and what it marked with it.
    const TagFrame& frame = mConv.frames().back();
    const bool marked = frame.has(kDisplayBlock | kBreakAfter) && !opensPair(name);
    const bool block = marked && frame.has(kDisplayBlock);
    const bool pageAfter = marked && frame.has(kBreakAfter);
    mConv.dispatchSingle(name);
    styleAfterHandler(serial, parentSize);
    if (pageAfter) breakPage();
    else if (block) breakLine();
}

void Converter::openTag(const std::string& name) {
    if (hiding() || !styleBeforeHandler()) return;
    const std::uint64_t serial = mConv.frames().back().serial;
    const double parentSize = mConv.currentSize();
    mConv.dispatchOpen(name);
    styleAfterHandler(serial, parentSize);
}

void Converter::closeTag(const std::string& name) {
    if (hiding()) return endWhileHiding(name, [this, &name] { closeTag(name); });
    const OpenMarks before = openMarks();
    mConv.dispatchClose(name);
    afterClosing(before);
}

// ***  Styles  ***

bool Converter::styleBeforeHandler() {
    mCascaded = nullptr;
    bool printed = !mConv.ownAttribute("hidden");
    if (printed && (!mStyles.rules().empty() || !mStyleAttribute.empty())) {
        mStyleDeclarations = read_declarations(mStyleAttribute);
        mCascaded = &mStyles.cascade(mConv, mStyleDeclarations);
        printed = apply_style_to_attributes(mConv, *mCascaded);
    }
    if (printed) {
        if (mCascaded) breakBefore(*mCascaded);
        return true;
    }
    mHiddenRoot = mConv.frames().size() - 1;
    mConv.elementStack().markTop(kHidden);
    return false;
}

void Converter::styleAfterHandler(std::uint64_t serial, double parentSize) {
    const CascadedStyle* style = std::exchange(mCascaded, nullptr);
    if (!style || style->empty()) return;
    const auto& frames = mConv.frames();
    if (frames.empty() || frames.back().serial != serial) return;
    // Rows and tables have no place for fonts of their own: their cells
    // take them from the frames.
    if (frames.back().has(kTablePart) && frames.back().tag != "td" && frames.back().tag != "th") return;
    mConv.flushText();
    if (apply_style_fonts(mConv, *style, parentSize)) mConv.elementStack().markTop(kStyledFont);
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
    for (size_t i = frames.size(); i-- > root + 1;) {
        if (frames[i].tag != tag) continue;
        mConv.elementStack().erase(i);
        return;
    }
    const bool endsRoot = frames[root].tag == tag;
    while (mConv.frames().size() > root) mConv.popFrame();
    if (!endsRoot) outside();
}
