// Fuzz target: PNG bytes through the reader, the picture through the BMP writer, and the BMP read back pixel for pixel.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "imageio/bmp_file.h"
#include "imageio/png_reader.h"
#include "model/errors.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

using namespace kestrom;

// Aborting makes libFuzzer record the input as a crash.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
}

// Reads a little-endian 32-bit field at byte offset at; the caller must ensure four bytes are
// there.
uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

std::vector<uint8_t> readAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        fail("bitmap not written");
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}

/// Reads the bitmap the writer made (bottom-up, 1/4/8 bits with a palette or
/// 24 bits) and compares every pixel with the decoded picture.
void checkBitmap(const std::vector<uint8_t>& bmp, const PixelImage& image)
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header, which the offsets 18, 22,
    // 28 and 46 read from.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M')
        fail("no BMP header");
    if (u32(bmp, 2) != bmp.size())
        fail("file size field");
    const uint32_t offset = u32(bmp, 10);
    const auto width = static_cast<int32_t>(u32(bmp, 18));
    const auto height = static_cast<int32_t>(u32(bmp, 22));
    const uint32_t bits = bmp[28] | bmp[29] << 8;
    const uint32_t colours = u32(bmp, 46);
    if (width != image.width || height != image.height)
        fail("size");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        fail("depth");
    // The palette lies right after the headers at 4 bytes an entry, and 24-bit files have none.
    // For example, 4 bits with 16 colours needs offset 118.
    if (offset != 54 + colours * 4 || colours > (bits == 24 ? 0u : 1u << bits))
        fail("palette size");
    // Rows are padded to 4 bytes: width 5 at 4 bits is 20 bits, so (20 + 31) / 32 * 4 = 4 bytes.
    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    if (offset + stride * uint64_t(height) != bmp.size())
        fail("pixel data size");
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so picture row y is file row height - 1 - y.
        const uint8_t* row = bmp.data() + offset + stride * uint64_t(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t colour;
            if (bits == 24) {
                colour = 0xFF000000u | uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
            } else {
                const uint32_t perByte = 8 / bits;
                // The leftmost pixel sits in the high bits. At 4 bits, x = 3 gives perByte 2,
                // shift 8 - 4 * 2 = 0, byte 1.
                const uint32_t shift = 8 - bits * (uint32_t(x) % perByte + 1);
                const uint32_t index = (row[uint32_t(x) / perByte] >> shift) & ((1u << bits) - 1);
                if (index >= colours)
                    fail("index past the palette");
                const uint8_t* entry = bmp.data() + 54 + index * 4;
                colour = 0xFF000000u | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
            }
            if (colour != image.pixel(x, y))
                fail("pixel");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFolder scratch;
    const std::string png = scratch.folder + "/in.png";
    const std::string bmp = scratch.folder + "/out.bmp";
    FILE* file = std::fopen(png.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size)
        fail("writing the input");
    std::fclose(file);

    DecodedPng decoded;
    try {
        decoded = readPngFile(png);
    } catch (const Exception&) {
        // Only the editor's own Exception counts as a refusal. Anything else escapes as a finding.
        return 0;  // refused with the editor's own error: fine
    }
    if (decoded.image.pixels.size() != size_t(decoded.image.width) * size_t(decoded.image.height))
        fail("pixel count");
    for (uint32_t pixel : decoded.image.pixels)
        if (pixel >> 24 != 0xFF)
            fail("a pixel not opaque");
    // The decoded palette goes to the writer when there is one, otherwise null.
    writeBmpFile(bmp, decoded.image, decoded.indexed ? &*decoded.indexed : nullptr);
    checkBitmap(readAll(bmp), decoded.image);
    return 0;
}
