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

#include "elements/families.h"

#include "model/CConv.h"
#include "fetching/page_links.h"
#include "latex/char_tables.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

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

// "#name" points into the document, anything else out of it. The markup
// is kept, so that the link can open again after block markup closed it.
std::string linkOpening(std::string_view target) {
    std::ostringstream markup;
    LatexWriter writer(markup);
    writer.write("\\href{");
    if (!target.empty() && target[0] == '#') {
        writer.write("\\#");
        writer.write(target.substr(1), Escape::AnchorName);
    } else {
        writer.write(target, Escape::LinkTarget);
    }
    writer.write("}{");
    return markup.str();
}

// The brace that ends a link ends a TeX group, and so undoes the font and
// colour declarations written inside the link: the values last written when
// the link opened are kept on its frame, and are what is in force again
// when it closes.

void openLink(CConv& conv, SpiderTable& spiderTable) {
    Attribute name, href;
    const bool hyperlinks = conv.settings().hyperlinks;
    if (conv.getAttribute("name", name) && hyperlinks) {
        conv.inlineGroups().suspend(conv);
        conv.write("\\hypertarget{");
        conv.writer().write(decodeReferences(name.text()), Escape::AnchorName);
        conv.write("}{}\n");
    }
    if (!conv.getAttribute("href", href)) {
        conv.removeFrame("a", "");
        return;
    }
    const std::string target = page_link_target(decodeReferences(href.text()), conv.page().basePrefix(),
                                                conv.page().baseDirectory(), spiderTable);
    if (hyperlinks) conv.inlineGroups().openLink(conv, linkOpening(target));
}

// A link whose end tag comes inside a list, quotation or column block that
// began after the link ends with that block.
void closeLink(CConv& conv) {
    conv.removeFrame("/a", "");
    if (closeLinksInEnvironment(conv, 1)) return;
    const auto& stack = conv.frames();
    auto link = std::find_if(stack.rbegin(), stack.rend(), [](const TagFrame& f) { return f.has(kLink); });
    if (link != stack.rend())
        conv.elementStack().mark(static_cast<size_t>(stack.rend() - link) - 1, Attribute(kLinkEndedKey, INT_TYPE, 1, "1"));
}

// A link still open at the end of its page; only links with a target stay
// on the stack.
void closeLeftoverLink(CConv& conv) {
    if (conv.settings().hyperlinks) conv.write('}');
}

}  // namespace

std::vector<ElementRow> linkElements(SpiderTable& spiderTable) {
    return {
        {.name = "a", .form = TagForm::SinglePair, .open = [&spiderTable](CConv& conv) { openLink(conv, spiderTable); },
         .close = closeLink, .traits = kLink, .closeGroup = closeLeftoverLink},
    };
}

