/*
 * Takes URLs apart, joins relative references to the current page's base, and swaps local-file
 * URLs for a placeholder. parse_url does the basic cut into scheme, authority and document;
 * split_url builds on it and regroups the pieces into prefix, directory and file, the form that
 * the page-link and image resolvers join again. Those resolvers simply concatenate, so they rely
 * on a prefix without a closing "/" and on directories that end in one. resolve_reference and
 * display_url work on the raw text instead, so that the rest of it stays as written. No state is
 * kept between calls.
 */
#include "support/url.h"
#include "support/strings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

const char* const kFileFetchPlaceholderUrl = "http://127.0.0.1:0/file-fetch-refused";

namespace {

const char* const kBlanks = " \t\r\n\v\f";
const char* const kDirectoryFile = "index.html";

// The cast matters: std::isalnum is undefined for the negative values a plain char can hold.
bool is_scheme_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '.' || c == '-';
}

// Length of the scheme name at the start of text when a scheme
// ([A-Za-z][A-Za-z0-9+.-]* followed by ":") is there; 0 when there is none.
size_t scheme_length(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
    size_t i = 1;
    while (i < text.size() && is_scheme_char(text[i])) ++i;
    return i < text.size() && text[i] == ':' ? i : 0;
}

// Position just past "scheme://" in text, or npos when text has no authority.
size_t authority_start(std::string_view text) {
    const size_t scheme = scheme_length(text);
    // A scheme guarantees a ":" at that index, so scheme + 1 is at most text.size() and substr
    // cannot throw.
    if (scheme == 0 || text.substr(scheme + 1, 2) != "//") return std::string_view::npos;
    return scheme + 3;
}

size_t authority_end(std::string_view text, size_t start) {
    const size_t end = text.find_first_of("/?#", start);
    return end == std::string_view::npos ? text.size() : end;
}

// An empty port counts as none (0); anything but 1 to 5 digits up to 65535 fails.
bool parse_port(std::string_view digits, int& port) {
    port = 0;
    // The cap of five digits keeps the sum at 99999 or less, so port cannot overflow before the
    // range test at the end.
    if (digits.size() > 5) return false;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        port = port * 10 + (c - '0');
    }
    return port <= 65535;
}

// host[:port], where the host may be a bracketed IPv6 literal kept with its brackets.
bool parse_host_port(std::string_view hostPort, ParsedUrl& out) {
    size_t hostEnd = hostPort.find(':');
    if (!hostPort.empty() && hostPort[0] == '[') {
        const size_t close = hostPort.find(']');
        if (close == std::string_view::npos) return false;
        // The colons inside the brackets belong to the address, so the port is looked for only
        // after "]": "[::1]:8080" gives the host "[::1]" and port 8080, and anything but ":" right
        // after the bracket fails.
        hostEnd = close + 1;
        if (hostEnd < hostPort.size() && hostPort[hostEnd] != ':') return false;
    }
    if (hostEnd == std::string_view::npos) hostEnd = hostPort.size();
    out.host = std::string(hostPort.substr(0, hostEnd));
    const std::string_view port = hostEnd < hostPort.size() ? hostPort.substr(hostEnd + 1) : "";
    return parse_port(port, out.port);
}

// [user[:password]@]host[:port]; the user information ends at the last "@".
bool parse_authority(std::string_view authority, ParsedUrl& out) {
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        const size_t colon = userInfo.find(':');
        // Without a colon the count is npos, and substr then takes the whole user information as
        // the user name.
        out.user = std::string(userInfo.substr(0, colon));
        if (colon != std::string_view::npos) out.password = std::string(userInfo.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    return parse_host_port(authority, out);
}

// A reference without a scheme: its first segment is taken as the host when
// it has one ending in "/", unless the reference starts with "/" or "." (a
// path), so that host + document always give back the reference.
void parse_reference(const std::string& text, ParsedUrl& out) {
    const size_t slash = text.find('/');
    if (text.empty() || text[0] == '/' || text[0] == '.' || slash == std::string::npos) {
        out.document = text;
        return;
    }
    out.host = text.substr(0, slash);
    out.document = text.substr(slash);
}

std::string url_prefix(const ParsedUrl& url) {
    std::string prefix = url.scheme + "://";
    if (!url.user.empty()) {
        prefix += url.user;
        if (!url.password.empty()) prefix += ":" + url.password;
        prefix += "@";
    }
    prefix += url.host;
    if (url.port != 0 && url.port != 80) prefix += ":" + std::to_string(url.port);
    return prefix;
}

// Cuts path into directory and file name, looking only at the part before
// the first "?".
void split_path(const std::string& path, SplitUrl& parts) {
    size_t lastSlash = std::string::npos;
    size_t lastDot = std::string::npos;
    // Slashes and dots in a query must not move the cut: "/cgi/run.php?f=a/b.c" gives the
    // directory "/cgi/" and the file "run.php?f=a/b.c".
    for (size_t i = 0; i < path.size() && path[i] != '?'; ++i) {
        if (path[i] == '/') lastSlash = i;
        if (path[i] == '.') lastDot = i;
    }
    const bool hasSlash = lastSlash != std::string::npos;
    const bool hasDot = lastDot != std::string::npos;
    if (path.empty()) {
        parts.file = kDirectoryFile;
    } else if (!hasSlash && hasDot) {
        parts.file = path;
    } else if (hasSlash && hasDot && lastDot > lastSlash) {
        parts.directory = path.substr(0, lastSlash + 1);
        parts.file = path.substr(lastSlash + 1);
    } else {
        // With no dot after the last slash, the last segment counts as a directory: "/docs"
        // becomes "/docs/" with "index.html".
        parts.directory = path;
        parts.file = kDirectoryFile;
    }
    if (!parts.directory.empty() && parts.directory.back() != '/') parts.directory += '/';
}

// rfind with position 0 can match only at the start, so the rest of the text is not searched.
bool starts_with(const std::string& text, const char* front) {
    return text.rfind(front, 0) == 0;
}

// Takes one directory off the end of dir: "/a/b/" becomes "/a/" and "a/"
// becomes "". The root "/" stays, so a link cannot climb into the prefix.
void climb_one_directory(std::string& dir) {
    const size_t last = dir.rfind('/');
    if (last == std::string::npos || last == 0) return;
    // Relies on dir ending in "/": the first erase drops just that slash, the second the name
    // before it. Without the closing slash, "/a/b" would lose both names.
    dir.erase(last);
    const size_t parent = dir.rfind('/');
    dir.erase(parent == std::string::npos ? 0 : parent + 1);
}

}  // namespace

