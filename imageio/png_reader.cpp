// PNG decoding with libspng, a row at a time, into 32-bit pixels composed over white or with their alpha.
#include "imageio/png_reader.h"

#include <spng.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

#include "fileio/file_error.h"
#include "fileio/readable_file.h"
#include "imageio/file_errors.h"
#include "imageio/large_buffer.h"
#include "model/number_text.h"

namespace kestrom {

namespace {

constexpr uint8_t PngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Where the pixels of each Adam7 pass fall within a row.
constexpr uint32_t Adam7XStart[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr uint32_t Adam7XStep[7] = {8, 8, 4, 4, 2, 2, 1};

// Ancillary chunks (text, profiles) are kept in memory by the library: a file
// with more than this is refused. Image data is streamed and not counted.
constexpr size_t ChunkLimit = size_t(64) << 20;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// The file as the library reads it: the signature already read for the header
// check is handed out first, then the rest straight from the file.
struct Source {
    FILE* file = nullptr;
    uint8_t head[sizeof PngSignature]{};
    size_t headUsed = 0;
    int readError = 0;
};

int readSource(spng_ctx*, void* user, void* destination, size_t length)
{
    auto* source = static_cast<Source*>(user);
    auto* out = static_cast<uint8_t*>(destination);
    const size_t fromHead = std::min(length, sizeof source->head - source->headUsed);
    std::memcpy(out, source->head + source->headUsed, fromHead);
    source->headUsed += fromHead;
    const size_t rest = length - fromHead;
    if (rest == 0)
        return 0;
    if (std::fread(out + fromHead, 1, rest, source->file) == rest)
        return 0;
    if (std::ferror(source->file)) {
        source->readError = errno != 0 ? errno : EIO;
        return SPNG_IO_ERROR;
    }
    return SPNG_IO_EOF;
}

// Alpha-blends one 16-bit channel onto white and brings it to 8 bits, rounding to
// nearest: (c*a + 65535*(65535-a)) / 65535 / 257. The divisor is odd, so no ties.
inline uint32_t overWhite(uint32_t channel, uint32_t alpha)
{
    constexpr uint64_t divisor = uint64_t(65535) * 257;
    const uint64_t blended = uint64_t(channel) * alpha + uint64_t(65535) * (65535 - alpha);
    return static_cast<uint32_t>((blended + divisor / 2) / divisor);
}

inline uint32_t composeOverWhite(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    return 0xFF000000u | overWhite(red, alpha) << 16 | overWhite(green, alpha) << 8
        | overWhite(blue, alpha);
}

// A 16-bit sample brought to 8 bits, to nearest.
inline uint32_t narrowed(uint32_t sample) { return (sample + 128u) / 257u; }

// Index number x of a row of packed samples, most significant bits first.
inline uint8_t packedSample(const uint8_t* row, uint32_t x, uint32_t bitDepth)
{
    if (bitDepth == 8)
        return row[x];
    const uint32_t perByte = 8 / bitDepth;
    const uint32_t shift = 8 - bitDepth * (x % perByte + 1);
    return static_cast<uint8_t>((row[x / perByte] >> shift) & ((1u << bitDepth) - 1));
}

class PngDecoder {
public:
    PngDecoder(const std::string& path, FILE* file, PngAlpha alpha) : path_(path), keepAlpha_(alpha == PngAlpha::Keep)
    {
        source_.file = file;
    }

    DecodedPng decode()
    {
        const size_t headRead = std::fread(source_.head, 1, sizeof source_.head, source_.file);
        if (std::ferror(source_.file))
            throw EFReadError(path_, errno != 0 ? errno : EIO);
        if (headRead != sizeof PngSignature
            || std::memcmp(source_.head, PngSignature, sizeof PngSignature) != 0)
            throw EPngError(PngInvalidHeaderMessage);

        context_.reset(spng_ctx_new(0));
        if (!context_)
            throw std::bad_alloc();
        check(spng_set_png_stream(context_.get(), readSource, &source_));
        check(spng_set_chunk_limits(context_.get(), ChunkLimit, ChunkLimit));

        check(spng_get_ihdr(context_.get(), &header_));
        checkSize();

        // Grey samples of up to 8 bits are indices into a grey ramp, so their
        // bitmap keeps the PNG's depth as a palette one does.
        const bool palette = header_.color_type == SPNG_COLOR_TYPE_INDEXED;
        const bool indexed = palette
            || (header_.color_type == SPNG_COLOR_TYPE_GRAYSCALE && header_.bit_depth <= 8);
        if (palette)
            readPalette();
        else if (indexed)
            readGreyRamp();

        // Indices are decoded as they are and looked up here, so the palette form
        // and the composed pixels come from one pass over the image data. Up to 8
        // bits a sample, 8-bit RGBA holds every value exactly (16-bit is it times 257).
        wide_ = header_.bit_depth > 8;
        const int format = indexed ? SPNG_FMT_PNG : wide_ ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
        const int flags = SPNG_DECODE_PROGRESSIVE | (indexed ? 0 : SPNG_DECODE_TRNS);
        size_t imageBytes = 0;
        check(spng_decoded_image_size(context_.get(), format, &imageBytes));
        check(spng_decode_image(context_.get(), nullptr, 0, format, flags));
        row_.resize(imageBytes / header_.height);

        result_.image.width = static_cast<int32_t>(header_.width);
        result_.image.height = static_cast<int32_t>(header_.height);
        if (indexed && !hasTransparency_ && !keepAlpha_) {
            IndexedPixels& form = result_.indexed.emplace();
            form.bitDepth = header_.bit_depth;
            form.palette = paletteColours_;
        }
        makeRoom();

        decodeRows(indexed);
        if (header_.interlace_method == SPNG_INTERLACE_NONE)
            growTo(header_.height - 1);  // whole, however the rows came
        // The last image-data chunk's checksum and everything up to the end marker
        // are only checked once the chunks after the image are read.
        check(spng_decode_chunks(context_.get()));
        return std::move(result_);
    }

private:
    void check(int error) const
    {
        if (error == 0)
            return;
        if (error == SPNG_IO_ERROR && source_.readError != 0)
            throw EFReadError(path_, source_.readError);
        throw EPngError("Файл \"" + expandFileName(path_)
            + "\" — повреждённый или неподдерживаемый PNG: " + spng_strerror(error));
    }

    void checkSize() const
    {
        const uint64_t pixelBytes = uint64_t(header_.width) * header_.height * 4;
        if (header_.width > PngMaxSide || header_.height > PngMaxSide
            || pixelBytes > PngMaxPixelBytes)
            throw EPngError("Файл \"" + expandFileName(path_) + "\" слишком велик: "
                + countedSize(header_.width, header_.height, "пиксель", "пикселя", "пикселей")
                + ", а допускается не больше " + std::to_string(PngMaxSide)
                + " пикселей по стороне и " + std::to_string(PngMaxPixelBytes >> 20)
                + " МБ пикселей по 4 байта");
    }

    void readPalette()
    {
        spng_plte palette{};
        check(spng_get_plte(context_.get(), &palette));
        // Indices past the palette's end show black, as the library itself does.
        for (uint32_t i = 0; i < 256; ++i) {
            const spng_plte_entry& entry = palette.entries[i];
            paletteOpaque_[i] = i < palette.n_entries
                ? 0xFF000000u | uint32_t(entry.red) << 16 | uint32_t(entry.green) << 8 | entry.blue
                : 0xFF000000u;
            paletteAlpha_[i] = 255;
        }
        paletteColours_.assign(paletteOpaque_, paletteOpaque_ + palette.n_entries);

        spng_trns transparency{};
        const int error = spng_get_trns(context_.get(), &transparency);
        if (error == SPNG_ECHUNKAVAIL) {
            composePalette();
            return;
        }
        check(error);
        hasTransparency_ = true;
        for (uint32_t i = 0; i < transparency.n_type3_entries && i < 256; ++i)
            paletteAlpha_[i] = transparency.type3_alpha[i];
        composePalette();
    }

    // Each entry over white, or with its alpha, once instead of once a pixel.
    void composePalette()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t colour = paletteOpaque_[i];
            paletteComposed_[i] = keepAlpha_ ? (colour & 0xFFFFFFu) | uint32_t(paletteAlpha_[i]) << 24
                                             : composeOverWhite((colour >> 16 & 0xFF) * 257u, (colour >> 8 & 0xFF) * 257u,
                                                                (colour & 0xFF) * 257u, paletteAlpha_[i] * 257u);
        }
    }

