#pragma once
// Draws SVG documents as Encapsulated PostScript with rsvg-convert (Debian's
// librsvg2-bin), run as a child process without a shell.
//
// The document reaches rsvg-convert on its standard input, with no file
// name: librsvg then has no base address, and a document that names another
// file (an image, a use, an XInclude, a style sheet import, by a relative
// path, an absolute one or a file: URL) cannot make it read that file; it
// draws what the document holds itself (data: URLs included) and nothing
// else. rsvg-convert runs no script, and keeps librsvg's limits on the
// size of a document (no --unlimited). A drawing that takes longer than
// kSvgTimeLimitSeconds, or more memory than kSvgMemoryBytes, is given up.

#include "images/EpsConverter.h"

#include <optional>
#include <string>
#include <string_view>

class ImageFiles;

inline constexpr int kSvgTimeLimitSeconds = 60;
inline constexpr size_t kSvgMemoryBytes = size_t{1} << 30;

// Draws the document, sized as a browser sizes it (intrinsic_size), on an
// EPS page of that size: the sized document goes to the download file of
// the files and is drawn into their EPS file. An empty text on success,
// else what went wrong.
std::string draw_svg(std::string_view document, ImageFiles& files, ConvertedImage& image,
                     std::optional<double> lineWidth = std::nullopt);

// The program that draws; a test may name another.
void set_svg_program(std::string program);
