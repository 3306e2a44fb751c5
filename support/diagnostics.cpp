/*
 * Puts the values its callers pass into fixed wording and writes the result to one output stream
 * shared by the whole program. The message functions fetch that stream through stream() at the
 * time of the call, so setStream redirects all later messages at once. They return nothing and
 * never end the run; what happens next is up to the caller.
 */
#include "support/diagnostics.h"

#include <iostream>

namespace diagnostics {

namespace {

// Points at a stream owned elsewhere; a pointer, because a reference could not be changed later.
std::ostream* gStream = &std::cerr;

}  // namespace

std::ostream& stream() {
    return *gStream;
}

void setStream(std::ostream& s) {
    // Keeps only the address, so the stream must outlive every message written to it, or be
    // replaced before it is destroyed.
    gStream = &s;
}

void unknownOption(std::string_view argument) {
    // The brackets show where the argument starts and ends, which makes empty text or stray blanks
    // visible.
    stream() << "Unknown option [" << argument << "]\n";
}

void invalidDimension(std::string_view option, std::string_view value) {
    stream() << "Invalid dimension for " << option << " [" << value << "]\n";
}

void invalidPath(std::string_view option, std::string_view value) {
    stream() << "Invalid path for " << option << " [" << value << "]\n";
}

void fetching(std::string_view url) {
    stream() << "Fetching " << url << '\n';
}

void parseError(std::string_view message, std::string_view token, long line) {
    stream() << "Error: " << message << '[' << token << "] line " << line << '\n';
}

void mismatchedTags(std::string_view open, std::string_view close) {
    stream() << "Mismatched tags " << open << ' ' << close << '\n';
}

void includesNestedTooDeeply() {
    stream() << "Includes nested too deeply\n";
}

void couldNotOpenLinkedFile(std::string_view name) {
    stream() << "Could not open linked file " << name << '\n';
}

void tooManyLinkedSheets(std::string_view name) {
    stream() << "Warning: too many linked style sheets, " << name << " and later ones not fetched\n";
}

void styleRulesDropped() {
    stream() << "Warning: style sheet too large, rules dropped\n";
}

// Writes several lines: for the tags b and p, the warning, a rule, b, p and a closing rule. An
// empty list would still print the warning and both rules, so callers must check first.
void attributeStackNotEmpty(const std::vector<std::string>& openTags) {
    static const char* const kRule = "**************************";
    stream() << "Warning: Attribute stack not empty\n" << kRule << '\n';
    for (const auto& tag : openTags) stream() << tag << '\n';
    stream() << kRule << '\n';
}

void columnAfterTableTag() {
    stream() << "Warning column after table tag\n";
}

void fetchingImage(std::string_view url, std::string_view status) {
    stream() << "Fetching image: " << url << " [" << status << "]\n";
}

void errorParsingImage(std::string_view url, std::string_view file) {
    stream() << "Error parsing image [" << url << "] [" << file << "]\n";
}

void pictureNotDrawn(std::string_view picture, std::string_view problem) {
    stream() << "Could not draw SVG picture [" << picture << "]: " << problem << "\n";
}

void couldNotOpenTableDimFile() {
    stream() << "Could not open temp file for table dimensions\n";
}

void fatalScannerError(std::string_view message) {
    stream() << "Fatal scanner error: " << message << '\n';
}

void charsetNotUsed(std::string_view label, std::string_view why, std::string_view readAs) {
    // The reason is placed mid-sentence and should read on from the label, as in "character set
    // x-foo unknown, page read as".
    stream() << "Warning: character set " << label << ' ' << why << ", page read as " << readAs << '\n';
}

void outputNotWritten() {
    stream() << "Error: the document could not be written to standard output\n";
}

}  // namespace diagnostics
