// The GraphicsMagick module: decodes one image and writes it as EPS.
// Images beyond the resource limits are refused while they are read; large
// ones are scaled down before they are written, since the EPS text grows
// with every pixel. Transparent pixels come out white.

#include "images/magick_module.h"

#include <Magick++.h>

#include <cerrno>
#include <string>
#include <unistd.h>

namespace {

// Decoding stops at these sizes: the pixels of one image, and either side.
const int64_t kMaxPixels = 25'000'000;
const int64_t kMaxSide = 10'000;
// Heap for one decoded image; nothing goes to a disk cache, and the work
// stays on the converter's one thread.
const int64_t kMaxMemoryBytes = int64_t{512} << 20;
// Larger images are scaled down to fit this square before they are
// written: more pixels than this cannot show on a printed page.
const unsigned kMaxWrittenSide = 2048;

void start_library() {
    static bool started = false;
    if (started) return;
    started = true;
    Magick::InitializeMagick(nullptr);
    using namespace MagickLib;
    SetMagickResourceLimit(PixelsResource, kMaxPixels);
    SetMagickResourceLimit(WidthResource, kMaxSide);
    SetMagickResourceLimit(HeightResource, kMaxSide);
    SetMagickResourceLimit(MemoryResource, kMaxMemoryBytes);
    SetMagickResourceLimit(MapResource, kMaxMemoryBytes);
    SetMagickResourceLimit(DiskResource, 0);
    SetMagickResourceLimit(ThreadsResource, 1);
}

// Reads the first image only. A warning (a damaged end of a JPEG, say)
// leaves what could be read; anything worse is thrown on.
void read_first_image(Magick::Image& picture, const char* format, const char* data, size_t size) {
    picture.subImage(0);
    picture.subRange(1);
    picture.magick(format);
    try {
        picture.read(Magick::Blob(data, size));
    } catch (const Magick::Warning&) {
        if (!picture.isValid()) throw;
    }
}

// Transparent pixels over white, as a page shows them.
void flatten_on_white(Magick::Image& picture) {
    if (!picture.matte()) return;
    Magick::Image page(picture.size(), Magick::Color("white"));
    page.composite(picture, 0, 0, Magick::OverCompositeOp);
    picture = page;
}

void scale_to_fit(Magick::Image& picture) {
    if (picture.columns() <= kMaxWrittenSide && picture.rows() <= kMaxWrittenSide) return;
    picture.scale(Magick::Geometry(kMaxWrittenSide, kMaxWrittenSide));
}

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int hlx_convert_to_eps(const char* data, size_t size,
                                                                        const char* format, int epsFd,
                                                                        HlxImageSize* out) {
    try {
        start_library();
        Magick::Image picture;
        read_first_image(picture, format, data, size);
        out->xResolution = picture.xResolution();
        out->yResolution = picture.yResolution();
        out->width = static_cast<int32_t>(picture.columns());
        out->height = static_cast<int32_t>(picture.rows());
        if (out->width <= 0 || out->height <= 0) return 0;
        flatten_on_white(picture);
        scale_to_fit(picture);
        picture.classType(Magick::DirectClass);
        picture.magick("EPS");
        Magick::Blob eps;
        picture.write(&eps);
        return write_all(epsFd, static_cast<const char*>(eps.data()), eps.length()) ? 1 : 0;
    } catch (const Magick::Exception&) {
        return 0;
    } catch (const std::exception&) {
        return 0;
    }
}
