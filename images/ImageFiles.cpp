/*
 * Creates the files for one image under a unique name taken from mkostemp. reserve makes the
 * placeholder, then createCompanions adds the download and EPS files, and a name clash starts
 * another attempt. The two talk through errno, so it must survive the cleanup between them. The
 * EPS descriptor stays open until removeEps or the destructor closes it.
 */
#include "images/ImageFiles.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t kMaxTemplateLength = 1023;
const size_t kMaxExtensionLength = 8;
// A name whose companions already exist (left by another program) is
// given up for a fresh one this many times.
const int kReserveAttempts = 8;

int create_exclusively(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The file name part of a URL: after "scheme://authority", up to the query
// or fragment, after the last "/".
std::string_view file_name_part(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme != std::string_view::npos && url.find_first_of("/?#") == scheme + 1) {
        const size_t pathStart = url.find_first_of("/?#", scheme + 3);
        url = pathStart == std::string_view::npos ? std::string_view() : url.substr(pathStart);
    }
    url = url.substr(0, url.find_first_of("?#"));
    const size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

}  // namespace

std::string download_extension(std::string_view url) {
    const std::string_view name = file_name_part(url);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return "";
    const std::string_view extension = name.substr(dot + 1);
    if (extension.empty() || extension.size() > kMaxExtensionLength) return "";
    for (char c : extension)
        if (!std::isalnum(static_cast<unsigned char>(c))) return "";
    return "." + std::string(extension);
}

// Closes the descriptor but deletes nothing; removing files is left to the caller.
ImageFiles::~ImageFiles() {
    closeEps();
}

bool ImageFiles::reserve(const std::string& tempDir, std::string_view url) {
    const std::string extension = download_extension(url);
    for (int attempt = 0; attempt < kReserveAttempts; ++attempt) {
        // mkostemp needs six X's at the end. The cut may take two of the eight; a longer directory
        // makes the call fail, and reserve returns false.
        std::string name = (tempDir + "imgXXXXXXXX").substr(0, kMaxTemplateLength);
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        const int fd = mkostemp(buffer.data(), O_CLOEXEC);
        if (fd < 0) return false;
        ::close(fd);
        mPlaceholder = buffer.data();
        if (createCompanions(extension)) return true;
        // Only a name clash is worth a new name; another error, such as a full disk, ends the
        // attempts.
        if (errno != EEXIST) return false;
    }
    return false;
}

// Without an extension the download goes into the placeholder itself.
bool ImageFiles::createCompanions(std::string_view extension) {
    mDownload = mPlaceholder + std::string(extension);
    mEps = mPlaceholder + ".eps";
    if (!extension.empty()) {
        const int fd = create_exclusively(mDownload);
        if (fd < 0) return false;
        ::close(fd);
    }
    mEpsFd = create_exclusively(mEps);
    if (mEpsFd >= 0) return true;
    // unlink may change errno, which reserve reads to decide whether to try again.
    const int error = errno;
    if (!extension.empty()) ::unlink(mDownload.c_str());
    errno = error;
    return false;
}

void ImageFiles::closeEps() {
    if (mEpsFd >= 0) ::close(mEpsFd);
    // Makes a second call harmless, as when the destructor follows removeEps.
    mEpsFd = -1;
}

void ImageFiles::removeDownload() {
    if (!mDownload.empty()) ::unlink(mDownload.c_str());
}

void ImageFiles::removeEps() {
    closeEps();
    if (!mEps.empty()) ::unlink(mEps.c_str());
}
