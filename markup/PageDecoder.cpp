#include "markup/PageDecoder.h"

#include "markup/charset_prescan.h"
#include "markup/scan_actions.h"
#include "support/diagnostics.h"
#include "support/strings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Raw bytes read at a time once the first kPrescanBytes are handed on, and
// the room for converted bytes.
constexpr size_t kRawBlock = 16384;
constexpr size_t kDecodedRoom = 65536;

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The declarations of a page's first bytes that are tried, in their order:
// a page that names sets no one knows over and over is told so a few times.
constexpr size_t kMostDeclarations = 8;

// What a set's byte order mark names, and the mark's length.
struct ByteOrderMark {
    std::string_view bytes;
    Charset charset;
};

const ByteOrderMark kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", {CharsetReading::Utf8, ""}},
    {"\xFE\xFF", {CharsetReading::Converted, "UTF-16BE"}},
    {"\xFF\xFE", {CharsetReading::Converted, "UTF-16LE"}},
};

bool is_utf16(const Charset& charset) {
    return charset.iconvName.rfind("UTF-16", 0) == 0;
}

// The bytes one character takes at least: an invalid one is skipped whole.
size_t unit_bytes(const Charset& charset) {
    std::string name = charset.iconvName;
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    if (name.rfind("UTF-16", 0) == 0 || name.rfind("UCS-2", 0) == 0) return 2;
    if (name.rfind("UTF-32", 0) == 0 || name.rfind("UCS-4", 0) == 0) return 4;
    return 1;
}

std::string reading_name(CharsetReading reading, const std::string& iconvName) {
    switch (reading) {
    case CharsetReading::Utf8: return "UTF-8";
    case CharsetReading::Converted: return iconvName;
    default: return "ISO 8859-1";
    }
}

}  // namespace

size_t read_input_bytes(FILE* input, char* buffer, size_t size) {
    errno = 0;
    size_t got;
    while ((got = std::fread(buffer, 1, size, input)) == 0 && std::ferror(input)) {
        if (errno != EINTR) scan_fatal_error("input in flex scanner failed");
        errno = 0;
        std::clearerr(input);
    }
    return got;
}

PageDecoder::~PageDecoder() {
    closeConverter();
}

void PageDecoder::closeConverter() {
    if (mConverter != kNoConverter) iconv_close(mConverter);
    mConverter = kNoConverter;
}

// ***  Choosing the set  ***

void PageDecoder::start(FILE* input, std::string_view httpCharset, bool utf8ByDefault) {
    closeConverter();
    mInput = input;
    mChosen = false;
    mInputEnded = false;
    mConversionEnded = false;
    mDecodedStart = mDecodedEnd = 0;
    mRaw.resize(kPrescanBytes);
    size_t got = 0;
    while (got < kPrescanBytes) {
        const size_t more = read_input_bytes(input, mRaw.data() + got, kPrescanBytes - got);
        if (more == 0) break;
        got += more;
    }
    mRaw.resize(got);
    mRawStart = 0;
    mInputEnded = mWholePagePrescanned = got < kPrescanBytes;

    mIgnored.clear();
    if (!chooseByByteOrderMark() && !(!httpCharset.empty() && chooseByName(httpCharset, false))) {
        std::vector<std::string> declared = declared_charsets(std::string_view(mRaw.data(), mRaw.size()));
        declared.resize(std::min(declared.size(), kMostDeclarations));
        auto chosen = std::find_if(declared.begin(), declared.end(),
                                   [this](const std::string& label) { return chooseByName(label, true); });
        if (chosen == declared.end()) use({utf8ByDefault ? CharsetReading::Utf8 : CharsetReading::Latin1, ""});
    }
    for (const auto& [label, why] : mIgnored) diagnostics::charsetNotUsed(printable_label(label), why, readingName());
}

bool PageDecoder::chooseByByteOrderMark() {
    const std::string_view first(mRaw.data(), mRaw.size());
    for (const ByteOrderMark& mark : kByteOrderMarks) {
        if (first.substr(0, mark.bytes.size()) != mark.bytes) continue;
        mRawStart = mark.bytes.size();
        use(mark.charset);
        mChosen = true;
        return true;
    }
    return false;
}

// A page that declares its own set was read as ASCII to find the
// declaration: a set that reads ASCII otherwise cannot be its set, and one
// of UTF-16 stands for UTF-8, as browsers take it.
bool PageDecoder::chooseByName(std::string_view label, bool declaredInPage) {
    Charset charset = charset_named(label);
    if (charset.reading == CharsetReading::Unknown) {
        mIgnored.emplace_back(std::string(label), "unknown");
        return false;
    }
    if (declaredInPage && is_utf16(charset)) charset = {CharsetReading::Utf8, ""};
    if (declaredInPage && !keeps_ascii(charset)) {
        mIgnored.emplace_back(std::string(label), "cannot be declared in the page");
        return false;
    }
    use(charset);
    mChosen = true;
    return true;
}

