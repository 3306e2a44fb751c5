// URLs: parsing, splitting into prefix/directory/file, display form, page
// detection, resolution against the current page and the local-file guard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fetching/local_files.h"
#include "support/url.h"

namespace {

// ***  parse_url  ***

struct ParseCase {
    std::string text;
    bool ok;
    ParsedUrl expected;
};

const std::vector<ParseCase> kParseCases = {
    {"http://u:p@Host:8080/d/f.html", true, {"http", "u", "p", "Host", 8080, "/d/f.html"}},
    {"HTTP://host", true, {"HTTP", "", "", "host", 0, "/"}},
    {"http://host?q=1", true, {"http", "", "", "host", 0, "/?q=1"}},
    {"http://user@host:/x", true, {"http", "user", "", "host", 0, "/x"}},
    {"http://a:b:c@h/", true, {"http", "a", "b:c", "h", 0, "/"}},
    {"http://[::1]:8080/x", true, {"http", "", "", "[::1]", 8080, "/x"}},
    {"ftp://h:21/pub/", true, {"ftp", "", "", "h", 21, "/pub/"}},
    {"mailto:someone@example.com", true, {"mailto", "", "", "", 0, "someone@example.com"}},
    {"file:/etc/passwd", true, {"file", "", "", "", 0, "/etc/passwd"}},
    {"images/a.gif", true, {"", "", "", "images", 0, "/a.gif"}},
    {"www.example.com/", true, {"", "", "", "www.example.com", 0, "/"}},
    {"a.gif", true, {"", "", "", "", 0, "a.gif"}},
    {"../x.html", true, {"", "", "", "", 0, "../x.html"}},
    {"/abs/x", true, {"", "", "", "", 0, "/abs/x"}},
    {"", true, {"", "", "", "", 0, ""}},
    {"http://host:x/", false, {}},
    {"http://host:99999/", false, {}},
    {"http://host:8o/", false, {}},
    {"http://[::1/", false, {}},
};

TEST(ParseUrl, FillsTheFields) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        ParsedUrl got;
        ASSERT_EQ(parse_url(c.text, got), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(got.scheme, c.expected.scheme);
        EXPECT_EQ(got.user, c.expected.user);
        EXPECT_EQ(got.password, c.expected.password);
        EXPECT_EQ(got.host, c.expected.host);
        EXPECT_EQ(got.port, c.expected.port);
        EXPECT_EQ(got.document, c.expected.document);
    }
}

TEST(ParseUrl, ReferenceWithoutSchemeComesBackFromHostAndDocument) {
    for (const char* text : {"images/a.gif", "a.gif", "dir/", "x/y/z", "../a/b.html", "./c.html",
                             "/cgi/run?x=1.2", "page.html?x=1", "user@host/x", "1host:99/x", ""}) {
        ParsedUrl got;
        ASSERT_TRUE(parse_url(text, got)) << text;
        EXPECT_EQ(got.scheme, "") << text;
        EXPECT_EQ(got.host + got.document, text);
    }
}

// ***  split_url  ***

struct SplitCase {
    std::string url;
    std::string prefix;
    std::string directory;
    std::string file;
};

const std::vector<SplitCase> kSplitCases = {
    {"http://www.example.com:80/a/b.html", "http://www.example.com", "/a/", "b.html"},
    {"http://www.example.com:8080/a/b.html", "http://www.example.com:8080", "/a/", "b.html"},
    {"HTTP://User:PW@WWW.Example.COM/Dir/Page.HTML", "http://user:pw@www.example.com", "/Dir/", "Page.HTML"},
    {"http://user@host/", "http://user@host", "/", "index.html"},
    {"http://:pw@host/", "http://host", "/", "index.html"},
    {"http://host", "http://host", "/", "index.html"},
    {"http://h/a.b/c", "http://h", "/a.b/c/", "index.html"},
    {"http://h/page.html?x=1/2", "http://h", "/", "page.html?x=1/2"},
    {"http://[::1]:8080/x.html", "http://[::1]:8080", "/", "x.html"},
    {"ftp://h:21/pub/", "ftp://h:21", "/pub/", "index.html"},
    {"  http://h/x.html \n", "http://h", "/", "x.html"},
    {"mailto:someone@example.com", "mailto://", "", "someone@example.com"},
    {"images/", "", "images/", "index.html"},
    {"images", "", "images/", "index.html"},
    {"images/a.gif", "", "images/", "a.gif"},
    {"a.b/c", "", "a.b/c/", "index.html"},
    {"/cgi/run?x=1.2", "", "/cgi/run?x=1.2/", "index.html"},
    {"page.html?x=1", "", "", "page.html?x=1"},
    {"dir/", "", "dir/", "index.html"},
    {"../up/p.html", "", "../up/", "p.html"},
    {"../", "", "../", "index.html"},
    {"/", "", "", "index.html"},
    {"", "", "", "index.html"},
    // A site name written without a scheme: its first segment is taken as a host.
    {"www.example.com/", "", "", "www.example.com"},
    // Rejected by the parser: three empty parts.
    {"http://h:abc/x.html", "", "", ""},
};

