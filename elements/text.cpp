// Text and block markup: paragraphs, breaks, rules, alignment, headings,
// fonts and sizes, phrase markup, quotations, preformatted text, the body.
//
// Phrase elements are single pairs: the opening tag's frame stays on the
// stack and carries the element's properties; the closing tag ("/b")
// removes its own frame, then the nearest frame of the element, and writes
// what the enclosing state needs. A stray closing tag therefore finds
// nothing to undo.

#include "elements/families.h"
#include "outline/Outline.h"
#include "styles/StyleSheet.h"

#include "model/CConv.h"
#include "support/dimensions.h"

#include <algorithm>
#include <string>

namespace {

// Heading sizes are ladder positions: h1 is 17.28 points, h6 8 points.
const int kHeadingPositions[] = {7, 6, 5, 4, 3, 2};

// ***  Paragraphs, breaks and rules  ***

void openParagraph(CConv& c) {
    c.renameAttribute("align", Property::ParAlign);
    c.emitAlignDefault("justify", true);
    c.applyFormatting();
}

// Text after the end tag starts a new paragraph, as it would in a
// browser, where it forms a block of its own.
void closeParagraphTag(CConv& c) {
    c.popFrame();
    c.format().endParagraph();
    c.closeParagraph();
}

void lineBreak(CConv& c) {
    closeLinksInEnvironment(c, 1000);
    c.closeElements("u", "", 1000);
    Attribute clear;
    if (c.getAttribute("clear", clear)) {
        c.inlineGroups().suspend(c);  // the skip below a figure is no text for a group
        c.write("\\fillwrapfig ");
    } else if (!c.lists().awaitingItem()) {
        // A break where the line is empty leaves an empty line, as a
        // second break in a row does in a browser; a list awaits its item.
        c.write("\\leavevmode");
    }
    c.write("\\par\n");
    c.removeFrame("br", "");
}

// A rule is raised by half an ex, for which its thickness leaves room below
// TeX's largest dimension.
const long long kThickestRule = 16000;

// Thickness and length are kept within what TeX can hold; a fraction of
// the line width above the largest one TeX reads is no wider than the line.
void horizontalRule(CConv& c) {
    using dimensions::withinTeX;
    c.renameAttribute("align", Property::ParAlign);
    c.emitAlignDefault("center", true);
    c.write("\\unskip");
    const Attribute* size = c.nearestProperty(Property::Size);
    long long thickness = size ? size->intValue() : 1;
    thickness = std::clamp(thickness, -kThickestRule, kThickestRule);
    const Attribute* width = c.nearestProperty(Property::Width);
    if (!width) {
        c.write("\\hlxrule{");
        c.writeInteger(thickness);
        c.write("pt}{1}");
    } else if (width->type() == INT_TYPE) {
        c.write("\\hlxsizerule{");
        c.writeInteger(thickness);
        c.write("bp}{");
        c.writeInteger(withinTeX(static_cast<long long>(width->intValue())));
        c.write("pt}");
    } else if (width->type() == PERCENT_TYPE) {
        c.write("\\hlxrule{");
        c.writeInteger(thickness);
        c.write("pt}{");
        c.write(dimensions::decimal(withinTeX(width->intValue() / 100.0)));
        c.write('}');
    }
    c.removeFrame("hr", "");
    c.emitAlignDefault("justify", true);
}

// ***  Alignment blocks  ***

void openCenter(CConv& c) {
    c.setProperty(Property::ParAlign, STRING_TYPE, "center");
    c.emitAlignDefault("center", true);
    c.write("\\unskip ");
}

void openDivision(CConv& c) {
    c.renameAttribute("align", Property::ParAlign);
    c.write(c.applyFormatting() ? "\\unskip " : "\\par ");
}

// The end of a block: its own frame, then the block's.
Handler closeBlock(const char* tag) {
    return [tag](CConv& c) {
        c.removeFrame(std::string("/") + tag, "");
        bool aligned = c.removeFrame(tag, "") && c.applyFormatting();
        c.write(aligned ? "\\unskip " : "\\par ");
    };
}

// A division, and the sectioning and grouping elements that browsers set
// as blocks the same way (section, article, header, ...).
ElementRow block(const char* name) {
    return {.name = name, .form = TagForm::SinglePair, .open = openDivision, .close = closeBlock(name),
            .startEndsParagraph = true, .restore = Restore::Division, .traits = kStartsLine};
}

// span, dfn and samp: alignment does not apply.
void openSpan(CConv& c) {
    c.dropAttribute("align");
    c.applyFormatting();
}

// The closing of a single-pair element: its own frame, then the element's.
Handler closeSingle(const char* tag) {
    return [tag](CConv& c) {
        c.removeFrame(std::string("/") + tag, "");
        c.closeElements(tag, "", 1);
    };
}

// ***  Quotations and columns  ***

// A quotation is a list of its own: in a list that awaits its first item it
// needs that item first, or an empty quotation leaves the list without one;
// and it cannot be set beside a floating table or image whose text still
// wraps (see its row), nor carry one out of itself.
void openBlockquote(CConv& c) {
    c.lists().startStrayItem(c.writer());
    c.write("\\begin{tightquote}\n");
}

// Closings write what ends their group only when their element is open: an
// end tag without its start tag must not unbalance the document.
void closeBlockquote(CConv& c) {
    closeLinksInEnvironment(c, 1000);
    if (c.closeOpenedInside("blockquote") && c.removeFrame("blockquote", "")) {
        c.endTextBesideFloat();
        c.write("\\end{tightquote}\n");
    }
    closeEndedLinks(c);
    c.applyFormatting();
}

// multicols takes at most 20 columns, and the columns and gutters of any
// block must stay within what TeX can hold.
const int kMostColumns = 20;

void openMulticol(CConv& c) {
    Attribute cols, gutter;
    int columns = std::min(c.getAttribute("cols", cols) ? cols.intValue() : 1, kMostColumns);
    c.lists().startStrayItem(c.writer());
    c.write('\n');
    if (c.getAttribute("gutter", gutter) && gutter.type() == INT_TYPE) {
        // The gutter stays in force for later blocks, which may have more
        // columns; a negative one would widen the columns beyond the line.
        long long widest = dimensions::largest(dimensions::kPointsPerBigPoint) / kMostColumns;
        c.write("\\setlength{\\columnsep}{");
        c.write(dimensions::decimal(std::clamp<long long>(gutter.intValue(), 0, widest) / 72.0));
        c.write("in}\n");
    }
    c.write("\\begin{multicols}{");
    c.writeInteger(columns);
    c.write("}\n");
    c.writer().guardOptionalArgument();
}

void closeMulticol(CConv& c) {
    closeLinksInEnvironment(c, 1000);
    if (c.closeOpenedInside("multicol") && c.removeFrame("multicol", "")) c.write("\n\\ \n\\end{multicols}\n");
    closeEndedLinks(c);
}

// ***  Headings  ***

Handler openHeading(int level, Outline& outline) {
    return [level, &outline](CConv& c) {
        c.renameAttribute("align", Property::ParAlign);
        c.setSizePoints(CConv::fontSize(kHeadingPositions[level - 1]));
        c.emitAlignDefault("justify", true);
        c.emitSize();
        outline.openHeading(c.writer(), level);
    };
}

Handler closeHeading(const char* tag, int level, Outline& outline) {
    return [tag, level, &outline](CConv& c) {
        c.closeOpenedInside(tag);
        outline.closeHeading(c.writer(), level);
        c.close_links(tag, 1000);
        c.removeFrame(tag, "");
        c.emitAlignDefault("justify", true);
        c.emitSize();
    };
}

// ***  Fonts and sizes  ***

// A size attribute: "+n" or "-n" steps along the ladder, "n" picks ladder
// position n + 1; other values change nothing. The ladder has ten steps,
// so larger numbers are cut to its length before any arithmetic.
void applySizeAttribute(CConv& c) {
    Attribute size;
    if (!c.getAttribute("size", size)) return;
    if (size.type() == OFFSET_TYPE)
        c.stepSize(std::clamp(size.intValue(), -10, 10));
    else if (size.type() == INT_TYPE)
        c.setSizePoints(CConv::fontSize(std::clamp(size.intValue(), -1, 8) + 1));
}

void openBaseFont(CConv& c) {
    applySizeAttribute(c);
    c.emitSize();
}

void closeBaseFont(CConv& c) {
    c.removeFrame("/basefont", "");
    while (c.removeFrame("basefont", "")) {}
    c.emitSize();
}

void openFont(CConv& c) {
    applySizeAttribute(c);
    Attribute face;
    if (c.getAttribute("face", face)) {
        c.setProperty(Property::FontName, STRING_TYPE, fontFamilyCode(face.text()));
        c.emitFamily();
    }
    c.renameAttribute("color", Property::FontColor);
    c.applyFormatting();
}

Handler openBigOrSmall(int steps) {
    return [steps](CConv& c) { c.setSizePosition(c.sizePosition() + steps); };
}

// ***  Phrase markup  ***

void openBold(CConv& c) {
    c.setProperty(Property::FontSeries, INT_TYPE, 1, "");
    c.emitSeries();
}

void openItalic(CConv& c) {
    c.setProperty(Property::FontShape, INT_TYPE, 1, "");
    c.emitShape();
}

void openTypewriter(CConv& c) {
    c.setProperty(Property::FontName, STRING_TYPE, "pcr");
    c.emitFamily();
}

// The end of a wrapping element writes its closing only when it is open
// and its group has not been closed already.
Handler closeWrapper(const char* tag, const char* closing) {
    return [tag, closing](CConv& c) {
        if (!c.closeOpenedInside(tag)) return;
        bool closed = c.inlineGroups().nearestIsClosed(c.frames(), tag, "");
        if (c.removeFrame(tag, "") && !closed) c.write(closing);
    };
}

// An element that opens a TeX group: groups around it closed by block
// markup open again first, so that the groups nest as the elements do.
Handler opensGroup(const char* opening) {
    return [opening](CConv& c) { c.inlineGroups().open(c, opening); };
}

// ***  Preformatted text  ***

void openPreformatted(CConv& c) {
    c.setProperty(Property::FontName, STRING_TYPE, "pcr");
    c.emitFamily();
    c.setPreformatted(true);
}

Handler closePreformatted(const char* tag) {
    return [tag](CConv& c) {
        if (c.removeFrame(tag, "")) c.emitFamily();
        c.emitAlignDefault("justify", true);
        c.setPreformatted(false);
    };
}

// ***  Page body  ***

void openBody(CConv& c) {
    Attribute value;
    if (c.getAttribute("bgcolor", value)) {
        std::string color = c.colors().latexColor(value.text());
        if (!color.empty()) {
            c.write("\\pagecolor");
            c.write(color);
            c.write('\n');
        }
    }
    if (c.getAttribute("text", value)) {
        c.renameAttribute("text", Property::FontColor);
        c.format().writeColor(c.colors().latexColor(value.text()), true);
    }
    if (c.getAttribute("link", value)) c.colors().writeLinkColor(value.text(), c.writer());
    c.emitAlignDefault("justify", true);
}

void closeBody(CConv& c) {
    c.removeFrame("body", "");
}

// ***  The table  ***

using enum TagForm;
using enum PendingText;

// A phrase element: a single pair whose end restores what it changed.
ElementRow phrase(const char* name, Handler open, Restore restore) {
    return {.name = name, .form = SinglePair, .open = std::move(open), .close = closeSingle(name),
            .restore = restore};
}

// A phrase element that opens a TeX group ("\uline{", "\hbox{").
ElementRow groupPhrase(const char* name, const char* opening, Traits traits) {
    return {.name = name, .form = SinglePair, .open = opensGroup(opening), .close = closeSingle(name),
            .restore = Restore::Group, .traits = kBoxed | kKeepsImagesInPlace | traits,
            .closeGroup = writes("}"), .reopenGroup = writes(opening)};
}

ElementRow heading(const char* name, int level, Outline& outline) {
    return {.name = name, .open = openHeading(level, outline), .close = closeHeading(name, level, outline),
            .startEndsParagraph = true, .startSkipsSpace = true, .traits = kKeepsImagesInPlace | kStartsLine};
}

ElementRow preformatted(const char* name) {
    return {.name = name, .open = openPreformatted, .beforeOpen = Prepare::CloseGroups, .close = closePreformatted(name),
            .startEndsParagraph = true, .traits = kPreformatted | kKeepsImagesInPlace | kStartsLine};
}

// Sub- and superscripts are set in text mode, so that accented and math
// characters may appear in them.
ElementRow wrapper(const char* name, const char* opening, const char* closing, bool closesGroup) {
    if (!closesGroup) {
        return {.name = name, .open = writes(opening), .beforeOpen = Prepare::ItemFirst, .close = closeWrapper(name, closing),
                .traits = kKeepsImagesInPlace};
    }
    return {.name = name, .open = opensGroup(opening), .close = closeWrapper(name, closing),
            .traits = kBoxed | kKeepsImagesInPlace, .closeGroup = writes(closing), .reopenGroup = writes(opening)};
}

}  // namespace

