// Tests of the BMP writer: the file layout byte by byte, every depth, and files that cannot be written.
#include "imageio/bmp_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "tests/imageio/imageio_test_support.h"
#include "imageio/file_errors.h"

namespace kestrom {
namespace {

using test::ScratchFolder;
using test::messageOf;

// Reads a little-endian 16-bit value. bytes.at throws on an offset past the end, so a file that is
// too short fails the test instead of reading beyond the buffer. For example, bytes {0x34, 0x12}
// give 0x1234.
uint32_t u16At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return bytes.at(offset) | uint32_t(bytes.at(offset + 1)) << 8;
}

// Built from two u16At reads: the low half at offset and the high half at offset + 2, shifted up
// 16. For example, the info header size 40 is stored as 28 00 00 00.
uint32_t u32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return u16At(bytes, offset) | u16At(bytes, offset + 2) << 16;
}

/// A picture and, when indexDepth is set, its palette form: index (x*3 + y) mod
/// the palette size, the palette a ramp of distinct colours.
struct Picture {
    PixelImage image;
    // Empty when indexDepth is 0, and the test then passes nullptr so the writer writes true
    // colour.
    std::optional<IndexedPixels> indexed;
};

// Palette channels are masked with & 0xFF, so large i wraps instead of spilling into other
// channels. The modulo by paletteSize only runs when a palette exists, so a true-colour case with
// paletteSize 0 never divides by zero. For example, x = 2, y = 1 and paletteSize 4 give index 7 %
// 4 = 3.
Picture makePicture(int32_t width, int32_t height, int32_t indexDepth, uint32_t paletteSize)
{
    Picture picture;
    picture.image.width = width;
    picture.image.height = height;
    if (indexDepth != 0) {
        IndexedPixels& indexed = picture.indexed.emplace();
        indexed.bitDepth = indexDepth;
        for (uint32_t i = 0; i < paletteSize; ++i)
            indexed.palette.push_back(0xFF000000u | ((i * 40 + 5) & 0xFF) << 16
                | ((250 - i * 9) & 0xFF) << 8 | (i * 71 & 0xFF));
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (picture.indexed) {
                const uint8_t index = static_cast<uint8_t>((x * 3 + y) % paletteSize);
                picture.indexed->indices.push_back(index);
                // Each image pixel is the colour of its own index, so the true-colour and palette
                // forms show the same picture.
                picture.image.pixels.push_back(picture.indexed->palette[index]);
            } else {
                picture.image.pixels.push_back(0xFF000000u | uint32_t(x * 17 % 256) << 16
                    | uint32_t(y * 29 % 256) << 8 | uint32_t((x + y) * 5 % 256));
            }
        }
    }
    return picture;
}

struct LayoutCase {
    const char* name;
    int32_t indexDepth;  // 0: no palette form
    uint32_t paletteSize;
    int32_t width;
    // The depth the file must carry. It differs from indexDepth where the writer widens, as 2 bits
    // become 4.
    uint32_t expectedBits;
};

// Lets gtest print the case by its name instead of its raw bytes.
void PrintTo(const LayoutCase& layout, std::ostream* out) { *out << layout.name; }

// Width 5 at 24 bits is 15 bytes, padded to 16. Width 4 is exactly 12 bytes, with no padding. The
// short-palette cases check that the colour count is the palette's size, not 2^bits.
const LayoutCase layoutCases[] = {
    {"TrueColourOddWidth", 0, 0, 5, 24},
    {"TrueColourAlignedWidth", 0, 0, 4, 24},
    {"OneBit", 1, 2, 13, 1},
    {"OneBitOneColour", 1, 1, 9, 1},
    {"TwoBitsWidenedToFour", 2, 4, 7, 4},
    {"TwoBitsShortPalette", 2, 3, 7, 4},
    {"FourBits", 4, 16, 11, 4},
    {"EightBits", 8, 256, 6, 8},
    {"EightBitsShortPalette", 8, 40, 3, 8},
};

class BmpLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    ScratchFolder folder;
};

