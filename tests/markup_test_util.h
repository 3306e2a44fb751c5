#pragma once
// Runs the scanner or the whole reader over a string.

#include "converter/Converter.h"
#include "markup/MarkupReader.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

class StringInput {
public:
    explicit StringInput(const std::string& text) : mText(text) {
        mFile = mText.empty() ? std::fopen("/dev/null", "r")
                              : fmemopen(mText.data(), mText.size(), "r");
    }
    ~StringInput() { std::fclose(mFile); }
    FILE* file() const { return mFile; }

private:
    std::string mText;
    FILE* mFile;
};

// The output after the opening of the page body: what the page's content became.
inline std::string bodyOf(const std::string& out) {
    size_t opening = out.find("\\justify\n{");
    if (opening == std::string::npos) return out;
    size_t body = out.find("\\justify\n", opening + 9);
    return body == std::string::npos ? out : out.substr(body + 9);
}

// A converter and a reader over one page, with standard error captured.
struct ReaderRun {
    explicit ReaderRun(RunSettings settings = {}) : converter(out, std::move(settings)) {}
    std::ostringstream out;
    Converter converter;
    CConv& conv = converter.conv();
    MarkupReader reader{converter, converter.settings()};
};
