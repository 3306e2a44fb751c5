// The image subsystem without a network: download names, temporary files,
// the cache with a fetcher that copies a small GIF, and the img handler's
// duties that do not depend on an image.

#include "converter/Converter.h"
#include "images/ImageCache.h"
#include "images/ImageFiles.h"

#include "support/diagnostics.h"

#include <gtest/gtest.h>

#include <iostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A 1 by 1 pixel GIF.
const char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;";

struct TempDir {
    std::string path;
    TempDir() {
        char name[] = "/tmp/hlximgunit.XXXXXX";
        path = std::string(mkdtemp(name)) + "/";
    }
    ~TempDir() { fs::remove_all(path); }
};

mode_t permissions(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

}  // namespace

// ***  Download names  ***

TEST(DownloadExtensionTest, ComesFromTheFileNameOfTheUrl) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/pic.gif", ".gif"},          {"http://h/dir/PIC.JPEG?x=1", ".JPEG"},
        {"http://127.0.0.1/pic", ""},          {"http://h/a.b/c", ""},
        {"http://www.example.com", ""},        {"http://h/show.php?f=a/b.c", ".php"},
        {"http://h/p.png#a/b.c", ".png"},      {"http://h/p.g%2Fif", ""},
        {"http://h/p.", ""},                   {"http://h/p.verylongext", ""},
        {"pic.png", ".png"},                   {"http://h/a.b/c.gif/", ""},
    };
    for (const auto& [url, extension] : cases) EXPECT_EQ(download_extension(url), extension) << url;
}

// ***  Temporary files  ***

TEST(ImageFilesTest, ReservesThreePrivateFilesUnderOneName) {
    TempDir dir;
    ImageFiles files;
    ASSERT_TRUE(files.reserve(dir.path, "http://h/a.gif"));
    EXPECT_EQ(files.placeholder().rfind(dir.path + "img", 0), 0u);
    EXPECT_EQ(files.placeholder().size(), dir.path.size() + 11);
    EXPECT_EQ(files.download(), files.placeholder() + ".gif");
    EXPECT_EQ(files.eps(), files.placeholder() + ".eps");
    for (const std::string& path : {files.placeholder(), files.download(), files.eps()})
        EXPECT_EQ(permissions(path), 0600u) << path;
    files.removeDownload();
    files.removeEps();
    EXPECT_FALSE(fs::exists(files.download()));
    EXPECT_FALSE(fs::exists(files.eps()));
    EXPECT_TRUE(fs::exists(files.placeholder()));
}

TEST(ImageFilesTest, WithoutAnExtensionTheDownloadIsThePlaceholder) {
    TempDir dir;
    ImageFiles files;
    ASSERT_TRUE(files.reserve(dir.path, "http://h/pic"));
    EXPECT_EQ(files.download(), files.placeholder());
}

TEST(ImageFilesTest, FailsWithoutTheDirectory) {
    ImageFiles files;
    EXPECT_FALSE(files.reserve("/nonexistent/dir/", "http://h/a.gif"));
}

// ***  The cache  ***

struct CacheFixture : ::testing::Test {
    TempDir dir;
    ImageCache cache;
    std::ostringstream log;
    std::vector<std::string> fetched;

    void SetUp() override {
        diagnostics::setStream(log);
        cache.setFetcher([this](const std::string& file, const std::string& url) {
            fetched.push_back(url);
            if (url.find("missing") != std::string::npos) return false;
            std::ofstream(file, std::ios::binary).write(kGif, sizeof kGif - 1);
            return true;
        });
    }

    ImageCache::Outcome get(const std::string& url, ConvertedImage& image) {
        return cache.get({url, url, dir.path}, image);
    }

    void TearDown() override { diagnostics::setStream(std::cerr); }
};

TEST_F(CacheFixture, AnImageIsFetchedAndConvertedOnce) {
    ConvertedImage first, second;
    ASSERT_EQ(get("http://h/a.gif", first), ImageCache::Outcome::Converted);
    ASSERT_EQ(get("http://h/a.gif", second), ImageCache::Outcome::Converted);
    EXPECT_EQ(fetched.size(), 1u);
    EXPECT_EQ(log.str(), "Fetching image: http://h/a.gif [ok]\n");
    EXPECT_EQ(first.epsFile, second.epsFile);
    EXPECT_EQ(first.width, 1);
    EXPECT_EQ(first.height, 1);
    EXPECT_EQ(first.xResolution, 72);
    EXPECT_TRUE(fs::exists(first.epsFile));
}

TEST_F(CacheFixture, AFailedImageIsTriedAgain) {
    ConvertedImage image;
    EXPECT_EQ(get("http://h/missing.gif", image), ImageCache::Outcome::Failed);
    EXPECT_EQ(get("http://h/missing.gif", image), ImageCache::Outcome::Failed);
    EXPECT_EQ(fetched.size(), 2u);
    EXPECT_EQ(log.str(), "Fetching image: http://h/missing.gif [ERROR]\nFetching image: http://h/missing.gif [ERROR]\n");
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(CacheFixture, AdvertisingHostsAreNotFetched) {
    ConvertedImage image;
    cache.setAdvertisingHost("ads.example");
    EXPECT_EQ(get("http://ads.example/a.gif", image), ImageCache::Outcome::Failed);
    EXPECT_TRUE(fetched.empty());
    EXPECT_EQ(log.str(), "Fetching image: http://ads.example/a.gif [SPAM]\n");
}

TEST_F(CacheFixture, NoTemporaryFileMeansNoFetchAndNoMessage) {
    ConvertedImage image;
    EXPECT_EQ(cache.get({"http://h/a.gif", "http://h/a.gif", "/nonexistent/dir/"}, image),
              ImageCache::Outcome::NoTempFile);
    EXPECT_TRUE(fetched.empty());
    EXPECT_EQ(log.str(), "");
}

// ***  The img handler  ***

TEST(ImageHandlerTest, ClosesOpenLinksAndWritesNothingWithoutImages) {
    std::ostringstream out;
    RunSettings settings;
    settings.images = false;
    Converter converter(out, settings);
    CConv& conv = converter.conv();
    conv.pushFrame("a");
    conv.addAttribute(Attribute("href", STRING_TYPE, "x"));
    conv.pushFrame("img");
    conv.addAttribute(Attribute("src", STRING_TYPE, "a.gif"));
    conv.dispatchSingle("img");
    EXPECT_EQ(out.str(), "}");
    EXPECT_EQ(conv.openTags(), std::vector<std::string>{""});
}
