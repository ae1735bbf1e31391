// Reading bitmaps back: every form the writer gives, top-down rows, and damaged files refused.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <sys/stat.h>

#include "imageio/bmp_file.h"
#include "imageio/bmp_reader.h"
#include "imageio/file_errors.h"
#include "imageio/png_size.h"
#include "tests/imageio/imageio_test_support.h"

namespace kestrom::test {
namespace {

/// A picture of width x height whose pixels tell their place apart.
PixelImage placedPixels(int32_t width, int32_t height)
{
    // These are opaque colours from the same channel formula handMadeBmp uses, so both kinds of
    // test compare values built the same way.
    PixelImage image;
    image.width = width;
    image.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.pixels.push_back(0xFF000000u | uint32_t(x * 37 % 256) << 16 | uint32_t(y * 91 % 256) << 8 |
                                   uint32_t((x + y) % 256));
    return image;
}

/// The same picture in palette form: two, four or sixteen colours, index by place.
struct IndexedPicture {
    PixelImage image;
    IndexedPixels indexed;
};

// Index (x * 3 + y) % colours is cast to uint8_t, so colours must be between 1 and 256. Each image
// pixel is the palette colour at its index.
IndexedPicture paletted(int32_t width, int32_t height, int32_t depth, int colours)
{
    IndexedPicture p;
    p.image.width = width;
    p.image.height = height;
    p.indexed.bitDepth = depth;
    for (int i = 0; i < colours; ++i)
        p.indexed.palette.push_back(0xFF000000u | uint32_t(i * 15) << 16 | uint32_t(255 - i * 15) << 8 | uint32_t(i));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const auto index = static_cast<uint8_t>((x * 3 + y) % colours);
            p.indexed.indices.push_back(index);
            p.image.pixels.push_back(p.indexed.palette[index]);
        }
    }
    return p;
}

struct WrittenForm {
    const char* name;
    int32_t width, height, depth, colours;  // depth 0: 24 bits
};

void PrintTo(const WrittenForm& f, std::ostream* os) { *os << f.name; }

class BmpReadBack : public ::testing::TestWithParam<WrittenForm> {};

// A palette picture is expected back as its palette colours, because the reader gives only
// true-colour pixels.
TEST_P(BmpReadBack, GivesThePixelsTheWriterWrote)
{
    const WrittenForm& form = GetParam();
    ScratchFolder folder;
    const std::string path = folder / "qwer.bmp";
    PixelImage expected;
    if (form.depth == 0) {
        expected = placedPixels(form.width, form.height);
        writeBmpFile(path, expected);
    } else {
        const IndexedPicture p = paletted(form.width, form.height, form.depth, form.colours);
        expected = p.image;
        writeBmpFile(path, p.image, &p.indexed);
    }
    const PixelImage read = readBmpFile(path);
    EXPECT_EQ(read.width, expected.width);
    EXPECT_EQ(read.height, expected.height);
    EXPECT_TRUE(read.pixels == expected.pixels);
}

