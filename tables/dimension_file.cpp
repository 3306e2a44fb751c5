// The table dimension file: column widths of every table, written as one size
// macro per table as the tables end, and read by the document's preamble.

#include "converter/CConv.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

bool CConv::openTableDimFile() {
    if (mSettings.inlineTables) return true;
    std::string pattern = (mSettings.tempDir + "tabXXXXXXXX").substr(0, 1023);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    close(fd);  // the empty file stays and reserves the name
    mTableDimFileName = std::string(name.data()) + ".tex";
    mTableDimFile.open(mTableDimFileName, std::ios::out | std::ios::trunc);
    return true;
}

void CConv::closeTableDimFile() {
    if (!mSettings.inlineTables && mTableDimFile.is_open()) mTableDimFile.close();
}
