#pragma once
// The table family: the elements of tables, the state of the open tables
// and the dimension file their column widths go to. It follows the content
// of the page to measure the open cell's content widths.

#include "model/CConv.h"
#include "model/ContentListener.h"
#include "model/ElementRow.h"
#include "model/RunSettings.h"
#include "tables/TableState.h"
#include "tables/dimension_file.h"

#include <string>
#include <vector>

class TableFamily : public ContentListener {
public:
    explicit TableFamily(const RunSettings& settings) : mSettings(settings) {}
    TableFamily(const TableFamily&) = delete;
    TableFamily& operator=(const TableFamily&) = delete;

    // The rows of the table elements; their handlers work on this family.
    std::vector<ElementRow> elementRows();

    TableStateStack& states() { return mStates; }
    const TableStateStack& states() const { return mStates; }

    // The dimension file: created in the temporary directory unless tables
    // are written inline; false when it cannot be created.
    bool openDimensionFile();
    void closeDimensionFile();
    const std::string& dimensionFileName() const { return mDimensionFileName; }
    TableDimFile& dimensionFile() { return mDimensionFile; }

    // The end of a page body: every table still open is closed.
    void endBody(CConv& conv);

    void text(const CConv& conv, std::string_view text) override;
    void box(double width) override { mStates.measureBox(width); }
    void glyphs(const CConv& conv, std::string_view text) override;
    bool followsTags() const override { return true; }
    void tag(const CConv& conv, std::string_view name, bool closing) override;

private:
    const RunSettings& mSettings;
    TableStateStack mStates;
    TableDimFile mDimensionFile;
    std::string mDimensionFileName;
};
