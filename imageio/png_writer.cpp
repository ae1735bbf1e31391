// PNG encoding with libspng into memory, then one safe write.
#include "imageio/png_writer.h"

#include <spng.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "fileio/file_error.h"
#include "fileio/replacing_file.h"
#include "imageio/file_errors.h"

namespace kestrom {

namespace {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

void check(int status)
{
    if (status != 0)
        throw Exception(std::string("PNG не записать: ") + spng_strerror(status));
}

} // namespace

std::string encodePng(const PixelImage& image)
{
    if (image.isEmpty())
        throw Exception("PNG не записать: картинка пуста");
    const std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context)
        throw Exception("PNG не записать: не хватило памяти");
    check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(image.width);
    header.height = static_cast<uint32_t>(image.height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    check(spng_set_ihdr(context.get(), &header));

    // The pixels are 0xAARRGGBB words; the PNG wants R, G, B bytes.
    std::vector<uint8_t> rgb(size_t(image.width) * size_t(image.height) * 3);
    uint8_t* out = rgb.data();
    for (const uint32_t pixel : image.pixels) {
        *out++ = static_cast<uint8_t>(pixel >> 16);
        *out++ = static_cast<uint8_t>(pixel >> 8);
        *out++ = static_cast<uint8_t>(pixel);
    }
    check(spng_encode_image(context.get(), rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));
    size_t size = 0;
    int error = 0;
    const std::unique_ptr<void, decltype(&std::free)> bytes(spng_get_png_buffer(context.get(), &size, &error),
                                                            &std::free);
    check(error);
    if (!bytes)
        throw Exception("PNG не записать: libspng не отдала файл");
    return std::string(static_cast<const char*>(bytes.get()), size);
}

void writePngFile(const std::string& path, const PixelImage& image)
{
    const std::string bytes = encodePng(image);
    try {
        replaceFileWith(path, bytes);
    } catch (const FileError& error) {
        throw EFCreateError(path, error.errorNumber());
    }
}

} // namespace kestrom
