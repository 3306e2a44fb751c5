// Text and block markup: paragraphs, breaks, rules, alignment, headings,
// fonts and sizes, phrase markup, quotations, preformatted text, the body.
//
// Phrase elements are single tags: the opening tag's frame stays on the stack
// and carries the element's properties; the closing tag ("/b") removes its
// own frame, then the nearest frame of the element, and writes what the
// enclosing state needs. A stray closing tag therefore finds nothing to undo.

#include "converter/CConv.h"
#include "converter/numbers.h"

#include <algorithm>

namespace {

const char* const kBoldTags[] = {"b", "strong", "blink"};
const char* const kItalicTags[] = {"i", "abbr", "cite", "em", "address", "acronym"};
const char* const kTypewriterTags[] = {"code", "var", "kbd", "tt"};
const char* const kSpanTags[] = {"span", "dfn", "samp"};
const char* const kPreformattedTags[] = {"pre", "listing", "xmp", "plaintext"};

// Groups opened by phrase elements, closed by "}".
struct GroupTag {
    const char* tag;
    const char* opening;
};
const GroupTag kGroupTags[] = {{"ins", "\\uline{"}, {"u", "\\uline{"},     {"del", "\\sout{"},
                               {"strike", "\\sout{"}, {"s", "\\sout{"}, {"nobr", "\\hbox{"}};

// Paired elements that wrap their content. Sub- and superscripts are set in
// text mode, so that accented and math characters may appear in them.
struct WrapperTag {
    const char* tag;
    const char* opening;
    const char* closing;
};
const WrapperTag kWrapperTags[] = {{"sub", "\\hlxsubscript{", "}"},
                                   {"sup", "\\hlxsuperscript{", "}"},
                                   {"q", "``", "''"},
                                   {"marquee", "\\hlxhtmlmarquee{", "}"}};

// Heading sizes are ladder positions: h1 is 17.28 points, h6 8 points.
const int kHeadingPositions[] = {7, 6, 5, 4, 3, 2};

std::string closingName(const std::string& tag) {
    return "/" + tag;
}

}  // namespace

// ***  Paragraphs, breaks and rules  ***

void CConv::closeParagraph() {
    if (flushText()) write('\n');
    if (removeFrame("p", "")) applyFormatting();
}

void CConv::openParagraph() {
    if (flushText()) write('\n');
    apply_style_rules();
    renameAttribute("align", "@@@par_align");
    emitAlignDefault("justify", true);
    apply_style_properties();
    applyFormatting();
}

void CConv::closeParagraphTag() {
    if (!AttributeStack.empty()) AttributeStack.pop_back();
    closeParagraph();
}

void CConv::lineBreak() {
    flushText();
    close_links("", 1000);
    closeElements("u", "", 1000);
    Attribute clear;
    if (getAttribute("clear", clear)) write("\\fillwrapfig ");
    write("\\par\n");
    removeFrame("br", "");
}

void CConv::horizontalRule() {
    if (flushText()) write('\n');
    renameAttribute("align", "@@@par_align");
    emitAlignDefault("center", true);
    write("\\unskip");
    Attribute size, width;
    int thickness = findProperty("size", size) ? size.intValue() : 1;
    if (!findProperty("width", width))
        out() << "\\hlxrule{" << thickness << "pt}{1}";
    else if (width.type() == INT_TYPE)
        out() << "\\hlxsizerule{" << thickness << "bp}{" << width.intValue() << "pt}";
    else if (width.type() == PERCENT_TYPE)
        out() << "\\hlxrule{" << thickness << "pt}{" << formatNumber(width.intValue() / 100.0) << "}";
    removeFrame("hr", "");
    emitAlignDefault("justify", true);
}

// ***  Alignment blocks  ***

void CConv::openCenter() {
    flushText();
    setProperty("@@@par_align", STRING_TYPE, "center");
    emitAlignDefault("center", true);
    write("\\unskip ");
}

void CConv::openDivision() {
    flushText();
    apply_style_rules();
    renameAttribute("align", "@@@par_align");
    apply_style_properties();
    write(applyFormatting() ? "\\unskip " : "\\par ");
}

void CConv::closeDivision() {
    flushText();
    removeFrame("/div", "");
    bool aligned = removeFrame("div", "") && applyFormatting();
    write(aligned ? "\\unskip " : "\\par ");
}

// span, dfn and samp: styles apply, alignment does not.
void CConv::openSpan() {
    flushText();
    apply_style_rules();
    renameAttribute("align", "@@@@@@@@");
    apply_style_properties();
    applyFormatting();
}

