#pragma once
// The converter: assembles the conversion state every family shares with the
// families themselves (texts, lists, forms, links, images, tables, the
// outline and the style sheets), receives what the markup reader reads, and
// writes the parts of the document that belong to no element: the
// preamble, the opening and end of each page body and the end of the
// document.

#include "elements/SelectionBox.h"
#include "fetching/SpiderTable.h"
#include "images/ImageCache.h"
#include "markup/MarkupSink.h"
#include "model/CConv.h"
#include "model/RunSettings.h"
#include "outline/Outline.h"
#include "styles/StyleSheet.h"
#include "tables/TableFamily.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <string>

class Converter : public MarkupSink {
public:
    explicit Converter(std::ostream& out = std::cout, RunSettings settings = {});
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // ***  Components  ***
    CConv& conv() { return mConv; }
    const CConv& conv() const { return mConv; }
    const RunSettings& settings() const { return mConv.settings(); }
    PageContext& page() { return mConv.page(); }
    SpiderTable& spiderTable() { return mSpiderTable; }
    StyleSheet& styles() { return mStyles; }
    const StyleSheet& styles() const { return mStyles; }
    TableFamily& tables() { return mTables; }

    // ***  The run  ***
    // The table dimension file; false when it cannot be created.
    bool openTableDimFile() { return mTables.openDimensionFile(); }
    void closeTableDimFile() { mTables.closeDimensionFile(); }
    void endBodyIfStarted();
    // A run whose pages never started a body still needs the preamble and a
    // body group before anything else is written.
    void ensureDocumentStarted();
    // Ends the document after the last page (unless the run goes on).
    void endDocument();

    // ***  What the markup reader reads  ***
    bool isSingleTag(std::string_view name) const override { return mConv.isSingleTag(name); }
    bool skipsSpaceAfter(std::string_view name) const override { return mConv.skipsSpaceAfter(name); }
    bool isPreformatted() const override { return mConv.isPreformatted(); }
    bool startsPreformatted(std::string_view name) const override {
        return (mConv.traitsOf(name) & kPreformatted) != 0;
    }
    TagAnswers askTag(std::string_view name) const override {
        const CConv::TagFacts& facts = mConv.factsOf(name);
        return {facts.single, facts.skipsSpace, (facts.traits & kPreformatted) != 0};
    }
    const std::string& basePrefix() const override { return mConv.page().basePrefix(); }
    const std::string& baseDirectory() const override { return mConv.page().baseDirectory(); }
    bool startBodyIfNeeded() override;
    bool bodyStarted() const override { return mBodyStarted; }
    void endBody() override;
    void endOfInput() override { endBodyIfStarted(); }
    void title(const std::string& title) override;
    void startTag(const std::string& name) override;
    void attribute(Attribute&& attribute) override { mConv.addAttribute(std::move(attribute)); }
    void styleDeclaration(Attribute&& declaration) override;
    const Attribute* tagAttribute(const std::string& name) const override { return mConv.ownAttribute(name); }
    void singleTag(const std::string& name) override;
    void openTag(const std::string& name) override;
    void closeTag(const std::string& name) override;
    void text(std::string_view text) override {
        if (!hiding()) mConv._filter_text(text.data(), text.size());
    }
    void glyphs(std::string_view latex, std::string_view text) override {
        if (!hiding()) mConv.appendGlyphs(latex, text);
    }
    void styleRule(const SelectorGroup& chains, const std::map<std::string, Attribute>& properties) override {
        mStyles.add_style_rule(chains, properties);
    }

private:
    void registerFamilies();
    // ***  Styles  ***
    // Whether an element that is not printed is open: its content is not
    // converted, only its elements' frames are kept.
    bool hiding() const { return mConv.elementStack().openWith(kHidden) > 0; }
    // Applies the cascaded style to the element on top of the stack before
    // its handler runs; false when the element is not printed (its frame
    // is then marked so).
    bool styleBeforeHandler();
    // Writes the fonts and colours of the element's style, once its
    // handler has opened it (if its frame is still on top).
    void styleAfterHandler(std::uint64_t serial);
    // The open elements whose styles ask for something once they close:
    // fonts written again, a page break, a line break.
    struct OpenMarks {
        int fonts, pages, lines;
    };
    OpenMarks openMarks() const;
    void afterClosing(OpenMarks before, bool besideTop = false);
    // Writes the fonts and colours around an element whose style changed
    // them, once it has closed.
    void restoreFonts();
    void breakBefore(const CascadedStyle& style);
    void breakPage(bool besideTop = false);
    void breakLine();
    bool opensPair(const std::string& name) const { return mConv.isSingleTag("/" + name); }
    void endWhileHiding(const std::string& tag, const std::function<void()>& outside);
    void startBody();
    void resetPage();
    void writePreamble();
    void writePageSeparator();
    void writeBodyOpening();
    void closeLeftoverDefinitionLists();

    // The shared state comes first: the table family keeps a reference to
    // its settings, and the handlers and listeners it holds point at the
    // families, which it outlives but never calls once they are gone.
    CConv mConv;
    Outline mOutline;
    StyleSheet mStyles;
    ImageCache mImages;
    SpiderTable mSpiderTable;
    TableFamily mTables;
    SelectionBox mSelection;
    std::map<std::string, Attribute> mStyleAttribute;  // of the tag being read
    Declarations mStyleDeclarations;                   // read from it
    const CascadedStyle* mCascaded = nullptr;          // of the element being opened, when it has one
    double mParentSize = 10;                           // the font size around that element
    size_t mHiddenRoot = 0;  // the frame of the outermost element not printed
    bool mBodyStarted = false;
    // Whether the preamble has been written: a run writes it once, before
    // the first page body, even when the first page turned out empty.
    bool mPreambleWritten = false;
};
