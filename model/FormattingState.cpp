/*
 * Writes LaTeX font, colour, size and alignment declarations, leaving out those that would repeat
 * the value last written unless forced. Series, shape, family and colour are remembered as numbers
 * of interned texts. A caller can bundle such values with written() and later hand them to
 * restore(), which resets the memory without writing anything.
 */
#include "model/FormattingState.h"

#include "support/strings.h"

namespace {

// The alignment is not saved by groups: it stays a text.
bool changesText(std::string& last, std::string_view value, bool force) {
    if (sameShortText(value, last)) return force;
    last.assign(value);
    return true;
}

}  // namespace

uint32_t FormattingState::number(std::string_view text) {
    auto known = mNumbers.find(text);
    if (known != mNumbers.end()) return known->second;
    // The number is the text's index in mTexts, so equal texts share one number and can be
    // compared as integers.
    const auto next = static_cast<uint32_t>(mTexts.size());
    mTexts.emplace_back(text);
    mNumbers.emplace(mTexts.back(), next);
    return next;
}

bool FormattingState::changes(uint32_t& last, std::string_view value, bool force) {
    // Comparing with the last text first spares an unchanged value the lookup in number().
    if (sameShortText(value, mTexts[last])) return force;
    last = number(value);
    return true;
}

FormattingState::Written FormattingState::written(std::string_view series, std::string_view shape,
                                                  std::string_view family, std::string_view color, double size) {
    return {number(series), number(shape), number(family), number(color), size};
}

// "\\name " when it differs from what was last written into the slot, or forced.
void FormattingState::writeDeclaration(uint32_t& last, std::string_view name, bool force) {
    if (!changes(last, name, force)) return;
    mWriter.write('\\');
    mWriter.write(name);
    // The space ends the control word, so that letters following it do not join its name.
    mWriter.write(' ');
}

void FormattingState::writeSeries(std::string_view name, bool force) {
    writeDeclaration(mLastSeries, name, force);
}

void FormattingState::writeShape(std::string_view name, bool force) {
    writeDeclaration(mLastShape, name, force);
}

void FormattingState::writeFamily(std::string_view code, bool force) {
    if (!changes(mLastFamily, code, force)) return;
    mWriter.write("\\fontfamily{");
    mWriter.write(code);
    mWriter.write("}\\selectfont ");
}

void FormattingState::writeColor(std::string_view color, bool force) {
    // The argument brings its own brackets or braces, as in "{red}". An empty one writes nothing,
    // even when forced.
    if (color.empty() || !changes(mLastColor, color, force)) return;
    mWriter.write("\\color");
    mWriter.write(color);
}

bool FormattingState::writeAlign(std::string_view name, bool force) {
    // This comes before the declaration so that whatever the lists write stands ahead of it.
    if (force || name != mLastAlign) mLists.startStrayItem(mWriter);
    if (!changesText(mLastAlign, name, force)) return false;
    mParagraphEnded = false;
    mAlignSinceText = true;
    mWriter.write('\\');
    mWriter.write(name);
    mWriter.write('\n');
    return true;
}

// The line spacing is 1.2 times the size.
void FormattingState::writeSize(double points) {
    if (points == mLastSize) return;
    mWriter.write("\\fontsize{");
    mWriter.writeNumber(points);
    mWriter.write("}{");
    // A size of 10 gives a line spacing of 12.
    mWriter.writeNumber(points + 0.2 * points);
    mWriter.write("}\\selectfont ");
    mLastSize = points;
}

bool FormattingState::restore(const Written& before) {
    bool undone = before.series != mLastSeries || before.shape != mLastShape || before.family != mLastFamily ||
                  before.color != mLastColor || before.size != mLastSize;
    if (!undone) return false;
    // The next write is compared with these values: if bold was set since, asking for bold again
    // writes it anew. The alignment keeps its last value.
    mLastSeries = before.series;
    mLastShape = before.shape;
    mLastFamily = before.family;
    mLastColor = before.color;
    mLastSize = before.size;
    return true;
}
