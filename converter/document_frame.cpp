// The parts of the document that belong to no single element: the start and
// end of each page body and the end of the document.

#include "converter/CConv.h"

#include <iostream>

void CConv::startBody() {
    resetStack();
    mBodyStarted = true;
}

void CConv::endBody() {
    flushText();
    while (!mDefListStack.empty()) {
        auto closeList = CloseTagHandlers.find("dl");
        if (closeList == CloseTagHandlers.end()) {
            mDefListStack.clear();
            break;
        }
        closeList->second(*this);
    }
    closeParagraph();
    auto closeBaseFont = SingleTagHandlers.find("/basefont");
    if (closeBaseFont != SingleTagHandlers.end()) closeBaseFont->second(*this);
    removeFrame("body", "");
    removeFrame("", "");
    if (!AttributeStack.empty()) reportLeftoverFrames();
    resetStack();
    mPreformatted = false;
    mEnumDepth = 0;
}

void CConv::reportLeftoverFrames() const {
    static const char* const kRule = "**************************";
    std::cerr << "Warning: Attribute stack not empty\n" << kRule << '\n';
    for (const auto& tag : openTags()) std::cerr << tag << '\n';
    std::cerr << kRule << '\n';
}

void CConv::endDocument() {
    if (mContinuationPage) return;
    mSpiderTable.list_spider_table(mOut);
}
