#pragma once
// URLs taken apart into prefix (scheme, user, host, port), directory and file
// name; resolution of relative references against the current page; the guard
// that keeps pages from making the converter read local files.

#include <string>

// What the URL parser reads out of a URL. port is 0 when none is given.
struct ParsedUrl {
    std::string scheme;
    std::string user;
    std::string password;
    std::string host;
    int port = 0;
    std::string document;
};

// Parses text as a URL; false when it cannot be parsed (for instance a port
// that is not a number). For a reference without a scheme, host + document
// give back the reference itself.
bool parse_url(const std::string& text, ParsedUrl& out);

// True when text begins with a scheme name ([A-Za-z][A-Za-z0-9+.-]*) and ":".
bool has_url_scheme(const std::string& text);

struct SplitUrl {
    std::string prefix;     // lower case; empty without a scheme
    std::string directory;  // ends in "/" when not empty
    std::string file;       // "index.html" when the path names a directory
};

SplitUrl split_url(const std::string& url);

// The URL with the password of its user information left out.
std::string display_url(const std::string& url);

// True when the file name ends in .html, .php, .jsp or .asp (any case).
bool is_page_url(const std::string& file);

// Absolute URL of a relative page link against the base of the current page.
std::string resolve_page_link(const std::string& basePrefix, const std::string& baseDirectory,
                              const std::string& directory, const std::string& file);

// The URL an image (or linked style sheet) is fetched from.
std::string resolve_image_url(const std::string& basePrefix, const std::string& baseDirectory,
                              const std::string& prefix, const std::string& directory,
                              const std::string& file);

// A reference resolved against the current page without taking it apart, so
// that a query stays as written: a URL with a scheme unchanged, "//host/x"
// on the page's scheme, "/x" on the page's prefix, anything else on the
// page's prefix and directory. Dot segments stay.
std::string resolve_reference(const std::string& basePrefix, const std::string& baseDirectory,
                              const std::string& reference);

// True when the URL names the file scheme (case and surrounding blanks ignored).
bool is_local_file_url(const std::string& url);

// A URL the fetch helper cannot fetch, used in place of refused local files.
extern const char* const kFileFetchPlaceholderUrl;

// The local-file rule: the URL itself, or the placeholder when it names a
// local file and local fetches are not allowed.
std::string apply_local_file_rule(const std::string& url, bool allowFileFetch);
