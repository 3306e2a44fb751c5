// Links and anchors: an a element with a name becomes a hyperlink target, one
// with an href a hyperlink whose text is the element's content. Relative
// links to pages of the site are entered in the spider table and point at
// the anchor under which that page is written into the same document.
//
// An open link is the frame of an a element with an href, left on the stack
// until its end tag, a line break, an image, a table or the end of the
// heading it was opened in closes it (close_links).
//
// Targets and names come from the page, so they are written in a form that
// can run no TeX and cannot unbalance the document, whatever bytes they hold.

#include "converter/CConv.h"
#include "fetching/page_links.h"
#include "markup/char_tables.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool isAnchorChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// Bytes a URL argument of \href cannot carry as they are: the backslash and
// braces would be read as TeX, "^^" pairs as a character code, blanks and
// bytes outside ASCII would not survive to the PDF.
bool needsPercentEncoding(unsigned char c) {
    return c <= ' ' || c >= 0x7f || c == '\\' || c == '{' || c == '}' || c == '^';
}

// An anchor name as both \hypertarget and \href take it: letters, digits,
// "-", "_" and "." as they are, every other byte as "+" and its two
// hexadecimal digits. Different names stay different, and a name and the
// fragment that points at it still meet.
void writeAnchorName(CConv& conv, std::string_view name) {
    for (unsigned char c : name) {
        if (isAnchorChar(c)) {
            conv.write(static_cast<char>(c));
        } else {
            conv.write('+');
            conv.write(kHexDigits[c >> 4]);
            conv.write(kHexDigits[c & 15]);
        }
    }
}

// A URL as the argument of \href: "#", "%" and "&" escaped with a
// backslash, bytes that cannot stand in the argument percent-encoded (the
// URL they give is the same), the rest as it is.
void writeUrl(CConv& conv, std::string_view url) {
    for (unsigned char c : url) {
        if (c == '#' || c == '%' || c == '&') {
            conv.write('\\');
            conv.write(static_cast<char>(c));
        } else if (needsPercentEncoding(c)) {
            conv.write("\\%");
            conv.write(kHexDigits[c >> 4]);
            conv.write(kHexDigits[c & 15]);
        } else {
            conv.write(static_cast<char>(c));
        }
    }
}

// The byte a reference name ("amp", "#38", "#x26") stands for, or -1 for
// an unknown name or a character beyond ISO 8859-1.
int referencedByte(std::string_view name) {
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 3) return -1;
        int value = 0;
        for (char c : digits) {
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : hex && std::isxdigit(static_cast<unsigned char>(c)) ? (c | 0x20) - 'a' + 10
                                                                                      : -1;
            if (digit < 0) return -1;
            value = value * (hex ? 16 : 10) + digit;
        }
        return value > 0 && value < 256 ? value : -1;
    }
    const auto isAlnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    const bool isName = !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
                        std::all_of(name.begin(), name.end(), isAlnum);
    const unsigned char byte = isName ? lookupEntity(name) : ' ';
    return byte == ' ' ? -1 : byte;
}

// Attribute values keep their character references; a link target or name
// means the characters they stand for ("a.php?x=1&amp;y=2"). A reference
// without its ";" or to an unknown character stays as written.
std::string decodeReferences(std::string_view text) {
    std::string decoded;
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        const int byte = end == std::string_view::npos ? -1 : referencedByte(text.substr(i + 1, end - i - 1));
        if (byte < 0) {
            decoded += text[i++];
        } else {
            decoded += static_cast<char>(byte);
            i = end + 1;
        }
    }
    return decoded;
}

// "#name" points into the document, anything else out of it.
void writeTarget(CConv& conv, std::string_view target) {
    if (!target.empty() && target[0] == '#') {
        conv.write("\\#");
        writeAnchorName(conv, target.substr(1));
    } else {
        writeUrl(conv, target);
    }
}

// The brace that ends a link ends a TeX group, and so undoes the font and
// colour declarations written inside the link. The values last written when
// the link opened are kept on its frame (under keys no attribute can have);
// when the link closes they are what is in force again.
const char* const kSavedKeys[] = {"#series", "#shape", "#family", "#color"};

std::string* lastWritten(CConv& conv, int i) {
    std::string* const last[] = {&conv.mLastSeries, &conv.mLastShape, &conv.mLastFamily, &conv.mLastColor};
    return last[i];
}

void saveFormatting(CConv& conv) {
    auto& saved = conv.AttributeStack.back().attributes;
    for (int i = 0; i < 4; ++i)
        saved[kSavedKeys[i]] = Attribute(kSavedKeys[i], STRING_TYPE, *lastWritten(conv, i));
    saved["#size"] = Attribute("#size", DOUBLE_TYPE, "", conv.mLastSize);
}

// True when something written inside the link has been undone.
bool restoreFormatting(CConv& conv, const std::map<std::string, Attribute>& saved) {
    bool undone = false;
    for (int i = 0; i < 4; ++i) {
        auto value = saved.find(kSavedKeys[i]);
        if (value == saved.end() || value->second.text() == *lastWritten(conv, i)) continue;
        *lastWritten(conv, i) = value->second.text();
        undone = true;
    }
    auto size = saved.find("#size");
    if (size != saved.end() && size->second.doubleValue() != conv.mLastSize) {
        conv.mLastSize = size->second.doubleValue();
        undone = true;
    }
    return undone;
}

void openLink(CConv& conv) {
    conv.flushText();
    Attribute name, href;
    if (conv.getAttribute("name", name) && conv.mHyperlinks) {
        conv.write("\\hypertarget{");
        writeAnchorName(conv, decodeReferences(name.text()));
        conv.write("}{}\n");
    }
    if (!conv.getAttribute("href", href)) {
        conv.removeFrame("a", "");
        return;
    }
    const std::string target = page_link_target(decodeReferences(href.text()), conv.mBasePrefix,
                                                conv.mBaseDirectory, conv.mSpiderTable);
    if (!conv.mHyperlinks) return;
    saveFormatting(conv);
    conv.write("\\href{");
    writeTarget(conv, target);
    conv.write("}{");
}

void closeLink(CConv& conv) {
    conv.flushText();
    conv.removeFrame("/a", "");
    conv.close_links("", 1);
}

}  // namespace

// Closes up to count open links, nearest first, not looking past a frame
// named as the barrier.
void CConv::close_links(const std::string& barrier, int count) {
    flushText();
    bool undone = false;
    for (int closed = 0; closed < count; ++closed) {
        auto link = AttributeStack.rbegin();
        const auto stops = [&barrier](const TagFrame& frame) {
            return frame.tag == "a" || (!barrier.empty() && frame.tag == barrier);
        };
        while (link != AttributeStack.rend() && !stops(*link)) ++link;
        if (link == AttributeStack.rend() || link->tag != "a") break;
        const std::map<std::string, Attribute> attributes = std::move(link->attributes);
        AttributeStack.erase(std::next(link).base());
        if (attributes.count("href") == 0 || !mHyperlinks) continue;
        write('}');
        undone = restoreFormatting(*this, attributes) || undone;
    }
    if (!undone) return;
    emitSeries();
    emitShape();
    emitFamily();
    emitSize();
    emitColor();
}

void CConv::registerLinkHandlers() {
    SingleTagHandlers["a"] = &openLink;
    SingleTagHandlers["/a"] = &closeLink;
    // A link still open at the end of its page; only links with a target
    // stay on the stack.
    mGroupClosers["a"] = [](CConv& c) {
        if (c.mHyperlinks) c.write('}');
    };
}