TEST_P(BmpLayout, WritesHeadersPaletteAndBottomUpPaddedRows)
{
    const LayoutCase& layout = GetParam();
    const int32_t height = 4;
    const Picture picture = makePicture(layout.width, height, layout.indexDepth, layout.paletteSize);
    const std::string path = folder / "out.bmp";

    writeBmpFile(path, picture.image, picture.indexed ? &*picture.indexed : nullptr);
    const std::vector<uint8_t> bmp = test::readFile(path);

    const uint32_t bits = layout.expectedBits;
    // Each row is rounded up to whole 4-byte words. Width 13 at 1 bit gives (13 + 31) / 32 * 4 = 4
    // bytes. Width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16 bytes.
    const uint32_t stride = (layout.width * bits + 31) / 32 * 4;
    const uint32_t colours = layout.paletteSize;
    // The 14-byte file header, then the 40-byte info header, then 4 bytes per palette entry. True
    // colour has no entries, so its pixels start at byte 54.
    const uint32_t offset = 14 + 40 + colours * 4;
    ASSERT_EQ(bmp.size(), offset + stride * height);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Header fields checked in order: the whole file length, the reserved word of zero, the pixel
    // offset, the info header size, width, height, planes, bit count, compression, image size, and
    // colours used.
    EXPECT_EQ(u32At(bmp, 2), bmp.size());
    EXPECT_EQ(u32At(bmp, 6), 0u);
    EXPECT_EQ(u32At(bmp, 10), offset);
    EXPECT_EQ(u32At(bmp, 14), 40u);
    EXPECT_EQ(u32At(bmp, 18), uint32_t(layout.width));
    EXPECT_EQ(u32At(bmp, 22), uint32_t(height));  // positive: bottom-up
    EXPECT_EQ(u16At(bmp, 26), 1u);
    EXPECT_EQ(u16At(bmp, 28), bits);
    EXPECT_EQ(u32At(bmp, 30), 0u);  // uncompressed
    EXPECT_EQ(u32At(bmp, 34), stride * height);
    EXPECT_EQ(u32At(bmp, 46), colours);

    for (uint32_t i = 0; i < colours; ++i) {
        const uint32_t colour = picture.indexed->palette[i];
        // Palette entries are stored blue, green, red, then a zero byte, so the alpha of each
        // palette colour is dropped.
        EXPECT_EQ(bmp[54 + i * 4], colour & 0xFF) << "entry " << i;
        EXPECT_EQ(bmp[55 + i * 4], colour >> 8 & 0xFF);
        EXPECT_EQ(bmp[56 + i * 4], colour >> 16 & 0xFF);
        EXPECT_EQ(bmp[57 + i * 4], 0);
    }

    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom-up. With height 4, picture row 0 is the last stored row, at
        // offset + 3 * stride.
        const size_t row = offset + size_t(height - 1 - y) * stride;
        for (int32_t x = 0; x < layout.width; ++x) {
            if (bits == 24) {
                const uint32_t pixel = picture.image.pixel(x, y);
                ASSERT_EQ(bmp[row + x * 3], pixel & 0xFF);
                ASSERT_EQ(bmp[row + x * 3 + 1], pixel >> 8 & 0xFF);
                ASSERT_EQ(bmp[row + x * 3 + 2], pixel >> 16 & 0xFF);
            } else {
                // Indices are packed from the most significant bit. At 4 bits and x = 3, perByte
                // is 2, the byte is 3 / 2 = 1, and the shift is 8 - 4 * 2 = 0, which is the low
                // nibble.
                const uint32_t perByte = 8 / bits;
                const uint32_t shift = 8 - bits * (x % perByte + 1);
                const uint32_t index = bmp[row + x / perByte] >> shift & ((1u << bits) - 1);
                ASSERT_EQ(index, picture.indexed->indices[size_t(y) * layout.width + x])
                    << "at " << x << ", " << y;
            }
        }
        // These are the bytes that hold pixel bits. Width 13 at 1 bit uses 2 bytes of a 4-byte
        // stride, leaving two padding bytes.
        const size_t used = (size_t(layout.width) * bits + 7) / 8;
        for (size_t pad = used; pad < stride; ++pad)
            ASSERT_EQ(bmp[row + pad], 0) << "padding of row " << y;
        // The unused low bits of a row's last byte are zero as well.
        const uint32_t tailBits = (layout.width * bits) % 8;
        // Width 13 at 1 bit leaves 5 bits in the last byte, so its low 3 bits, mask 0b111, must be
        // zero.
        if (tailBits != 0) {
            EXPECT_EQ(bmp[row + used - 1] & ((1u << (8 - tailBits)) - 1), 0u);
        }
    }
}

