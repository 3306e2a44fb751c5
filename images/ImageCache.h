#pragma once
// The images of a run: each image URL is fetched and converted once, with
// one "Fetching image: " line among the diagnostics; later requests for the URL reuse
// the EPS file. A URL that failed is tried again at its next request.

#include "images/EpsConverter.h"

#include <functional>
#include <map>
#include <string>

class ImageCache {
public:
    // Fetches the URL into the file, which exists and is empty; true when
    // the whole document was stored.
    using Fetcher = std::function<bool(const std::string& file, const std::string& url)>;

    enum class Outcome { Converted, Failed, NoTempFile };

    struct Request {
        std::string url;       // absolute; the cache key and what is fetched
        std::string shownUrl;  // how the log shows the URL
        std::string tempDir;   // ends in "/"
    };

    void setFetcher(Fetcher fetch) { mFetch = std::move(fetch); }
    // Image URLs containing this host name are not fetched ("" for none).
    void setAdvertisingHost(std::string host) { mAdvertisingHost = std::move(host); }
    // On Converted, image is the cached entry for the URL.
    Outcome get(const Request& request, ConvertedImage& image);

    size_t size() const { return mImages.size(); }

    // Draws an SVG document written in a file (an svg element of the page),
    // its width in percent of the line width given in CSS pixels; named in
    // messages as `shown`; not cached. False when it cannot be drawn, which
    // has been reported.
    bool drawDocument(const std::string& file, const std::string& shown, const std::string& tempDir,
                      double lineWidth, ConvertedImage& image);

private:
    Outcome fetchAndConvert(const Request& request, ConvertedImage& image);

    std::map<std::string, ConvertedImage> mImages;
    Fetcher mFetch;
    std::string mAdvertisingHost = "adserver.";
};
