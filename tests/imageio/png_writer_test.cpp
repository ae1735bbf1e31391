// The PNG writer: what it writes reads back pixel for pixel, and what it cannot write it refuses, keeping the old file.
#include "imageio/png_writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "imageio/file_errors.h"
#include "imageio/png_reader.h"
#include "imageio/png_size.h"
#include "tests/fileio/non_regular_files.h"
#include "tests/imageio/imageio_test_support.h"

namespace kestrom {
namespace {

using test::ScratchFolder;

/// Every pixel a different colour, in all three channels.
PixelImage distinctColours(int32_t width, int32_t height)
{
    PixelImage image;
    image.width = width;
    image.height = height;
    // Pixels are pushed row by row, so the pixel at (x, y) sits at index y * width + x, and every
    // one starts from alpha 0xFF.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.pixels.push_back(0xFF000000u | uint32_t(x * 7 + y) << 16 | uint32_t(y * 13 + x) << 8 | uint32_t(x ^ y));
    return image;
}

TEST(PngWriter, WritesOpaqueRgbThatReadsBackPixelForPixel)
{
    ScratchFolder folder;
    // A single pixel, a larger picture and a three-pixel-wide, tall strip, all written to the same
    // path so each write replaces the file the previous size left.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{176, 208}, std::pair{3, 250}}) {
        const PixelImage image = distinctColours(width, height);
        const std::string path = folder / "screen.png";
        writePngFile(path, image);
        const DecodedPng back = readPngFile(path);
        EXPECT_EQ(back.image.width, width);
        EXPECT_EQ(back.image.height, height);
        // The size is streamed so a failing comparison names which of the three pictures it was.
        EXPECT_EQ(back.image.pixels, image.pixels) << width << " x " << height;
        // The size read from the header must also account for every byte on disk, which the stat
        // comparison below checks.
        const std::optional<PngSize> size = readPngSize(path);
        ASSERT_TRUE(size);
        struct stat info{};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(size->fileBytes, uint64_t(info.st_size));
    }
}

TEST(PngWriter, AlphaIsLeftOut)
{
    PixelImage image = distinctColours(2, 2);
    // Index 1 is the second pixel of the first row, read back below as pixel(1, 0); its alpha is
    // zero, yet it must come back opaque with its RGB bytes untouched.
    image.pixels[1] = 0x00123456u;
    const std::string bytes = pngBytes(image);
    ScratchFolder folder;
    // The bytes are written to disk by the test helper, so the reader is checked against pngBytes
    // alone, without writePngFile.
    test::writeFile(folder / "a.png", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(readPngFile(folder / "a.png").image.pixel(1, 0), 0xFF123456u);
}

TEST(PngWriter, KeepsAlphaOnlyWhereAPixelNeedsIt)
{
    ScratchFolder folder;
    PixelImage image = distinctColours(5, 4);
    // Opaque: the same RGB bytes either way.
    EXPECT_EQ(pngBytes(image, PngChannels::RgbaWhenNeeded), pngBytes(image));
    // Index 3 is (3, 0), 7 is (2, 1) and 19 is (4, 3) in this 5 by 4 picture: one fully
    // transparent black, one half transparent and one just short of transparent.
    image.pixels[3] = 0x00000000u;
    image.pixels[7] = 0x80402010u;
    image.pixels[19] = 0x01FFFFFFu;
    const std::string bytes = pngBytes(image, PngChannels::RgbaWhenNeeded);
    EXPECT_GT(bytes.size(), pngBytes(image).size()) << "a fourth channel";
    test::writeFile(folder / "alpha.png", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // With a fourth channel the alpha values must survive exactly, including the RGB of the fully
    // transparent pixel.
    EXPECT_EQ(readPngPicture(folder / "alpha.png").pixels, image.pixels);
    // The file path must agree with the in-memory bytes for the same channel choice.
    writePngFile(folder / "written.png", image, PngChannels::RgbaWhenNeeded);
    EXPECT_EQ(readPngPicture(folder / "written.png").pixels, image.pixels);
}

TEST(PngWriter, RefusesAPictureWithoutPixels)
{
    EXPECT_THROW(pngBytes(PixelImage{}), Exception);
    PixelImage short_;
    short_.width = 2;
    short_.height = 2;
    // Three pixels for a 2 by 2 picture, one short of width times height.
    short_.pixels.assign(3, 0);
    EXPECT_THROW(pngBytes(short_), Exception);
}

TEST(PngWriter, AMissingFolderIsACreateErrorAndLeavesNothing)
{
    ScratchFolder folder;
    const std::string path = folder / "no-such-folder/screen.png";
    EXPECT_THROW(writePngFile(path, distinctColours(4, 4)), EFCreateError);
    // The writer must not create the missing parent folder on its way to failing.
    EXPECT_FALSE(test::fileExists(folder / "no-such-folder"));
}

class PngWriterOverNonRegular : public ::testing::TestWithParam<test::NonRegularKind> {};

TEST_P(PngWriterOverNonRegular, IsRefusedAtOnceAndLeftAlone)
{
    ScratchFolder folder;
    const std::string path = folder / "screen.png";
    test::putNonRegularFile(path, GetParam());
    struct stat before{};
    // lstat rather than stat, so a path that is a link is compared as itself and not by its
    // target.
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    EXPECT_THROW(writePngFile(path, distinctColours(4, 4)), EFCreateError);
    struct stat after{};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    // Same mode and inode show the entry was neither replaced nor renamed over, not merely that
    // something exists there.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngWriterOverNonRegular,
                         ::testing::Values(test::NonRegularKind::Fifo, test::NonRegularKind::Device,
                                           test::NonRegularKind::Folder),
                         [](const auto& testCase) {
                             // Gives each instance a readable name in the test output instead of a
                             // parameter index.
                             return testCase.param == test::NonRegularKind::Fifo     ? std::string("Fifo")
                                    : testCase.param == test::NonRegularKind::Device ? std::string("Device")
                                                                                     : std::string("Folder");
                         });

} // namespace
} // namespace kestrom
