#pragma once
// Turns a downloaded image into Encapsulated PostScript, through the
// GraphicsMagick module (magick_module.cpp) that sits beside the converter
// and is loaded at the first conversion.
//
// Only raster formats recognised by their first bytes are handed to the
// library (GIF, PNG, JPEG, BMP, TIFF, PNM, WebP): it would otherwise give
// PostScript, PDF or vector drawing files from the web to interpreters of
// their own. SVG drawings, known by their first bytes or by the extension
// of their name, are drawn by rsvg-convert instead (svg_drawing.h).

#include <cstdint>
#include <string>

class ImageFiles;

struct ConvertedImage {
    std::string epsFile;
    double width = 0;  // in pixels, as the image states them
    double height = 0;
    double xResolution = 72;  // pixels per inch; 72 where the image states none
    double yResolution = 72;
    // A drawing (SVG): its size is in CSS pixels, and its EPS page has that
    // size at 96 pixels to the inch. keepsAspect: set at another size, the
    // drawing keeps its proportions, centred in the box.
    bool drawing = false;
    bool keepsAspect = false;
};

// Reads the first image of the download file and writes it to the EPS file.
// False when the file is not an image that can be read, is too large, or
// the module cannot be loaded; problem then tells why when it can say more
// than that the image could not be read (a drawing that failed).
bool convert_to_eps(ImageFiles& files, ConvertedImage& image, std::string& problem);

// The largest file read as an image, in bytes.
inline constexpr size_t kMaxImageFileBytes = 32u << 20;
// Reads a whole file of at most kMaxImageFileBytes; false for a larger one
// or one that cannot be read.
bool read_image_file(const std::string& path, std::string& data);

// Path of the module that convert_to_eps loads.
std::string magick_module_path();
