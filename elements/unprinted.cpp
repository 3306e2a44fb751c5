// Elements whose tags the scanner and the grammar must know but that write
// nothing of their own: the document's metadata, embedded objects, columns
// of tables, whose content (if any) comes out as ordinary text.

#include "elements/families.h"

#include <vector>

namespace {

using enum TagForm;

ElementRow single(const char* name) {
    return {.name = name, .form = Single};
}

ElementRow singlePair(const char* name) {
    return {.name = name, .form = SinglePair};
}

const std::vector<ElementRow> kUnprintedElements = {
    single("nextid"),
    single("base"),
    single("meta"),
    single("area"),
    single("isindex"),
    single("link"),
    single("bgsound"),
    singlePair("embed"),
    singlePair("param"),
    singlePair("frame"),
    singlePair("col"),
    singlePair("colgroup"),
};

}  // namespace

std::span<const ElementRow> unprintedElements() {
    return kUnprintedElements;
}
