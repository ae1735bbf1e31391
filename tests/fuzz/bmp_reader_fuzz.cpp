// Fuzz target: any bytes as bmp/qwer.bmp are refused by the BMP reader or give a whole picture of opaque pixels, each as the bytes say.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imageio/bmp_reader.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

using namespace kestrom;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bad picture: %s\n", what);
    std::abort();
}

uint32_t u16(const uint8_t* b) { return b[0] | uint32_t(b[1]) << 8; }
uint32_t u32(const uint8_t* b) { return u16(b) | u16(b + 2) << 16; }

/// Reads every pixel of an accepted file the plain way, byte by byte from the
/// headers' fields, and compares it with the reader's picture.
void checkPixels(const uint8_t* data, const PixelImage& image)
{
    const uint32_t pixelOffset = u32(data + 10);
    const uint32_t headerSize = u32(data + 14);
    const bool topDown = static_cast<int32_t>(u32(data + 22)) < 0;
    const uint32_t bits = u16(data + 28);
    uint32_t paletteSize = u32(data + 46);
    if (bits <= 8 && (paletteSize == 0 || paletteSize > (1u << bits)))
        paletteSize = 1u << bits;
    const size_t stride = (size_t(image.width) * bits + 31) / 32 * 4;
    for (int32_t fileRow = 0; fileRow < image.height; ++fileRow) {
        const int32_t y = topDown ? fileRow : image.height - 1 - fileRow;
        const uint8_t* line = data + pixelOffset + size_t(fileRow) * stride;
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* bgr;
            if (bits >= 24) {
                bgr = line + size_t(x) * (bits / 8);
            } else {
                const size_t bitAt = size_t(x) * bits;
                const uint32_t index = (line[bitAt / 8] >> (8 - bits - bitAt % 8)) & ((1u << bits) - 1);
                if (index >= paletteSize)
                    fail("an index past the palette accepted");
                bgr = data + 14 + headerSize + size_t(index) * 4;
            }
            const uint32_t expected = 0xFF000000u | uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
            if (image.pixel(x, y) != expected)
                fail("pixel");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFolder scratch;
    const std::string path = scratch.folder + "/qwer.bmp";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size)
        fail("writing the input");
    std::fclose(file);

    PixelImage image;
    try {
        image = readBmpFile(path);
    } catch (const EBmpError&) {
        return 0;  // the reader's own refusal; any other error escapes and is a finding
    }
    if (image.width <= 0 || image.height <= 0 || image.width > BmpMaxSide || image.height > BmpMaxSide)
        fail("size");
    if (image.pixels.size() != size_t(image.width) * size_t(image.height))
        fail("pixel count");
    for (uint32_t pixel : image.pixels)
        if (pixel >> 24 != 0xFF)
            fail("a pixel not opaque");
    checkPixels(data, image);
    return 0;
}