    void readGreyRamp()
    {
        const uint32_t levels = 1u << header_.bit_depth;
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t grey = i < levels ? i * 255 / (levels - 1) : 0;
            paletteOpaque_[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
            paletteAlpha_[i] = 255;
        }
        paletteColours_.assign(paletteOpaque_, paletteOpaque_ + levels);

        spng_trns transparency{};
        const int error = spng_get_trns(context_.get(), &transparency);
        if (error != SPNG_ECHUNKAVAIL) {
            check(error);
            hasTransparency_ = true;
            if (transparency.gray < levels)
                paletteAlpha_[transparency.gray] = 0;
        }
        composePalette();
    }

    // An interlaced image's passes each write every few pixels of many rows, so its
    // picture is made whole first. Otherwise the picture grows a row at a time as the
    // rows come (growTo), each filled while it is in the cache.
    void makeRoom()
    {
        const size_t pixels = size_t(header_.width) * header_.height;
        if (header_.interlace_method != SPNG_INTERLACE_NONE) {
            result_.image.pixels = largeVector<uint32_t>(pixels, 0xFFFFFFFFu);
            if (result_.indexed)
                result_.indexed->indices = largeVector<uint8_t>(pixels, 0);
            return;
        }
        result_.image.pixels.reserve(pixels);
        adviseHugePages(result_.image.pixels.data(), pixels * sizeof(uint32_t));
        if (result_.indexed) {
            result_.indexed->indices.reserve(pixels);
            adviseHugePages(result_.indexed->indices.data(), pixels);
        }
    }

