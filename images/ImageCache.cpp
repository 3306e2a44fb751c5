/*
 * Answers image requests from a map keyed by URL, and on a miss reserves temporary files, fetches
 * into one and converts into the other. Entries are copied out and carry the path of the EPS file,
 * so that file has to outlive the request. drawDocument uses the same files and drawing code but
 * leaves the map alone.
 */
#include "images/ImageCache.h"

#include "images/ImageFiles.h"
#include "images/svg_drawing.h"

#include "support/diagnostics.h"

ImageCache::Outcome ImageCache::get(const Request& request, ConvertedImage& image) {
    auto cached = mImages.find(request.url);
    if (cached != mImages.end()) {
        image = cached->second;
        return Outcome::Converted;
    }
    const Outcome outcome = fetchAndConvert(request, image);
    // A failure leaves no entry, so the next request starts over with fresh files.
    if (outcome == Outcome::Converted) mImages.emplace(request.url, image);
    return outcome;
}

// The fetch line is written once the fetch is over, whole.
ImageCache::Outcome ImageCache::fetchAndConvert(const Request& request, ConvertedImage& image) {
    ImageFiles files;
    if (!files.reserve(request.tempDir, request.url)) return Outcome::NoTempFile;
    bool converted = false;
    // The empty host is tested first because find("") matches in every URL and would block them
    // all.
    if (!mAdvertisingHost.empty() && request.url.find(mAdvertisingHost) != std::string::npos) {
        diagnostics::fetchingImage(request.shownUrl, "SPAM");
    } else if (!mFetch || !mFetch(files.download(), request.url)) {
        diagnostics::fetchingImage(request.shownUrl, "ERROR");
    } else {
        diagnostics::fetchingImage(request.shownUrl, "ok");
        std::string problem;
        converted = convert_to_eps(files, image, problem);
        // An empty problem means there is no specific reason, so exactly one of these two messages
        // follows a failed conversion.
        if (!converted && problem.empty()) diagnostics::errorParsingImage(request.shownUrl, files.download());
        if (!converted && !problem.empty()) diagnostics::pictureNotDrawn(request.shownUrl, problem);
    }
    files.removeDownload();
    if (!converted) files.removeEps();
    return converted ? Outcome::Converted : Outcome::Failed;
}

bool ImageCache::drawDocument(const std::string& file, const std::string& shown, const std::string& tempDir,
                              double lineWidth, ConvertedImage& image) {
    ImageFiles files;
    // Set beforehand, so that a failed reserve falls through to the report below with this text.
    std::string problem = "cannot make a temporary file in " + tempDir;
    if (files.reserve(tempDir, "picture.svg")) {
        std::string document;
        problem = read_image_file(file, document) ? draw_svg(document, files, image, lineWidth) : "cannot read " + file;
        files.removeDownload();
    }
    if (problem.empty()) return true;
    files.removeEps();
    diagnostics::pictureNotDrawn(shown, problem);
    return false;
}
