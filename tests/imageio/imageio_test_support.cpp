// PNG encoding, chunk walking and scratch folders for the picture-file tests.
#include "tests/imageio/imageio_test_support.h"

#include "model/errors.h"

#include <spng.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace kestrom::test {

// Indexed and grayscale pictures fall to the default of one sample per pixel: a palette index or a
// gray level.
int PngPlan::channels() const
{
    switch (colorType) {
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: return 1;
    }
}

namespace {

// Rows in the PNG's own layout: packed most significant bits first below 8 bits,
// host-endian 16-bit samples, as the encoder takes them.
std::vector<uint8_t> packSamples(const PngPlan& plan)
{
    const int channels = plan.channels();
    // Bytes per row, rounded up: 13 pixels of one 2-bit channel are 26 bits, (26 + 7) / 8 = 4
    // bytes. Rows carry no filter byte here.
    const size_t rowBytes = (size_t(plan.width) * channels * plan.bitDepth + 7) / 8;
    // Zero-filled, because sub-byte samples are ORed into place.
    std::vector<uint8_t> out(rowBytes * plan.height, 0);
    for (uint32_t y = 0; y < plan.height; ++y) {
        uint8_t* row = out.data() + y * rowBytes;
        for (uint32_t x = 0; x < plan.width; ++x) {
            // Samples are row-major; at() throws when the plan holds fewer than width × height of
            // them.
            const auto& pixel = plan.samples.at(size_t(y) * plan.width + x);
            // Only the first channels() slots are read; a 3-channel picture ignores slot 3.
            for (int c = 0; c < channels; ++c) {
                const size_t sample = size_t(x) * channels + c;
                if (plan.bitDepth == 16) {
                    std::memcpy(row + sample * 2, &pixel[c], 2);
                } else if (plan.bitDepth == 8) {
                    row[sample] = static_cast<uint8_t>(pixel[c]);
                } else {
                    const size_t bit = sample * plan.bitDepth;
                    // Most significant bits first: with 2-bit samples, sample 1 starts at bit 2
                    // and shifts by 8 - 2 - 2 = 4, landing in bits 5 and 4.
                    const int shift = 8 - plan.bitDepth - int(bit % 8);
                    // The value is not masked, so a sample above maxValue would spill into its
                    // neighbour.
                    row[bit / 8] |= static_cast<uint8_t>(pixel[c] << shift);
                }
            }
        }
    }
    return out;
}

// Any nonzero libspng code becomes a runtime_error naming the step and libspng's text for the
// code.
void check(int error, const char* step)
{
    if (error != 0)
        throw std::runtime_error(std::string("encoding a test PNG, ") + step + ": " + spng_strerror(error));
}

} // namespace

std::vector<uint8_t> encodePng(const PngPlan& plan)
{
    // The context is freed on every path out, including when check throws.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    // Output is collected in memory, to be taken out with spng_get_png_buffer after encoding.
    check(spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1), "buffer");

    spng_ihdr header{};
    header.width = plan.width;
    header.height = plan.height;
    header.bit_depth = plan.bitDepth;
    header.color_type = plan.colorType;
    // Adam7 when interlaced; the rows handed over stay in plain row order.
    header.interlace_method = plan.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    check(spng_set_ihdr(context.get(), &header), "header");

    // PLTE only when a palette was given. Its entries are opaque, and any transparency goes
    // through tRNS.
    if (!plan.palette.empty()) {
        spng_plte palette{};
        palette.n_entries = static_cast<uint32_t>(plan.palette.size());
        for (size_t i = 0; i < plan.palette.size(); ++i) {
            palette.entries[i].red = plan.palette[i][0];
            palette.entries[i].green = plan.palette[i][1];
            palette.entries[i].blue = plan.palette[i][2];
            palette.entries[i].alpha = 255;
        }
        check(spng_set_plte(context.get(), &palette), "palette");
    }
    // When both are set, the palette alpha wins and the colour key is dropped.
    if (plan.paletteAlpha || plan.colourKey) {
        spng_trns transparency{};
        if (plan.paletteAlpha) {
            transparency.n_type3_entries = static_cast<uint32_t>(plan.paletteAlpha->size());
            std::copy(plan.paletteAlpha->begin(), plan.paletteAlpha->end(), transparency.type3_alpha);
        } else {
            // Gray and red both take slot 0; PNG's tRNS keeps a gray key for gray pictures and an
            // RGB key for RGB ones.
            transparency.gray = (*plan.colourKey)[0];
            transparency.red = (*plan.colourKey)[0];
            transparency.green = (*plan.colourKey)[1];
            transparency.blue = (*plan.colourKey)[2];
        }
        check(spng_set_trns(context.get(), &transparency), "transparency");
    }

    const std::vector<uint8_t> rows = packSamples(plan);
    // SPNG_ENCODE_FINALIZE finishes the file in this call, so the buffer holds a complete PNG.
    check(spng_encode_image(context.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
        "image");
    size_t length = 0;
    int error = 0;
    // Owned here and released with std::free once its bytes are copied into the returned vector.
    std::unique_ptr<void, void (*)(void*)> buffer(
        spng_get_png_buffer(context.get(), &length, &error), std::free);
    // Checked after the buffer is owned, so a failure still frees whatever was returned.
    check(error, "result");
    const auto* bytes = static_cast<const uint8_t*>(buffer.get());
    return std::vector<uint8_t>(bytes, bytes + length);
}