// Each instance is named after its case, so a failure names the depth.
INSTANTIATE_TEST_SUITE_P(Depths, BmpLayout, ::testing::ValuesIn(layoutCases),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Index 5 with a palette of 2 makes the writer pad the palette to 6 entries, and entries 2 to 5
// are all-zero words. Pixels then start at 54 + 24 = 78, and byte 79 is the second pixel's index.
TEST(BmpPalette, GrowsWithBlackWhenAnIndexPointsPastTheEnd)
{
    ScratchFolder folder;
    PixelImage image{2, 1, {0xFFFF0000u, 0xFF000000u}};
    IndexedPixels indexed{8, {0xFFFF0000u, 0xFF00FF00u}, {0, 5}};

    writeBmpFile(folder / "p.bmp", image, &indexed);
    const std::vector<uint8_t> bmp = test::readFile(folder / "p.bmp");

    ASSERT_EQ(u32At(bmp, 46), 6u);
    EXPECT_EQ(u32At(bmp, 10), 54u + 6 * 4);
    for (uint32_t i = 2; i < 6; ++i)
        EXPECT_EQ(u32At(bmp, 54 + i * 4), 0u) << "entry " << i;
    EXPECT_EQ(bmp[54 + 24 + 1], 5);
}

// Three indices for four pixels, a depth of 3, and three pixels for a 2 x 2 picture are each
// refused with Exception.
TEST(BmpPalette, RefusesIndicesThatDoNotFitThePicture)
{
    ScratchFolder folder;
    PixelImage image{2, 2, {0, 0, 0, 0}};
    IndexedPixels tooFew{8, {0xFF000000u}, {0, 0, 0}};
    IndexedPixels badDepth{3, {0xFF000000u}, {0, 0, 0, 0}};
    PixelImage shortImage{2, 2, {0, 0, 0}};

    EXPECT_THROW(writeBmpFile(folder / "a.bmp", image, &tooFew), Exception);
    EXPECT_THROW(writeBmpFile(folder / "a.bmp", image, &badDepth), Exception);
    EXPECT_THROW(writeBmpFile(folder / "a.bmp", shortImage), Exception);
    // Refused before anything is created.
    EXPECT_FALSE(test::fileExists(folder / "a.bmp"));
}

// A 2-bit index depth is written as 4 bits. The other depths keep their value.
TEST(BmpPalette, MapsPngDepthsToBitmapDepths)
{
    EXPECT_EQ(bmpBitsForIndexDepth(1), 1);
    EXPECT_EQ(bmpBitsForIndexDepth(2), 4);
    EXPECT_EQ(bmpBitsForIndexDepth(4), 4);
    EXPECT_EQ(bmpBitsForIndexDepth(8), 8);
}

// ---------------------------------------------------------------------------
// Creating and overwriting.

class BmpCreating : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Three pixels at 24 bits make 9 bytes, padded to a 12-byte stride, so the whole file is 54 +
    // 2 * 12 = 78 bytes, as the tests below expect.
    Picture picture = makePicture(3, 2, 0, 0);
};

// The result is exactly 78 bytes, so none of the old 10000-byte tail survives the rewrite.
TEST_F(BmpCreating, OverwritesALongerFileCompletely)
{
    const std::string path = folder / "qwer.bmp";
    test::writeFile(path, std::vector<uint8_t>(10000, 0xEE));

    writeBmpFile(path, picture.image);

    EXPECT_EQ(test::readFile(path).size(), 54u + 2 * 12);
}

// The message gives the path and the system's reason. The same call also throws EFCreateError, and
// the missing subfolder is not made as a side effect.
TEST_F(BmpCreating, NeverCreatesAFolder)
{
    const std::string path = folder / "bmp/qwer.bmp";
    EXPECT_EQ(messageOf([&] { writeBmpFile(path, picture.image); }),
        "Cannot create file \"" + path + "\". No such file or directory");
    EXPECT_THROW(writeBmpFile(path, picture.image), EFCreateError);
    EXPECT_FALSE(std::filesystem::exists(folder / "bmp"));
}

