/*
 * Decides which local path a page's address may become by resolving it and comparing the result
 * with one root folder. local_file_root_for derives that folder, set_local_file_root stores it
 * resolved, and confine_fetch_address tests against it. The root is shared by the whole process,
 * so it has to be set before addresses are confined. Separately, standard input is matched to a
 * page file of the working directory.
 */
#include "fetching/local_files.h"

#include "support/url.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The canonical absolute path of an existing file or folder, with every
// symbolic link, "." and ".." resolved; empty when there is none.
std::string real_path(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The default is resolved once, at the first call, so a later change of working directory does not
// move the tree.
std::string& root() {
    static std::string folder = real_path(".");
    return folder;
}

bool inside_root(const std::string& path) {
    const std::string& folder = root();
    if (folder.empty() || path.empty()) return false;
    if (folder == "/") return true;
    return path == folder || (path.rfind(folder, 0) == 0 && path[folder.size()] == '/');
}

}  // namespace

std::string local_file_root_for(const std::string& pageUrl) {
    if (pageUrl.empty()) return ".";
    if (has_url_scheme(pageUrl)) return "";
    const size_t slash = pageUrl.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : pageUrl.substr(0, slash);
}

void set_local_file_root(const std::string& folder) {
    root() = folder.empty() ? "" : real_path(folder);
}

std::string confine_fetch_address(const std::string& url, bool allowFileFetch) {
    if (allowFileFetch || url.empty()) return url;
    // The fetch helper takes whatever has no scheme for a local path.
    if (has_url_scheme(url)) return apply_local_file_rule(url, false);
    const std::string path = real_path(url);
    if (inside_root(path)) return path;
    // A missing file in a folder of the tree: the helper reports it missing.
    const size_t slash = url.rfind('/');
    const std::string name = slash == std::string::npos ? url : url.substr(slash + 1);
    const std::string folder =
        real_path(slash == std::string::npos ? "." : slash == 0 ? "/" : url.substr(0, slash));
    struct stat entry;
    // lstat counts a dangling link as an existing entry, so it gets the placeholder; "." and ".."
    // are refused because the name is appended unresolved.
    const bool missing = lstat(url.c_str(), &entry) != 0 && !name.empty() && name != "." && name != "..";
    return missing && inside_root(folder) ? folder + "/" + name : kFileFetchPlaceholderUrl;
}

std::string page_name_of_standard_input() {
    struct stat input;
    if (fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode)) return "";
    DIR* folder = opendir(".");
    if (folder == nullptr) return "";
    std::string name;
    while (const dirent* entry = readdir(folder)) {
        struct stat file;
        if (!is_page_url(entry->d_name) || stat(entry->d_name, &file) != 0) continue;
        // Device and inode together identify a file, whatever name it was opened under.
        if (file.st_dev == input.st_dev && file.st_ino == input.st_ino) {
            name = entry->d_name;
            break;
        }
    }
    closedir(folder);
    return name;
}
