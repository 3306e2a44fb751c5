#pragma once
// Every message the program writes to standard error, one function each.
// A message is one line; the run goes on after each unless said otherwise.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace diagnostics {

// Where the messages go: standard error, or a stream a test sets.
std::ostream& stream();
void setStream(std::ostream& stream);

void unknownOption(std::string_view argument);
// An option value the document cannot use; the option is ignored.
void invalidDimension(std::string_view option, std::string_view value);
void invalidPath(std::string_view option, std::string_view value);
// url in display form.
void fetching(std::string_view url);
// A grammar error: the message, the text of the token it stopped at, its line.
void parseError(std::string_view message, std::string_view token, long line);
void mismatchedTags(std::string_view open, std::string_view close);
void includesNestedTooDeeply();
void couldNotOpenLinkedFile(std::string_view name);
// A page links more style sheets than it may fetch; name is the first one left out.
void tooManyLinkedSheets(std::string_view name);
// The style rules of the page hold as much as they may; later rules are dropped.
void styleRulesDropped();
// The tag names of the elements left open, top first.
void attributeStackNotEmpty(const std::vector<std::string>& openTags);
void columnAfterTableTag();
// status is "ok", "ERROR" or "SPAM".
void fetchingImage(std::string_view url, std::string_view status);
void errorParsingImage(std::string_view url, std::string_view file);
// An SVG picture (an image's URL, or where an inline one stands) that is
// not drawn, and why; nothing of it is printed.
void pictureNotDrawn(std::string_view picture, std::string_view problem);
void couldNotOpenTableDimFile();
void fatalScannerError(std::string_view message);
// A page names a character set it is not read in: the label, why ("unknown",
// "declared too late", ...) and how the page is read instead.
void charsetNotUsed(std::string_view label, std::string_view why, std::string_view readAs);
// Standard output could not be written (a full disk, a closed pipe).
void outputNotWritten();

}  // namespace diagnostics
