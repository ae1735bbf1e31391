// Encodes pixels as RGB, or RGBA where some are not opaque, with libspng into memory, then writes them in one safe replacement.
#include "imageio/png_writer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <spng.h>
#include <vector>

#include "fileio/file_error.h"
#include "fileio/replacing_file.h"
#include "imageio/file_errors.h"
#include "model/errors.h"

namespace kestrom {

namespace {

// Frees the encoder context on every way out of pngBytes, including when check throws partway.
struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

void check(int error)
{
    if (error != 0)
        throw Exception(std::string("PNG не записать: ") + spng_strerror(error));
}

} // namespace

std::string pngBytes(const PixelImage& image, PngChannels channels)
{
    // The loop and the header both assume width × height pixels: a 3×2 image must hold exactly 6.
    if (image.isEmpty() || image.pixels.size() != size_t(image.width) * size_t(image.height))
        throw Exception("PNG не записать: картинка без пикселей");
    // Any pixel below 0xFF000000 has an alpha byte under 0xFF; one such pixel makes the whole file
    // RGBA. With PngChannels::Rgb the alpha byte is dropped whatever it holds.
    const bool alpha = channels == PngChannels::RgbaWhenNeeded &&
                       std::any_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return p < 0xFF000000u; });
    const size_t step = alpha ? 4 : 3;
    std::vector<uint8_t> samples(image.pixels.size() * step);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t p = image.pixels[i];
        uint8_t* out = samples.data() + step * i;
        // Pixels are 0xAARRGGBB, split into R, G, B (then A): 0xFF102030 gives the samples 0x10
        // 0x20 0x30.
        out[0] = uint8_t(p >> 16);
        out[1] = uint8_t(p >> 8);
        out[2] = uint8_t(p);
        if (alpha)
            out[3] = uint8_t(p >> 24);
    }
    const std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context)
        throw std::bad_alloc();
    // Encoding into memory means a failed encode raises before any file is touched.
    check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr header{};
    header.width = uint32_t(image.width);
    header.height = uint32_t(image.height);
    header.bit_depth = 8;
    header.color_type = alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR;
    check(spng_set_ihdr(context.get(), &header));
    check(spng_encode_image(context.get(), samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));
    size_t length = 0;
    int error = 0;
    // The buffer is taken over before error is checked, so it is freed with std::free even when
    // check throws; the returned string copies its bytes first.
    const std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(context.get(), &length, &error),
                                                             &std::free);
    check(error);
    return {static_cast<const char*>(buffer.get()), length};
}

void writePngFile(const std::string& path, const PixelImage& image, PngChannels channels)
{
    const std::string bytes = pngBytes(image, channels);
    try {
        replaceFileWith(path, bytes);
    } catch (const FileError& failure) {
        // Any write failure is reported as EFCreateError with the path and the system's error
        // number.
        throw EFCreateError(path, failure.errorNumber());
    }
}

} // namespace kestrom
