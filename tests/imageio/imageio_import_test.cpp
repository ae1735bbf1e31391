// Tests of the tileset import core: the project folder rule, the bitmap it writes as Qt reads it back, failures.
#include "imageio/tileset_import.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "tests/imageio/imageio_test_support.h"
#include "imageio/file_errors.h"
#include "imageio/png_reader.h"

namespace kestrom {
namespace {

using test::PngPlan;
using test::ScratchFolder;
using test::messageOf;

// ---------------------------------------------------------------------------

struct FolderRow {
    // Path given to projectDirFromPngPath as plain text; no file or folder by this name needs to
    // exist.
    const char* pngPath;
    // Expected folder, with its trailing separator; empty where the path has fewer than two
    // separators before the file name, as in "C:/tiles.png", "/tiles.png" or "a/b.png".
    const char* projectDir;
};

// Lets gtest name a failing row by its quoted path instead of printing the struct's raw bytes.
void PrintTo(const FolderRow& row, std::ostream* out) { *out << '"' << row.pngPath << '"'; }

class ProjectFolder : public ::testing::TestWithParam<FolderRow> {};

TEST_P(ProjectFolder, IsTheParentOfTheFolderHoldingThePng)
{
    // Each row expects the text up to and including the separator in front of the folder that
    // holds the PNG: "/x/y/res/t.png" loses "res/t.png" and gives "/x/y/".
    EXPECT_EQ(projectDirFromPngPath(GetParam().pngPath), GetParam().projectDir);
}

INSTANTIATE_TEST_SUITE_P(Paths, ProjectFolder,
    ::testing::Values(
        // A colon is part of a name here, never a separator.
        FolderRow{"C:/Games/Level1/res/tiles.png", "C:/Games/Level1/"},
        FolderRow{"C:/res/tiles.png", "C:/"},
        FolderRow{"C:/tiles.png", ""},
        FolderRow{"proj/res:old/tiles.png", "proj/"},
        FolderRow{"/home/a:b/res/t:1.png", "/home/a:b/"},
        FolderRow{"c:tiles.png", ""},
        FolderRow{"/Games/Level1/res/tiles.png", "/Games/Level1/"},
        FolderRow{"/res/tiles.png", "/"},
        FolderRow{"/tiles.png", ""},
        FolderRow{"tiles.png", ""},
        FolderRow{"a/b.png", ""},
        FolderRow{"/x/y/res/t.png", "/x/y/"},
        FolderRow{"", ""},
        // A cancelled dialog hands over the project folder itself; the rule is
        // about text alone, so a doubled separator stays.
        FolderRow{"/x/y/res/", "/x/y/"},
        FolderRow{"/x//res/t.png", "/x//"}));

// ---------------------------------------------------------------------------

/// A game project in a scratch folder: res and bmp below it.
class Import : public ::testing::Test {
protected:
    // Declared first because members are initialised in declaration order: the folder exists
    // before project, res and bmp read its path. It is destroyed last, and that removes everything
    // a test wrote.
    ScratchFolder folder;
    // The project folder in the form importTileset reports as projectDir, ending in a separator.
    std::string project = folder.path() + "/";
    // Every picture from writePng goes here, so its project folder is the scratch folder itself.
    std::string res = folder.makeFolder("res");
    // Target folder of the bitmap; one test removes it to make the write fail.
    std::string bmp = folder.makeFolder("bmp");

