// The BMP writer: headers, palette and rows gathered and written through the safe write, every step checked.
#include "imageio/bmp_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/uio.h>
#include <vector>

#include "fileio/file_error.h"
#include "fileio/replacing_file.h"
#include "imageio/file_errors.h"
#include "model/errors.h"

namespace kestrom {

namespace {

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;
// Converted rows are made in blocks about this big, so a block stays in cache until it is written.
constexpr size_t BlockSize = size_t(256) << 10;

void putU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

/// The output file through the safe write, every failure a create error for
/// the bitmap's path.
class BmpOutput {
public:
    explicit BmpOutput(const std::string& path) : path_(path)
    {
        created([&] { file_.emplace(path); });
    }

    void write(iovec* parts, size_t count)
    {
        created([&] { file_->writeParts(parts, count); });
    }

    void finish()
    {
        created([&] { file_->commit(); });
    }

private:
    template <typename Step>
    void created(Step step)
    {
        try {
            step();
        } catch (const FileError& error) {
            throw EFCreateError(path_, error.errorNumber(), error.notRegularFile());
        }
    }

    const std::string& path_;
    std::optional<ReplacingFile> file_;
};

/// The file's parts, gathered so that many go to the system in one call. A
/// part must stay as it is until the next flush.
class Gather {
public:
    explicit Gather(BmpOutput& output) : output_(output) { parts_.reserve(IOV_MAX); }

    void add(const uint8_t* data, size_t size)
    {
        if (size == 0)
            return;
        // Rows converted one after another into one block go out as one part.
        if (!parts_.empty()
            && static_cast<const uint8_t*>(parts_.back().iov_base) + parts_.back().iov_len == data) {
            parts_.back().iov_len += size;
            return;
        }
        if (parts_.size() == IOV_MAX)
            flush();
        parts_.push_back(iovec{const_cast<uint8_t*>(data), size});
    }

    void flush()
    {
        output_.write(parts_.data(), parts_.size());
        parts_.clear();
    }

private:
    BmpOutput& output_;
    std::vector<iovec> parts_;
};

/// Rows made in a block of about BlockSize bytes, reused once its rows are written.
class RowBlock {
public:
    RowBlock(Gather& gather, size_t stride)
        : gather_(gather), stride_(stride), rows_(std::max<size_t>(1, BlockSize / std::max<size_t>(stride, 1))),
          // One byte of slack: a 24-bit row is written four bytes a pixel.
          bytes_(rows_ * stride + 1)
    {
    }