std::vector<PngChunk> pngChunks(const std::vector<uint8_t>& png)
{
    std::vector<PngChunk> chunks;
    // The walk starts past the 8-byte signature.
    size_t offset = 8;
    // A chunk is recorded once its 12-byte frame (length, type, checksum) fits; the walk ends when
    // fewer than 12 bytes remain.
    while (offset + 12 <= png.size()) {
        PngChunk chunk;
        chunk.offset = offset;
        // The length is big-endian and counts the data only.
        chunk.length = uint32_t(png[offset]) << 24 | uint32_t(png[offset + 1]) << 16
            | uint32_t(png[offset + 2]) << 8 | png[offset + 3];
        chunk.type.assign(reinterpret_cast<const char*>(&png[offset + 4]), 4);
        chunks.push_back(chunk);
        // The next chunk starts after the 4-byte checksum: IHDR at 8 with length 13 has its
        // checksum at 29, so the next chunk is at 33.
        offset = chunk.crcOffset() + 4;
    }
    return chunks;
}

std::vector<uint8_t> makeChunk(const std::string& type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    const uint32_t length = static_cast<uint32_t>(data.size());
    // Big-endian data length first.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(length >> shift));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers type and data but not the length field, hence the start at byte 4.
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, out.data() + 4, static_cast<uInt>(out.size() - 4)));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(crc >> shift));
    return out;
}

std::vector<uint8_t> headerOnlyPng(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType)
{
    // The eight-byte PNG signature.
    std::vector<uint8_t> png = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> header;
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<uint8_t>(value >> shift));
    // Bit depth and colour type, then compression, filter and interlace methods, all 0.
    header.insert(header.end(), {bitDepth, colorType, 0, 0, 0});
    // IEND follows IHDR directly, with no image data, so a reader fails either on the header's
    // size or for the missing data.
    for (const auto& chunk : {makeChunk("IHDR", header), makeChunk("IEND", {})})
        png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Truncating, so rewriting a path with fewer bytes leaves none of the old ones behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open or a failed write both throw.
    if (!out)
        throw std::runtime_error("cannot write test file " + path);
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read test file " + path);
    // Reads the whole file, every byte kept as it is.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrom-imageio-XXXXXX").string();
    // mkdtemp replaces the Xs in place in the string's buffer and creates the folder under the new
    // unique name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // Errors are ignored so the destructor never throws, even while a failing test unwinds.
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::makeFolder(const std::string& name) const
{
    const std::string folder = *this / name;
    // Also makes missing parents, as for "proj/res:old", and accepts a folder that already exists.
    std::filesystem::create_directories(folder);
    return folder;
}

CurrentFolder::CurrentFolder(const std::string& path)
    : previous_(std::filesystem::current_path().string())
{
    std::filesystem::current_path(path);
}

CurrentFolder::~CurrentFolder()
{
    std::error_code ignored;
    // Errors are ignored so the destructor never throws.
    std::filesystem::current_path(previous_, ignored);
}

std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.what();
    }
    return "(nothing raised)";
}


} // namespace kestrom::test