    // Encodes the plan and writes it into res under the given name, returning the full path to
    // pass to importTileset.
    std::string writePng(const std::string& name, const PngPlan& plan) const
    {
        const std::string path = res + "/" + name;
        test::writeFile(path, test::encodePng(plan));
        return path;
    }
};

// An 8-bit RGBA picture whose red and green follow x and y modulo 256 and whose blue is their
// product, so neighbouring pixels differ. Pixels with x + y divisible by 3 get alpha 128 and the
// rest 255: (3, 0) becomes (3, 0, 0, 128) and (1, 0) becomes (1, 0, 0, 255).
PngPlan rgbaPicture(uint32_t width, uint32_t height)
{
    PngPlan plan;
    plan.width = width;
    plan.height = height;
    plan.colorType = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            plan.samples.push_back({static_cast<uint16_t>(x % 256), static_cast<uint16_t>(y % 256),
                static_cast<uint16_t>((x * y) % 256), static_cast<uint16_t>((x + y) % 3 == 0 ? 128 : 255)});
    return plan;
}

// Loads the bitmap with Qt's own reader and compares every pixel, as 0xAARRGGBB, with the tileset.
// ASSERT stops at the first mismatch, so a wrong bitmap gives one message rather than one per
// pixel.
void expectQtReadsTheSamePixels(const std::string& bmpPath, const PixelImage& expected)
{
    const QImage loaded(QString::fromStdString(bmpPath));
    // A null image means Qt could not parse the file at all; the path is printed so it can be
    // found.
    ASSERT_FALSE(loaded.isNull()) << bmpPath;
    ASSERT_EQ(loaded.width(), expected.width);
    ASSERT_EQ(loaded.height(), expected.height);
    for (int32_t y = 0; y < expected.height; ++y)
        for (int32_t x = 0; x < expected.width; ++x)
            ASSERT_EQ(loaded.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
}

TEST_F(Import, WritesTheBitmapIntoTheProjectAndReturnsTheTileset)
{
    // 160 × 96 is also the size of the sample project's tileset, which the last test splits into
    // 32-pixel tiles.
    const std::string png = writePng("tiles.png", rgbaPicture(160, 96));

    const ImportedTileset imported = importTileset(png);

    EXPECT_EQ(imported.projectDir, project);
    // The bitmap's name is fixed and does not follow the PNG's name.
    EXPECT_EQ(imported.bmpPath, project + "bmp/qwer.bmp");
    EXPECT_EQ(imported.tileset.width, 160);
    EXPECT_EQ(imported.tileset.height, 96);
    // The tileset holds the same composed-over-white pixels that readPngFile gives, so alpha is
    // already flattened before the bitmap is written.
    EXPECT_EQ(imported.tileset.pixels, readPngFile(png).image.pixels);
    // (3, 0) is half transparent: (3, 0, 0) at alpha 128 over white, 128.506 and 127.
    EXPECT_EQ(imported.tileset.pixel(3, 0), 0xFF817F7Fu);
    expectQtReadsTheSamePixels(imported.bmpPath, imported.tileset);
}

TEST_F(Import, KeepsAPathRelativeToTheCurrentFolderRelative)
{
    const std::string png = writePng("tiles.png", rgbaPicture(5, 3));
    // The scratch folder is the current folder while here lives. As a local of the test body it is
    // destroyed before the fixture, so the previous folder is back before the scratch folder is
    // removed.
    test::CurrentFolder here(folder.path());

    const ImportedTileset imported = importTileset("res/tiles.png");

    // With nothing above res in the path, the project folder is empty and the bitmap path stays
    // relative to the current folder.
    EXPECT_EQ(imported.projectDir, "");
    EXPECT_EQ(imported.bmpPath, "bmp/qwer.bmp");
    // Checked through the absolute path, which shows the relative bitmap path resolved below the
    // scratch project.
    EXPECT_TRUE(test::fileExists(bmp + "/qwer.bmp"));
}

TEST_F(Import, TakesAColonInAFolderNameAsPartOfTheName)
{
    // The project sits one level down in proj; its bitmap folder has to exist beside res:old for
    // the write to succeed.
    const std::string nested = folder.makeFolder("proj") + "/";
    folder.makeFolder("proj/res:old");
    folder.makeFolder("proj/bmp");
    const std::string png = nested + "res:old/tiles.png";
    test::writeFile(png, test::encodePng(rgbaPicture(4, 2)));

    const ImportedTileset imported = importTileset(png);

    EXPECT_EQ(imported.projectDir, nested);
    EXPECT_EQ(imported.bmpPath, nested + "bmp/qwer.bmp");
    expectQtReadsTheSamePixels(imported.bmpPath, imported.tileset);
}

TEST_F(Import, OverwritesTheBitmapOfAnEarlierImport)
{
    // The first result is dropped; only the bitmap it leaves on disk matters here.
    importTileset(writePng("big.png", rgbaPicture(40, 30)));
    const ImportedTileset second = importTileset(writePng("small.png", rgbaPicture(7, 2)));

    // Qt must read the second, smaller import at 7 × 2 with its own pixels, which shows the larger
    // file was replaced.
    expectQtReadsTheSamePixels(second.bmpPath, second.tileset);
}

TEST_F(Import, FailsWithoutABitmapFolderAndCreatesNone)
{
    // Without the bmp folder the bitmap cannot be created. The message carries the full target
    // path and the system's text, and the check after it shows the import made no folder on the
    // way.
    std::filesystem::remove(bmp);
    const std::string png = writePng("tiles.png", rgbaPicture(4, 4));

    EXPECT_EQ(messageOf([&] { importTileset(png); }),
        "Cannot create file \"" + project + "bmp/qwer.bmp\". No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(bmp));
}

TEST_F(Import, LeavesTheEarlierBitmapAloneWhenThePngCannotBeRead)
{
    const ImportedTileset first = importTileset(writePng("tiles.png", rgbaPicture(6, 6)));
    // The good bitmap's bytes, kept to compare after the failed imports.
    const std::vector<uint8_t> before = test::readFile(first.bmpPath);
    // Ten bytes that do not begin with the PNG signature, so the reader refuses them as no PNG.
    test::writeFile(res + "/broken.png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});

    // A bad header raises EPngError; a missing file and the project folder itself, path ending in
    // a separator, both fail to open with EFOpenError.
    EXPECT_THROW(importTileset(res + "/broken.png"), EPngError);
    EXPECT_THROW(importTileset(res + "/missing.png"), EFOpenError);
    EXPECT_THROW(importTileset(project), EFOpenError);

    // A failed read leaves the previous import's bitmap usable.
    EXPECT_EQ(test::readFile(first.bmpPath), before);
}

// ---------------------------------------------------------------------------
// Every bitmap depth the import writes, as Qt's own BMP reader sees it.

struct KindCase {
    // Name of the generated test case and of its printed parameter.
    const char* name;
    uint8_t colorType;
    uint8_t bitDepth;
    // Adds tRNS: a palette alpha for indexed pictures, a colour key otherwise.
    bool transparencyChunk;
    bool interlaced;
    // Bits per pixel the written BMP header must carry.
    uint32_t expectedBits;
};

void PrintTo(const KindCase& kind, std::ostream* out) { *out << kind.name; }

// Per the table, 1-, 4- and 8-bit sources keep their depth, a 2-bit one is widened to 4, and any
// tRNS, alpha channel, RGB or 16-bit source is written at 24. Interlacing is mixed in to show it
// does not change the depth.
const KindCase kindCases[] = {
    {"Palette1", SPNG_COLOR_TYPE_INDEXED, 1, false, false, 1},
    {"Palette2", SPNG_COLOR_TYPE_INDEXED, 2, false, true, 4},
    {"Palette4", SPNG_COLOR_TYPE_INDEXED, 4, false, false, 4},
    {"Palette8", SPNG_COLOR_TYPE_INDEXED, 8, false, true, 8},
    {"Palette8WithAlpha", SPNG_COLOR_TYPE_INDEXED, 8, true, false, 24},
    {"Gray1", SPNG_COLOR_TYPE_GRAYSCALE, 1, false, false, 1},
    {"Gray2", SPNG_COLOR_TYPE_GRAYSCALE, 2, false, true, 4},
    {"Gray4", SPNG_COLOR_TYPE_GRAYSCALE, 4, false, false, 4},
    {"Gray8", SPNG_COLOR_TYPE_GRAYSCALE, 8, false, true, 8},
    {"Gray8WithKey", SPNG_COLOR_TYPE_GRAYSCALE, 8, true, false, 24},
    {"Gray16", SPNG_COLOR_TYPE_GRAYSCALE, 16, false, true, 24},
    {"Rgb8", SPNG_COLOR_TYPE_TRUECOLOR, 8, false, false, 24},
    {"Rgb16WithKey", SPNG_COLOR_TYPE_TRUECOLOR, 16, true, true, 24},
    {"GrayAlpha8", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, false, false, 24},
    {"Rgba16", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, false, false, 24},
};

PngPlan kindPicture(const KindCase& kind)
{
    PngPlan plan;
    plan.width = 13;  // rows of every depth end mid-word
    plan.height = 7;
    plan.colorType = kind.colorType;
    plan.bitDepth = kind.bitDepth;
    plan.interlaced = kind.interlaced;
    const uint32_t maxValue = plan.maxValue();
    // Palette size: 2, 4, 16 or 256 entries for 1, 2, 4 or 8 bits; the cap of 256 matches PNG's
    // largest palette.
    const uint32_t entries = std::min<uint32_t>(maxValue + 1, 256);
    for (uint32_t y = 0; y < plan.height; ++y)
        for (uint32_t x = 0; x < plan.width; ++x) {
            const uint32_t seed = x * 11 + y * 5;
            // An indexed pixel takes seed mod entries in every slot, and only slot 0 is read.
            // Other types spread the seed over the whole sample range with a per-channel offset:
            // at 8 bits pixel (1, 0) has seed 11 and gray 10967 mod 256 = 215.
            const auto value = [&](uint32_t c) {
                return static_cast<uint16_t>(kind.colorType == SPNG_COLOR_TYPE_INDEXED
                        ? seed % entries
                        : (seed * 997 + c * 4001) % (maxValue + 1));
            };
            plan.samples.push_back({value(0), value(1), value(2), value(3)});
        }
    if (kind.colorType == SPNG_COLOR_TYPE_INDEXED) {
        for (uint32_t i = 0; i < entries; ++i)
            plan.palette.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                static_cast<uint8_t>(i * 13 + 40)});
        if (kind.transparencyChunk)
            plan.paletteAlpha = std::vector<uint8_t>{0, 60, 200};
    } else if (kind.transparencyChunk) {
        // The key copies pixel (3, 0), so at least that pixel is keyed; a gray picture uses only
        // slot 0.
        plan.colourKey = std::array<uint16_t, 3>{plan.samples[3][0], plan.samples[3][1], plan.samples[3][2]};
    }
    return plan;
}

class ImportKinds : public Import, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ImportKinds, WritesABitmapOfTheRightDepthThatQtReadsAsTheTileset)
{
    const ImportedTileset imported = importTileset(writePng("tiles.png", kindPicture(GetParam())));

