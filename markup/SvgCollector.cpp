/*
 * Copies an svg element out of the page's tokens into a temporary file. begin() makes the file and
 * opens the root, seeRootTag() takes tokens until the root's start tag ends, take() the ones after
 * it, and finish() closes the file and returns its name, or "" when there is no drawing. Ended
 * from take() means that the token belonged to the drawing, EndedBefore that it did not and is
 * left to the caller. Style sheets and style attributes are not rebuilt from tokens: while they
 * are read, mScan.capture points at mCapture, which gathers their source text.
 */
#include "markup/SvgCollector.h"

#include "grammar.hpp"
#include "support/diagnostics.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

// HTML elements whose start tag ends a drawing, as in an HTML parser (the
// font element, which does so only with some attributes, stays inside).
constexpr std::array<std::string_view, 43> kBreakingOut = {
    "b",     "big",  "blockquote", "body", "br",   "center", "code",   "dd",     "div",  "dl",  "dt",
    "em",    "embed", "h1",        "h2",   "h3",   "h4",     "h5",     "h6",     "hr",   "i",   "img",
    "li",    "listing", "menu",    "meta", "nobr", "ol",     "p",      "pre",    "ruby", "s",   "small",
    "span",  "strong", "strike",   "sub",  "sup",  "table",  "tt",     "u",      "ul",   "var",
};

const size_t kMaxTemplateLength = 1023;

bool is_value(int kind) {
    return kind == INT_VALUE || kind == OFFSET_VALUE || kind == PERCENT_VALUE || kind == STRING_VALUE;
}

// The text a token carries, up to a zero byte, as character data ends.
std::string_view token_text(const TokenValue* value) {
    return value ? std::string_view(value->text.c_str()) : std::string_view();
}

std::string token_name(const TokenValue* value) {
    return value ? value->name : std::string();
}

