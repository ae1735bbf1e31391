// The BMP reader: headers checked against the file's length, rows read a block at a time straight into the picture.
#include "imageio/bmp_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fileio/file_error.h"
#include "fileio/readable_file.h"
#include "imageio/file_errors.h"
#include "imageio/large_buffer.h"
#include "model/number_text.h"

namespace kestrom {

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;
// Rows are read in blocks about this big, so the block stays in cache while it is converted.
constexpr size_t BlockSize = size_t(256) << 10;

uint32_t u16(const uint8_t* b) { return b[0] | uint32_t(b[1]) << 8; }

uint32_t u32(const uint8_t* b) { return u16(b) | u16(b + 2) << 16; }

/// The file's bytes by position, through the safe read: only a regular file is
/// opened, so its length is known and nothing waits on a FIFO or device.
class Source {
public:
    explicit Source(const std::string& path) : file_(opened(path)) {}

    size_t length() const { return static_cast<size_t>(file_.size()); }

    /// Copies count bytes from at; false when the file ends first.
    bool read(size_t at, size_t count, uint8_t* out) const
    {
        try {
            return file_.readAt(at, out, count);
        } catch (const FileError& error) {
            throw EFReadError(file_.path(), error.errorNumber());
        }
    }

private:
    static ReadableFile opened(const std::string& path)
    {
        try {
            return ReadableFile(path);
        } catch (const FileError& error) {
            throw EFOpenError(path, error.errorNumber(), error.notRegularFile());
        }
    }

    ReadableFile file_;
};

uint32_t load32(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Blue, green, red in the file; the fourth byte loaded is the next pixel's or slack.
void convert24(const uint8_t* line, uint32_t* out, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        out[x] = 0xFF000000u | (load32(line + size_t(x) * 3) & 0xFFFFFFu);
}

void convert32(const uint8_t* line, uint32_t* out, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        out[x] = 0xFF000000u | (load32(line + size_t(x) * 4) & 0xFFFFFFu);
}

inline uint32_t indexAt(const uint8_t* line, int32_t x, uint32_t bits)
{
    const size_t bitAt = size_t(x) * bits;
    return (uint32_t(line[bitAt / 8]) >> (8 - bits - bitAt % 8)) & ((1u << bits) - 1);
}

constexpr uint32_t NoStray = 256;

/// Looks the row's indices up; gives the first index past the palette, or NoStray.
uint32_t convertIndexed(const uint8_t* line, uint32_t* out, int32_t width, uint32_t bits,
    const uint32_t (&palette)[256], uint32_t paletteSize)
{
    uint32_t highest = 0;
    if (bits == 8) {
        for (int32_t x = 0; x < width; ++x) {
            highest = std::max<uint32_t>(highest, line[x]);
            out[x] = palette[line[x]];
        }
    } else {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t index = indexAt(line, x, bits);
            highest = std::max(highest, index);
            out[x] = palette[index];
        }
    }
    if (highest < paletteSize)
        return NoStray;
    for (int32_t x = 0;; ++x)
        if (indexAt(line, x, bits) >= paletteSize)
            return indexAt(line, x, bits);
}

} // namespace

PixelImage readBmpFile(const std::string& path)
{
    const Source file(path);
    const size_t length = file.length();
    const auto bad = [&path](const std::string& what) { return EBmpError(path + ": " + what); };

    uint8_t head[FileHeaderSize + InfoHeaderSize];
    if (length < sizeof head || !file.read(0, sizeof head, head) || head[0] != 'B' || head[1] != 'M')
        throw bad("не файл BMP");
    const uint32_t pixelOffset = u32(head + 10);
    const uint32_t headerSize = u32(head + 14);
    if (headerSize < InfoHeaderSize || FileHeaderSize + headerSize > length)
        throw bad("заголовок BMP неизвестного вида");
    const auto width = static_cast<int32_t>(u32(head + 18));
    const auto rawHeight = static_cast<int32_t>(u32(head + 22));
    const uint32_t bits = u16(head + 28);
    const uint32_t compression = u32(head + 30);
    uint32_t paletteSize = u32(head + 46);
    if (compression != 0)
        throw bad("сжатый BMP не поддерживается");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        throw bad("BMP с " + countText(bits, "битом", "битами", "битами") + " на точку не поддерживается");
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -int64_t(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > BmpMaxSide || height > BmpMaxSide)
        throw bad("недопустимый размер картинки " + std::to_string(width) + "×" + std::to_string(height));

    // Every possible index has an entry; those past the palette are caught by number.
    uint32_t palette[256]{};
    if (bits <= 8) {
        if (paletteSize == 0 || paletteSize > (1u << bits))
            paletteSize = 1u << bits;
        const size_t at = FileHeaderSize + headerSize;
        uint8_t entries[256 * 4];
        if (at + size_t(paletteSize) * 4 > length || !file.read(at, size_t(paletteSize) * 4, entries))
            throw bad("палитра обрывается");
        for (uint32_t i = 0; i < paletteSize; ++i) {
            const uint8_t* p = entries + size_t(i) * 4;
            palette[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }

    const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    if (pixelOffset > length || (length - pixelOffset) / stride < size_t(height))
        throw bad("точки картинки обрываются");

    PixelImage image;
    image.width = width;
    image.height = static_cast<int32_t>(height);
    // The picture grows a row at a time, top row first, each row filled while it is
    // still in the cache: no pass over the whole picture before the rows go in.
    image.pixels.reserve(size_t(width) * size_t(height));
    adviseHugePages(image.pixels.data(), image.pixels.capacity() * sizeof(uint32_t));

    // A block holds the file rows of a run of picture rows; a bottom-up file holds the
    // picture's top rows at its end.
    const size_t rowsPerBlock = std::max<size_t>(1, BlockSize / stride);
    std::vector<uint8_t> block(std::min<size_t>(rowsPerBlock, size_t(height)) * stride + 4);
    for (size_t first = 0; first < size_t(height); first += rowsPerBlock) {
        const size_t rows = std::min(rowsPerBlock, size_t(height) - first);
        const size_t fileFirst = topDown ? first : size_t(height) - first - rows;
        if (!file.read(pixelOffset + fileFirst * stride, rows * stride, block.data()))
            throw bad("точки картинки обрываются");
        for (size_t r = 0; r < rows; ++r) {
            const size_t row = first + r;
            const size_t fileRow = topDown ? row : size_t(height) - 1 - row;
            const uint8_t* line = block.data() + (fileRow - fileFirst) * stride;
            image.pixels.resize(image.pixels.size() + size_t(width));
            uint32_t* out = image.pixels.data() + row * size_t(width);
            if (bits == 24) {
                convert24(line, out, width);
                continue;
            }
            if (bits == 32) {
                convert32(line, out, width);
                continue;
            }
            const uint32_t stray = convertIndexed(line, out, width, bits, palette, paletteSize);
            if (stray != NoStray)
                throw bad("номер цвета " + std::to_string(stray) + " вне палитры");
        }
    }
    return image;
}

} // namespace kestrom
