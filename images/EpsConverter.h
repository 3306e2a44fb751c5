#pragma once
// Turns a downloaded image into Encapsulated PostScript, through the
// GraphicsMagick module (magick_module.cpp) that sits beside the converter
// and is loaded at the first conversion.
//
// Only raster formats recognised by their first bytes are handed to the
// library (GIF, PNG, JPEG, BMP, TIFF, PNM, WebP): it would otherwise give
// PostScript, PDF or vector drawing files from the web to interpreters of
// their own.

#include <cstdint>
#include <string>

class ImageFiles;

struct ConvertedImage {
    std::string epsFile;
    int32_t width = 0;  // in pixels, as the image states them
    int32_t height = 0;
    double xResolution = 72;  // pixels per inch; 72 where the image states none
    double yResolution = 72;
};

// Reads the first image of the download file and writes it to the EPS file.
// False when the file is not an image that can be read, is too large, or
// the module cannot be loaded.
bool convert_to_eps(ImageFiles& files, ConvertedImage& image);

// Path of the module that convert_to_eps loads.
std::string magick_module_path();