TEST(SplitUrl, GivesPrefixDirectoryAndFile) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.url);
        const SplitUrl got = split_url(c.url);
        EXPECT_EQ(got.prefix, c.prefix);
        EXPECT_EQ(got.directory, c.directory);
        EXPECT_EQ(got.file, c.file);
    }
}

// ***  display_url  ***

const std::vector<std::pair<std::string, std::string>> kDisplayCases = {
    {"http://user:secret@host/x", "http://user@host/x"},
    {"http://u:p@h:81/", "http://u@h:81/"},
    {"http://:p@h/", "http://@h/"},
    {"http://u:@h/", "http://u@h/"},
    {" HTTP://U:P@H/ ", " HTTP://U@H/ "},
    {"http://u:p@h:bad/", "http://u@h:bad/"},
    {"http://user@host/x", "http://user@host/x"},
    {"http://host:8080/a:b@c", "http://host:8080/a:b@c"},
    {"mailto:a:b@c", "mailto:a:b@c"},
    {"images/a.gif", "images/a.gif"},
    {"", ""},
};

TEST(DisplayUrl, LeavesOutThePassword) {
    for (const auto& [url, shown] : kDisplayCases) EXPECT_EQ(display_url(url), shown) << url;
}

// ***  is_page_url  ***

TEST(IsPageUrl, KnowsPageEndings) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"page.html", true}, {"PAGE.HTML", true}, {"index.php", true}, {"a.jsp", true},
        {"b.asp", true},     {" x.html ", true},  {"page.htm", false}, {"a.gif", false},
        {"", false},         {"html", false},     {"x.html?y=1", false},
    };
    for (const auto& [file, page] : cases) EXPECT_EQ(is_page_url(file), page) << file;
}

TEST(IsPageUrl, LinkToADirectoryNamesAPage) {
    EXPECT_TRUE(is_page_url(split_url("dir/").file));
}

// ***  Resolution  ***

struct PageLinkCase {
    std::string directory;
    std::string file;
    std::string expected;
};

TEST(ResolvePageLink, AgainstBaseDirectory) {
    const std::vector<PageLinkCase> cases = {
        {"", "p.html", "http://h/a/b/p.html"},
        {"c/", "p.html", "http://h/a/b/c/p.html"},
        {"/x/", "p.html", "http://h/x/p.html"},
        {"../", "p.html", "http://h/a/p.html"},
        {"../../", "p.html", "http://h/p.html"},
        {"../c/", "p.html", "http://h/a/c/p.html"},
        {"./", "p.html", "http://h/a/b/p.html"},
        {"././c/", "p.html", "http://h/a/b/c/p.html"},
        // Climbing above the root stops there instead of eating into the prefix.
        {"../../../", "p.html", "http://h/p.html"},
    };
    for (const PageLinkCase& c : cases)
        EXPECT_EQ(resolve_page_link("http://h", "/a/b/", c.directory, c.file), c.expected) << c.directory;
}

TEST(ResolvePageLink, RelativeBase) {
    EXPECT_EQ(resolve_page_link("", "docs/", "", "p.html"), "docs/p.html");
    EXPECT_EQ(resolve_page_link("", "docs/", "../", "p.html"), "p.html");
    EXPECT_EQ(resolve_page_link("", "", "../", "p.html"), "p.html");
}

struct ImageCase {
    std::string prefix;
    std::string directory;
    std::string file;
    std::string expected;
};

TEST(ResolveImageUrl, FillsInTheBase) {
    const std::vector<ImageCase> cases = {
        {"", "", "x.gif", "http://h/a/b/x.gif"},
        {"", "img/", "x.gif", "http://h/a/b/img/x.gif"},
        {"", "/img/", "x.gif", "http://h/img/x.gif"},
        {"", "../img/", "x.gif", "http://h/a/b/../img/x.gif"},
        {"http://o", "/i/", "y.png", "http://o/i/y.png"},
        {"", "", "", "http://h/a/b/"},
    };
    for (const ImageCase& c : cases) {
        EXPECT_EQ(resolve_image_url("http://h", "/a/b/", c.prefix, c.directory, c.file), c.expected)
            << c.prefix << c.directory << c.file;
    }
}

