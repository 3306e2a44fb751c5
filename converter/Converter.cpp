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
    mConv.registerElements(textElements(mStyles, mOutline));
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
    mConv.startTag(name);
}

