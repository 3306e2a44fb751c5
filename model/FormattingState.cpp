#include "model/FormattingState.h"

#include "support/strings.h"

namespace {

// Compares with what was written last: true when the value is to be
// written, that is when it differs or the write is forced. Records it.
bool changes(std::string& last, std::string_view value, bool force) {
    if (sameShortText(value, last)) return force;
    last.assign(value);
    return true;
}

}  // namespace

// "\\name " when it differs from what was last written into the slot, or forced.
void FormattingState::writeDeclaration(std::string& last, std::string_view name, bool force) {
    if (!changes(last, name, force)) return;
    mWriter.write('\\');
    mWriter.write(name);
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
    if (color.empty() || !changes(mLastColor, color, force)) return;
    mWriter.write("\\color");
    mWriter.write(color);
}

bool FormattingState::writeAlign(std::string_view name, bool force) {
    if (force || name != mLastAlign) mLists.startStrayItem(mWriter);
    if (!changes(mLastAlign, name, force)) return false;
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
    mWriter.writeNumber(points + 0.2 * points);
    mWriter.write("}\\selectfont ");
    mLastSize = points;
}

bool FormattingState::restore(const Written& before) {
    bool undone = before.series != mLastSeries || before.shape != mLastShape || before.family != mLastFamily ||
                  before.color != mLastColor || before.size != mLastSize;
    if (!undone) return false;
    mLastSeries = before.series;
    mLastShape = before.shape;
    mLastFamily = before.family;
    mLastColor = before.color;
    mLastSize = before.size;
    return true;
}
