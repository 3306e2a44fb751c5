/*
 * Reads a downloaded image into memory and turns it into EPS by one of two routes chosen from its
 * content. Bytes that match a raster signature go to the loaded module, which writes through the
 * descriptor held by ImageFiles. Data without such a signature is tried as SVG and handed to
 * draw_svg. The raster test comes first, so PNG bytes under a ".svg" name still take the raster
 * route.
 */
#include "images/EpsConverter.h"

#include "images/ImageFiles.h"
#include "images/magick_module.h"
#include "images/svg_document.h"
#include "images/svg_drawing.h"
#include "support/strings.h"

#include <cerrno>
#include <climits>
#include <dlfcn.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

using namespace std::string_view_literals;

const char* const kModuleName = "hlx-magick.so";

struct Signature {
    // The sv literals keep a NUL inside the pattern: "II*\0"sv has four bytes, where a plain C
    // string would end after three.
    std::string_view bytes;
    size_t offset;
    const char* format;
};

// The library decides the format from the same first bytes, so a file that
// passes here is read by the decoder of its format and by no other.
const Signature kSignatures[] = {
    {"GIF87a"sv, 0, "GIF"},          {"GIF89a"sv, 0, "GIF"},   {"\x89PNG\r\n\x1a\n"sv, 0, "PNG"},
    {"\xff\xd8\xff"sv, 0, "JPEG"},    {"BM"sv, 0, "BMP"},       {"II*\0"sv, 0, "TIFF"},
    {"MM\0*"sv, 0, "TIFF"},          {"WEBP"sv, 8, "WEBP"},    {"P1"sv, 0, "PNM"},
    {"P2"sv, 0, "PNM"},              {"P3"sv, 0, "PNM"},       {"P4"sv, 0, "PNM"},
    {"P5"sv, 0, "PNM"},              {"P6"sv, 0, "PNM"},
};

// The format named by the file's first bytes; null for anything else.
const char* raster_format(std::string_view data) {
    for (const Signature& s : kSignatures) {
        // The size test must come first, since substr throws when the offset lies past the end.
        // WEBP at offset 8 needs at least 12 bytes.
        if (data.size() >= s.offset + s.bytes.size() && data.substr(s.offset, s.bytes.size()) == s.bytes)
            return s.format;
    }
    return nullptr;
}

std::string beside_own_executable(const char* name) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink reports a length and adds no terminator. "/opt/bin/conv" gives "/opt/bin/" plus the
    // name; on failure the bare name is left to dlopen's own search.
    if (length <= 0) return name;
    const std::string path(self, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + name;
}

// The module's conversion function, loaded once; null when it cannot be.
HlxConvertToEps conversion_function() {
    // A failure is remembered as well, so a missing module is not looked for again. The handle is
    // never closed, because the function pointer needs the module to stay loaded.
    static const HlxConvertToEps function = [] {
        void* module = dlopen(magick_module_path().c_str(), RTLD_NOW | RTLD_LOCAL);
        return module ? reinterpret_cast<HlxConvertToEps>(dlsym(module, HLX_CONVERT_TO_EPS)) : nullptr;
    }();
    return function;
}

// A drawing by its name's extension, or by its first bytes (an SVG file
// served under any name).
bool is_svg(const ImageFiles& files, std::string_view data) {
    const std::string extension = lowerCase(download_extension(files.download()));
    return extension == ".svg" || find_svg_root(data).has_value();
}

double resolution_or_default(double resolution) {
    return resolution == 0 ? 72 : resolution;
}

}  // namespace

bool read_image_file(const std::string& path, std::string& data) {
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
        // Checked after each append, so data may pass the limit by up to one buffer, and it holds
        // a partial file when false is returned.
        if (data.size() > kMaxImageFileBytes) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

std::string magick_module_path() {
    static const std::string path = beside_own_executable(kModuleName);
    return path;
}

bool convert_to_eps(ImageFiles& files, ConvertedImage& image, std::string& problem) {
    std::string data;
    if (!read_image_file(files.download(), data)) return false;
    const char* format = raster_format(data);
    if (!format && is_svg(files, data)) {
        problem = draw_svg(data, files, image);
        return problem.empty();
    }
    const HlxConvertToEps convert = format ? conversion_function() : nullptr;
    HlxImageSize size{};
    // The size is that of the image before the module scales it down: a 4096 by 4096 image reports
    // 4096, though its EPS holds 2048 pixels a side.
    if (!convert || !convert(data.data(), data.size(), format, files.epsDescriptor(), &size)) return false;
    image.epsFile = files.eps();
    image.width = size.width;
    image.height = size.height;
    image.xResolution = resolution_or_default(size.xResolution);
    image.yResolution = resolution_or_default(size.yResolution);
    return true;
}
