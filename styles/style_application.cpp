// The cascaded style of an element turned into what its handler reads (its
// presentational attributes) and into formatting properties on its frame.

#include "styles/StyleSheet.h"
#include "styles/css_values.h"
#include "support/strings.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

// ***  Before the handler: attributes  ***

namespace {

// Linear search over a short list written at the call. The comparison is exact, so the lower-case
// tags listed here match only a lower-case tag name.
bool among(std::string_view tag, std::initializer_list<std::string_view> tags) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool isCell(std::string_view tag) { return among(tag, {"td", "th"}); }
// Row groups count as rows here, so thead, tbody and tfoot take the same alignment and background
// attributes as tr. Width, height and nowrap use the narrower isCell instead.
bool isRowOrCell(std::string_view tag) { return among(tag, {"tr", "td", "th", "thead", "tbody", "tfoot"}); }

// Stores the value as text without checking it; callers pass only what they have already accepted
// or normalised.
void setText(CConv& conv, const std::string& name, const std::string& value) {
    conv.addAttribute(Attribute(name, STRING_TYPE, value));
}

// text-align: elements whose handlers align by their "align" attribute get
// it; for those whose align places the element itself (tables, images,
// form controls) it means nothing here; the others hold it as the
// alignment their paragraphs inherit.
void applyTextAlign(CConv& conv, std::string_view tag, const std::string& value) {
    // An empty result means a value print cannot follow; returning then leaves alone whatever
    // align the markup gave.
    const std::string align = css::alignment(value);
    if (align.empty() || among(tag, {"table", "img", "input", "select", "textarea", "applet", "object", "iframe", "hr"}))
        return;
    if (among(tag, {"p", "div", "caption"}) || isRowOrCell(tag)) return setText(conv, "align", align);
    // Other elements get no attribute but a property on the frame, which is how the value reaches
    // the paragraphs inside them.
    conv.setProperty(Property::ParAlign, STRING_TYPE, align);
}

// background-color: the page (body), tables, rows and cells have one.
void applyBackground(CConv& conv, std::string_view tag, const std::string& value) {
    if (!among(tag, {"body", "table"}) && !isRowOrCell(tag)) return;
    // These words remove a bgcolor that the markup itself may have set, so the style wins over the
    // attribute. Note that inherit is treated like transparent: no colour is copied from the
    // surrounding element.
    if (sameLetters(value, "transparent") || sameLetters(value, "none") || sameLetters(value, "inherit"))
        return conv.dropAttribute("bgcolor");
    // latexColor serves only as a test here. The attribute keeps the colour as the style sheet
    // wrote it, and a colour that cannot be converted leaves the old bgcolor in place.
    if (!conv.colors().latexColor(value).empty()) setText(conv, "bgcolor", value);
}

// width and height of tables, cells and images, in pixels or percent.
void applySize(CConv& conv, std::string_view tag, const std::string& name, const std::string& value) {
    if (!among(tag, {"table", "img", "hr"}) && !isCell(tag)) return;
    // Height is taken over for images only; for tables, rules and cells the style's height is
    // ignored.
    if (name == "height" && tag != "img") return;
    // The parsed size carries its own type, so pixels and percentages go through the same call.
    // Only when parsing fails is the value tried as auto, which removes the attribute; any other
    // unreadable value changes nothing.
    if (auto size = css::boxSize(value)) return conv.addAttribute(Attribute(name, size->type, size->number, size->text));
    if (sameLetters(trimBlanks(value), "auto")) conv.dropAttribute(name);
}

// Border width comes from three style properties that have to be judged together, so this takes
// the whole style rather than one value. Tables are the only elements it touches.
void applyBorder(CConv& conv, std::string_view tag, const CascadedStyle& style) {
    if (tag != "table") return;
    const std::string* border = style.get("border");
    const std::string* width = style.get("border-width");
    const std::string* kind = style.get("border-style");
    if (!border && !width && !kind) return;
    // A property that is absent goes in as an empty string. The result 0 is a real answer and is
    // stored as border 0, which overrides a border in the markup, while -1 leaves the markup's
    // border alone.
    const int pixels = css::borderPixels(border ? *border : "", width ? *width : "", kind ? *kind : "");
    if (pixels >= 0) conv.addAttribute(Attribute("border", INT_TYPE, pixels, std::to_string(pixels)));
}

void applyListStyle(CConv& conv, std::string_view tag, const std::string& value) {
    if (!among(tag, {"ol", "li"})) return;
    // Kinds without numbers give an empty type and leave the attribute as it was; bullets and none
    // are handled by writeListLabels once the list has begun.
    if (std::string type = css::listNumbering(value); !type.empty()) setText(conv, "type", type);
}

}  // namespace

