#include "tables/dimension_file.h"

#include "tables/TableFamily.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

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
            mBuffer.attach(fd, true);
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

// ***  The table family's dimension file  ***

bool TableFamily::openDimensionFile() {
    if (mSettings.inlineTables) return true;
    return mDimensionFile.create(mSettings.tempDir, mDimensionFileName);
}

void TableFamily::closeDimensionFile() {
    if (!mSettings.inlineTables && mDimensionFile.is_open()) mDimensionFile.close();
}
