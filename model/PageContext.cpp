/*
 * Splits a page's address into the base parts and stores them with its label, replacing the
 * previous page's.
 */
#include "model/PageContext.h"

#include "support/url.h"

// A page without an address (standard input) has no base.
void PageContext::setBase(const std::string& url) {
    SplitUrl parts = url.empty() ? SplitUrl{} : split_url(url);
    mBasePrefix = parts.prefix;
    mBaseDirectory = parts.directory;
    mBaseFile = parts.file;
}

void PageContext::setFirstPage(const std::string& url, const std::string& label) {
    setBase(url);
    mLabel = label;
}

void PageContext::setContinuationPage(const std::string& url, const std::string& label) {
    setBase(url);
    mLabel = label;
    // Stays set across later pages until endContinuation clears it; setFirstPage does not reset
    // it.
    mContinuation = true;
}