// Works on the innermost frame, whose attributes the handler is about to read, so it has to run
// before that handler. False means the element is not to be shown; an element without style or
// frame gives true and is left unchanged.
bool apply_style_to_attributes(CConv& conv, const CascadedStyle& style) {
    if (style.empty() || conv.frames().empty()) return true;
    // Both tests for hidden elements come before any attribute is touched, so a false result
    // leaves the frame as it was.
    if (const std::string* display = style.get("display"); display && sameLetters(trimBlanks(*display), "none"))
        return false;
    if (const std::string* visibility = style.get("visibility");
        visibility && (sameLetters(trimBlanks(*visibility), "hidden") || sameLetters(trimBlanks(*visibility), "collapse")))
        return false;
    const std::string tag = conv.frames().back().tag;
    if (const std::string* align = style.get("text-align")) applyTextAlign(conv, tag, *align);
    if (const std::string* background = style.get("background-color")) applyBackground(conv, tag, *background);
    if (const std::string* width = style.get("width")) applySize(conv, tag, "width", *width);
    if (const std::string* height = style.get("height")) applySize(conv, tag, "height", *height);
    // The value is only trimmed and put in lower case, not checked against a list, so the handler
    // may see words it does not know.
    if (const std::string* valign = style.get("vertical-align"); valign && isRowOrCell(tag))
        setText(conv, "valign", lowerCase(trimBlanks(*valign)));
    // Only nowrap has an effect; another white-space value does not take away a nowrap that the
    // markup set.
    if (const std::string* space = style.get("white-space"); space && isCell(tag) && sameLetters(trimBlanks(*space), "nowrap"))
        conv.addAttribute(Attribute("nowrap", INT_TYPE, 1, "1"));
    if (const std::string* list = style.get("list-style-type")) applyListStyle(conv, tag, *list);
    applyBorder(conv, tag, style);
    // The font element and the page body name their text colour themselves.
    if (const std::string* color = style.get("color")) {
        if (tag == "font") setText(conv, "color", *color);
        if (tag == "body") setText(conv, "text", *color);
    }
    return true;
}

bool breaks_page_before(const CascadedStyle& style) {
    const std::string* value = style.get("page-break-before");
    return value && css::breaksPage(*value);
}

bool breaks_page_after(const CascadedStyle& style) {
    const std::string* value = style.get("page-break-after");
    return value && css::breaksPage(*value);
}

bool displays_as_block(const CascadedStyle& style) {
    const std::string* display = style.get("display");
    if (!display) return false;
    // The whole value must be one of these words after trimming, so inline-block, for example,
    // gives false, as does a missing display.
    const std::string word = lowerCase(trimBlanks(*display));
    return word == "block" || word == "list-item" || word == "table" || word == "flex" || word == "grid";
}

// ***  After the handler: fonts and colours  ***

namespace {

// The labels of the items of a list that has just begun, for every depth
// inside it: bullets of a kind, or none.
void writeListLabels(CConv& conv, const std::string& tag, const std::string& value) {
    // For a ul with disc this writes \renewcommand{\labelitemi}{\textbullet} and the same for ii,
    // iii and iv, then a single newline. The item handlers need no knowledge of the style, since
    // LaTeX itself picks the label by depth.
    const std::string kind = lowerCase(trimBlanks(value));
    const bool numbered = tag == "ol";
    std::string label;
    // None is tested before the numbered case, so it works for ol as well: the commands are still
    // written, with an empty label.
    if (kind == "none") label = "";
    else if (numbered) return;  // the numbering follows the list's type
    else if (kind == "disc") label = "\\textbullet";
    else if (kind == "circle") label = "$\\circ$";
    else if (kind == "square") label = "\\rule[0.3ex]{0.5ex}{0.5ex}";
    else return;
    // LaTeX names its label commands by depth in roman numerals and has four levels of each list
    // kind, so these four cover them all.
    for (const char* depth : {"i", "ii", "iii", "iv"}) {
        conv.write(numbered ? "\\renewcommand{\\labelenum" : "\\renewcommand{\\labelitem");
        conv.write(depth);
        conv.write("}{");
        conv.write(label);
        conv.write("}");
    }
    conv.write('\n');
}

}  // namespace