bool parse_url(const std::string& text, ParsedUrl& out) {
    // Clears what an earlier call left in out. After a false result out may still be partly
    // filled, since the host is stored before the port is checked.
    out = ParsedUrl{};
    const size_t scheme = scheme_length(text);
    if (scheme == 0) {
        parse_reference(text, out);
        return true;
    }
    out.scheme = text.substr(0, scheme);
    const size_t start = authority_start(text);
    if (start == std::string::npos) {
        // A scheme without "//" has no host: "mailto:a@b" leaves "a@b" as the document.
        out.document = text.substr(scheme + 1);
        return true;
    }
    const size_t end = authority_end(text, start);
    if (!parse_authority(std::string_view(text).substr(start, end - start), out)) return false;
    out.document = text.substr(end);
    if (out.document.empty() || out.document[0] != '/') out.document.insert(0, "/");
    return true;
}

bool has_url_scheme(const std::string& text) {
    return scheme_length(text) != 0;
}

SplitUrl split_url(const std::string& url) {
    SplitUrl parts;
    ParsedUrl parsed;
    // A URL that fails to parse gives three empty strings, whereas an empty one still gets the
    // file "index.html".
    if (!parse_url(trimBlanks(url), parsed)) return parts;
    std::string path;
    if (!parsed.scheme.empty()) {
        parts.prefix = lowerCase(url_prefix(parsed));
        path = parsed.document;
    } else {
        path = parsed.host;
        if (!parsed.document.empty() && parsed.document != "/") path += parsed.document;
    }
    split_path(path, parts);
    return parts;
}

std::string display_url(const std::string& url) {
    // For a text of blanks only, find_first_not_of gives npos, the largest size_t, and min turns
    // it into the length, which substr accepts.
    const size_t lead = std::min(url.find_first_not_of(kBlanks), url.size());
    const std::string_view text = std::string_view(url).substr(lead);
    const size_t start = authority_start(text);
    if (start == std::string_view::npos) return url;
    const size_t end = authority_end(text, start);
    const size_t at = text.substr(0, end).rfind('@');
    if (at == std::string_view::npos || at < start) return url;
    const size_t colon = text.substr(0, at).find(':', start);
    if (colon == std::string_view::npos) return url;
    std::string shown = url;
    shown.erase(lead + colon, at - colon);
    return shown;
}

bool is_page_url(const std::string& file) {
    const std::string name = lowerCase(trimBlanks(file));
    for (const char* ending : {".html", ".php", ".jsp", ".asp"}) {
        const std::string_view end(ending);
        // The size test comes first because the subtraction would wrap for a name shorter than the
        // ending.
        if (name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    return false;
}

std::string resolve_page_link(const std::string& basePrefix, const std::string& baseDirectory,
                              const std::string& directory, const std::string& file) {
    std::string dir = directory;
    std::string base = dir.empty() || dir[0] != '/' ? baseDirectory : "";
    // Each leading "../" takes one directory off the base: "../x/" against "/a/b/" gives "/a/x/".
    // For a directory from the root the base is already empty, so nothing is climbed.
    while (starts_with(dir, "../")) {
        dir.erase(0, 3);
        climb_one_directory(base);
    }
    while (starts_with(dir, "./")) dir.erase(0, 2);
    return basePrefix + base + dir + file;
}

std::string resolve_image_url(const std::string& basePrefix, const std::string& baseDirectory,
                              const std::string& prefix, const std::string& directory,
                              const std::string& file) {
    const std::string& scheme = prefix.empty() ? basePrefix : prefix;
    const bool relative = directory.empty() || directory[0] != '/';
    return scheme + (relative ? baseDirectory + directory : directory) + file;
}

std::string resolve_reference(const std::string& basePrefix, const std::string& baseDirectory,
                              const std::string& reference) {
    if (has_url_scheme(reference)) return reference;
    if (starts_with(reference, "//")) {
        const size_t colon = basePrefix.find("://");
        return colon == std::string::npos ? reference : basePrefix.substr(0, colon + 1) + reference;
    }
    if (starts_with(reference, "/")) return basePrefix + reference;
    return basePrefix + baseDirectory + reference;
}

bool is_local_file_url(const std::string& url) {
    return starts_with(lowerCase(trimBlanks(url)), "file:");
}

// Only a scheme written in url itself is seen, so a relative reference has to be resolved before
// this call for its base to count.
std::string apply_local_file_rule(const std::string& url, bool allowFileFetch) {
    if (!allowFileFetch && is_local_file_url(url)) return kFileFetchPlaceholderUrl;
    return url;
}
