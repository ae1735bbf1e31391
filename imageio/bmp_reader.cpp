// The BMP reader: headers checked against the file's length, palette or direct colours, either row order.
#include "imageio/bmp_reader.h"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "imageio/file_errors.h"

namespace kestrom {

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;

uint32_t u16(const std::vector<uint8_t>& b, size_t at) { return b[at] | uint32_t(b[at + 1]) << 8; }

uint32_t u32(const std::vector<uint8_t>& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

} // namespace

PixelImage readBmpFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        throw EFOpenError(path, errno != 0 ? errno : ENOENT);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto bad = [&path](const std::string& what) { return EBmpError(path + ": " + what); };

    if (b.size() < FileHeaderSize + InfoHeaderSize || b[0] != 'B' || b[1] != 'M')
        throw bad("не файл BMP");
    const uint32_t pixelOffset = u32(b, 10);
    const uint32_t headerSize = u32(b, 14);
    if (headerSize < InfoHeaderSize || FileHeaderSize + headerSize > b.size())
        throw bad("заголовок BMP неизвестного вида");
    const auto width = static_cast<int32_t>(u32(b, 18));
    const auto rawHeight = static_cast<int32_t>(u32(b, 22));
    const uint32_t bits = u16(b, 28);
    const uint32_t compression = u32(b, 30);
    uint32_t paletteSize = u32(b, 46);
    if (compression != 0)
        throw bad("сжатый BMP не поддерживается");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        throw bad("BMP с " + std::to_string(bits) + " битами на точку не поддерживается");
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -int64_t(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > BmpMaxSide || height > BmpMaxSide)
        throw bad("недопустимый размер картинки " + std::to_string(width) + "×" + std::to_string(height));

    std::vector<uint32_t> palette;
    if (bits <= 8) {
        if (paletteSize == 0 || paletteSize > (1u << bits))
            paletteSize = 1u << bits;
        const size_t at = FileHeaderSize + headerSize;
        if (at + size_t(paletteSize) * 4 > b.size())
            throw bad("палитра обрывается");
        for (uint32_t i = 0; i < paletteSize; ++i) {
            const size_t p = at + size_t(i) * 4;
            palette.push_back(0xFF000000u | uint32_t(b[p + 2]) << 16 | uint32_t(b[p + 1]) << 8 | b[p]);
        }
    }

    const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    if (pixelOffset > b.size() || (b.size() - pixelOffset) / stride < size_t(height))
        throw bad("точки картинки обрываются");

    PixelImage image;
    image.width = width;
    image.height = static_cast<int32_t>(height);
    image.pixels.resize(size_t(width) * size_t(height));
    for (int64_t row = 0; row < height; ++row) {
        const size_t line = pixelOffset + size_t(topDown ? row : height - 1 - row) * stride;
        uint32_t* out = &image.pixels[size_t(row) * size_t(width)];
        for (int32_t x = 0; x < width; ++x) {
            if (bits >= 24) {
                const size_t p = line + size_t(x) * (bits / 8);
                out[x] = 0xFF000000u | uint32_t(b[p + 2]) << 16 | uint32_t(b[p + 1]) << 8 | b[p];
                continue;
            }
            const size_t bitAt = size_t(x) * bits;
            const uint32_t byte = b[line + bitAt / 8];
            const uint32_t index = (byte >> (8 - bits - bitAt % 8)) & ((1u << bits) - 1);
            if (index >= palette.size())
                throw bad("номер цвета " + std::to_string(index) + " вне палитры");
            out[x] = palette[index];
        }
    }
    return image;
}

} // namespace kestrom
