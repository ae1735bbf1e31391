// Tests of the PNG reader: every colour type and depth, composing over white, damaged and foreign files.
#include "imageio/png_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <spng.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "tests/imageio/imageio_test_support.h"
#include "imageio/file_errors.h"

namespace kestrom {
namespace {

using test::PngPlan;
using test::ScratchFolder;
using test::messageOf;

// The expected 8-bit result of a channel over white, computed in floating point
// from samples on the 0..maxValue scale and rounded to nearest.
uint32_t referenceOverWhite(double channel, double alpha, double maxValue)
{
    // The channel is blended over white on its own scale and rounded once at the end. Alpha 0
    // gives maxValue and so 255 whatever the channel; alpha maxValue gives channel × 255 /
    // maxValue.
    const double blended = (channel * alpha + maxValue * (maxValue - alpha)) / maxValue;
    return static_cast<uint32_t>(std::lround(blended * 255.0 / maxValue));
}

uint32_t referencePixel(double r, double g, double b, double a, double maxValue)
{
    // The alpha byte is always 0xFF, since the result is opaque after composing.
    return 0xFF000000u | referenceOverWhite(r, a, maxValue) << 16
        | referenceOverWhite(g, a, maxValue) << 8 | referenceOverWhite(b, a, maxValue);
}

// ---------------------------------------------------------------------------
// Every colour type and bit depth, plain and interlaced.

struct FormatCase {
    const char* name;
    uint8_t colorType;
    uint8_t bitDepth;
    // Adds tRNS: a palette alpha for indexed formats, a colour key for gray and RGB.
    bool transparencyChunk;
};

void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.name; }

// 22 formats; each runs plain and interlaced, 44 cases in all.
const FormatCase formatCases[] = {
    {"gray1", SPNG_COLOR_TYPE_GRAYSCALE, 1, false},
    {"gray2", SPNG_COLOR_TYPE_GRAYSCALE, 2, false},
    {"gray4", SPNG_COLOR_TYPE_GRAYSCALE, 4, false},
    {"gray8", SPNG_COLOR_TYPE_GRAYSCALE, 8, false},
    {"gray16", SPNG_COLOR_TYPE_GRAYSCALE, 16, false},
    {"gray2Key", SPNG_COLOR_TYPE_GRAYSCALE, 2, true},
    {"gray8Key", SPNG_COLOR_TYPE_GRAYSCALE, 8, true},
    {"gray16Key", SPNG_COLOR_TYPE_GRAYSCALE, 16, true},
    {"rgb8", SPNG_COLOR_TYPE_TRUECOLOR, 8, false},
    {"rgb16", SPNG_COLOR_TYPE_TRUECOLOR, 16, false},
    {"rgb8Key", SPNG_COLOR_TYPE_TRUECOLOR, 8, true},
    {"rgb16Key", SPNG_COLOR_TYPE_TRUECOLOR, 16, true},
    {"palette1", SPNG_COLOR_TYPE_INDEXED, 1, false},
    {"palette2", SPNG_COLOR_TYPE_INDEXED, 2, false},
    {"palette4", SPNG_COLOR_TYPE_INDEXED, 4, false},
    {"palette8", SPNG_COLOR_TYPE_INDEXED, 8, false},
    {"palette2Alpha", SPNG_COLOR_TYPE_INDEXED, 2, true},
    {"palette8Alpha", SPNG_COLOR_TYPE_INDEXED, 8, true},
    {"grayAlpha8", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, false},
    {"grayAlpha16", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 16, false},
    {"rgba8", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, false},
    {"rgba16", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, false},
};

// 9 x 10 pixels reach every Adam7 pass, and odd widths leave partial bytes.
PngPlan patternPlan(const FormatCase& format, bool interlaced)
{
    PngPlan plan;
    plan.width = 9;
    plan.height = 10;
    plan.colorType = format.colorType;
    plan.bitDepth = format.bitDepth;
    plan.interlaced = interlaced;
    const uint32_t maxValue = plan.maxValue();
    const bool indexed = format.colorType == SPNG_COLOR_TYPE_INDEXED;
    // An 8-bit palette gets 200 entries instead of 256, so not every index value has a colour;
    // non-indexed types need none.
    const uint32_t entries = indexed ? std::min<uint32_t>(maxValue + 1, 200) : 0;
    for (uint32_t y = 0; y < plan.height; ++y) {
        for (uint32_t x = 0; x < plan.width; ++x) {
            std::array<uint16_t, 4> pixel{};
            for (uint32_t c = 0; c < 4; ++c) {
                // A seed per pixel and channel; at 8 bits pixel (0, 0) channel 0 is 3 mod 256 = 3.
                const uint32_t seed = x * 7 + y * 13 + c * 29 + 3;
                pixel[c] = static_cast<uint16_t>(
                    maxValue == 65535 ? (seed * 2477 + c * 911) % 65536 : seed % (maxValue + 1));
            }
            if (indexed)
                pixel[0] = static_cast<uint16_t>(pixel[0] % entries);
            plan.samples.push_back(pixel);
        }
    }
    // Fully transparent and fully opaque pixels are always among them.
    const int alphaChannel = plan.channels() - 1;
    if (format.colorType == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA
        || format.colorType == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA) {
        // Pixel (0, 0) is made fully transparent and (1, 0) fully opaque.
        plan.samples[0][alphaChannel] = 0;
        plan.samples[1][alphaChannel] = static_cast<uint16_t>(maxValue);
    }
    // Palette colours derived from the index, wrapping at 256.
    for (uint32_t i = 0; i < entries; ++i)
        plan.palette.push_back({static_cast<uint8_t>(i * 53), static_cast<uint8_t>(i * 101 + 7),
            static_cast<uint8_t>(i * 197 + 13)});
    if (format.transparencyChunk) {
        if (indexed) {
            // Only the lower entries get an alpha; the rest stay opaque.
            std::vector<uint8_t> alpha;
            // Alphas for the first (entries + 1) / 2 entries: 2 of a 2-bit palette's 4, 100 of the
            // 8-bit palette's 200.
            for (uint32_t i = 0; i < (entries + 1) / 2; ++i)
                alpha.push_back(static_cast<uint8_t>(i * 37 + 1));
            // Index 0 becomes fully transparent, so the palette's alpha path yields white.
            alpha[0] = 0;
            plan.paletteAlpha = alpha;
        } else {
            // Pixel 10 is (1, 1) in a 9-wide row. Every other pixel with the same samples is keyed
            // too, which happens often at 2 bits, where only four gray levels exist.
            const auto& keyed = plan.samples[10];
            plan.colourKey = std::array<uint16_t, 3>{keyed[0], keyed[1], keyed[2]};
        }
    }
    return plan;
}

uint32_t expectedPixel(const PngPlan& plan, const std::array<uint16_t, 4>& s)
{
    const double maxValue = plan.maxValue();
    switch (plan.colorType) {
    case SPNG_COLOR_TYPE_INDEXED: {
        // The palette is addressed with at(), so an index past its end throws instead of reading
        // stray memory.
        const auto& entry = plan.palette.at(s[0]);
        double alpha = 255;
        // Indices past the end of the tRNS alphas count as opaque.
        if (plan.paletteAlpha && s[0] < plan.paletteAlpha->size())
            alpha = (*plan.paletteAlpha)[s[0]];
        // Palette colours are 8-bit whatever the index depth, so they compose on the 255 scale.
        return referencePixel(entry[0], entry[1], entry[2], alpha, 255);
    }
    case SPNG_COLOR_TYPE_GRAYSCALE: {
        // A gray key compares the gray sample only.
        const bool keyed = plan.colourKey && s[0] == (*plan.colourKey)[0];
        return referencePixel(s[0], s[0], s[0], keyed ? 0 : maxValue, maxValue);
    }
    case SPNG_COLOR_TYPE_TRUECOLOR: {
        const bool keyed = plan.colourKey && s[0] == (*plan.colourKey)[0]
            && s[1] == (*plan.colourKey)[1] && s[2] == (*plan.colourKey)[2];
        return referencePixel(s[0], s[1], s[2], keyed ? 0 : maxValue, maxValue);
    }
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        // Slot 1 is the alpha of a gray-with-alpha pixel.
        return referencePixel(s[0], s[0], s[0], s[1], maxValue);
    default:
        return referencePixel(s[0], s[1], s[2], s[3], maxValue);
    }
}

class PngFormats : public ::testing::TestWithParam<std::tuple<FormatCase, bool>> {
protected:
    ScratchFolder folder;
};

TEST_P(PngFormats, DecodesEveryPixelComposedOverWhite)
{
    const auto& [format, interlaced] = GetParam();
    const PngPlan plan = patternPlan(format, interlaced);
    const std::string path = folder / "picture.png";
    test::writeFile(path, test::encodePng(plan));

    const DecodedPng png = readPngFile(path);

    ASSERT_EQ(png.image.width, 9);
    ASSERT_EQ(png.image.height, 10);
    ASSERT_EQ(png.image.pixels.size(), 90u);
    int transparentPixels = 0;
    for (uint32_t y = 0; y < plan.height; ++y) {
        for (uint32_t x = 0; x < plan.width; ++x) {
            const uint32_t expected = expectedPixel(plan, plan.samples[y * plan.width + x]);
            // Counts pixels expected to be pure white; an opaque white pixel counts too, which is
            // enough for the check below.
            transparentPixels += expected == 0xFFFFFFFFu;
            ASSERT_EQ(png.image.pixel(x, y), expected) << "at " << x << ", " << y;
        }
    }
    // The keyed or alpha-0 pixels really were there to be made white.
    if (format.transparencyChunk || plan.channels() == 2 || plan.channels() == 4) {
        EXPECT_GT(transparentPixels, 0);
    }
}

// Opaque 16-bit pixels skip the blend; every one of the 65536 sample values must
// still come to the 8-bit value the blend would give.
TEST(Png16Bit, EveryOpaqueSampleValueComesToTheNearest8BitValue)
{
    // The plain RGB picture ignores slot 3; RGBA sets it to 65535, fully opaque.
    for (const uint8_t colorType : {SPNG_COLOR_TYPE_TRUECOLOR, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA}) {
        PngPlan plan;
        plan.width = 256;
        plan.height = 256;
        plan.colorType = colorType;
        plan.bitDepth = 16;
        // 65536 pixels, each value once: v in red, 65535 - v in green and v × 7 wrapped to 16 bits
        // in blue.
        for (uint32_t v = 0; v < 65536; ++v)
            plan.samples.push_back({static_cast<uint16_t>(v), static_cast<uint16_t>(65535 - v),
                                    static_cast<uint16_t>(v * 7), 65535});
        ScratchFolder folder;
        const std::string path = folder / "wide.png";
        test::writeFile(path, test::encodePng(plan));
        const DecodedPng png = readPngFile(path);
        ASSERT_EQ(png.image.pixels.size(), 65536u);
        for (uint32_t v = 0; v < 65536; ++v) {
            const auto& s = plan.samples[v];
            // Rounding to nearest: v = 128 gives 128 × 255 / 65535 = 0.498 and so 0; v = 129 gives
            // 0.502 and so 1, where the high byte would say 0 for both.
            ASSERT_EQ(png.image.pixels[v], referencePixel(s[0], s[1], s[2], 65535, 65535))
                << "sample " << v << ", colour type " << int(colorType);
        }
    }
}

TEST_P(PngFormats, KeepsThePaletteFormOnlyForAnIndexedOrLowGreyPngWithoutTransparency)
{
    const auto& [format, interlaced] = GetParam();
    const PngPlan plan = patternPlan(format, interlaced);
    const std::string path = folder / "picture.png";
    test::writeFile(path, test::encodePng(plan));

    const DecodedPng png = readPngFile(path);

    const bool grey = format.colorType == SPNG_COLOR_TYPE_GRAYSCALE && format.bitDepth <= 8;
    // The palette form is kept only for indexed or up-to-8-bit gray sources without tRNS; every
    // other case must leave indexed empty.
    const bool keepsPalette = (format.colorType == SPNG_COLOR_TYPE_INDEXED || grey) && !format.transparencyChunk;
    ASSERT_EQ(png.indexed.has_value(), keepsPalette);
    if (!keepsPalette)
        return;
    EXPECT_EQ(png.indexed->bitDepth, format.bitDepth);
    if (grey) {
        // An even ramp from black to white, one entry per grey level.
        const std::vector<std::vector<uint32_t>> ramps = {
            {0xFF000000u, 0xFFFFFFFFu},
            {0xFF000000u, 0xFF555555u, 0xFFAAAAAAu, 0xFFFFFFFFu},
        };
        // One entry per gray level: 2 to the bit depth.
        ASSERT_EQ(png.indexed->palette.size(), size_t(1) << format.bitDepth);
        if (format.bitDepth <= 2) {
            // Even ramps from black to white with steps of 255 at 1 bit and 85 at 2 bits.
            EXPECT_EQ(png.indexed->palette, ramps[format.bitDepth - 1]);
        }
        EXPECT_EQ(png.indexed->palette.front(), 0xFF000000u);
        EXPECT_EQ(png.indexed->palette.back(), 0xFFFFFFFFu);
        if (format.bitDepth == 4) {
            // At 4 bits the step is 255 / 15 = 17, so entry 7 is 119, 0x77.
            EXPECT_EQ(png.indexed->palette[7], 0xFF777777u);
        }
    } else {
        // An indexed source's palette comes back as opaque 0xAARRGGBB colours, entry for entry.
        ASSERT_EQ(png.indexed->palette.size(), plan.palette.size());
        for (size_t i = 0; i < plan.palette.size(); ++i) {
            const auto& entry = plan.palette[i];
            EXPECT_EQ(png.indexed->palette[i],
                0xFF000000u | uint32_t(entry[0]) << 16 | uint32_t(entry[1]) << 8 | entry[2]);
        }
    }
    // Indices are the raw samples: a palette index, or the gray level itself.
    ASSERT_EQ(png.indexed->indices.size(), plan.samples.size());
    for (size_t i = 0; i < plan.samples.size(); ++i)
        ASSERT_EQ(png.indexed->indices[i], plan.samples[i][0]) << "pixel " << i;
}

// The same pixels with their alpha kept: each sample brought to 8 bits, a key or palette alpha as it is.
uint32_t expectedStraightPixel(const PngPlan& plan, const std::array<uint16_t, 4>& s)
{
    const double maxValue = plan.maxValue();
    // Each sample is brought to 8 bits by rounding v × 255 / maxValue: at 2 bits, 1 becomes 85 and
    // 3 becomes 255.
    const auto narrow = [&](double v) { return static_cast<uint32_t>(std::lround(v * 255.0 / maxValue)); };
    const auto pixel = [&](double r, double g, double b, double a) {
        return narrow(a) << 24 | narrow(r) << 16 | narrow(g) << 8 | narrow(b);
    };
    switch (plan.colorType) {
    case SPNG_COLOR_TYPE_INDEXED: {
        const auto& entry = plan.palette.at(s[0]);
        uint32_t alpha = 255;
        if (plan.paletteAlpha && s[0] < plan.paletteAlpha->size())
            alpha = (*plan.paletteAlpha)[s[0]];
        // Palette entries are already 8-bit; the tRNS alpha is kept as it is.
        return alpha << 24 | uint32_t(entry[0]) << 16 | uint32_t(entry[1]) << 8 | entry[2];
    }
    case SPNG_COLOR_TYPE_GRAYSCALE: {
        const bool keyed = plan.colourKey && s[0] == (*plan.colourKey)[0];
        return pixel(s[0], s[0], s[0], keyed ? 0 : maxValue);
    }
    case SPNG_COLOR_TYPE_TRUECOLOR: {
        const bool keyed = plan.colourKey && s[0] == (*plan.colourKey)[0] && s[1] == (*plan.colourKey)[1] &&
                           s[2] == (*plan.colourKey)[2];
        return pixel(s[0], s[1], s[2], keyed ? 0 : maxValue);
    }
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        return pixel(s[0], s[0], s[0], s[1]);
    default:
        return pixel(s[0], s[1], s[2], s[3]);
    }
}

TEST_P(PngFormats, KeepsEachPixelsAlphaWhenAsked)
{
    const auto& [format, interlaced] = GetParam();
    const PngPlan plan = patternPlan(format, interlaced);
    const std::string path = folder / "picture.png";
    test::writeFile(path, test::encodePng(plan));

    // Both readers read the same file: one keeps alpha, the other composes over white.
    const PixelImage picture = readPngPicture(path);
    const DecodedPng overWhite = readPngFile(path);

    ASSERT_EQ(picture.width, 9);
    ASSERT_EQ(picture.height, 10);
    for (uint32_t y = 0; y < plan.height; ++y) {
        for (uint32_t x = 0; x < plan.width; ++x) {
            const uint32_t straight = picture.pixel(x, y);
            ASSERT_EQ(straight, expectedStraightPixel(plan, plan.samples[y * plan.width + x])) << "at " << x << ", " << y;
            // Composed over white it is what the tileset gets: a flattened picture's bitmap relies on it.
            if (format.bitDepth <= 8) {
                ASSERT_EQ(pixelOverWhite(straight), overWhite.image.pixel(x, y)) << "at " << x << ", " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllColourTypes, PngFormats,
    ::testing::Combine(::testing::ValuesIn(formatCases), ::testing::Bool()),
    [](const auto& testCase) {
        // Names like gray1Plain or rgba16Interlaced.
        return std::string(std::get<0>(testCase.param).name)
            + (std::get<1>(testCase.param) ? "Interlaced" : "Plain");
    });

// Known values, so that the reference formula above is not the only witness.
TEST(PngComposing, RoundsPartlyTransparentPixelsToNearest)
{
    ScratchFolder folder;
    PngPlan rgba;
    rgba.width = 4;
    rgba.height = 1;
    rgba.colorType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    rgba.samples = {{1, 0, 255, 128}, {10, 20, 30, 0}, {10, 20, 30, 255}, {200, 100, 0, 77}};
    test::writeFile(folder / "a.png", test::encodePng(rgba));

    const PixelImage image = readPngFile(folder / "a.png").image;

    // 1 over white at alpha 128: 127.502, which truncation would make 127.
    EXPECT_EQ(image.pixel(0, 0), 0xFF807FFFu);
    // Alpha 0 gives white whatever the colour.
    EXPECT_EQ(image.pixel(1, 0), 0xFFFFFFFFu);
    // Alpha 255 keeps the colour as it is: 10, 20, 30.
    EXPECT_EQ(image.pixel(2, 0), 0xFF0A141Eu);
    // 200 -> 238.39, 100 -> 208.19, 0 -> 178.0
    EXPECT_EQ(image.pixel(3, 0), 0xFFEED0B2u);
}

TEST(PngComposing, BlendsSixteenBitSamplesBeforeReducingThem)
{
    ScratchFolder folder;
    PngPlan gray;
    gray.width = 3;
    gray.height = 1;
    gray.colorType = SPNG_COLOR_TYPE_GRAYSCALE_ALPHA;
    gray.bitDepth = 16;
    // 0 at alpha 32768 gives 127.498. 0xC948 is 200.498 in 8-bit steps and
    // 0x31B2 is 49.502, where their high bytes would say 201 and 49.
    gray.samples = {{0, 32768}, {0xC948, 65535}, {0x31B2, 65535}};
    test::writeFile(folder / "g.png", test::encodePng(gray));

    const PixelImage image = readPngFile(folder / "g.png").image;

    // Rounding 127.498 gives 127, while the 200.498 and 49.502 of the other two pixels give 200
    // and 50.
    EXPECT_EQ(image.pixel(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(image.pixel(1, 0), 0xFFC8C8C8u);
    EXPECT_EQ(image.pixel(2, 0), 0xFF323232u);
}

TEST(PngComposing, ShowsIndicesPastThePalettesEndAsBlackAndKeepsThem)
{
    ScratchFolder folder;
    PngPlan plan;
    plan.width = 3;
    plan.height = 1;
    plan.colorType = SPNG_COLOR_TYPE_INDEXED;
    plan.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Index 5 points past the three-entry palette.
    plan.samples = {{0}, {5}, {2}};
    test::writeFile(folder / "p.png", test::encodePng(plan));

    const DecodedPng png = readPngFile(folder / "p.png");

    // The index past the palette shows as opaque black; the others take their palette colours.
    EXPECT_EQ(png.image.pixels, (std::vector<uint32_t>{0xFFFF0000u, 0xFF000000u, 0xFF0000FFu}));
    ASSERT_TRUE(png.indexed);
    // The index itself is kept as read, not clamped to the palette.
    EXPECT_EQ(png.indexed->indices, (std::vector<uint8_t>{0, 5, 2}));
    // The palette is not padded to cover the stray index.
    EXPECT_EQ(png.indexed->palette.size(), 3u);
}

// ---------------------------------------------------------------------------
// Files that are no PNG at all.

struct ForeignFile {
    const char* name;
    // The whole file as written; none of these starts with the full PNG signature.
    std::vector<uint8_t> bytes;
};

void PrintTo(const ForeignFile& file, std::ostream* out) { *out << file.name; }

class NotAPng : public ::testing::TestWithParam<ForeignFile> {};

TEST_P(NotAPng, IsRefusedWithTheInvalidHeaderMessage)
{
    ScratchFolder folder;
    test::writeFile(folder / "file.png", GetParam().bytes);

    // The exact message text is compared, and then the exception type.
    EXPECT_EQ(messageOf([&] { readPngFile(folder / "file.png"); }),
        "The file being readed is not a valid \"Portable Network Graphics\" image because it "
        "contains an invalid header. This file may be corruped, try obtaining it again.");
    EXPECT_THROW(readPngFile(folder / "file.png"), EPngError);
}

// Cases from an empty file up to a bitmap and a line of text, each shorter than or different from
// the 8-byte signature.
INSTANTIATE_TEST_SUITE_P(Headers, NotAPng,
    ::testing::Values(ForeignFile{"Empty", {}},
        ForeignFile{"ThreeBytes", {137, 80, 78}},
        ForeignFile{"SevenSignatureBytes", {137, 80, 78, 71, 13, 10, 26}},
        ForeignFile{"SignatureWithUnixLineEnd", {137, 80, 78, 71, 10, 26, 10, 0, 0, 0, 13}},
        ForeignFile{"Bitmap", {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}},
        ForeignFile{"Text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------------------
// Damaged PNGs: the library's own message, even where the damage lies after
// the last image row.

std::vector<uint8_t> noisyRgbPng()
{
    PngPlan plan;
    plan.width = 64;
    plan.height = 64;
    plan.colorType = SPNG_COLOR_TYPE_TRUECOLOR;
    // A fixed seed, so every run encodes the same file.
    uint32_t state = 12345;
    for (uint32_t i = 0; i < plan.width * plan.height; ++i) {
        std::array<uint16_t, 4> pixel{};
        for (int c = 0; c < 3; ++c) {
            // A linear congruential step; uint32_t arithmetic wraps it modulo 2^32.
            state = state * 1103515245u + 12345u;
            // The state's top byte becomes a sample from 0 to 255.
            pixel[c] = static_cast<uint16_t>(state >> 24);
        }
        plan.samples.push_back(pixel);
    }
    // Noise compresses poorly; the damage test asserts the result spans two or more image chunks.
    return test::encodePng(plan);
}

std::vector<test::PngChunk> chunksOfType(const std::vector<uint8_t>& png, const std::string& type)
{
    // Chunks of the given type, in file order.
    std::vector<test::PngChunk> found;
    for (const auto& chunk : test::pngChunks(png))
        if (chunk.type == type)
            found.push_back(chunk);
    return found;
}

struct Damage {
    const char* name;
    // Changes the encoded bytes in place before they are written.
    std::function<void(std::vector<uint8_t>&)> apply;
    // The libspng code whose text must end the reader's message.
    int expectedError;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedPng : public ::testing::TestWithParam<Damage> {};

// The reader's message for a damaged file: the full path, then libspng's text for the error.
std::string damagedMessage(const std::string& path, const std::string& reason)
{
    return "Файл \"" + path + "\" — повреждённый или неподдерживаемый PNG: " + reason;
}

TEST_P(DamagedPng, IsRefusedWithTheLibrarysMessage)
{
    std::vector<uint8_t> png = noisyRgbPng();
    // The damage cases below need image data spread over several chunks.
    ASSERT_GE(chunksOfType(png, "IDAT").size(), 2u);
    GetParam().apply(png);
    ScratchFolder folder;
    test::writeFile(folder / "damaged.png", png);

    EXPECT_EQ(messageOf([&] { readPngFile(folder / "damaged.png"); }),
        damagedMessage(folder / "damaged.png", spng_strerror(GetParam().expectedError)));
    EXPECT_THROW(readPngFile(folder / "damaged.png"), EPngError);
}

// Checksum flips in the first or last image chunk or in the header expect SPNG_ECHUNK_CRC. Cuts
// expect SPNG_IO_EOF, including a cut that loses only the end marker, so damage after the last
// image row is noticed too.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedPng,
    ::testing::Values(
        Damage{"LastImageChunkChecksum",
            [](auto& png) { png[chunksOfType(png, "IDAT").back().crcOffset()] ^= 0x01; },
            SPNG_ECHUNK_CRC},
        Damage{"FirstImageChunkChecksum",
            [](auto& png) { png[chunksOfType(png, "IDAT").front().crcOffset() + 3] ^= 0x80; },
            SPNG_ECHUNK_CRC},
        Damage{"HeaderChecksum",
            [](auto& png) { png[chunksOfType(png, "IHDR").front().crcOffset()] ^= 0xFF; },
            SPNG_ECHUNK_CRC},
        Damage{"TruncatedInTheMiddle", [](auto& png) { png.resize(png.size() / 2); }, SPNG_IO_EOF},
        Damage{"TruncatedInTheLastImageChunk",
            [](auto& png) { png.resize(chunksOfType(png, "IDAT").back().crcOffset() - 5); },
            SPNG_IO_EOF},
        Damage{"EndMarkerMissing",
            [](auto& png) { png.resize(chunksOfType(png, "IEND").front().offset); }, SPNG_IO_EOF},
        Damage{"SignatureOnly", [](auto& png) { png.resize(8); }, SPNG_IO_EOF}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DamagedPng, DataThatDoesNotInflateIsRefusedEvenWithMatchingChecksums)
{
    std::vector<uint8_t> png = noisyRgbPng();
    // The first image chunk is rebuilt; the rest of the file is kept byte for byte.
    const test::PngChunk first = chunksOfType(png, "IDAT").front();
    // Rebuild the first image chunk around scrambled data, with a fresh checksum.
    std::vector<uint8_t> data(png.begin() + first.dataOffset(), png.begin() + first.crcOffset());
    // Starting at index 2 leaves the first two bytes, the zlib stream header, as they are, so the
    // failure comes from the compressed data itself.
    for (size_t i = 2; i < data.size(); i += 3)
        data[i] ^= 0xA5;
    // Everything before the chunk, then the chunk with fresh data and a matching CRC, then
    // everything after the old CRC.
    std::vector<uint8_t> damaged(png.begin(), png.begin() + first.offset);
    const std::vector<uint8_t> chunk = test::makeChunk("IDAT", data);
    damaged.insert(damaged.end(), chunk.begin(), chunk.end());
    damaged.insert(damaged.end(), png.begin() + first.crcOffset() + 4, png.end());
    ScratchFolder folder;
    test::writeFile(folder / "scrambled.png", damaged);

    const std::string path = folder / "scrambled.png";
    const std::string message = messageOf([&] { readPngFile(path); });
    // Any of three libspng errors is accepted, since which one is raised depends on where the
    // scrambled stream first goes wrong.
    EXPECT_TRUE(message == damagedMessage(path, spng_strerror(SPNG_EIDAT_STREAM))
        || message == damagedMessage(path, spng_strerror(SPNG_EFILTER))
        || message == damagedMessage(path, spng_strerror(SPNG_EZLIB)))
        << message;
}

// Every damage the reader can meet ends in a picture of the header's size or in
// one of the editor's errors; nothing else escapes (and the sanitizer build
// watches the memory on the way).
TEST(DamagedPng, EveryFlippedByteOrCutGivesAPictureOrTheEditorsError)
{
    // A 2-bit interlaced palette picture: packed sub-byte rows and all seven Adam7 passes in one
    // small file.
    const PngPlan plan = patternPlan({"palette2", SPNG_COLOR_TYPE_INDEXED, 2, false}, true);
    const std::vector<uint8_t> original = test::encodePng(plan);
    ScratchFolder folder;
    const std::string path = folder / "mutant.png";

    for (size_t position = 0; position < original.size(); ++position) {
        std::vector<uint8_t> mutant = original;
        // XOR with 0x5A changes four bits of a single byte, one position per round.
        mutant[position] ^= 0x5A;
        test::writeFile(path, mutant);
        try {
            const DecodedPng png = readPngFile(path);
            // A picture that does decode must hold exactly width × height pixels.
            EXPECT_EQ(png.image.pixels.size(), size_t(png.image.width) * png.image.height);
        } catch (const Exception&) {
        }
    }
    // A file cut anywhere before its end marker is always refused.
    const size_t endMarker = chunksOfType(original, "IEND").front().offset;
    // Every length from an empty file up to the end marker's offset, inclusive.
    for (size_t length = 0; length <= endMarker; ++length) {
        test::writeFile(path, std::vector<uint8_t>(original.begin(), original.begin() + length));
        EXPECT_THROW(readPngFile(path), Exception) << "cut at " << length;
    }
}

// ---------------------------------------------------------------------------
// The size bound, checked from the header: these files hold no image data, so
// a reader that decoded first would fail with another message.

std::string tooLargeMessage(const std::string& path, const std::string& size)
{
    // The bound in the message: at most 16384 pixels per side and 128 MB of 4-byte pixels.
    return "Файл \"" + path + "\" слишком велик: " + size
        + ", а допускается не больше 16384 пикселей по стороне и 128 МБ пикселей по 4 байта";
}

TEST(PngSize, RefusesPicturesPastTheBoundFromTheHeaderAlone)
{
    const struct {
        uint32_t width, height;
        // Text of the size as the message gives it; the form of the pixel word varies with the
        // height, as the cases show.
        const char* said;  // the pixels agree with the height
    } tooLarge[] = {{16385, 1, "16385 × 1 пиксель"},         {1, 16385, "1 × 16385 пикселей"},
                    {16384, 2049, "16384 × 2049 пикселей"},   {2049, 16384, "2049 × 16384 пикселя"},
                    {5793, 5793, "5793 × 5793 пикселя"},      {100000, 100000, "100000 × 100000 пикселей"}};
    // 16385 passes one side; 16384 × 2049 × 4 bytes exceeds 128 MB, 134,217,728 bytes, and so does
    // 5793 × 5793 × 4 = 134,235,396, although both sides are within 16384.
    ScratchFolder folder;
    for (const auto& size : tooLarge) {
        // The header alone decides; these files hold no image data.
        test::writeFile(folder / "big.png",
            test::headerOnlyPng(size.width, size.height, 8, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA));
        EXPECT_EQ(messageOf([&] { readPngFile(folder / "big.png"); }),
            tooLargeMessage(folder / "big.png", size.said));
    }
}

TEST(PngSize, AcceptsPicturesAtTheBound)
{
    ScratchFolder folder;
    // Exactly 128 MB of pixels passes the size check and fails only for the
    // missing image data.
    test::writeFile(folder / "edge.png", test::headerOnlyPng(16384, 2048, 1, SPNG_COLOR_TYPE_GRAYSCALE));
    // 16384 × 2048 × 4 is exactly 134,217,728 bytes.
    const std::string message = messageOf([&] { readPngFile(folder / "edge.png"); });
    EXPECT_NE(message, tooLargeMessage(folder / "edge.png", "16384 × 2048 пикселей"));
    // It must still fail, for the missing image data.
    EXPECT_NE(message, "(nothing raised)");

    PngPlan wide;
    // A real picture at the side bound; 1 bit per pixel keeps the file small.
    wide.width = 16384;
    wide.height = 1;
    wide.colorType = SPNG_COLOR_TYPE_GRAYSCALE;
    wide.bitDepth = 1;
    // Gray 1 at 1 bit is white; only the last pixel is black.
    wide.samples.assign(16384, {1});
    wide.samples[16383] = {0};
    test::writeFile(folder / "wide.png", test::encodePng(wide));
    const PixelImage image = readPngFile(folder / "wide.png").image;
    ASSERT_EQ(image.width, 16384);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(16383, 0), 0xFF000000u);
}

// ---------------------------------------------------------------------------
// Files that cannot be opened: the full path and the system's text.

class PngOpening : public ::testing::Test {
protected:
    ScratchFolder folder;
};

TEST_F(PngOpening, NamesAMissingFileByItsFullPath)
{
    // The message names the full path and the system's text, then the exception type is checked.
    EXPECT_EQ(messageOf([&] { readPngFile(folder / "missing.png"); }),
        "Cannot open file \"" + (folder / "missing.png") + "\". No such file or directory");
    EXPECT_THROW(readPngFile(folder / "missing.png"), EFOpenError);
}

TEST_F(PngOpening, MakesARelativePathAbsoluteAgainstTheCurrentFolder)
{
    folder.makeFolder("res");
    test::CurrentFolder here(folder.path());
    // The current folder as the system reports it, which becomes the prefix of a relative path.
    const std::string current = std::filesystem::current_path().string();

    EXPECT_EQ(messageOf([] { readPngFile("missing.png"); }),
        "Cannot open file \"" + current + "/missing.png\". No such file or directory");
    // The path is made absolute and normalised: "res/../res/./gone.png" becomes res/gone.png.
    EXPECT_EQ(messageOf([] { readPngFile("res/../res/./gone.png"); }),
        "Cannot open file \"" + current + "/res/gone.png\". No such file or directory");
}

TEST_F(PngOpening, RefusesAFolder)
{
    const std::string project = folder.makeFolder("project");
    // A folder fails at opening with the system's text for a directory.
    EXPECT_EQ(messageOf([&] { readPngFile(project); }),
        "Cannot open file \"" + project + "\". Is a directory");
    // The project folder as the import keeps it, with its separator at the end.
    EXPECT_EQ(messageOf([&] { readPngFile(project + "/"); }),
        "Cannot open file \"" + project + "/\". Is a directory");
}

TEST_F(PngOpening, RefusesWhatIsNoRegularFileAtOnce)
{
    const std::string fifo = folder / "tiles.png";
    // A named pipe under a PNG name; opening it for reading would wait for a writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string fifoLink = folder / "fifo-link.png";
    // A link to the pipe is followed and refused like the pipe itself.
    std::filesystem::create_symlink(fifo, fifoLink);
    // A forked child: a reader that waits for a writer fails the test, not the suite.
    const struct {
        std::string path, message;
    } cases[] = {
        {fifo, "Cannot open file \"" + fifo + "\". Permission denied"},
        {fifoLink, "Cannot open file \"" + fifoLink + "\". Permission denied"},
        {"/dev/zero", "Cannot open file \"/dev/zero\". Permission denied"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::inChild([&] { return messageOf([&] { readPngFile(c.path); }); }), c.message);
}

TEST_F(PngOpening, ReadsAPngThroughALink)
{
    PngPlan plan;
    plan.width = 2;
    plan.height = 1;
    plan.colorType = SPNG_COLOR_TYPE_TRUECOLOR;
    plan.samples = {{255, 0, 0}, {0, 0, 255}};
    test::writeFile(folder / "real.png", test::encodePng(plan));
    // A link to a regular PNG file.
    std::filesystem::create_symlink(folder / "real.png", folder / "link.png");
    // Read through the link: red, then blue, both opaque.
    EXPECT_EQ(readPngFile(folder / "link.png").image.pixels, (std::vector<uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
}

TEST_F(PngOpening, RefusesAnEmptyPath)
{
    // An empty path is not made absolute: the message quotes it empty.
    EXPECT_EQ(messageOf([] { readPngFile(""); }), "Cannot open file \"\". No such file or directory");
}

TEST_F(PngOpening, RefusesAPathThroughAFile)
{
    test::writeFile(folder / "plain", {1, 2, 3});
    // A plain file used as a folder in the path fails with the system's not-a-directory text.
    EXPECT_EQ(messageOf([&] { readPngFile(folder / "plain/tiles.png"); }),
        "Cannot open file \"" + (folder / "plain/tiles.png") + "\". Not a directory");
}

} // namespace
} // namespace kestrom