// current_path is read after `here` is made, so the expected message holds the absolute path the
// writer must report for a relative target.
TEST_F(BmpCreating, NamesARelativeTargetByItsFullPath)
{
    test::CurrentFolder here(folder.path());
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(messageOf([&] { writeBmpFile("bmp/qwer.bmp", picture.image); }),
        "Cannot create file \"" + current + "/bmp/qwer.bmp\". No such file or directory");
}

// A folder that carries the bitmap's name is refused with the system's "Is a directory" reason.
TEST_F(BmpCreating, RefusesAFolderAsTarget)
{
    const std::string target = folder.makeFolder("qwer.bmp");
    EXPECT_EQ(messageOf([&] { writeBmpFile(target, picture.image); }),
        "Cannot create file \"" + target + "\". Is a directory");
}

// Each call runs through inChild, so an open that would block on the fifo shows up as a failure
// instead of hanging the suite.
TEST_F(BmpCreating, RefusesAFifoOrDeviceAtOnceAndLeavesIt)
{
    const std::string fifo = folder / "qwer.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        std::string target;
        std::string message;
    } cases[] = {
        {fifo, "Cannot create file \"" + fifo + "\". Permission denied"},
        {"/dev/full", "Cannot create file \"/dev/full\". Permission denied"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::inChild([&] { return messageOf([&] { writeBmpFile(c.target, picture.image); }); }),
            c.message);
    }
    // The fifo is still a fifo, so it was not replaced.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // Only the fifo is left in the folder, so no scratch file from the refused write remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "a temporary file was left behind";
}

// The link itself is replaced by a regular file, and the file it pointed to keeps its three bytes.
TEST_F(BmpCreating, ReplacesALinkAndLeavesWhatItPointsTo)
{
    const std::string outside = folder / "precious.bmp";
    test::writeFile(outside, {1, 2, 3});
    const std::string target = folder / "qwer.bmp";
    std::filesystem::create_symlink(outside, target);

    writeBmpFile(target, picture.image);

    EXPECT_EQ(test::readFile(outside), (std::vector<uint8_t>{1, 2, 3}));
    // symlink_status does not follow the link, so a regular file here means the link itself was
    // replaced.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
    EXPECT_EQ(test::readFile(target).size(), 54u + 2 * 12);
}

// The read-only file is refused with "Permission denied", and its single byte 7 is kept.
TEST_F(BmpCreating, KeepsAReadOnlyBitmapAsAPlainRewriteWould)
{
    const std::string target = folder / "qwer.bmp";
    test::writeFile(target, {7});
    ::chmod(target.c_str(), 0444);
    // In a child without root's right to write read-only files, where that right is held.
    const std::string message = test::inChild([&] {
        // Version 3 capability sets span two data words. CAP_DAC_OVERRIDE lies in the first word,
        // data[0]. If capset fails, a marker string is returned that cannot match the expected
        // message, so the test fails visibly.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        ::syscall(SYS_capget, &header, data);
        data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        if (::syscall(SYS_capset, &header, data) != 0)
            return std::string("(capabilities not dropped)");
        return messageOf([&] { writeBmpFile(target, picture.image); });
    });
    EXPECT_EQ(message, "Cannot create file \"" + target + "\". Permission denied");
    EXPECT_EQ(test::readFile(target), std::vector<uint8_t>{7});
}

// 200 x 100 at 24 bits is a 600-byte stride, so the file would be 54 + 60000 bytes, far past the
// 4096-byte limit.
TEST_F(BmpCreating, AFullDiskKeepsTheOldBitmapWhole)
{
    const std::string target = folder / "qwer.bmp";
    const std::vector<uint8_t> old(300, 0xAB);
    test::writeFile(target, old);
    const Picture large = makePicture(200, 100, 0, 0);
    // The file size limit stands in for a full disk: the write fails part way.
    const std::string message = test::inChild([&] {
        // With SIGXFSZ ignored, the over-limit write returns "File too large" instead of killing
        // the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return messageOf([&] { writeBmpFile(target, large.image); });
    });
    EXPECT_EQ(message, "Cannot create file \"" + target + "\". File too large");
    // The old bitmap is intact, and the folder holds only it.
    EXPECT_EQ(test::readFile(target), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "a temporary file was left behind";
}

} // namespace
} // namespace kestrom
