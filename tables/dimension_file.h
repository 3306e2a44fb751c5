#pragma once
// The table dimension file: the column widths of every table, written as one
// size macro per table as the tables end, and read by the document's
// preamble. It is created afresh in the temporary directory, readable and
// writable by its owner only, and never through a symbolic link.

#include <ostream>
#include <streambuf>
#include <string>

// Creates the file for writing, readable and writable by its owner only;
// fails (returns -1) when anything exists under the name, a symbolic link
// included.
int createExclusive(const std::string& path);

// Output to a file descriptor through a buffer; owns the descriptor.
class DescriptorBuffer : public std::streambuf {
public:
    DescriptorBuffer() = default;
    ~DescriptorBuffer() override;
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    void attach(int fd);
    bool close();
    bool isOpen() const { return mFd >= 0; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    int mFd = -1;
    char mBuffer[8192];
};

class TableDimFile : public std::ostream {
public:
    TableDimFile() : std::ostream(&mBuffer) {}

    // Creates "<directory>tabXXXXXXXX" to reserve a unique name and the file
    // of that name followed by ".tex", which it opens; false when either
    // cannot be created. The name is that of the ".tex" file.
    bool create(const std::string& directory, std::string& name);
    bool is_open() const { return mBuffer.isOpen(); }
    void close();

private:
    DescriptorBuffer mBuffer;
};