// The phrase elements come in the order in which closing all inline
// elements closes them.
std::vector<ElementRow> textElements(Outline& outline) {
    const Handler openStyledSpan = openSpan;
    return {
        {.name = "p", .form = SinglePair, .open = openParagraph, .openText = FlushLine,
         .close = closeParagraphTag, .closeText = FlushLine, .startEndsParagraph = true,
         .endEndsParagraph = true, .startSkipsSpace = true, .endSkipsSpace = true, .traits = kStartsLine},
        {.name = "br", .form = Single, .open = lineBreak, .startSkipsSpace = true, .traits = kStartsLine},
        {.name = "hr", .form = Single, .open = horizontalRule, .openText = FlushLine,
         .startEndsParagraph = true, .startSkipsSpace = true, .traits = kStartsLine},
        {.name = "span", .form = SinglePair, .open = openStyledSpan, .close = closeSingle("span"),
         .startEndsParagraph = true, .restore = Restore::Formatting},
        block("div"),
        block("section"),
        block("article"),
        block("footer"),
        block("nav"),
        block("main"),
        block("aside"),
        block("figure"),
        block("figcaption"),
        block("details"),
        block("summary"),
        block("hgroup"),
        phrase("dfn", openItalic, Restore::Shape),
        phrase("samp", openTypewriter, Restore::Family),
        phrase("big", openBigOrSmall(1), Restore::Size),
        phrase("small", openBigOrSmall(-1), Restore::Size),
        phrase("b", openBold, Restore::Series),
        phrase("strong", openBold, Restore::Series),
        phrase("blink", openBold, Restore::Series),
        phrase("i", openItalic, Restore::Shape),
        phrase("abbr", openItalic, Restore::Shape),
        phrase("cite", openItalic, Restore::Shape),
        phrase("em", openItalic, Restore::Shape),
        {.name = "address", .form = SinglePair, .open = openItalic, .close = closeSingle("address"),
         .startSkipsSpace = true, .restore = Restore::Shape, .traits = kStartsLine},
        phrase("acronym", openItalic, Restore::Shape),
        phrase("code", openTypewriter, Restore::Family),
        phrase("var", openItalic, Restore::Shape),
        phrase("kbd", openTypewriter, Restore::Family),
        phrase("tt", openTypewriter, Restore::Family),
        groupPhrase("ins", "\\uline{", kWordByWord),
        groupPhrase("del", "\\sout{", kWordByWord),
        groupPhrase("strike", "\\sout{", kWordByWord),
        groupPhrase("s", "\\sout{", kWordByWord),
        groupPhrase("u", "\\uline{", kWordByWord),
        groupPhrase("nobr", "\\hbox{", 0),
        phrase("font", openFont, Restore::Formatting),
        {.name = "center", .form = SinglePair, .open = openCenter, .close = closeSingle("center"),
         .startEndsParagraph = true, .startSkipsSpace = true, .endSkipsSpace = true,
         .restore = Restore::Center, .traits = kStartsLine},
        // A table's caption: a centred paragraph above its rows.
        {.name = "caption", .form = SinglePair, .open = openCenter, .close = closeSingle("caption"),
         .startEndsParagraph = true, .endEndsParagraph = true, .startSkipsSpace = true, .endSkipsSpace = true,
         .restore = Restore::Center, .traits = kStartsLine},
        {.name = "basefont", .form = SinglePair, .open = openBaseFont, .close = closeBaseFont},
        wrapper("sub", "\\hlxsubscript{", "}", true),
        wrapper("sup", "\\hlxsuperscript{", "}", true),
        wrapper("q", "``", "''", false),
        wrapper("marquee", "\\hlxhtmlmarquee{", "}", true),
        heading("h1", 1, outline),
        heading("h2", 2, outline),
        heading("h3", 3, outline),
        heading("h4", 4, outline),
        heading("h5", 5, outline),
        heading("h6", 6, outline),
        preformatted("pre"),
        preformatted("listing"),
        preformatted("xmp"),
        preformatted("plaintext"),
        {.name = "blockquote", .open = openBlockquote, .openText = FlushLine, .beforeOpen = Prepare::Environment,
         .close = closeBlockquote, .closeText = FlushLine, .beforeClose = Prepare::CloseGroups, .startSkipsSpace = true,
         .traits = kEnvironment | kHoldsDefinitions | kKeepsImagesInPlace | kIndents | kNests,
         .closeGroup = writes("\n\\end{tightquote}\n")},
        // Nothing floats inside columns, and text beside a figure must not
        // run into them.
        {.name = "multicol", .open = openMulticol, .beforeOpen = Prepare::Environment, .close = closeMulticol,
         .beforeClose = Prepare::CloseGroups,
         .traits = kEnvironment | kHoldsDefinitions | kKeepsImagesInPlace,
         .closeGroup = writes("\n\\ \n\\end{multicols}\n")},
        {.name = "body", .open = openBody, .openText = Keep, .close = closeBody, .startSkipsSpace = true},
    };
}
