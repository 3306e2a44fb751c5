#include "tables/dimension_file.h"

#include "converter/CConv.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// ***  Output through a descriptor  ***

DescriptorBuffer::~DescriptorBuffer() {
    close();
}

void DescriptorBuffer::attach(int fd) {
    close();
    mFd = fd;
    setp(mBuffer, mBuffer + sizeof mBuffer);
}

bool DescriptorBuffer::drain() {
    const char* next = pbase();
    while (next < pptr()) {
        ssize_t written = ::write(mFd, next, static_cast<size_t>(pptr() - next));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        next += written;
    }
    setp(mBuffer, mBuffer + sizeof mBuffer);
    return true;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (mFd < 0 || !drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorBuffer::sync() {
    return mFd >= 0 && drain() ? 0 : -1;
}

bool DescriptorBuffer::close() {
    if (mFd < 0) return true;
    bool ok = drain();
    ok = ::close(mFd) == 0 && ok;
    mFd = -1;
    setp(nullptr, nullptr);
    return ok;
}

// ***  The file  ***

int createExclusive(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

namespace {

// Tries a few reserved names: a ".tex" file that already exists under one
// (made by someone else in a shared directory) is never opened.
constexpr int kAttempts = 16;

int reserveName(const std::string& directory, std::string& reserved) {
    std::string pattern = (directory + "tabXXXXXXXX").substr(0, 1023);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd >= 0) reserved = name.data();
    return fd;
}

}  // namespace

bool TableDimFile::create(const std::string& directory, std::string& name) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string reserved;
        int reservation = reserveName(directory, reserved);
        if (reservation < 0) return false;
        ::close(reservation);  // the empty file stays and reserves the name
        std::string texName = reserved + ".tex";
        int fd = createExclusive(texName);
        if (fd >= 0) {
            mBuffer.attach(fd);
            clear();
            name = texName;
            return true;
        }
        int reason = errno;
        ::unlink(reserved.c_str());
        if (reason != EEXIST && reason != ELOOP) return false;
    }
    return false;
}

void TableDimFile::close() {
    if (!mBuffer.close()) setstate(std::ios::failbit);
}

// ***  The converter's dimension file  ***

bool CConv::openTableDimFile() {
    if (mSettings.inlineTables) return true;
    return mTableDimFile.create(mSettings.tempDir, mTableDimFileName);
}

void CConv::closeTableDimFile() {
    if (!mSettings.inlineTables && mTableDimFile.is_open()) mTableDimFile.close();
}
