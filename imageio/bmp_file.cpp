// The BMP writer: headers, palette and rows streamed to a POSIX descriptor, every step checked.
#include "imageio/bmp_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <vector>

#include "model/errors.h"
#include "imageio/file_errors.h"

namespace kestrom {

namespace {

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;
constexpr size_t FlushSize = size_t(1) << 20;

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

/// The output file: buffered writes to a descriptor, a create error for any failure.
class BmpOutput {
public:
    explicit BmpOutput(const std::string& path) : path_(path)
    {
        do {
            fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0)
            throw EFCreateError(path_, errno);
        buffer_.reserve(FlushSize + 4096);
    }

    ~BmpOutput()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    std::vector<uint8_t>& buffer() { return buffer_; }

    void flushIfFull()
    {
        if (buffer_.size() >= FlushSize)
            flush();
    }

    void finish()
    {
        flush();
        const int fd = fd_;
        fd_ = -1;
        // A write that the system deferred can still fail here.
        if (::close(fd) != 0 && errno != EINTR)
            throw EFCreateError(path_, errno);
    }

private:
    void flush()
    {
        size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throw EFCreateError(path_, errno);
            }
            done += static_cast<size_t>(written);
        }
        buffer_.clear();
    }

    const std::string& path_;
    int fd_ = -1;
    std::vector<uint8_t> buffer_;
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
        const uint8_t highest = indexed->indices.empty()
            ? 0 : *std::max_element(indexed->indices.begin(), indexed->indices.end());
        colourCount = std::max<uint32_t>(static_cast<uint32_t>(indexed->palette.size()), highest + 1u);
        colourCount = std::min(colourCount, 1u << bits);
    }

    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    const uint64_t imageSize = stride * height;
    const uint64_t offset = FileHeaderSize + InfoHeaderSize + uint64_t(colourCount) * 4;
    if (offset + imageSize > std::numeric_limits<uint32_t>::max())
        throw Exception("The picture is too large for a BMP file");

    BmpOutput output(path);
    std::vector<uint8_t>& out = output.buffer();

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

    for (uint32_t y = height; y-- > 0;) {
        const size_t rowStart = out.size();
        const size_t first = size_t(y) * width;
        if (!indexed) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t pixel = image.pixels[first + x];
                out.push_back(static_cast<uint8_t>(pixel));
                out.push_back(static_cast<uint8_t>(pixel >> 8));
                out.push_back(static_cast<uint8_t>(pixel >> 16));
            }
        } else {
            const uint8_t* indices = indexed->indices.data() + first;
            const uint32_t perByte = 8 / bits;
            out.resize(rowStart + stride, 0);
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t shift = 8 - bits * (x % perByte + 1);
                const uint8_t index = static_cast<uint8_t>(indices[x] & ((1u << bits) - 1));
                out[rowStart + x / perByte] |= static_cast<uint8_t>(index << shift);
            }
        }
        out.resize(rowStart + stride, 0);
        output.flushIfFull();
    }
    output.finish();
}

} // namespace kestrom
