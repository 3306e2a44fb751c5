#pragma once
// Which local files a page may make the converter read.
//
// Pages name local files through relative links, linked style sheets and
// images. Unless local fetches are allowed outright (-allowfilefetch), a
// page may reach only the files inside one folder tree: the folder of the
// first page when -url names a local file, the working directory when there
// is no -url, and no local file at all when -url names a remote site. An
// absolute path, a "../" that climbs out of the tree and a symbolic link
// that leads out of it are all refused; URLs of the file scheme are refused
// in every spelling.

#include <string>

// The folder tree that pages of the run may read, as the driver works it
// out from the -url value (empty when there is none).
std::string local_file_root_for(const std::string& pageUrl);

// Sets the folder tree pages may read; an empty folder allows none. Until
// it is set, the tree is the working directory.
void set_local_file_root(const std::string& folder);

// The address to hand the fetch helper for url: a remote URL unchanged, a
// local file inside the tree as its real path, anything else the placeholder
// that fetches nothing. With allowFileFetch every URL passes unchanged.
std::string confine_fetch_address(const std::string& url, bool allowFileFetch);

// The name, in the working directory, of the page file that standard input
// reads (a redirected "< index.html"); empty when standard input is not
// such a file. It lets the first page of a local site take its place in the
// spider table, so that links back to it are not fetched a second time.
std::string page_name_of_standard_input();
