/*
 * Passes through links that cannot name a page of the site and resolves the rest to a URL, whose
 * name in the spider table becomes the anchor.
 */
#include "fetching/page_links.h"

#include "support/strings.h"
#include "support/url.h"

std::string page_link_target(const std::string& href, const std::string& basePrefix,
                             const std::string& baseDirectory, SpiderTable& pages) {
    const std::string target = trimBlanks(href);
    // "#name" stays in this page; "//host/path" leaves the site.
    if (target.empty() || target[0] == '#' || target.rfind("//", 0) == 0) return target;
    SplitUrl parts = split_url(target);
    const size_t fragment = parts.file.find('#');
    // Cut before the page test and the lookup, so a.html#x and a.html count as one page; target
    // itself keeps its fragment.
    if (fragment != std::string::npos && fragment > 0) parts.file.erase(fragment);
    if (!parts.prefix.empty() || !is_page_url(parts.file)) return target;
    const std::string url = resolve_page_link(basePrefix, baseDirectory, parts.directory, parts.file);
    const std::string name = pages.spider_name(url, "", false);
    return name.empty() ? target : "#" + name;
}
