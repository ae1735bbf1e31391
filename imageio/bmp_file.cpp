// The BMP writer: headers, palette and rows streamed to a file beside the target and renamed over it, every step checked.
#include "imageio/bmp_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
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

// What a newly created file would get under the process's mask.
mode_t creationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

/// The output file: buffered writes to a temporary file beside the target,
/// renamed over it only when complete and on disk, so a failure keeps the old
/// bitmap. A create error for any failure; the temporary file never stays.
class BmpOutput {
public:
    explicit BmpOutput(const std::string& path) : path_(path)
    {
        const mode_t mode = checkedTargetMode();
        const size_t slash = path.rfind('/');
        const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        temporary_ = path.substr(0, nameStart) + "." + path.substr(nameStart) + ".XXXXXX";
        do {
            fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            temporary_.clear();
            throw EFCreateError(path_, errno);
        }
        if (::fchmod(fd_, mode) != 0)
            throw EFCreateError(path_, errno);
        buffer_.reserve(FlushSize + 4096);
    }

    ~BmpOutput()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!temporary_.empty())
            ::unlink(temporary_.c_str());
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
        if (::fsync(fd_) != 0)
            throw EFCreateError(path_, errno);
        const int fd = fd_;
        fd_ = -1;
        // A write that the system deferred can still fail here.
        if (::close(fd) != 0 && errno != EINTR)
            throw EFCreateError(path_, errno);
        if (::rename(temporary_.c_str(), path_.c_str()) != 0)
            throw EFCreateError(path_, errno);
        temporary_.clear();
    }

private:
    // The old bitmap's permissions for the new one. A link is replaced, never
    // followed; a folder, FIFO or device is no bitmap to replace; a read-only
    // file stays refused as a plain rewrite would refuse it.
    mode_t checkedTargetMode() const
    {
        struct stat status {};
        if (::lstat(path_.c_str(), &status) != 0)
            return creationMode();
        if (S_ISLNK(status.st_mode))
            return creationMode();
        if (S_ISDIR(status.st_mode))
            throw EFCreateError(path_, EISDIR);
        if (!S_ISREG(status.st_mode))
            throw EFCreateError(path_, EACCES);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            throw EFCreateError(path_, errno);
        ::close(fd);
        return status.st_mode & 07777;
    }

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
    std::string temporary_;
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