// The closing of a single-tag element: its own frame, then the element's.
void CConv::closeSingle(const std::string& tag) {
    flushText();
    removeFrame(closingName(tag), "");
    closeElements(tag, "", 1);
}

// ***  Quotations and columns  ***

void CConv::openBlockquote() {
    if (flushText()) write('\n');
    write("\\begin{tightquote}\n");
}

// Closings write what ends their group only when their element is open: an
// end tag without its start tag must not unbalance the document.
void CConv::closeBlockquote() {
    if (flushText()) write('\n');
    if (removeFrame("blockquote", "")) write("\\end{tightquote}\n");
    applyFormatting();
}

void CConv::openMulticol() {
    flushText();
    Attribute cols, gutter;
    int columns = getAttribute("cols", cols) ? cols.intValue() : 1;
    write('\n');
    if (getAttribute("gutter", gutter) && gutter.type() == INT_TYPE)
        out() << "\\setlength{\\columnsep}{" << formatNumber(gutter.intValue() / 72.0) << "in}\n";
    out() << "\\begin{multicols}{" << columns << "}\n";
}

void CConv::closeMulticol() {
    flushText();
    if (removeFrame("multicol", "")) write("\n\\ \n\\end{multicols}\n");
}

// ***  Headings  ***

void CConv::openHeading(int level) {
    flushText();
    setSizePoints(mFontSizes[kHeadingPositions[level - 1]]);
    emitAlignDefault("justify", true);
    emitSize();
    mOutline.openHeading(out(), level);
}

void CConv::closeHeading(int level) {
    std::string tag = "h" + std::to_string(level);
    flushText();
    mOutline.closeHeading(out(), level);
    close_links(tag, 1000);
    removeFrame(tag, "");
    emitAlignDefault("justify", true);
    emitSize();
}

// ***  Fonts and sizes  ***

// A size attribute: "+n" or "-n" steps along the ladder, "n" picks ladder
// position n + 1; other values change nothing.
void CConv::applySizeAttribute() {
    Attribute size;
    if (!getAttribute("size", size)) return;
    if (size.type() == OFFSET_TYPE)
        stepSize(size.intValue());
    else if (size.type() == INT_TYPE)
        setSizePoints(mFontSizes[std::clamp(size.intValue() + 1, 0, 9)]);
}

void CConv::openBaseFont() {
    flushText();
    applySizeAttribute();
    emitSize();
}

void CConv::closeBaseFont() {
    flushText();
    removeFrame("/basefont", "");
    while (removeFrame("basefont", "")) {}
    emitSize();
}

void CConv::openFont() {
    flushText();
    applySizeAttribute();
    Attribute face;
    if (getAttribute("face", face)) {
        setProperty("@@@font_name", STRING_TYPE, fontFamilyCode(face.text()));
        emitFamily();
    }
    renameAttribute("color", "@@@font_color");
    apply_style_properties();
    applyFormatting();
}

void CConv::openBigOrSmall(int steps) {
    flushText();
    setSizePosition(sizePosition() + steps);
}

// ***  Phrase markup  ***

void CConv::openBold() {
    flushText();
    setProperty("@@@font_series", INT_TYPE, 1, "");
    emitSeries();
}

void CConv::openItalic() {
    flushText();
    setProperty("@@@font_shape", INT_TYPE, 1, "");
    emitShape();
}

void CConv::openTypewriter() {
    flushText();
    setProperty("@@@font_name", STRING_TYPE, mFontFamilies.at("courier"));
    emitFamily();
}

// ***  Preformatted text  ***

void CConv::openPreformatted() {
    setProperty("@@@font_name", STRING_TYPE, mFontFamilies.at("courier"));
    flushText();
    emitFamily();
    mPreformatted = true;
}

void CConv::closePreformatted(const std::string& tag) {
    flushText();
    if (removeFrame(tag, "")) emitFamily();
    emitAlignDefault("justify", true);
    mPreformatted = false;
}

// ***  Page body  ***

void CConv::openBody() {
    Attribute value;
    if (getAttribute("bgcolor", value)) {
        std::string color = colorSpec(value.text());
        if (!color.empty()) {
            write("\\pagecolor");
            write(color);
            write('\n');
        }
    }
    if (getAttribute("text", value)) {
        renameAttribute("text", "@@@font_color");
        writeColor(colorSpec(value.text()), true);
    }
    if (getAttribute("link", value)) setLinkColor(value.text());
    emitAlignDefault("justify", true);
}

void CConv::closeBody() {
    flushText();
    removeFrame("body", "");
}

// ***  Links  ***

