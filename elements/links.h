#pragma once
// Links end where the environment they were opened in ends: the brace that
// closes \href must close inside the list, quotation or columns its link
// opened in, or outside of all of them.

class CConv;
struct TagFrame;

// Whether the frame's element began a list, description, quotation or
// column block: a LaTeX environment that groups must not cross.
bool isEnvironment(const TagFrame& frame);
// Whether links opened outside the element cannot close inside it: an
// environment, or a button or text area, whose brace is open.
bool confinesLinks(const TagFrame& frame);

// Closes up to count open links opened inside the innermost open list,
// description, quotation or column block (anywhere when none is open). A
// link opened outside it stays open until that has ended. belowTop: the top
// frame is an element that starts such a block, and is not yet one.
// True when there was a link to close.
bool closeLinksInEnvironment(CConv& conv, int count, bool belowTop = false);
// Closes the links whose end tag came inside the block that has just ended.
void closeEndedLinks(CConv& conv, bool belowTop = false);
