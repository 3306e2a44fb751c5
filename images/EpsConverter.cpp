#include "images/EpsConverter.h"

#include "images/ImageFiles.h"

#include <Magick++.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

// Files larger than this are not read at all.
const size_t kMaxFileBytes = 32u << 20;
// Decoding stops at these sizes: the pixels of one image, and either side.
const int64_t kMaxPixels = 25'000'000;
const int64_t kMaxSide = 10'000;
// Heap for one decoded image, in megabytes; nothing goes to a disk cache.
const int64_t kMaxMemoryMegabytes = 512;
// Larger images are scaled down to fit this square before they are
// written: more pixels than this cannot show on a printed page.
const unsigned kMaxWrittenSide = 2048;

struct Signature {
    std::string_view bytes;
    size_t offset;
    const char* format;
};

using namespace std::string_view_literals;

// The library decides the format from the same first bytes, so a file that
// passes here is read by the decoder of its format and by no other.
const Signature kSignatures[] = {
    {"GIF87a"sv, 0, "GIF"},          {"GIF89a"sv, 0, "GIF"},   {"\x89PNG\r\n\x1a\n"sv, 0, "PNG"},
    {"\xff\xd8\xff"sv, 0, "JPEG"},    {"BM"sv, 0, "BMP"},       {"II*\0"sv, 0, "TIFF"},
    {"MM\0*"sv, 0, "TIFF"},          {"WEBP"sv, 8, "WEBP"},    {"P1"sv, 0, "PNM"},
    {"P2"sv, 0, "PNM"},              {"P3"sv, 0, "PNM"},       {"P4"sv, 0, "PNM"},
    {"P5"sv, 0, "PNM"},              {"P6"sv, 0, "PNM"},
};

// The format named by the file's first bytes; empty for anything else.
std::string raster_format(std::string_view data) {
    for (const Signature& s : kSignatures) {
        if (data.size() >= s.offset + s.bytes.size() && data.substr(s.offset, s.bytes.size()) == s.bytes)
            return s.format;
    }
    return "";
}

bool read_file(const std::string& path, std::string& data) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        data.append(buffer, static_cast<size_t>(got));
        if (data.size() > kMaxFileBytes) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

void set_resource_limits() {
    using namespace MagickLib;
    SetMagickResourceLimit(PixelsResource, kMaxPixels);
    SetMagickResourceLimit(WidthResource, kMaxSide);
    SetMagickResourceLimit(HeightResource, kMaxSide);
    SetMagickResourceLimit(MemoryResource, kMaxMemoryMegabytes << 20);
    SetMagickResourceLimit(MapResource, kMaxMemoryMegabytes << 20);
    SetMagickResourceLimit(DiskResource, 0);
}

double resolution_or_default(double resolution) {
    return resolution == 0 ? 72 : resolution;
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

// Reads the first image only. A warning (a damaged end of a JPEG, say)
// leaves what could be read; anything worse is thrown on.
void read_first_image(Magick::Image& picture, const std::string& format, const std::string& data) {
    picture.subImage(0);
    picture.subRange(1);
    picture.magick(format);
    try {
        picture.read(Magick::Blob(data.data(), data.size()));
    } catch (const Magick::Warning&) {
        if (!picture.isValid()) throw;
    }
}

}  // namespace

EpsConverter::EpsConverter() {
    Magick::InitializeMagick(nullptr);
    set_resource_limits();
}

bool EpsConverter::convert(ImageFiles& files, ConvertedImage& image) {
    std::string data;
    if (!read_file(files.download(), data)) return false;
    const std::string format = raster_format(data);
    if (format.empty()) return false;
    try {
        Magick::Image picture;
        read_first_image(picture, format, data);
        image.xResolution = resolution_or_default(picture.xResolution());
        image.yResolution = resolution_or_default(picture.yResolution());
        image.width = static_cast<int32_t>(picture.columns());
        image.height = static_cast<int32_t>(picture.rows());
        if (image.width <= 0 || image.height <= 0) return false;
        flatten_on_white(picture);
        scale_to_fit(picture);
        picture.classType(Magick::DirectClass);
        picture.magick("EPS");
        Magick::Blob eps;
        picture.write(&eps);
        const std::string_view text(static_cast<const char*>(eps.data()), eps.length());
        if (!files.writeEps(text)) return false;
    } catch (const Magick::Exception&) {
        return false;
    }
    image.epsFile = files.eps();
    return true;
}
