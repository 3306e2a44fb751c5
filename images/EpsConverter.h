#pragma once
// Turns a downloaded image into Encapsulated PostScript with GraphicsMagick.
//
// Only raster formats recognised by their first bytes are decoded (GIF,
// PNG, JPEG, BMP, TIFF, PNM, WebP): the library would otherwise hand
// PostScript, PDF or vector drawing files from the web to interpreters of
// their own. Images larger than the library's resource limits are refused;
// large ones are scaled down before they are written, since the EPS text
// grows with every pixel. Transparent pixels come out white.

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

class EpsConverter {
public:
    // Initialises the library and sets its resource limits.
    EpsConverter();

    // Reads the first image of the download file and writes it to the EPS
    // file. False when the file is not an image that can be read, or is
    // too large.
    bool convert(ImageFiles& files, ConvertedImage& image);
};
