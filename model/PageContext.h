#pragma once
// The page being converted: the address relative links and images resolve
// against, its anchor in the document, its title, and whether it continues
// a document that an earlier page started.

#include <string>

class PageContext {
public:
    // The address of the first page (-url); standard input has none.
    void setFirstPage(const std::string& url, const std::string& label);
    // A page the spider goes on with: its address and anchor name.
    void setContinuationPage(const std::string& url, const std::string& label);
    // The run is over: what follows ends the document.
    void endContinuation() { mContinuation = false; }
    // The page's title in UTF-8.
    void setTitle(std::string title) { mTitle = std::move(title); }

    const std::string& basePrefix() const { return mBasePrefix; }
    const std::string& baseDirectory() const { return mBaseDirectory; }
    const std::string& baseFile() const { return mBaseFile; }
    const std::string& label() const { return mLabel; }
    const std::string& title() const { return mTitle; }
    bool isContinuation() const { return mContinuation; }

private:
    void setBase(const std::string& url);

    std::string mBasePrefix;     // "http://host:port", or empty
    std::string mBaseDirectory;  // "/dir/", or empty
    std::string mBaseFile;       // "page.html", or empty
    std::string mLabel;
    std::string mTitle;
    bool mContinuation = false;
};