    const std::vector<uint8_t> file = test::readFile(imported.bmpPath);
    // 54 bytes are a BMP's 14-byte file header and 40-byte info header.
    ASSERT_GE(file.size(), 54u);
    // Bits per pixel, a little-endian 16-bit field at offset 28 of the file.
    EXPECT_EQ(file[28] | file[29] << 8, int(GetParam().expectedBits));
    expectQtReadsTheSamePixels(imported.bmpPath, imported.tileset);
}

// Cases are named by KindCase::name instead of gtest's running number.
INSTANTIATE_TEST_SUITE_P(PngKinds, ImportKinds, ::testing::ValuesIn(kindCases),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------------------

TEST(SampleProject, HasATilesetOfFifteenDifferentTiles)
{
    // The sample project's real tileset is read, not a generated picture.
    const std::string path = std::string(KESTROM_SOURCE_DIR) + "/project1/res/Etap0.png";
    const DecodedPng png = readPngFile(path);
    ASSERT_EQ(png.image.width, 160);
    ASSERT_EQ(png.image.height, 96);

    // Tiles are compared by all 1024 of their pixels; the set keeps one copy of equal tiles, so 15
    // entries mean no two tiles match.
    std::set<std::vector<uint32_t>> tiles;
    // 3 rows of 5 tiles of 32 × 32 cover the 160 × 96 picture exactly.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            std::vector<uint32_t> tile;
            std::set<uint32_t> colours;
            for (int y = row * 32; y < row * 32 + 32; ++y)
                for (int x = column * 32; x < column * 32 + 32; ++x) {
                    tile.push_back(png.image.pixel(x, y));
                    colours.insert(png.image.pixel(x, y));
                }
            // A border, a ground, a number and a shape at least.
            EXPECT_GE(colours.size(), 4u) << "tile " << column << ", " << row;
            tiles.insert(tile);
        }
    }
    EXPECT_EQ(tiles.size(), 15u);
}

} // namespace
} // namespace kestrom