// The padded case, width 5, writes 15 bytes per row padded to 16. The one-pixel case is the
// smallest picture.
INSTANTIATE_TEST_SUITE_P(Forms, BmpReadBack,
                         ::testing::Values(WrittenForm{"TrueColourPaddedRows", 5, 3, 0, 0},
                                           WrittenForm{"TrueColourOnePixel", 1, 1, 0, 0},
                                           WrittenForm{"OneBitOddWidth", 13, 4, 1, 2},
                                           WrittenForm{"TwoBitsWidenedToFour", 7, 5, 2, 4},
                                           WrittenForm{"FourBits", 9, 2, 4, 16},
                                           WrittenForm{"EightBits", 33, 6, 8, 200},
                                           // Rows in more than one block, and more parts than one gathered write takes.
                                           WrittenForm{"TrueColourManyBlocks", 700, 300, 0, 0},
                                           WrittenForm{"EightBitsManyBlocks", 1030, 300, 8, 256},
                                           WrittenForm{"EightBitsPaddedManyRows", 6, 1500, 8, 200},
                                           WrittenForm{"FourBitsManyBlocks", 2001, 300, 4, 16}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The height field 0xFFFFFFFE is -2, which marks rows stored top first. Each row is 6 colour bytes
// padded to 8, so the file is 54 + 16 = 70 bytes. Colours are stored blue, green, red, so the
// first row's 0, 0, 255 is red.
TEST(BmpReader, ReadsTopDownRows)
{
    // A 2 x 2 top-down 24-bit bitmap made by hand: red, green over blue, white.
    std::vector<uint8_t> b = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                              0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0};
    // The zero-filled rest of the header means no compression and no palette.
    b.resize(54, 0);
    const std::vector<uint8_t> rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    b.insert(b.end(), rows.begin(), rows.end());
    ScratchFolder folder;
    writeFile(folder / "top.bmp", b);
    const PixelImage read = readBmpFile(folder / "top.bmp");
    EXPECT_EQ(read.pixels, (std::vector<uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}));
}

/// A bitmap made by hand, in forms the writer never gives: 32 bits, rows top-down,
/// a palette shorter than the depth allows. Pixels tell their place apart.
std::vector<uint8_t> handMadeBmp(int32_t width, int32_t height, uint32_t bits, bool topDown, uint32_t colours)
{
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    const uint32_t offset = 54 + colours * 4;
    // Zero-filled, so padding and every header field not set below read as zero.
    std::vector<uint8_t> b(offset + stride * size_t(height), 0);
    const auto put32 = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // A top-down bitmap stores its height as negative; casting -height to uint32_t writes its
    // two's-complement form.
    put32(22, static_cast<uint32_t>(topDown ? -height : height));
    b[26] = 1;
    b[28] = static_cast<uint8_t>(bits);
    put32(46, colours);
    for (uint32_t i = 0; i < colours; ++i)
        put32(54 + i * 4, (i * 53 % 256) << 16 | ((255 - i * 7) & 0xFF) << 8 | (i * 11 % 256));
    for (int32_t y = 0; y < height; ++y) {
        // Picture row y goes to file row y when top-down, and to height - 1 - y when bottom-up.
        uint8_t* row = b.data() + offset + size_t(topDown ? y : height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            if (bits >= 24) {
                const uint32_t colour = uint32_t(x * 37 % 256) << 16 | uint32_t(y * 91 % 256) << 8 | uint32_t((x + y) % 256);
                for (uint32_t i = 0; i < bits / 8; ++i)
                    row[size_t(x) * bits / 8 + i] = static_cast<uint8_t>(i < 3 ? colour >> (8 * i) : 0x5A);
                continue;
            }
            const uint32_t index = uint32_t(x * 5 + y * 3) % colours;
            const size_t bitAt = size_t(x) * bits;
            // Indices are packed from the high bits. At 4 bits and x = 1, bitAt is 4 and the shift
            // is 8 - 4 - 4 = 0, which is the low nibble of byte 0.
            row[bitAt / 8] |= static_cast<uint8_t>(index << (8 - bits - bitAt % 8));
        }
    }
    return b;
}

struct HandMadeForm {
    const char* name;
    int32_t width, height;
    uint32_t bits;
    bool topDown;
    uint32_t colours;
};

void PrintTo(const HandMadeForm& f, std::ostream* os) { *os << f.name; }

class BmpAsQtShowsIt : public ::testing::TestWithParam<HandMadeForm> {};

