#pragma once
// The table dimension file: the column widths of every table, written as one
// size macro per table as the tables end, and read by the document's
// preamble. It is created afresh in the temporary directory, readable and
// writable by its owner only, and never through a symbolic link.

#include "latex/DescriptorBuffer.h"

#include <ostream>
#include <string>

// Creates the file for writing, readable and writable by its owner only;
// fails (returns -1) when anything exists under the name, a symbolic link
// included.
int createExclusive(const std::string& path);

class TableDimFile : public std::ostream {
public:
    TableDimFile() : std::ostream(&mBuffer) {}
    TableDimFile(const TableDimFile&) = delete;
    TableDimFile& operator=(const TableDimFile&) = delete;

    // Creates "<directory>tabXXXXXXXX" to reserve a unique name and the file
    // of that name followed by ".tex", which it opens; false when either
    // cannot be created. The name is that of the ".tex" file.
    bool create(const std::string& directory, std::string& name);
    bool is_open() const { return mBuffer.isOpen(); }
    void close();

private:
    DescriptorBuffer mBuffer{8192};
};
