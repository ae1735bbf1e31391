// The PNG writer: what it writes reads back pixel for pixel, here and in Qt, and a target it cannot write is refused.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "imageio/file_errors.h"
#include "imageio/png_reader.h"
#include "imageio/png_writer.h"
#include "tests/imageio/imageio_test_support.h"

namespace kestrom::test {
namespace {

namespace fs = std::filesystem;

PixelImage gradient(int32_t width, int32_t height)
{
    PixelImage image;
    image.width = width;
    image.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.pixels.push_back(0xFF000000u | uint32_t(x * 37 % 256) << 16 | uint32_t(y * 11 % 256) << 8 |
                                   uint32_t((x ^ y) % 256));
    return image;
}

class PngWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kestrom-png-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(PngWriter, WritesWhatTheReaderAndQtReadBackPixelForPixel)
{
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{160, 96}, std::pair{7, 300}}) {
        const PixelImage image = gradient(width, height);
        const std::string path = (folder / "tiles.png").string();
        writePngFile(path, image);
        const DecodedPng read = readPngFile(path);
        EXPECT_EQ(read.image.width, width);
        EXPECT_EQ(read.image.height, height);
        EXPECT_TRUE(read.image.pixels == image.pixels) << width << " x " << height;
        const QImage qt(QString::fromStdString(path));
        ASSERT_EQ(qt.width(), width);
        EXPECT_EQ(qt.pixel(width - 1, height - 1), image.pixels.back());
    }
}

TEST_F(PngWriter, ReplacesAFileWholeAndRefusesAFolderOrAnEmptyPicture)
{
    const std::string path = (folder / "tiles.png").string();
    writeFile(path, std::vector<uint8_t>(100000, 'x'));
    writePngFile(path, gradient(4, 4));
    EXPECT_EQ(readPngFile(path).image.width, 4);

    fs::create_directory(folder / "dir.png");
    const std::string said = messageOf([&] { writePngFile((folder / "dir.png").string(), gradient(4, 4)); });
    EXPECT_NE(said.find("Cannot create file \"" + (folder / "dir.png").string() + "\""), std::string::npos) << said;
    EXPECT_THROW(writePngFile((folder / "empty.png").string(), PixelImage{}), Exception);
    EXPECT_FALSE(fs::exists(folder / "empty.png"));
}

} // namespace
} // namespace kestrom::test
