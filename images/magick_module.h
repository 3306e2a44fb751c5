#pragma once
// The interface of the GraphicsMagick module: a plain C function, so that
// the module brings its own C++ runtime and the converter loads it only
// when the first image of a run arrives (the library takes longer to start
// than a small page takes to convert).

#include <stddef.h>
#include <stdint.h>

extern "C" {

struct HlxImageSize {
    int32_t width;  // in pixels
    int32_t height;
    double xResolution;  // pixels per inch, 0 when the image states none
    double yResolution;
};

// Reads the first image of data, in the named format, and writes it as
// Encapsulated PostScript to epsFd. Returns 1 on success, 0 when the image
// cannot be read or written.
typedef int (*HlxConvertToEps)(const char* data, size_t size, const char* format, int epsFd,
                               HlxImageSize* size_out);

#define HLX_CONVERT_TO_EPS "hlx_convert_to_eps"
}
