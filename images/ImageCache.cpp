#include "images/ImageCache.h"

#include "images/ImageFiles.h"

ImageCache::Outcome ImageCache::get(const Request& request, std::ostream& log, ConvertedImage& image) {
    auto cached = mImages.find(request.url);
    if (cached != mImages.end()) {
        image = cached->second;
        return Outcome::Converted;
    }
    const Outcome outcome = fetchAndConvert(request, log, image);
    if (outcome == Outcome::Converted) mImages.emplace(request.url, image);
    return outcome;
}

ImageCache::Outcome ImageCache::fetchAndConvert(const Request& request, std::ostream& log,
                                                ConvertedImage& image) {
    ImageFiles files;
    if (!files.reserve(request.tempDir, request.url)) return Outcome::NoTempFile;
    log << "Fetching image: " << request.shownUrl;
    bool converted = false;
    if (!mAdvertisingHost.empty() && request.url.find(mAdvertisingHost) != std::string::npos) {
        log << " [SPAM]\n";
    } else if (!mFetch || !mFetch(files.download(), request.url)) {
        log << " [ERROR]\n";
    } else {
        log << " [ok]\n";
        converted = convert_to_eps(files, image);
        if (!converted)
            log << "Error parsing image [" << request.shownUrl << "] [" << files.download() << "]\n";
    }
    files.removeDownload();
    if (!converted) files.removeEps();
    log.flush();
    return converted ? Outcome::Converted : Outcome::Failed;
}
