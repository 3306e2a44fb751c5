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
    mConv.registerElements(formElements(mSelection));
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
        // Outside, the end tag goes on with a frame of its own again.
        if (closing) endWhileHiding(name.substr(1), [this, &name] {
            mConv.pushFrame(name);
            singleTag(name);
        });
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
    // A single element's frame goes with its handler, and what it marked with it.
    const TagFrame& frame = mConv.frames().back();
    const bool marked = frame.has(kDisplayBlock | kBreakAfter) && !opensPair(name);
    const bool block = marked && frame.has(kDisplayBlock);
    const bool pageAfter = marked && frame.has(kBreakAfter);
    mConv.dispatchSingle(name);
    styleAfterHandler(serial);
    if (pageAfter) breakPage();
    else if (block) breakLine();
}

void Converter::openTag(const std::string& name) {
    if (hiding() || !styleBeforeHandler()) return;
    const std::uint64_t serial = mConv.frames().back().serial;
    mConv.dispatchOpen(name);
    styleAfterHandler(serial);
}

void Converter::closeTag(const std::string& name) {
    if (hiding()) return endWhileHiding(name, [this, &name] { closeTag(name); });
    const OpenMarks before = openMarks();
    mConv.dispatchClose(name);
    afterClosing(before);
}
