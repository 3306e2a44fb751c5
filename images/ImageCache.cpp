#include "images/ImageCache.h"

#include "images/ImageFiles.h"

#include "support/diagnostics.h"

ImageCache::Outcome ImageCache::get(const Request& request, ConvertedImage& image) {
    auto cached = mImages.find(request.url);
    if (cached != mImages.end()) {
        image = cached->second;
        return Outcome::Converted;
    }
    const Outcome outcome = fetchAndConvert(request, image);
    if (outcome == Outcome::Converted) mImages.emplace(request.url, image);
    return outcome;
}

// The fetch line is written once the fetch is over, whole.
ImageCache::Outcome ImageCache::fetchAndConvert(const Request& request, ConvertedImage& image) {
    ImageFiles files;
    if (!files.reserve(request.tempDir, request.url)) return Outcome::NoTempFile;
    bool converted = false;
    if (!mAdvertisingHost.empty() && request.url.find(mAdvertisingHost) != std::string::npos) {
        diagnostics::fetchingImage(request.shownUrl, "SPAM");
    } else if (!mFetch || !mFetch(files.download(), request.url)) {
        diagnostics::fetchingImage(request.shownUrl, "ERROR");
    } else {
        diagnostics::fetchingImage(request.shownUrl, "ok");
        converted = convert_to_eps(files, image);
        if (!converted) diagnostics::errorParsingImage(request.shownUrl, files.download());
    }
    files.removeDownload();
    if (!converted) files.removeEps();
    return converted ? Outcome::Converted : Outcome::Failed;
}