    void growTo(uint32_t y)
    {
        const size_t end = size_t(y + 1) * header_.width;
        if (result_.image.pixels.size() < end)
            result_.image.pixels.resize(end);
        if (result_.indexed && result_.indexed->indices.size() < end)
            result_.indexed->indices.resize(end);
    }

    void decodeRows(bool indexed)
    {
        const bool interlaced = header_.interlace_method != SPNG_INTERLACE_NONE;
        int error = 0;
        do {
            spng_row_info info{};
            error = spng_get_row_info(context_.get(), &info);
            if (error != 0)
                break;
            // Packed samples of an interlaced pass are or-ed into the row.
            std::fill(row_.begin(), row_.end(), uint8_t(0));
            error = spng_decode_row(context_.get(), row_.data(), row_.size());
            if (error != 0 && error != SPNG_EOI)
                break;
            if (info.row_num >= header_.height || info.pass < 0 || info.pass > 6) {
                error = SPNG_EINTERNAL;
                break;
            }
            const uint32_t start = interlaced ? Adam7XStart[info.pass] : 0;
            const uint32_t step = interlaced ? Adam7XStep[info.pass] : 1;
            if (!interlaced)
                growTo(info.row_num);
            if (indexed)
                composeIndexedRow(info.row_num, start, step);
            else if (wide_)
                composeRow(info.row_num, start, step);
            else
                composeNarrowRow(info.row_num, start, step);
        } while (error == 0);
        if (error != SPNG_EOI)
            check(error);
    }

