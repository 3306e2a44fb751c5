// Images and spacers. An img is fetched and converted by the image cache
// (images/) and placed with \includegraphics at its size, inside a
// wrapfigure when it is aligned left or right; an image that cannot be
// shown becomes its bracketed alternative text. A spacer becomes empty
// boxes of its size.
//
// Sizes are pixels, placed at one big point each, or percentages of the
// text width (height: of the text height). Given one side only, the image
// keeps its proportions. Sizes that are not positive numbers are ignored,
// and every size is kept within what TeX can hold.
//
// A drawing (an SVG file, or an svg element of the page, which the markup
// reader hands over as a file of its own) counts in CSS pixels, 16 of
// them to the document's 10 points, as text does. Set at a size of other
// proportions than its own, a drawing with a viewBox keeps its proportions
// centred in the box; one without is stretched, as browsers do.
//
// wrapfig cannot float a figure out of a list, a box, a table cell or a
// multi-column text; an aligned image there is placed inline.

#include "elements/families.h"

#include "model/CConv.h"
#include "support/numbers.h"
#include "support/strings.h"
#include "images/ImageCache.h"
#include "support/url.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

namespace {

// Sizes beyond these are cut down to them: far larger than any page, still
// well within TeX's largest dimension.
const double kMaxPixels = 10000;
const double kMaxFactor = 10;
// Smaller factors would be written with an exponent, which TeX cannot read.
const double kMinFactor = 0.001;

enum class Wrap { None, Left, Right };

const char* const kTextWidth = "\\textwidth";
const char* const kTextHeight = "\\textheight";

// How a pixel is set: its size in the unit it is written in (which is
// also how wide a picture measures in a table cell) and in big points, and
// how much shorter than its pixels a side is written.
struct PixelScale {
    double inUnit;
    double bigPoints;
    const char* unit;
    double shortfall;
};
const PixelScale kImagePixel{1, 1, "bp", 0.5};
const PixelScale kCssPixel{0.625, 0.625 * 72 / 72.27, "pt", 0};

const PixelScale& pixelScale(const ConvertedImage& image) {
    return image.drawing ? kCssPixel : kImagePixel;
}

// One side of an image as placed: pixels (written as big points) or a
// factor of a text dimension.
struct Extent {
    double amount = 0;
    const char* relativeTo = nullptr;  // "\\textwidth", "\\textheight", or null for pixels
};

struct Requested {
    bool given = false;
    bool percent = false;
    double value = 0;
};

std::string textAttribute(const CConv& conv, const char* name, bool& present) {
    Attribute attribute;
    present = conv.getAttribute(name, attribute);
    return present ? attribute.text() : "";
}

// A width or height attribute that is a positive number of pixels or a
// positive percentage; anything else counts as absent.
Requested requestedSize(const CConv& conv, const char* name) {
    Attribute attribute;
    Requested size;
    if (!conv.getAttribute(name, attribute) || attribute.intValue() <= 0) return size;
    const AttributeType type = attribute.type();
    if (type != INT_TYPE && type != OFFSET_TYPE && type != PERCENT_TYPE) return size;
    size.given = true;
    size.percent = type == PERCENT_TYPE;
    size.value = attribute.intValue();
    return size;
}

Wrap wrapSide(const CConv& conv) {
    bool present = false;
    const std::string align = lowerCase(textAttribute(conv, "align", present));
    if (align == "left") return Wrap::Left;
    if (align == "right") return Wrap::Right;
    return Wrap::None;
}

bool insideAny(const CConv& conv, Traits trait) {
    return conv.elementStack().openWith(trait) > 0;
}

Extent relative(double factor, const char* relativeTo) {
    return {std::clamp(factor, kMinFactor, kMaxFactor), relativeTo};
}

// The side as requested, or in proportion to the other requested side,
// or the image's own pixels.
Extent placedSide(const Requested& side, const Requested& other, double pixels, double otherPixels,
                  const char* relativeTo, const char* otherRelativeTo) {
    const double ratio = pixels / otherPixels;
    if (side.given && side.percent) return relative(side.value / 100, relativeTo);
    if (side.given) return {std::min(side.value, kMaxPixels), nullptr};
    if (other.given && other.percent) return relative(other.value / 100 * ratio, otherRelativeTo);
    if (other.given) return {std::min(other.value * ratio, kMaxPixels), nullptr};
    return {std::min(pixels, kMaxPixels), nullptr};
}

// Big points in a TeX dimension such as "8.5in" or "2cm"; NaN when the
// text is not one.
double bigPoints(const std::string& dimension) {
    static const std::pair<const char*, double> kUnits[] = {
        {"bp", 1}, {"in", 72}, {"cm", 72 / 2.54}, {"mm", 72 / 25.4},
        {"pt", 72 / 72.27}, {"pc", 12 * 72 / 72.27}, {"dd", 1238.0 / 1157 * 72 / 72.27},
        {"cc", 12 * 1238.0 / 1157 * 72 / 72.27}};
    const std::string text = lowerCase(trimBlanks(dimension));
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    const std::string unit = trimBlanks(end);
    for (const auto& [name, points] : kUnits)
        if (unit == name && end != text.c_str()) return number * points;
    return std::nan("");
}

// The text width or height of the page in big points, from the paper
// settings; the default page's when they cannot be read.
double textExtent(const std::string& paper, const std::string& margin, double fallback) {
    const double extent = bigPoints(paper) - 2 * bigPoints(margin);
    return extent > 0 ? extent : fallback;
}

double textWidthBigPoints(const CConv& conv) {
    return textExtent(conv.settings().paperWidth, conv.settings().hMargin, 7.5 * 72);
}

// A figure text can flow beside: at most three quarters of the text width.
// A wider one would push the lines beside it off the page.
bool leavesRoomBeside(const CConv& conv, const Extent& width, const PixelScale& scale) {
    const double textWidth = textWidthBigPoints(conv);
    double points = width.amount * (width.relativeTo ? 1 : scale.bigPoints);
    if (width.relativeTo == kTextWidth) points *= textWidth;
    if (width.relativeTo == kTextHeight) points *= textExtent(conv.settings().paperHeight, conv.settings().vMargin, 10 * 72);
    return points <= 0.75 * textWidth;
}

// Image pixels are written half a point short; no side is below half a point.
std::string dimension(const Extent& extent, const PixelScale& scale) {
    if (extent.relativeTo) return formatNumber(extent.amount) + extent.relativeTo;
    return formatNumber(std::max(extent.amount * scale.inUnit - scale.shortfall, 0.5)) + scale.unit;
}

// The width of the wrapped figure: that of the image, in inches for pixels.
std::string wrapWidth(const Extent& width, const PixelScale& scale) {
    if (width.relativeTo) return formatNumber(width.amount) + width.relativeTo;
    return formatNumber(std::max(width.amount * scale.bigPoints, 1.0) / 72) + "in";
}

// The page a drawing's EPS file was drawn on, at 96 pixels to the inch: its
// bounding box there tells only where ink fell.
std::string drawingPage(const ConvertedImage& image) {
    return "bb=0 0 " + formatNumber(image.width * 0.75) + " " + formatNumber(image.height * 0.75) + ",clip";
}

// A drawing that keeps its proportions, placed in a box of other ones.
bool fitsDrawing(const ConvertedImage& image, const Requested& width, const Requested& height) {
    return image.drawing && image.keepsAspect && width.given && height.given;
}

void writeGraphics(CConv& conv, const ConvertedImage& image, const Extent& width, const Extent& height,
                   bool fitted) {
    const PixelScale& scale = pixelScale(image);
    if (fitted) {
        conv.write("\\hlxfitpicture{" + dimension(width, scale) + "}{" + dimension(height, scale) + "}{" +
                   drawingPage(image) + "}{" + image.epsFile + "}");
        return;
    }
    conv.write("\\includegraphics[");
    conv.write(image.drawing ? drawingPage(image) + ",height=" : std::string("clip,height="));
    conv.write(dimension(height, scale));
    conv.write(" , width=");
    conv.write(dimension(width, scale));
    conv.write("]{");
    conv.write(image.epsFile);
    conv.write("}");
}

const Requested kNoRequest;

// The image at the size the element asks for (with requests), or at its own.
void writeImage(CConv& conv, const ConvertedImage& image, Wrap wrap, bool requests = true) {
    const bool braced = insideAny(conv, kWordByWord);
    const PixelScale& scale = pixelScale(image);
    const Requested width = requests ? requestedSize(conv, "width") : kNoRequest;
    const Requested height = requests ? requestedSize(conv, "height") : kNoRequest;
    const Extent placedWidth = placedSide(width, height, image.width, image.height, kTextWidth, kTextHeight);
    const Extent placedHeight = placedSide(height, width, image.height, image.width, kTextHeight, kTextWidth);
    if (!leavesRoomBeside(conv, placedWidth, scale)) wrap = Wrap::None;
    if (wrap != Wrap::None) {
        // A table that follows must wait until the text beside the figure is done.
        conv.setFloatAwaiting(true);
        conv.write("\\endtrivlist\n\\makeatletter\n\\csname @parboxrestore\\endcsname\n\\makeatother\n\\unskip\n");
        conv.write(wrap == Wrap::Left ? "\\begin{wrapfigure}{l}{" : "\\begin{wrapfigure}{r}{");
        conv.write(wrapWidth(placedWidth, scale));
        conv.write("}\n");
    }
    if (!placedWidth.relativeTo) conv.noteBox(placedWidth.amount * scale.inUnit);
    if (braced) conv.write('{');
    writeGraphics(conv, image, placedWidth, placedHeight, fitsDrawing(image, width, height));
    if (braced) conv.write('}');
    if (wrap != Wrap::None) conv.write("\n\\end{wrapfigure}\n");
    // A line may break after an image in the text, as after a word; text
    // underlined word by word breaks between its words only.
    else if (!braced) conv.write("\\hlxbr ");
}

// The absolute URL of the src attribute against the page.
std::string imageUrl(const CConv& conv, const std::string& src) {
    const SplitUrl parts = split_url(trimBlanks(src));
    return resolve_image_url(conv.page().basePrefix(), conv.page().baseDirectory(), parts.prefix, parts.directory, parts.file);
}

// With images on, an img always writes something (the image or its
// bracketed replacement); with -noimages it writes nothing.
void placeImage(CConv& conv, ImageCache& images) {
    bool hasAlt = false;
    const std::string alt = textAttribute(conv, "alt", hasAlt);
    const std::string replacement = conv.settings().images ? "[" + (hasAlt ? alt : "IMAGE ERROR") + "]" : "";
    Wrap wrap = wrapSide(conv);
    if (wrap != Wrap::None && insideAny(conv, kKeepsImagesInPlace)) wrap = Wrap::None;
    closeLinksInEnvironment(conv, 1000);

    bool hasSrc = false;
    const std::string src = textAttribute(conv, "src", hasSrc);
    if (!hasSrc || !conv.settings().images) {
        conv._filter_text(replacement.data(), replacement.size());
    } else {
        const std::string url = imageUrl(conv, src);
        ConvertedImage image;
        switch (images.get({url, display_url(url), conv.settings().tempDir}, image)) {
        case ImageCache::Outcome::Converted:
            writeImage(conv, image, wrap);
            break;
        case ImageCache::Outcome::Failed:
            conv._filter_text(replacement.data(), replacement.size());
            break;
        case ImageCache::Outcome::NoTempFile:
            conv._filter_text("[TMP FILE CREATION ERROR]");
            break;
        }
    }
    conv.flushText();
    conv.popFrame();
}

// ***  Drawings written in the page  ***

// An svg element's drawing, at the size its own attributes give it: a
// width in percent is a share of the text width. Nothing of the drawing is
// printed when it cannot be drawn, and nothing with -noimages.
void placeDrawing(CConv& conv, ImageCache& images) {
    closeLinksInEnvironment(conv, 1000);
    const Attribute* document = conv.ownAttribute(kPictureDocumentKey);
    if (document && conv.settings().images) {
        const std::string file = document->text();
        const Attribute* line = conv.ownAttribute(kPictureLineKey);
        const std::string shown = "svg element, line " + std::to_string(line ? line->intValue() : 0);
        const double lineWidth = textWidthBigPoints(conv) / kCssPixel.bigPoints;
        ConvertedImage image;
        if (images.drawDocument(file, shown, conv.settings().tempDir, lineWidth, image))
            writeImage(conv, image, Wrap::None, false);
    }
    conv.flushText();
    conv.popFrame();
}

// ***  Spacers  ***

const int32_t kSpacerLimit = 10000;

// Position letter of a block spacer's align value, compared exactly.
char spacerPosition(const std::string& align) {
    if (align == "top" || align == "texttop") return 't';
    if (align == "baseline" || align == "bottom" || align == "absbottom") return 'b';
    return 'c';
}

// Spacer sizes are kept within what TeX can hold.
std::string inches(int32_t pixels) {
    return formatNumber(std::clamp(pixels, -kSpacerLimit, kSpacerLimit) / 72.0) + "in";
}

void placeSpacer(CConv& conv) {
    Attribute type, width, height, align, size;
    conv.getAttribute("type", type);
    if (type.text() == "block" && conv.getAttribute("width", width) && conv.getAttribute("height", height) &&
        conv.getAttribute("align", align)) {
        conv.write("\\parbox[");
        conv.write(spacerPosition(align.text()));
        conv.write("]{" + inches(width.intValue()) + "}{\\vbox spread " + inches(height.intValue()) +
                   "{\\hbox spread " + inches(width.intValue()) + "{}}}");
    } else if (type.text() == "vertical" && conv.getAttribute("size", size)) {
        conv.write("\\vbox spread " + inches(size.intValue()) + "{}");
    } else if (type.text() == "horizontal" && conv.getAttribute("size", size)) {
        conv.write("\\hbox spread " + inches(size.intValue()) + "{}");
    }
    conv.popFrame();
}

}  // namespace

std::vector<ElementRow> imageElements(ImageCache& images) {
    return {
        {.name = "img", .form = TagForm::Single, .open = [&images](CConv& conv) { placeImage(conv, images); },
         .startSkipsSpace = true},
        {.name = "svg", .form = TagForm::Single, .open = [&images](CConv& conv) { placeDrawing(conv, images); }},
        {.name = "spacer", .form = TagForm::Single, .open = placeSpacer},
    };
}