void PageDecoder::use(const Charset& charset) {
    mReading = charset.reading;
    mIconvName = charset.iconvName;
    mUnitBytes = unit_bytes(charset);
    if (mReading != CharsetReading::Converted) return;
    mConverter = iconv_open("UTF-8", charset.iconvName.c_str());
    if (mConverter == kNoConverter) mReading = CharsetReading::Latin1;
    mDecoded.resize(kDecodedRoom);
}

bool PageDecoder::reported(std::string_view label) const {
    const std::string name = lowerCase(trimBlanks(label));
    return std::any_of(mIgnored.begin(), mIgnored.end(),
                       [&name](const auto& ignored) { return lowerCase(trimBlanks(ignored.first)) == name; });
}

std::string PageDecoder::readingName() const {
    return reading_name(mReading, mIconvName);
}

// ***  Reading  ***

size_t PageDecoder::read(char* buffer, size_t size) {
    if (mReading != CharsetReading::Converted) {
        if (mRawStart < mRaw.size()) {
            const size_t count = std::min(size, mRaw.size() - mRawStart);
            std::memcpy(buffer, mRaw.data() + mRawStart, count);
            mRawStart += count;
            return count;
        }
        return mInputEnded ? 0 : read_input_bytes(mInput, buffer, size);
    }
    if (mDecodedStart == mDecodedEnd) decodeMore();
    const size_t count = std::min(size, mDecodedEnd - mDecodedStart);
    std::memcpy(buffer, mDecoded.data() + mDecodedStart, count);
    mDecodedStart += count;
    return count;
}

// A sequence cut by the end of the raw bytes waits for the bytes that
// follow it; one cut by the end of the page becomes U+FFFD.
void PageDecoder::decodeMore() {
    mDecodedStart = mDecodedEnd = 0;
    while (mDecodedEnd == 0 && !mConversionEnded) {
        const bool rawLeft = mRawStart < mRaw.size();
        if (!rawLeft || mSequenceCut) {
            if (!readRaw()) {
                if (rawLeft) appendReplacement();
                mRawStart = mRaw.size();
                endConversion();
                return;
            }
            mSequenceCut = false;
        }
        convertRaw();
    }
}

bool PageDecoder::readRaw() {
    if (mInputEnded) return false;
    mRaw.erase(mRaw.begin(), mRaw.begin() + static_cast<std::ptrdiff_t>(mRawStart));
    mRawStart = 0;
    const size_t kept = mRaw.size();
    mRaw.resize(kept + kRawBlock);
    const size_t got = read_input_bytes(mInput, mRaw.data() + kept, kRawBlock);
    mRaw.resize(kept + got);
    if (got == 0) mInputEnded = true;
    return got > 0;
}

void PageDecoder::convertRaw() {
    char* in = mRaw.data() + mRawStart;
    size_t inLeft = mRaw.size() - mRawStart;
    char* out = mDecoded.data() + mDecodedEnd;
    size_t outLeft = mDecoded.size() - mDecodedEnd;
    const bool whole = iconv(mConverter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
    const int error = errno;
    mRawStart = mRaw.size() - inLeft;
    mDecodedEnd = mDecoded.size() - outLeft;
    if (whole) return;
    if (error == EILSEQ) {
        if (!appendReplacement()) return;  // no room: the byte waits
        mRawStart = std::min(mRaw.size(), mRawStart + mUnitBytes);
    } else if (error == EINVAL) {
        mSequenceCut = true;
    }
    // E2BIG: the converted bytes are handed on before more are converted.
}

bool PageDecoder::appendReplacement() {
    if (mDecoded.size() - mDecodedEnd < kReplacementCharacter.size()) return false;
    std::memcpy(mDecoded.data() + mDecodedEnd, kReplacementCharacter.data(), kReplacementCharacter.size());
    mDecodedEnd += kReplacementCharacter.size();
    return true;
}

// A set with shifts may still owe the bytes that return to its initial state.
void PageDecoder::endConversion() {
    mConversionEnded = true;
    char* out = mDecoded.data() + mDecodedEnd;
    size_t outLeft = mDecoded.size() - mDecodedEnd;
    iconv(mConverter, nullptr, nullptr, &out, &outLeft);
    mDecodedEnd = mDecoded.size() - outLeft;
}