TEST(ResolveImageUrl, RejectedSourceGivesTheBaseAlone) {
    const SplitUrl parts = split_url("http://h:port/x.gif");
    EXPECT_EQ(resolve_image_url("http://h", "/a/", parts.prefix, parts.directory, parts.file), "http://h/a/");
}

struct ReferenceCase {
    std::string reference;
    std::string expected;
};

TEST(ResolveReference, KeepsQueriesAndFillsInTheBase) {
    const std::vector<ReferenceCase> cases = {
        {"s.css", "http://h/a/s.css"},
        {"trickle?a.css", "http://h/a/trickle?a.css"},
        {"s.css?v=1.2/x", "http://h/a/s.css?v=1.2/x"},
        {"../s.css", "http://h/a/../s.css"},
        {"/s.css", "http://h/s.css"},
        {"//other/s.css", "http://other/s.css"},
        {"HTTPS://o/s.css", "HTTPS://o/s.css"},
    };
    for (const ReferenceCase& c : cases) EXPECT_EQ(resolve_reference("http://h", "/a/", c.reference), c.expected);
    EXPECT_EQ(resolve_reference("", "", "s.css"), "s.css");
    EXPECT_EQ(resolve_reference("", "docs/", "s.css"), "docs/s.css");
    EXPECT_EQ(resolve_reference("", "", "//h/s.css"), "//h/s.css");
}

TEST(LocalFileRoot, FollowsTheFirstPage) {
    EXPECT_EQ(local_file_root_for(""), ".");
    EXPECT_EQ(local_file_root_for("index.html"), ".");
    EXPECT_EQ(local_file_root_for("site/index.html"), "site");
    EXPECT_EQ(local_file_root_for("/srv/site/index.html"), "/srv/site");
    EXPECT_EQ(local_file_root_for("/index.html"), "/");
    EXPECT_EQ(local_file_root_for("http://h/index.html"), "");
    EXPECT_EQ(local_file_root_for("file:///srv/index.html"), "");
}

TEST(ConfineFetchAddress, RemoteUrlsPassLocalFilesOnlyInsideTheTree) {
    set_local_file_root("/usr/share");
    EXPECT_EQ(confine_fetch_address("http://h/x.html", false), "http://h/x.html");
    EXPECT_EQ(confine_fetch_address("file:///usr/share/x", false), kFileFetchPlaceholderUrl);
    EXPECT_EQ(confine_fetch_address("/usr/share/../../etc/passwd", false), kFileFetchPlaceholderUrl);
    EXPECT_EQ(confine_fetch_address("/usr/share/no-such-file.html", false), "/usr/share/no-such-file.html");
    EXPECT_EQ(confine_fetch_address("/usr/shared-not/x", false), kFileFetchPlaceholderUrl);
    EXPECT_EQ(confine_fetch_address("/etc/passwd", true), "/etc/passwd");
    set_local_file_root("");
    EXPECT_EQ(confine_fetch_address("/usr/share/no-such-file.html", false), kFileFetchPlaceholderUrl);
    EXPECT_EQ(confine_fetch_address("http://h/x.html", false), "http://h/x.html");
    set_local_file_root(".");
}

// ***  Local-file rule  ***

TEST(LocalFileRule, RefusesFileUrlsUnlessAllowed) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"file:///etc/passwd", true}, {"FILE:///etc/passwd", true}, {"  file:/etc/passwd", true},
        {"file:etc/passwd", true},    {"File://host/x", true},      {"\tfile:x\n", true},
        {"http://h/file:x", false},   {"files/a.html", false},      {"/etc/passwd", false},
        {"fil:e", false},             {"", false},
    };
    for (const auto& [url, local] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(is_local_file_url(url), local);
        EXPECT_EQ(apply_local_file_rule(url, false), local ? kFileFetchPlaceholderUrl : url);
        EXPECT_EQ(apply_local_file_rule(url, true), url);
    }
}

TEST(LocalFileRule, PlaceholderIsNotALocalFile) {
    EXPECT_FALSE(is_local_file_url(kFileFetchPlaceholderUrl));
    EXPECT_TRUE(has_url_scheme(kFileFetchPlaceholderUrl));
}

}  // namespace
