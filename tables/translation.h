#pragma once
// The procedures that translate tables, rows and cells, shared by the
// handlers in table.cpp, rows.cpp and cells.cpp. All of them work on the
// table family's state stack (TableFamily::states()): the innermost
// table's state and the stack of open table elements.
//
// A cell ends when the next cell, the next row, "/tr" or the end of its table
// arrives; a row ends at the next row, "/tr" or the end of its table. These
// implied closes act only when the innermost open table element is theirs.
//
// At the end of a page, whatever a table left open (its cell, row, band and
// group) is closed with the same output, but without touching the element
// stack: the page's clean-up walks it meanwhile.

#include "model/Attribute.h"
#include "tables/TableState.h"
#include "latex/tex_text.h"

#include <initializer_list>
#include <string>
#include <string_view>

class CConv;
class TableFamily;

namespace tables {

// How a close is reached: by the markup, or at the end of the page.
enum class Closing { ByMarkup, AtPageEnd };

// The tag name of the nearest frame below the top frame whose name is one of
// the names; empty when there is none.
std::string findEnclosingTag(const CConv& conv, std::initializer_list<std::string_view> names);

// Ends the groups and environments that elements opened above the nearest
// frame of the tag (a list left open in a cell, say), when no other table
// element's frame lies between, and removes their frames, so that the table's own group closes around balanced text. With
// an empty tag, only the groups a table cannot stand in (underlining, boxes,
// sub- and superscripts, buttons) are ended, wherever they are open.
void closeGroupsAbove(CConv& conv, const std::string& tag);
// closeAllInline with the tag as stopper, and closeGroupsAbove, when any
// frame lies above the tag's frame (mostly none does).
void closeElementsAbove(CConv& conv, const std::string& tag);

// The indented line that raises the row's height to \tmplen.
void appendRaise(TexBuilder& out, const ShortText& row);

// Cells (cells.cpp).
void openCell(CConv& conv, TableFamily& family, TableTag tag);
void closeCell(CConv& conv, TableFamily& family, TableTag tag, Closing closing = Closing::ByMarkup);

// Rows and bands (rows.cpp).
void openRow(CConv& conv, TableFamily& family);
void endRow(CConv& conv, TableFamily& family);
void closeRow(CConv& conv, TableFamily& family, Closing closing = Closing::ByMarkup);
// The cell close for "td", then for "th", then the row close.
void closeCellAndRow(CConv& conv, TableFamily& family, Closing closing = Closing::ByMarkup);
// Writes the rows the band still holds open with row spans that no later
// row filled, at the end of the table.
void flushHeldBand(CConv& conv, TableFamily& family);
void allocateRows(CConv& conv, int first, int end);

// Tables (table.cpp).
void openTable(CConv& conv, TableFamily& family);
void end_table(CConv& conv, TableFamily& family);

}  // namespace tables