// The tileset view once showed Qt's reading of the bitmap; it must show the same pixels now.
TEST_P(BmpAsQtShowsIt, GivesThePixelsQtGives)
{
    const HandMadeForm& form = GetParam();
    ScratchFolder folder;
    const std::string path = folder / "hand.bmp";
    writeFile(path, handMadeBmp(form.width, form.height, form.bits, form.topDown, form.colours));
    // Converting to RGB32 makes qt.pixel give opaque 0xFFRRGGBB values, the form read.pixel is
    // compared with. A null image means Qt could not load the file.
    const QImage qt = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(qt.isNull());
    const PixelImage read = readBmpFile(path);
    ASSERT_EQ(read.width, qt.width());
    ASSERT_EQ(read.height, qt.height());
    for (int32_t y = 0; y < read.height; ++y)
        for (int32_t x = 0; x < read.width; ++x)
            ASSERT_EQ(read.pixel(x, y), qt.pixel(x, y)) << x << "," << y;
}

// Besides the depths the writer gives, these cases cover 32 bits, top-down rows, and palettes of 9
// of 16 and 77 of 256 entries.
INSTANTIATE_TEST_SUITE_P(Forms, BmpAsQtShowsIt,
                         ::testing::Values(HandMadeForm{"ThirtyTwoBits", 7, 5, 32, false, 0},
                                           HandMadeForm{"ThirtyTwoBitsTopDownManyBlocks", 300, 400, 32, true, 0},
                                           HandMadeForm{"TrueColourTopDownManyBlocks", 701, 300, 24, true, 0},
                                           HandMadeForm{"TrueColourBottomUpManyBlocks", 701, 300, 24, false, 0},
                                           HandMadeForm{"OneBitTopDown", 13, 9, 1, true, 2},
                                           HandMadeForm{"FourBitsShortPalette", 11, 6, 4, false, 9},
                                           HandMadeForm{"EightBitsTopDownManyBlocks", 1021, 300, 8, true, 256},
                                           HandMadeForm{"EightBitsShortPalette", 9, 4, 8, false, 77}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// What is no regular file is refused before a byte is read; a forked child
// turns a wait for a writer into a failure.
TEST(BmpReader, RefusesWhatIsNoRegularFileAtOnce)
{
    ScratchFolder folder;
    const std::string fifo = folder / "fifo.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A link to a device must be refused as the device itself is.
    const std::string deviceLink = folder / "zero.bmp";
    std::filesystem::create_symlink("/dev/zero", deviceLink);
    const std::string bmpFolder = folder.makeFolder("qwer.bmp");
    const struct {
        std::string path, message;
    } cases[] = {
        {fifo, "Cannot open file \"" + fifo + "\". Permission denied"},
        {deviceLink, "Cannot open file \"" + deviceLink + "\". Permission denied"},
        {"/dev/zero", "Cannot open file \"/dev/zero\". Permission denied"},
        {bmpFolder, "Cannot open file \"" + bmpFolder + "\". Is a directory"},
    };
    // Each read runs in a forked child, so a read that would block on the fifo or on /dev/zero
    // fails instead of hanging.
    for (const auto& c : cases)
        EXPECT_EQ(inChild([&] { return messageOf([&] { readBmpFile(c.path); }); }), c.message);
}

struct Damage {
    const char* name;
    size_t at;  // the byte to change, or the length to cut to when value < 0
    int value;
    const char* saying;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class BmpDamage : public ::testing::TestWithParam<Damage> {};

// The base file is 6 x 4 at 8 bits with 3 colours. Pixels start at 54 + 12 = 66, and rows of 6
// bytes pad to 8, for 98 bytes in all.
TEST_P(BmpDamage, IsRefusedNamingTheFile)
{
    const Damage& damage = GetParam();
    ScratchFolder folder;
    const std::string path = folder / "qwer.bmp";
    const IndexedPicture p = paletted(6, 4, 8, 3);
    writeBmpFile(path, p.image, &p.indexed);
    std::vector<uint8_t> bytes = readFile(path);
    if (damage.value < 0)
        bytes.resize(damage.at);
    else
        bytes[damage.at] = static_cast<uint8_t>(damage.value);
    writeFile(path, bytes);
    const std::string message = messageOf([&] { readBmpFile(path); });
    // The message must begin with the path and ": ", whatever the fault.
    EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(damage.saying), std::string::npos) << message;
}

// Offset 66 is the first pixel's index, so the value 7 points past the three colours. A cut at 60
// falls inside the palette (54 to 66), one at 90 inside the rows, and one at 30 inside the header.
// Width 6 fits the low byte at 18, so writing 0 there gives width 0.
INSTANTIATE_TEST_SUITE_P(Files, BmpDamage,
                         ::testing::Values(Damage{"NotABitmap", 0, 'P', "не файл BMP"},
                                           Damage{"CoreHeader", 14, 12, "заголовок BMP"},
                                           Damage{"RunLengthCompressed", 30, 1, "сжатый"},
                                           Damage{"SixteenBits", 28, 16, "16 битами"},
                                           Damage{"TwoBits", 28, 2, "BMP с 2 битами на точку"},
                                           Damage{"TwentyOneBits", 28, 21, "BMP с 21 битом на точку"},
                                           Damage{"NoWidth", 18, 0, "недопустимый размер"},
                                           Damage{"RowsCutShort", 90, -1, "точки картинки обрываются"},
                                           Damage{"PaletteCutShort", 60, -1, "палитра обрывается"},
                                           Damage{"IndexPastThePalette", 66, 7, "номер цвета 7 вне палитры"},
                                           Damage{"HeaderCutShort", 30, -1, "не файл BMP"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(BmpReader, MissingFileIsAnOpenError)
{
    ScratchFolder folder;
    EXPECT_THROW(readBmpFile(folder / "none.bmp"), EFOpenError);
}

// The size is taken from the header alone, with no pixel data present.
TEST(PngSize, ReadsTheHeaderOnly)
{
    ScratchFolder folder;
    const std::string path = folder / "Etap0.png";
    // A header and an end marker: no pixels at all, the size is still there.
    writeFile(path, headerOnlyPng(160, 96, 8, 2));
    const std::optional<PngSize> size = readPngSize(path);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 160);
    EXPECT_EQ(size->height, 96);
}

// A missing file, a 4-byte cut signature, a wrong first byte and a path running through a file all
// give no size rather than an error.
TEST(PngSize, NothingForAMissingFileOrAnotherKind)
{
    ScratchFolder folder;
    EXPECT_FALSE(readPngSize(folder / "none.png").has_value());
    writeFile(folder / "short.png", {0x89, 'P', 'N', 'G'});
    EXPECT_FALSE(readPngSize(folder / "short.png").has_value());
    std::vector<uint8_t> bmpNamedPng = headerOnlyPng(4, 4, 8, 2);
    bmpNamedPng[0] = 'B';
    writeFile(folder / "bmp.png", bmpNamedPng);
    EXPECT_FALSE(readPngSize(folder / "bmp.png").has_value());
    EXPECT_FALSE(readPngSize(folder / "bmp.png/Etap0.png").has_value()) << "a file where res/ should be";
}

// A picture that is there but is no regular file cannot be read: unlike a
// missing one, that is an error, and it comes at once.
TEST(PngSize, RefusesWhatIsNoRegularFileAtOnce)
{
    ScratchFolder folder;
    const std::string fifo = folder / "Etap0.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string pngFolder = folder.makeFolder("folder.png");
    const struct {
        std::string path, message;
    } cases[] = {
        {fifo, "Cannot open file \"" + fifo + "\". Permission denied"},
        {"/dev/zero", "Cannot open file \"/dev/zero\". Permission denied"},
        {pngFolder, "Cannot open file \"" + pngFolder + "\". Is a directory"},
    };
    // Each open runs through inChild, so opening the fifo cannot hang the suite.
    for (const auto& c : cases)
        EXPECT_EQ(inChild([&] { return messageOf([&] { readPngSize(c.path); }); }), c.message);
}

} // namespace
} // namespace kestrom::test