    /// The next row to fill; stride bytes, whatever they held before.
    uint8_t* next()
    {
        if (used_ == rows_) {
            gather_.flush();
            used_ = 0;
        }
        uint8_t* row = bytes_.data() + used_ * stride_;
        ++used_;
        gather_.add(row, stride_);
        return row;
    }

private:
    Gather& gather_;
    size_t stride_;
    size_t rows_;
    size_t used_ = 0;
    std::vector<uint8_t> bytes_;
};

void checkFits(const PixelImage& image, const IndexedPixels* indexed)
{
    const size_t pixelCount = size_t(std::max(image.width, 0)) * size_t(std::max(image.height, 0));
    if (image.width < 0 || image.height < 0 || image.pixels.size() != pixelCount)
        throw Exception("The picture's pixels do not match its size");
    if (!indexed)
        return;
    const int32_t depth = indexed->bitDepth;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
        throw Exception("A palette bitmap needs indices of 1, 2, 4 or 8 bits");
    if (indexed->indices.size() != pixelCount)
        throw Exception("The palette bitmap's indices do not match the picture's size");
}

uint8_t highestIndex(const std::vector<uint8_t>& indices)
{
    uint8_t highest = 0;
    for (const uint8_t index : indices)
        highest = std::max(highest, index);
    return highest;
}

void storeU32(uint8_t* at, uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

// Blue, green, red a pixel: each pixel's word is stored whole, its top byte
// overwritten by the next pixel or, after the last, by the padding or slack.
void trueColourRow(const uint32_t* pixels, uint32_t width, uint8_t* row, size_t stride)
{
    for (uint32_t x = 0; x < width; ++x)
        storeU32(row + size_t(x) * 3, pixels[x]);
    std::memset(row + size_t(width) * 3, 0, stride - size_t(width) * 3);
}

void packedRow(const uint8_t* indices, uint32_t width, uint32_t bits, uint8_t* row, size_t stride)
{
    std::memset(row, 0, stride);
    const uint32_t perByte = 8 / bits;
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t shift = 8 - bits * (x % perByte + 1);
        const uint8_t index = static_cast<uint8_t>(indices[x] & ((1u << bits) - 1));
        row[x / perByte] |= static_cast<uint8_t>(index << shift);
    }
}

} // namespace

int32_t bmpBitsForIndexDepth(int32_t indexBitDepth)
{
    return indexBitDepth == 2 ? 4 : indexBitDepth;
}

void writeBmpFile(const std::string& path, const PixelImage& image, const IndexedPixels* indexed)
{
    checkFits(image, indexed);
    const uint32_t width = static_cast<uint32_t>(image.width);
    const uint32_t height = static_cast<uint32_t>(image.height);
    const uint32_t bits = indexed ? static_cast<uint32_t>(bmpBitsForIndexDepth(indexed->bitDepth)) : 24;

    // The palette is the PNG's, lengthened with black only when an index points
    // past its end (those pixels are black in the composed picture too).
    uint32_t colourCount = 0;
    if (indexed) {
        const uint8_t highest = highestIndex(indexed->indices);
        colourCount = std::max<uint32_t>(static_cast<uint32_t>(indexed->palette.size()), highest + 1u);
        colourCount = std::min(colourCount, 1u << bits);
    }

    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    const uint64_t imageSize = stride * height;
    const uint64_t offset = FileHeaderSize + InfoHeaderSize + uint64_t(colourCount) * 4;
    if (offset + imageSize > std::numeric_limits<uint32_t>::max())
        throw Exception("The picture is too large for a BMP file");

    std::vector<uint8_t> out;
    out.reserve(offset);
    out.push_back('B');
    out.push_back('M');
    putU32(out, static_cast<uint32_t>(offset + imageSize));
    putU32(out, 0);  // two reserved words
    putU32(out, static_cast<uint32_t>(offset));

    putU32(out, InfoHeaderSize);
    putU32(out, width);
    putU32(out, height);  // positive: the bottom row comes first
    putU16(out, 1);       // planes
    putU16(out, bits);
    putU32(out, 0);       // BI_RGB, uncompressed
    putU32(out, static_cast<uint32_t>(imageSize));
    putU32(out, 2835);    // 72 dots per inch, in pixels per metre
    putU32(out, 2835);
    putU32(out, colourCount);
    putU32(out, 0);       // all colours important

    for (uint32_t i = 0; i < colourCount; ++i) {
        const uint32_t colour = i < indexed->palette.size() ? indexed->palette[i] : 0;
        out.push_back(static_cast<uint8_t>(colour));        // blue
        out.push_back(static_cast<uint8_t>(colour >> 8));   // green
        out.push_back(static_cast<uint8_t>(colour >> 16));  // red
        out.push_back(0);
    }

    BmpOutput output(path);
    Gather gather(output);
    gather.add(out.data(), out.size());
    static const uint8_t padding[4] = {};
    RowBlock block(gather, stride);
    for (uint32_t y = height; y-- > 0;) {
        const size_t first = size_t(y) * width;
        if (!indexed) {
            trueColourRow(image.pixels.data() + first, width, block.next(), stride);
        } else if (bits == 8) {
            // Byte indices are the rows already: they go out from where they are.
            gather.add(indexed->indices.data() + first, width);
            gather.add(padding, stride - width);
        } else {
            packedRow(indexed->indices.data() + first, width, bits, block.next(), stride);
        }
    }
    gather.flush();
    output.finish();
}

} // namespace kestrom
