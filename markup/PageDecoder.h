#pragma once
// The bytes of a page as the scanner reads them. Before the first byte is
// scanned, the page's character set is chosen as browsers choose it: a byte
// order mark, then the charset of the HTTP header, then what the page's
// first kPrescanBytes declare (an XML declaration, meta elements), then
// UTF-8 when -utf8 asks for it, else ISO 8859-1. Pages in ISO 8859-1 or
// UTF-8 reach the scanner as they are; pages in any other set iconv knows
// are converted into UTF-8 as they are read, a block at a time, bytes that
// cannot be converted becoming U+FFFD.

#include "markup/charsets.h"

#include <cstdio>
#include <iconv.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PageDecoder {
public:
    // A page's first bytes that are searched for a declaration.
    static constexpr size_t kPrescanBytes = 65536;

    PageDecoder() = default;
    ~PageDecoder();
    PageDecoder(const PageDecoder&) = delete;
    PageDecoder& operator=(const PageDecoder&) = delete;

    // Starts on a page: reads its first bytes and chooses its set.
    // httpCharset is the charset its HTTP header names ("" when none).
    void start(FILE* input, std::string_view httpCharset, bool utf8ByDefault);
    FILE* input() const { return mInput; }
    // Up to size bytes of the page, ISO 8859-1 or UTF-8; 0 at its end.
    size_t read(char* buffer, size_t size);
    // The page reaches the scanner as UTF-8.
    bool readsUtf8() const { return mReading != CharsetReading::Latin1; }
    // A declaration the scanner meets may still change how the page is read:
    // nothing chose its set, and its first bytes did not hold all of it.
    bool acceptsLateDeclaration() const { return !mChosen && !mWholePagePrescanned; }
    // Whether choosing the set has already reported the label as not used.
    bool reported(std::string_view label) const;
    // How the page is read, for messages: "ISO 8859-1", "UTF-8" or the
    // name of the set it is converted from.
    std::string readingName() const;

private:
    bool chooseByByteOrderMark();
    bool chooseByName(std::string_view label, bool declaredInPage);
    void use(const Charset& charset);
    void closeConverter();

    // ***  Conversion  ***
    // Converts raw bytes into mDecoded until some are there or the input ends.
    void decodeMore();
    // Appends raw bytes from the input; false at its end.
    bool readRaw();
    void convertRaw();
    // Appends U+FFFD to the converted bytes; false when there is no room.
    bool appendReplacement();
    void endConversion();

    FILE* mInput = nullptr;
    CharsetReading mReading = CharsetReading::Latin1;
    std::string mIconvName;
    bool mChosen = false;
    bool mWholePagePrescanned = false;
    // Labels met while choosing that were not used, and why.
    std::vector<std::pair<std::string, std::string>> mIgnored;

    iconv_t mConverter = reinterpret_cast<iconv_t>(-1);
    size_t mUnitBytes = 1;  // an invalid character is skipped by this many bytes
    bool mInputEnded = false;
    bool mSequenceCut = false;
    bool mConversionEnded = false;
    // Bytes read from the input and not yet handed on (or converted).
    std::vector<char> mRaw;
    size_t mRawStart = 0;
    // Converted bytes not yet handed on.
    std::vector<char> mDecoded;
    size_t mDecodedStart = 0;
    size_t mDecodedEnd = 0;
};

// Reads up to size bytes from a stream that is not a page (a style sheet);
// 0 at its end. A failed read ends the run.
size_t read_input_bytes(FILE* input, char* buffer, size_t size);