bool write_all(int fd, std::string_view data) {
    // write() may take only part of the data, so the rest is offered again; a result of 0 counts
    // as failure, which keeps the loop from spinning.
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

SvgCollector::~SvgCollector() {
    if (mFd >= 0) ::close(mFd);
    // The scanner would otherwise go on appending to a string that no longer exists.
    if (mScan.capture == &mCapture) mScan.capture = nullptr;
}

void SvgCollector::begin(int line) {
    mActive = true;
    mState = State::StartTag;
    mOpen.clear();
    mForeignObjects = 0;
    mLeftOutDepth = 0;
    mWritten = 0;
    mTooLarge = mWriteFailed = false;
    mLine = line;
    mFile.clear();
    mFd = -1;
    // Without images no file is made, yet the tokens are still followed to find the drawing's end;
    // write() drops the text while mFd is negative.
    if (mScan.settings.images) {
        // A cut that reaches the last six X makes mkostemp() fail, so mFile stays empty and
        // finish() reports the problem.
        std::string name = (mScan.settings.tempDir + "svgXXXXXXXX").substr(0, kMaxTemplateLength);
        mFd = mkostemp(name.data(), O_CLOEXEC);
        if (mFd >= 0) mFile = name;
    }
    mWriter = std::make_unique<SvgWriter>([this](std::string_view text) { write(text); }, mScan.utf8);
    openElement("svg");
}

void SvgCollector::write(std::string_view text) {
    if (mFd < 0 || mTooLarge || mWriteFailed) return;
    // A piece that would pass the limit is left out whole, and the flag stops all later ones, so
    // no text follows a gap.
    if (mWritten + text.size() > kMaxDrawingBytes) {
        mTooLarge = true;
        return;
    }
    mWriteFailed = !write_all(mFd, text);
    mWritten += text.size();
}

bool SvgCollector::seeRootTag(int kind, const TokenValue* value) {
    if (kind == 0) return true;
    if (!tagToken(kind, value)) return false;
    if (mScan.selfClosed) closeSelfClosed();
    return true;
}

SvgCollector::Step SvgCollector::take(int kind, const TokenValue* value) {
    switch (mState) {
    case State::StartTag:
    case State::Value:
    case State::StyleAttribute:
        if (kind == 0) return Step::EndedBefore;
        if (tagToken(kind, value) && mScan.selfClosed) return closeSelfClosed() ? Step::Ended : Step::Taken;
        return Step::Taken;
    case State::EndTag:
        if (kind == ATTR_NAME || kind == ATTR_NAME_EQ || is_value(kind))
            return Step::Taken;
        // Any other token shows that the end tag is over. Unless the root was closed, a token
        // other than TAG_END belongs to the content and goes on to the switch below.
        mState = State::Content;
        if (closeElement(mEndTagName)) return kind == TAG_END ? Step::Ended : Step::EndedBefore;
        if (kind == TAG_END) return Step::Taken;
        break;
    case State::StyleSheet:
        if (kind == 0) return Step::EndedBefore;
        if (kind == STYLE_END) {
            const std::string sheet = endCapture();
            // The capture ends with the end tag's own text: "p{}</style>" is cut to "p{}".
            if (mLeftOutDepth == 0) mWriter->text(std::string_view(sheet).substr(0, sheet.rfind("</")));
            mState = State::Content;
            return closeElement("style") ? Step::Ended : Step::Taken;
        }
        return Step::Taken;
    case State::Skipped:
        if (kind == TAG_END) mState = State::Content;
        return kind == 0 ? Step::EndedBefore : Step::Taken;
    case State::Content:
        break;
    }
    switch (kind) {
    case 0:
    case HTML_END:
        return Step::EndedBefore;
    case OPEN_TAG:
    case SINGLE_TAG: {
        const std::string name = token_name(value);
        if (name.starts_with("/")) {
            mEndTagName = name.substr(1);
            mState = State::EndTag;
            return Step::Taken;
        }
        if (breaksOut(name)) return Step::EndedBefore;
        openElement(name);
        mState = State::StartTag;
        return Step::Taken;
    }
    case CLOSE_TAG:
        mEndTagName = token_name(value);
        mState = State::EndTag;
        return Step::Taken;
    case TITLE_START:
        openElement("title");
        mState = State::StartTag;
        return Step::Taken;
    case TITLE_END:
        return closeElement("title") ? Step::Ended : Step::Taken;
    case HTML_START:
    case HEAD_START:
        mState = State::Skipped;
        return Step::Taken;
    case STYLE_START:
        openElement("style");
        startCapture();
        mState = State::StyleSheet;
        return Step::Taken;
    case TEXT:
        if (mLeftOutDepth == 0) mWriter->text(token_text(value));
        return Step::Taken;
    default:
        return Step::Taken;
    }
}

// A token inside a start tag; true when it ends the tag.
bool SvgCollector::tagToken(int kind, const TokenValue* value) {
    if (mState == State::StyleAttribute) {
        if (kind != DECL_CLOSE) return false;
        const std::string style = endCapture();
        if (mTagKept) mWriter->attribute("style", std::string_view(style).substr(0, style.rfind(mScan.closingChar)));
        mState = State::StartTag;
        return false;
    }
    if (mState == State::Value) {
        // A token that is no value goes on to the switch, so a TAG_END after "a=" still ends the
        // tag; the attribute is left out.
        mState = State::StartTag;
        if (is_value(kind)) {
            if (mTagKept) mWriter->attribute(mAttributeName, token_text(value));
            return false;
        }
    }
    switch (kind) {
    case ATTR_NAME:
        if (mTagKept) mWriter->attribute(token_name(value), "");
        return false;
    case ATTR_NAME_EQ:
        mAttributeName = token_name(value);
        mState = State::Value;
        return false;
    case DECL_OPEN:
        startCapture();
        mState = State::StyleAttribute;
        return false;
    case TAG_END:
        mState = State::Content;
        return true;
    default:
        return false;
    }
}

// Inside a foreignobject HTML elements are content, so none of them ends the drawing there.
bool SvgCollector::breaksOut(const std::string& name) const {
    return mForeignObjects == 0 && std::find(kBreakingOut.begin(), kBreakingOut.end(), name) != kBreakingOut.end();
}

void SvgCollector::openElement(const std::string& name) {
    // Once an element is left out, so is everything in it, and mLeftOutDepth counts how deep: a
    // child and a grandchild past the limit make it 2, and their two end tags bring it back to 0.
    mTagKept = mLeftOutDepth == 0 && mOpen.size() < kMaxDepth;
    if (!mTagKept) {
        ++mLeftOutDepth;
        return;
    }
    mWriter->startElement(name);
    mOpen.push_back(name);
    if (name == "foreignobject") ++mForeignObjects;
}

bool SvgCollector::closeSelfClosed() {
    if (mLeftOutDepth > 0) {
        --mLeftOutDepth;
        return false;
    }
    return closeElement(mOpen.back());
}

// Below kMaxDepth an end tag closes the innermost element, whatever its
// name, but that of an svg element.
bool SvgCollector::closeElement(const std::string& name) {
    // An svg end tag closes a kept svg even when left-out elements before it were never closed.
    if (name == "svg") mLeftOutDepth = 0;
    if (mLeftOutDepth > 0) {
        --mLeftOutDepth;
        return false;
    }
    auto found = std::find(mOpen.rbegin(), mOpen.rend(), name);
    if (found == mOpen.rend()) return mOpen.empty();
    // With svg, g and path open, "g" is found at distance 1 from the end: keep is 3 - 1 - 1 = 1,
    // so path and g close and svg stays. name may refer to mOpen.back(), as closeSelfClosed()
    // passes it, so it must not be read once popping starts.
    const size_t keep = mOpen.size() - static_cast<size_t>(found - mOpen.rbegin()) - 1;
    while (mOpen.size() > keep) {
        if (mOpen.back() == "foreignobject") --mForeignObjects;
        mOpen.pop_back();
        mWriter->endElement();
    }
    return mOpen.empty();
}

void SvgCollector::startCapture() {
    mCapture.clear();
    mScan.capture = &mCapture;
}

std::string SvgCollector::endCapture() {
    mScan.capture = nullptr;
    return std::exchange(mCapture, std::string());
}

std::string SvgCollector::finish() {
    mActive = false;
    if (mScan.capture == &mCapture) endCapture();
    mOpen.clear();
    // The writer's output goes through write(), so it must finish while mFd is still open.
    mWriter->finish();
    mWriter.reset();
    if (!mScan.settings.images) return "";
    const std::string shown = "svg element, line " + std::to_string(mLine);
    // Some write errors show only when the file is closed, so the result counts. mFd is reset
    // next, or the destructor would close it again.
    const bool closed = mFd >= 0 && ::close(mFd) == 0;
    mFd = -1;
    std::string problem;
    // A file that was never made also leaves closed false, so this cause is tested first to be the
    // one named.
    if (mFile.empty()) problem = "cannot make a file in " + mScan.settings.tempDir;
    else if (mTooLarge) problem = "larger than " + std::to_string(kMaxDrawingBytes >> 20) + " MiB";
    else if (mWriteFailed || !closed) problem = "cannot write " + mFile;
    if (problem.empty()) return mFile;
    if (!mFile.empty()) ::unlink(mFile.c_str());
    diagnostics::pictureNotDrawn(shown, problem);
    return "";
}
