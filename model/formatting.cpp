// The formatting state: fonts, sizes, colours and alignment held as
// properties on the frames of the element stack, and written to the output
// only when they differ from what was written last.

#include "model/CConv.h"
#include "support/strings.h"
#include "support/numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <iterator>

namespace {

// "left", "right" and "center" in any case; everything else justifies.
std::string_view alignKeyword(std::string_view value) {
    if (sameLetters(value, "left")) return "flushleft";
    if (sameLetters(value, "right")) return "flushright";
    if (sameLetters(value, "center")) return "center";
    return "justify";
}

// Whether the nearest open element of the tag (not looking past the
// stopper) has its group open around a list or quotation that began after
// it. A button or text area between them kept the group open; its brace
// cannot close inside that environment.
bool groupEnclosesEnvironment(const std::vector<TagFrame>& stack, const std::string& tag,
                              const std::string& stopper) {
    bool environment = false;
    for (auto frame = stack.rbegin(); frame != stack.rend(); ++frame) {
        if (sameTagName(frame->tag, stopper)) return false;
        if (sameTagName(frame->tag, tag)) return environment && !InlineGroups::isClosed(*frame);
        environment = environment || isEnvironment(*frame);
    }
    return false;
}

}  // namespace

// ***  Emission of the current values  ***
//
// Each takes the nearest frame's value of its property (null when no frame
// has one); the versions without arguments look it up themselves.

void CConv::emitSeries(const Attribute* series) {
    if (!series) return mFormat.writeSeries("mdseries", true);
    mFormat.writeSeries(series->intValue() != 0 ? "bfseries" : "mdseries", false);
}

void CConv::emitShape(const Attribute* shape) {
    if (!shape) return mFormat.writeShape("upshape", true);
    int bits = shape->intValue();
    if (bits == 0) return mFormat.writeShape("upshape", false);
    if (bits & 1) mFormat.writeShape("itshape", false);
    if (bits & 2) mFormat.writeShape("slshape", false);
    if (bits & 4) mFormat.writeShape("scshape", false);
}

void CConv::emitFamily(const Attribute* family) {
    if (!family) return mFormat.writeFamily("ptm", true);
    mFormat.writeFamily(family->text(), false);
}

void CConv::emitSize(const Attribute* size) {
    if (size) mFormat.writeSize(size->doubleValue());
}

void CConv::emitColor(const Attribute* color) {
    if (color) mFormat.writeColor(mColors.latexColor(color->text()), false);
}

bool CConv::emitAlignDefault(const Attribute* align, std::string_view word, bool force) {
    std::string_view name = align ? alignKeyword(align->text()) : word;
    if (mFormat.alignChanges(name, force)) mInlineGroups.suspend(*this);
    return mFormat.writeAlign(name, force);
}

void CConv::emitSeries() { emitSeries(nearestProperty(Property::FontSeries)); }
void CConv::emitShape() { emitShape(nearestProperty(Property::FontShape)); }
void CConv::emitFamily() { emitFamily(nearestProperty(Property::FontName)); }
void CConv::emitSize() { emitSize(nearestProperty(Property::FontSize)); }
void CConv::emitColor() { emitColor(nearestProperty(Property::FontColor)); }

bool CConv::emitAlign() {
    return emitAlignDefault("justify", false);
}

bool CConv::emitAlignDefault(std::string_view word, bool force) {
    return emitAlignDefault(nearestProperty(Property::ParAlign), word, force);
}

void CConv::noteAlignment() {
    if (const Attribute* align = nearestProperty(Property::ParAlign)) mFormat.noteAlign(alignKeyword(align->text()));
}

bool CConv::applyFormatting() {
    emitSeries(nearestProperty(Property::FontSeries));
    emitShape(nearestProperty(Property::FontShape));
    emitFamily(nearestProperty(Property::FontName));
    emitSize(nearestProperty(Property::FontSize));
    emitColor(nearestProperty(Property::FontColor));
    return emitAlignDefault(nearestProperty(Property::ParAlign), "justify", false);
}

// ***  Font size ladder  ***

namespace {

const std::array<double, 10> kFontSizes{5, 7, 8, 9, 10, 12, 14.4, 17.28, 20.736, 24.8832};

}  // namespace

double CConv::fontSize(int position) {
    return kFontSizes[static_cast<size_t>(std::clamp(position, 0, 9))];
}

double CConv::currentSize() const {
    const Attribute* size = nearestProperty(Property::FontSize);
    return size ? size->doubleValue() : 10;
}

// The first ladder position at least as large as the current size; a size
// above the whole ladder counts as the middle position 4.
int CConv::sizePosition() const {
    double size = currentSize();
    auto found = std::find_if(kFontSizes.begin(), kFontSizes.end(), [size](double s) { return s >= size; });
    if (found == kFontSizes.end()) return 4;
    return static_cast<int>(found - kFontSizes.begin());
}

void CConv::stepSize(int steps) {
    setSizePoints(fontSize(sizePosition() + steps));
}

void CConv::setSizePosition(int position) {
    flushText();
    setSizePoints(fontSize(position));
    emitSize();
}

// TeX loads fonts at sizes above 0pt and below 2048pt: a style sheet's
// size beyond them (or no number at all) is taken at the nearest bound.
void CConv::setSizePoints(double points) {
    constexpr double kSmallest = 1, kLargest = 2000;
    if (!(points >= kSmallest)) points = kSmallest;
    if (points > kLargest) points = kLargest;
    setProperty(Property::FontSize, DOUBLE_TYPE, "", points);
}

void CConv::addSizePoints(double points) {
    setSizePoints(currentSize() + points);
}

// ***  Closing elements  ***

void CConv::closeElements(const std::string& tag, const std::string& stopper, int count) {
    flushText();
    int removed = 0, open = 0;
    for (; removed < count && mElements.mayBeOpen(tag); ++removed) {
        bool closed = mInlineGroups.nearestIsClosed(frames(), tag, stopper);
        // Such an element stays open until the page body ends.
        if (mGroupClosers.find(tag) && groupEnclosesEnvironment(frames(), tag, stopper)) break;
        if (!removeFrame(tag, stopper)) break;
        if (!closed) ++open;
    }
    if (removed > 0) restoreAfterClosing(tag, open);
}

// Writes what the enclosing state needs once frames of the tag are gone;
// open: how many of them had their group still open.
void CConv::restoreAfterClosing(const std::string& tag, int open) {
    auto found = mRestores.find(tag);
    if (!found) return;
    switch (found->second) {
    case Restore::None: return;
    case Restore::Size: return emitSize();
    case Restore::Series: return emitSeries();
    case Restore::Shape: return emitShape();
    case Restore::Family: return emitFamily();
    case Restore::Group: write(std::string(static_cast<size_t>(open), '}')); return;
    case Restore::Formatting: applyFormatting(); return;
    case Restore::Division: write(applyFormatting() ? "\\unskip " : "\\par "); return;
    case Restore::Center:
        emitAlignDefault("justify", true);
        write("\\unskip ");
        return;
    }
}

void CConv::closeParagraph() {
    if (flushText()) write('\n');
    if (removeFrame("p", "")) applyFormatting();
}

// Closes every element that has a restore, in their table order.
void CConv::closeAllInline(const std::string& stopper) {
    for (const auto& tag : mInlineTags) closeElements(tag, stopper, 1000);
}