// Closes up to count open links, nearest first, not looking past a frame
// named as the barrier.
void CConv::close_links(const std::string& barrier, int count) {
    flushText();
    for (int closed = 0; closed < count; ++closed) {
        auto link = AttributeStack.rbegin();
        while (link != AttributeStack.rend() && link->tag != "a" && !(link->tag == barrier && !barrier.empty()))
            ++link;
        if (link == AttributeStack.rend() || link->tag != "a") return;
        bool hadTarget = link->attributes.count("href") != 0;
        AttributeStack.erase(std::next(link).base());
        if (hadTarget && mHyperlinks) write('}');
    }
}

// ***  Registration  ***

void CConv::registerTextHandlers() {
    SingleTagHandlers["p"] = &CConv::openParagraph;
    SingleTagHandlers["/p"] = &CConv::closeParagraphTag;
    SingleTagHandlers["br"] = &CConv::lineBreak;
    SingleTagHandlers["hr"] = &CConv::horizontalRule;
    SingleTagHandlers["center"] = &CConv::openCenter;
    SingleTagHandlers["div"] = &CConv::openDivision;
    SingleTagHandlers["/div"] = &CConv::closeDivision;
    SingleTagHandlers["basefont"] = &CConv::openBaseFont;
    SingleTagHandlers["/basefont"] = &CConv::closeBaseFont;
    SingleTagHandlers["font"] = &CConv::openFont;
    SingleTagHandlers["big"] = [](CConv& c) { c.openBigOrSmall(1); };
    SingleTagHandlers["small"] = [](CConv& c) { c.openBigOrSmall(-1); };
    for (const char* tag : kBoldTags) SingleTagHandlers[tag] = &CConv::openBold;
    for (const char* tag : kItalicTags) SingleTagHandlers[tag] = &CConv::openItalic;
    for (const char* tag : kTypewriterTags) SingleTagHandlers[tag] = &CConv::openTypewriter;
    for (const char* tag : kSpanTags) SingleTagHandlers[tag] = &CConv::openSpan;
    for (const auto& group : kGroupTags) {
        std::string opening = group.opening;
        SingleTagHandlers[group.tag] = [opening](CConv& c) {
            c.flushText();
            c.write(opening);
        };
        mGroupClosers[group.tag] = [](CConv& c) { c.out() << '}'; };
    }
    const char* const kClosedBySingle[] = {
        "center", "font", "big", "small", "b", "strong", "blink", "i", "abbr", "cite", "em", "address",
        "acronym", "code", "var", "kbd", "tt", "span", "dfn", "samp", "ins", "u", "del", "strike", "s", "nobr"};
    for (const char* tag : kClosedBySingle) {
        std::string name = tag;
        SingleTagHandlers[closingName(name)] = [name](CConv& c) { c.closeSingle(name); };
    }

    for (const auto& wrapper : kWrapperTags) {
        std::string tag = wrapper.tag, opening = wrapper.opening, closing = wrapper.closing;
        OpenTagHandlers[tag] = [opening](CConv& c) {
            c.flushText();
            c.write(opening);
        };
        CloseTagHandlers[tag] = [tag, closing](CConv& c) {
            c.flushText();
            if (c.removeFrame(tag, "")) c.write(closing);
        };
        if (tag != "q") mGroupClosers[tag] = [closing](CConv& c) { c.out() << closing; };
    }
    for (int level = 1; level <= 6; ++level) {
        std::string tag = "h" + std::to_string(level);
        OpenTagHandlers[tag] = [level](CConv& c) { c.openHeading(level); };
        CloseTagHandlers[tag] = [level](CConv& c) { c.closeHeading(level); };
    }
    for (const char* tag : kPreformattedTags) {
        std::string name = tag;
        OpenTagHandlers[name] = &CConv::openPreformatted;
        CloseTagHandlers[name] = [name](CConv& c) { c.closePreformatted(name); };
    }
    OpenTagHandlers["blockquote"] = &CConv::openBlockquote;
    CloseTagHandlers["blockquote"] = &CConv::closeBlockquote;
    mGroupClosers["blockquote"] = [](CConv& c) { c.out() << "\n\\end{tightquote}\n"; };
    OpenTagHandlers["multicol"] = &CConv::openMulticol;
    CloseTagHandlers["multicol"] = &CConv::closeMulticol;
    mGroupClosers["multicol"] = [](CConv& c) { c.out() << "\n\\ \n\\end{multicols}\n"; };
    OpenTagHandlers["body"] = &CConv::openBody;
    CloseTagHandlers["body"] = &CConv::closeBody;
}