// Sets each property on the frame first and then calls the matching emit method, which is given no
// value of its own. The result tells whether any text property was set; list labels alone do not
// count.
bool apply_style_fonts(CConv& conv, const CascadedStyle& style, double parentSize) {
    if (style.empty() || conv.frames().empty()) return false;
    const std::string& tag = conv.frames().back().tag;
    if (const std::string* list = style.get("list-style-type"); list && among(tag, {"ul", "ol", "dir", "menu"}))
        writeListLabels(conv, tag, *list);
    bool changed = false;
    if (const std::string* weight = style.get("font-weight")) {
        const int series = css::fontSeries(*weight);
        // 0 stands for normal weight and must be applied too, since it can undo bold from outside;
        // only -1 is skipped.
        if (series >= 0) {
            conv.setProperty(Property::FontSeries, INT_TYPE, series, std::to_string(series));
            conv.emitSeries();
            changed = true;
        }
    }
    // Either pointer may be null. The bits add up: italic together with small capitals is 1 + 4 =
    // 5.
    const int shape = css::fontShape(style.get("font-style"), style.get("font-variant"));
    if (shape >= 0) {
        conv.setProperty(Property::FontShape, INT_TYPE, shape, "");
        conv.emitShape();
        changed = true;
    }
    if (const std::string* family = style.get("font-family")) {
        // fontFamilyCode falls back to Times, so any font-family at all sets the property and
        // counts as a change.
        conv.setProperty(Property::FontName, STRING_TYPE, fontFamilyCode(*family));
        conv.emitFamily();
        changed = true;
    }
    if (const std::string* size = style.get("font-size")) {
        // The only use of parentSize, needed for relative sizes; a value without a size leaves the
        // current one standing.
        if (auto points = css::fontSizePoints(*size, parentSize)) {
            conv.setSizePoints(*points);
            conv.emitSize();
            changed = true;
        }
    }
    if (const std::string* decoration = style.get("text-decoration")) {
        // Decoration and letter case are only recorded, with nothing emitted here. The word none
        // is not empty, so it is recorded too and can replace an outer value.
        if (std::string line = css::decorationLine(*decoration); !line.empty()) {
            conv.setProperty(Property::TextDecoration, STRING_TYPE, line);
            changed = true;
        }
    }
    if (const std::string* transform = style.get("text-transform")) {
        if (std::string kind = css::letterCase(*transform); !kind.empty()) {
            conv.setProperty(Property::TextTransform, STRING_TYPE, kind);
            changed = true;
        }
    }
    if (const std::string* color = style.get("color"); color && !conv.colors().latexColor(*color).empty()) {
        conv.setProperty(Property::FontColor, STRING_TYPE, *color);
        conv.emitColor();
        changed = true;
    }
    return changed;
}

// The family code of the first name of the list that the font table knows
// (names of faces and the generic families); Times when it knows none.
std::string fontFamilyCode(const std::string& familyList) {
    // Built once, on the first call. Keys must look like the names split_font_families returns:
    // lower case, no quotes or punctuation other than hyphens, and single spaces inside, or they
    // can never match.
    static const std::map<std::string, std::string> kFontFamilies = {
        {"serif", "ptm"}, {"sans-serif", "phv"}, {"sans serif", "phv"}, {"sansserif", "phv"},
        {"monospace", "pcr"}, {"cursive", "pzc"}, {"fantasy", "ptm"},
        {"avantgarde", "pag"}, {"avant garde", "pag"}, {"itc avant garde gothic", "pag"}, {"century gothic", "pag"},
        {"bookman", "pbk"}, {"bookman old style", "pbk"},
        {"courier", "pcr"}, {"courier new", "pcr"}, {"fixed", "pcr"}, {"consolas", "pcr"}, {"monaco", "pcr"},
        {"menlo", "pcr"}, {"lucida console", "pcr"}, {"lucida sans typewriter", "pcr"},
        {"dejavu sans mono", "pcr"}, {"liberation mono", "pcr"}, {"andale mono", "pcr"},
        {"helvetica", "phv"}, {"arial", "phv"}, {"verdana", "phv"}, {"tahoma", "phv"}, {"geneva", "phv"},
        {"trebuchet ms", "phv"}, {"lucida grande", "phv"}, {"lucida sans", "phv"}, {"lucida sans unicode", "phv"},
        {"segoe ui", "phv"}, {"calibri", "phv"}, {"dejavu sans", "phv"}, {"liberation sans", "phv"},
        {"open sans", "phv"}, {"helvetica neue", "phv"}, {"arial narrow", "phv"}, {"frutiger", "phv"},
        {"newcenturyschoolbook", "pnc"}, {"new century schoolbook", "pnc"}, {"century schoolbook", "pnc"},
        {"palatino", "ppl"}, {"palatino linotype", "ppl"}, {"book antiqua", "ppl"}, {"georgia", "ppl"},
        {"times", "ptm"}, {"roman", "ptm"}, {"times roman", "ptm"}, {"times new roman", "ptm"},
        {"garamond", "ptm"}, {"dejavu serif", "ptm"}, {"liberation serif", "ptm"},
        {"zapfchancery", "pzc"}, {"zapf chancery", "pzc"}, {"comic sans ms", "pzc"}};
    // The author's order decides, not the table's: "Foo, Arial, serif" skips foo and returns phv
    // for arial without looking at serif.
    for (const auto& name : split_font_families(familyList)) {
        auto found = kFontFamilies.find(name);
        if (found != kFontFamilies.end()) return found->second;
    }
    return "ptm";
}

// Letters, digits and hyphens are kept in lower case, white space as
// written; commas separate names; quotes and everything else are dropped.
// A name made only of white space ends up as an empty name.
std::vector<std::string> split_font_families(const std::string& text) {
    // For example, "Times New Roman", Arial gives times new roman and arial: the quotes vanish,
    // and the blank after the comma is trimmed when the name is stored.
    std::vector<std::string> names;
    std::string current;
    for (char c : text) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes above 127.
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-') {
            current += static_cast<char>(std::tolower(byte));
        } else if (std::isspace(byte)) {
            current += c;
        } else if (c == ',' && !current.empty()) {
            // A comma with nothing collected before it adds no name, so doubled or leading commas
            // are harmless.
            names.push_back(trimBlanks(current));
            current.clear();
        }
    }
    // The last name has no comma after it and is stored here.
    if (!current.empty()) names.push_back(trimBlanks(current));
    return names;
}