    // An opaque 16-bit pixel only needs each channel brought to 8 bits, the blend's
    // own rounding: c / 257 to nearest.
    void composeRow(uint32_t y, uint32_t start, uint32_t step)
    {
        uint32_t* out = result_.image.pixels.data() + size_t(y) * header_.width;
        for (uint32_t x = start; x < header_.width; x += step) {
            uint16_t rgba[4];
            std::memcpy(rgba, row_.data() + size_t(x) * sizeof rgba, sizeof rgba);
            out[x] = rgba[3] == 65535 || keepAlpha_
                ? narrowed(rgba[3]) << 24 | narrowed(rgba[0]) << 16 | narrowed(rgba[1]) << 8 | narrowed(rgba[2])
                : composeOverWhite(rgba[0], rgba[1], rgba[2], rgba[3]);
        }
    }

    // Opaque pixels are their own colour; only the others are blended.
    void composeNarrowRow(uint32_t y, uint32_t start, uint32_t step)
    {
        uint32_t* out = result_.image.pixels.data() + size_t(y) * header_.width;
        const uint8_t* in = row_.data();
        for (uint32_t x = start; x < header_.width; x += step) {
            const uint8_t* p = in + size_t(x) * 4;
            out[x] = p[3] == 255 || keepAlpha_
                ? uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]
                : composeOverWhite(p[0] * 257u, p[1] * 257u, p[2] * 257u, p[3] * 257u);
        }
    }

    void composeIndexedRow(uint32_t y, uint32_t start, uint32_t step)
    {
        const size_t rowStart = size_t(y) * header_.width;
        uint32_t* out = result_.image.pixels.data() + rowStart;
        uint8_t* indices = result_.indexed ? result_.indexed->indices.data() + rowStart : nullptr;
        const uint8_t* in = row_.data();
        if (header_.bit_depth == 8) {
            for (uint32_t x = start; x < header_.width; x += step)
                out[x] = paletteComposed_[in[x]];
            if (indices)
                for (uint32_t x = start; x < header_.width; x += step)
                    indices[x] = in[x];
            return;
        }
        for (uint32_t x = start; x < header_.width; x += step) {
            const uint8_t index = packedSample(in, x, header_.bit_depth);
            out[x] = paletteComposed_[index];
            if (indices)
                indices[x] = index;
        }
    }

    const std::string& path_;
    const bool keepAlpha_;
    Source source_;
    Context context_;
    spng_ihdr header_{};
    uint32_t paletteOpaque_[256]{};
    uint8_t paletteAlpha_[256]{};
    uint32_t paletteComposed_[256]{};
    bool wide_ = false;
    std::vector<uint32_t> paletteColours_;
    bool hasTransparency_ = false;
    std::vector<uint8_t> row_;
    DecodedPng result_;
};

} // namespace

namespace {

DecodedPng decodePngFile(const std::string& path, PngAlpha alpha)
{
    int fd;
    try {
        fd = ReadableFile(path).releaseDescriptor();
    } catch (const FileError& error) {
        throw EFOpenError(path, error.errorNumber(), error.notRegularFile());
    }
    FileHandle file(::fdopen(fd, "rb"));
    if (!file) {
        const int error = errno;
        ::close(fd);
        throw EFOpenError(path, error);
    }
    return PngDecoder(path, file.get(), alpha).decode();
}

} // namespace

uint32_t pixelOverWhite(uint32_t pixel)
{
    const uint32_t alpha = pixel >> 24;
    if (alpha == 255)
        return pixel;
    return composeOverWhite((pixel >> 16 & 0xFF) * 257u, (pixel >> 8 & 0xFF) * 257u, (pixel & 0xFF) * 257u, alpha * 257u);
}

DecodedPng readPngFile(const std::string& path) { return decodePngFile(path, PngAlpha::OverWhite); }

PixelImage readPngPicture(const std::string& path) { return decodePngFile(path, PngAlpha::Keep).image; }

} // namespace kestrom
