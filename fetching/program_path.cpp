/*
 * Finds a program by trying the running executable's own folder and then the entries of PATH,
 * giving the first path this process may execute, or an empty string.
 */
#include "fetching/program_path.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace {

bool is_executable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

std::string on_search_path(const std::string& name) {
    const char* pathVariable = std::getenv("PATH");
    const std::string dirs = pathVariable ? pathVariable : "";
    size_t start = 0;
    // With "/bin:/usr/bin" (13 characters) start goes 0, 5, 14, and 14 ends the loop. An empty
    // PATH yields one empty entry, which is skipped.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        // Empty and relative entries would run a program from the working
        // directory, which may be the page's folder.
        const std::string candidate = dir + "/" + name;
        if (!dir.empty() && dir[0] == '/' && is_executable(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

}  // namespace

std::string own_directory() {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "";
    const std::string path(self, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    // The slash is kept so that find_program can append the name directly.
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string find_program(const std::string& name) {
    const std::string directory = own_directory();
    if (!directory.empty() && is_executable(directory + name)) return directory + name;
    return on_search_path(name);
}
