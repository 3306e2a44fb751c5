#pragma once
// Where a link points once the pages of a site are one document.

#include "fetching/SpiderTable.h"

#include <string>

// The target of a link as written in the document. A relative link to a page
// of the site (a .html, .php, .jsp or .asp file, or a folder) enters that
// page in the spider table and becomes "#" and the page's anchor name; its
// fragment is dropped, since a page is reached at its start. Any other
// target, a fragment of this page, a URL with a scheme or a reference to
// another host, comes back as written, without surrounding blanks.
std::string page_link_target(const std::string& href, const std::string& basePrefix,
                             const std::string& baseDirectory, SpiderTable& pages);
