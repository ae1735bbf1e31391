// Maps flattened by --import-tmx, drawn as the phone's TiledLayer draws the level, against Tiled's own tmxrasterizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "imageio/bmp_reader.h"
#include "imageio/png_reader.h"
#include "imageio/png_writer.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_opening.h"
#include "levelfolder/tmx_import.h"
#include "tests/fileio/file_test_support.h"
#include "tests/tmx/tiled_fixtures.h"
#include "tmx/tiled_map.h"

namespace kestrom::test {
namespace {

// H, V and D are the flip flags that Tiled stores in a gid's high bits. OR-ing them onto a gid, as
// in 2 | H, asks for that tile drawn flipped, and the importer must flatten such a cell into a
// tile of its own.
constexpr uint32_t H = FlippedHorizontally, V = FlippedVertically, D = FlippedDiagonally;

/// A map made for the test, with its pictures, and how Tiled's picture of it is to be judged.
struct RasterCase {
    // The name is used for the map file, the level name handed to the import, the project's
    // res/<name>.png and the gtest case name. It therefore has to be a valid gtest name as well as
    // a valid level name.
    std::string name;
    std::string map;                                          // the TMX text
    std::vector<std::pair<std::string, PixelImage>> pictures; // written beside the map
    // Tiled's picture can be larger than the field when a layer is moved. In layerOffsets a layer
    // shifted 7 pixels up makes the field start at row 7, so cropTop is 7 there.
    int32_t cropLeft = 0, cropTop = 0;  // where the field starts in tmxrasterizer's picture (layer offsets widen it)
    // Differences are measured on alpha and on premultiplied colour channels. One step is allowed
    // where Tiled blends at its own rounding, as in the opacity, tint and soft-tile cases.
    int32_t tolerance = 0;              // steps of rounding allowed per channel where opacity mixes colours
    // Checked against whether importTmxLevel reported flattened tiles. In
    // hiddenAndTransparentLayers only one visible layer remains, so nothing needs flattening.
    bool flattened = true;              // false for a map that is plain once what is not drawn is left out
};

// gtest prints a parameter with this instead of dumping the struct's bytes in failure messages.
void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }

// Single quotes keep a path with spaces as one shell argument for std::system.
std::string shellQuoted(const fs::path& path) { return "'" + path.string() + "'"; }

/// Tiled's picture of the map at mapPath, as tmxrasterizer draws it without a display.
PixelImage rasterized(const fs::path& mapPath, const fs::path& picture)
{
    // The offscreen Qt platform lets tmxrasterizer run with no display. Its stdout and stderr go
    // to <picture>.log, so a failing run can show them.
    const std::string command = "QT_QPA_PLATFORM=offscreen " + std::string(KESTROM_TMXRASTERIZER) + " " +
                                shellQuoted(mapPath) + " " + shellQuoted(picture) + " >" +
                                shellQuoted(picture.string() + ".log") +
                                " 2>&1";
    // std::system gives -1 when no shell could be started. Otherwise it returns a wait status that
    // WIFEXITED/WEXITSTATUS decode, and only a normal exit with code 0 passes.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << command << "\n" << readBytes(picture.string() + ".log");
    // This is read even after a failed run, since EXPECT does not stop the test; reading the
    // missing PNG then reports its own failure.
    return readPngPicture(picture.string());
}

/// The level as the phone's TiledLayer draws it onto a transparent canvas: each
/// cell's tile cut from the picture by the level's tile size, row by row.
PixelImage drawnLevel(const LevelContent& level, const PixelImage& picture)
{
    // Every pixel starts at 0, fully transparent, so empty cells compare against Tiled's
    // transparent background.
    PixelImage canvas;
    canvas.width = level.fieldColumns * level.tileWidth;
    canvas.height = level.fieldRows * level.tileHeight;
    canvas.pixels.assign(size_t(canvas.width) * size_t(canvas.height), 0);
    // Whole tiles per row of the game picture. The test checks that the width divides evenly, so
    // no partial column is dropped unnoticed.
    const int32_t pictureColumns = picture.width / level.tileWidth;
    for (int32_t r = 0; r < level.fieldRows; ++r)
        for (int32_t c = 0; c < level.fieldColumns; ++c) {
            // The cells are stored row by row, fieldColumns to a row.
            const int32_t tile = level.cells[size_t(r) * size_t(level.fieldColumns) + size_t(c)];
            // Tile 0 marks an empty cell and is left transparent.
            if (tile == 0)
                continue;
            // Tiles are numbered from 1, left to right and then down. With 16-pixel tiles and a
            // picture 5 tiles wide, tile 7 is index 6, which is column 1 of row 1, so sx = 16 and
            // sy = 16.
            const int32_t sx = (tile - 1) % pictureColumns * level.tileWidth;
            const int32_t sy = (tile - 1) / pictureColumns * level.tileHeight;
            // Pixels are copied, not blended. One tile per cell is all the phone draws, so any
            // layering must already be baked into the tile by the import.
            for (int32_t y = 0; y < level.tileHeight; ++y)
                for (int32_t x = 0; x < level.tileWidth; ++x)
                    canvas.pixels[size_t(r * level.tileHeight + y) * size_t(canvas.width) +
                                  size_t(c * level.tileWidth + x)] = picture.pixel(sx + x, sy + y);
        }
    return canvas;
}

/// A channel premultiplied by its alpha, as it adds to what lies under it.
int32_t premultiplied(uint32_t pixel, int shift)
{
    // Alpha sits in the top byte and the colour channels at shifts 16, 8 and 0. Adding 127 before
    // dividing by 255 rounds to nearest: a channel of 200 at alpha 128 gives 25727 / 255 = 100.
    // Premultiplying makes every fully transparent pixel compare equal, whatever its colour bits.
    return int32_t(((pixel >> shift & 0xFF) * (pixel >> 24) + 127) / 255);
}

// The map and its pictures live in the separate folder maps, so the project folder dir() holds
// only what the import writes there.
class AgainstTmxrasterizer : public ProjectFolderTest, public ::testing::WithParamInterface<RasterCase> {
protected:
    TemporaryFolder maps;
    LevelFolderSession session;
};

TEST_P(AgainstTmxrasterizer, TheImportedLevelDrawsTiledsPicture)
{
    const RasterCase& c = GetParam();
    // The pictures must be on disk before either tmxrasterizer or the import reads the map, since
    // both resolve image sources beside the map file.
    for (const auto& [name, picture] : c.pictures)
        writePngFile((maps / name).string(), picture, PngChannels::RgbaWhenNeeded);
    writeBytes(maps / (c.name + ".tmx"), c.map);
    // Tiled's reference picture is taken from the same files the import reads next.
    const PixelImage tiled = rasterized(maps / (c.name + ".tmx"), maps / (c.name + "-tiled.png"));

    // The import writes the level into the project under the case's name, and readProjectLevel
    // then reads it back as the game's side sees it.
    const TmxImportOutcome imported = importTmxLevel((maps / (c.name + ".tmx")).string(), dir(), c.name, session);
    EXPECT_EQ(!imported.flattened.empty(), c.flattened);
    const ProjectLevel level = readProjectLevel(dir(), TilesetNeed::Required, c.name);
    const PixelImage picture = readPngPicture(file("res/" + c.name + ".png").string());
    const LevelContent& content = level.content;
    // This is an ASSERT because the checks that follow divide by the tile width.
    ASSERT_GT(content.tileWidth, 0);
    // The phone cuts whole tiles, at most 20 a side, and the window's split says the same.
    EXPECT_EQ(picture.width % content.tileWidth, 0);
    EXPECT_EQ(picture.height % content.tileHeight, 0);
    EXPECT_LE(picture.width / content.tileWidth, 20);
    EXPECT_LE(picture.height / content.tileHeight, 20);
    // The window's split of the picture into tiles must match the tile count the phone derives
    // from the picture's size.
    EXPECT_EQ(level.splitColumns, picture.width / content.tileWidth);
    EXPECT_EQ(level.splitRows, picture.height / content.tileHeight);
    ASSERT_TRUE(level.tileset);
    // The tileset bitmap has to equal the game picture composited over white, pixel for pixel. A
    // mismatch stops at the first pixel that differs.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        ASSERT_EQ(level.tileset->pixels[i], pixelOverWhite(picture.pixels[i])) << "bmp/qwer.bmp at pixel " << i;

    // The level is drawn from the PNG, not from the bitmap, so that transparency can be compared
    // with Tiled's.
    const PixelImage drawn = drawnLevel(content, picture);
    // Both ASSERTs keep the tiled.pixel reads below inside Tiled's picture.
    ASSERT_GE(tiled.width, c.cropLeft + drawn.width);
    ASSERT_GE(tiled.height, c.cropTop + drawn.height);
    int64_t wrong = 0;
    std::ostringstream first;
    for (int32_t y = 0; y < drawn.height; ++y)
        for (int32_t x = 0; x < drawn.width; ++x) {
            const uint32_t ours = drawn.pixel(x, y), theirs = tiled.pixel(c.cropLeft + x, c.cropTop + y);
            // worst is the largest difference over alpha and the three premultiplied channels of
            // this pixel.
            int32_t worst = std::abs(int32_t(ours >> 24) - int32_t(theirs >> 24));
            for (const int shift : {16, 8, 0})
                worst = std::max(worst, std::abs(premultiplied(ours, shift) - premultiplied(theirs, shift)));
            // Every pixel beyond the tolerance is counted, but only the first one is described in
            // the failure message.
            if (worst > c.tolerance && wrong++ == 0)
                first << "first at " << x << ", " << y << ": ours " << std::hex << ours << ", Tiled's " << theirs;
        }
    EXPECT_EQ(wrong, 0) << first.str();
}

// ---------------------------------------------------------------------------
// The maps.

constexpr int32_t cell = 16;

// Starts a case with its name and pictures; the map text and the tolerances are filled in by each
// builder.
RasterCase named(const std::string& name, std::vector<std::pair<std::string, PixelImage>> pictures)
{
    RasterCase c;
    c.name = name;
    c.pictures = std::move(pictures);
    return c;
}

// Turns a braced list into the vector that tileLayer takes, row by row.
std::vector<uint32_t> gids(std::initializer_list<uint32_t> values) { return values; }

RasterCase twoLayers()
{
    // One sheet: two rows of opaque ground, one row of tiles with holes for the fringe.
    const PixelImage sheet = tileSheet(4, 3, cell, cell, Look::Holes);
    RasterCase c = named("TwoLayers", {{"sheet.png", sheet}});
    // The Fringe layer puts gids 9 to 12 over ground tiles, so the importer has to merge each
    // overlapping pair into a new tile.
    c.map = tiledMap(6, 4, cell, cell,
                     sheetTileset(1, cell, cell, "sheet.png", sheet.width, sheet.height) +
                         tileLayer("Ground", 6, 4, gids({1, 1, 2, 2, 1, 1, 3, 3, 4, 4, 3, 3, 1, 2, 3, 4, 5, 6,
                                                         1, 1, 1, 1, 1, 1})) +
                         tileLayer("Fringe", 6, 4, gids({0, 9, 0, 9, 0, 0, 10, 0, 10, 0, 11, 0, 0, 0, 12, 0, 0, 0,
                                                         9, 9, 0, 0, 0, 9})));
    return c;
}

RasterCase groupWithOpacity()
{
    const PixelImage ground = tileSheet(2, 2, cell, cell, Look::Opaque);
    const PixelImage soft = tileSheet(2, 2, cell, cell, Look::Soft, 0, 0, 7);
    RasterCase c = named("GroupWithOpacity", {{"ground.png", ground}, {"soft.png", soft}});
    // The Soft layer shows at 0.5 × 0.8 = 0.4 of its opacity, and the blending that results may
    // round one step differently from Tiled.
    c.tolerance = 1;
    // The first gid of soft.png is 5 because ground.png's 2 × 2 tiles take gids 1 to 4.
    c.map = tiledMap(5, 3, cell, cell,
                     sheetTileset(1, cell, cell, "ground.png", ground.width, ground.height) +
                         sheetTileset(5, cell, cell, "soft.png", soft.width, soft.height) +
                         tileLayer("Ground", 5, 3, gids({1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3})) +
                         "<group name=\"Shade\" opacity=\"0.5\">" +
                         tileLayer("Soft", 5, 3, gids({5, 6, 7, 8, 5, 0, 5, 0, 6, 6, 7, 8, 0, 0, 8}), "opacity=\"0.8\"") +
                         "</group>\n");
    return c;
}

RasterCase twoTilesets()
{
    const PixelImage ground = tileSheet(3, 2, cell, cell, Look::Opaque);
    const PixelImage props = tileSheet(2, 2, cell, cell, Look::Soft, 0, 0, 11);
    RasterCase c = named("TwoTilesets", {{"ground.png", ground}, {"props.png", props}});
    // The first gid of props.png is 20, which leaves gids 7 to 19 unused after ground.png's six
    // tiles. The import has to renumber these two separate ranges into one picture.
    c.map = tiledMap(5, 3, cell, cell,
                     sheetTileset(1, cell, cell, "ground.png", ground.width, ground.height) +
                         sheetTileset(20, cell, cell, "props.png", props.width, props.height) +
                         tileLayer("Mixed", 5, 3, gids({1, 20, 2, 21, 3, 22, 4, 23, 5, 6, 1, 1, 20, 20, 2})) +
                         tileLayer("Over", 5, 3, gids({0, 0, 21, 0, 22, 0, 0, 0, 0, 23, 20, 0, 0, 0, 0})));
    return c;
}

RasterCase spacingAndMargin()
{
    // Tiled counts the margin once: a sheet may stop at its last tile, as this one does on the right.
    PixelImage sheet = tileSheet(3, 2, cell, cell, Look::Holes, 2, 1);
    // The two rightmost columns of the generated sheet are copied away, so the sheet ends right
    // after its last tile.
    PixelImage cut;
    cut.width = sheet.width - 2;
    cut.height = sheet.height;
    for (int32_t y = 0; y < sheet.height; ++y)
        for (int32_t x = 0; x < cut.width; ++x)
            cut.pixels.push_back(sheet.pixel(x, y));
    sheet = cut;
    RasterCase c = named("SpacingAndMargin", {{"spaced.png", sheet}});
    c.map = tiledMap(4, 3, cell, cell,
                     sheetTileset(1, cell, cell, "spaced.png", sheet.width, sheet.height, "spacing=\"1\" margin=\"2\"") +
                         tileLayer("Spaced", 4, 3, gids({1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1})));
    return c;
}

RasterCase flip(const std::string& name, uint32_t flags)
{
    // Soft tiles are partly transparent, so a flip shows through to the ground beneath it.
    const PixelImage sheet = tileSheet(2, 2, cell, cell, Look::Soft);
    RasterCase c = named("Flip" + name, {{"sheet.png", sheet}});
    c.tolerance = 1;  // partly transparent tiles over partly transparent ones
    // rasterCases builds this once for each of the seven non-empty combinations of H, V and D.
    c.map = tiledMap(4, 2, cell, cell,
                     sheetTileset(1, cell, cell, "sheet.png", sheet.width, sheet.height) +
                         tileLayer("Ground", 4, 2, gids({1, 1, 2, 2, 3, 3, 4, 4})) +
                         tileLayer("Flipped", 4, 2, gids({2 | flags, 0, 1 | flags, 2, 4 | flags, 4, 0, 3 | flags})));
    return c;
}

RasterCase imageCollection()
{
    PixelImage small = tileSheet(1, 1, cell, cell, Look::Soft, 0, 0, 2);
    PixelImage wide = tileSheet(1, 1, 2 * cell, cell, Look::Holes, 0, 0, 5);
    PixelImage tall = tileSheet(1, 1, cell, 40, Look::Opaque, 0, 0, 9);
    RasterCase c = named("ImageCollection", {{"small.png", small}, {"wide.png", wide}, {"tall.png", tall}});
    // Tile ids 0, 3 and 7 are not consecutive, so the cells use gids 1, 4 and 8. The images differ
    // in size from the 16-pixel cell and reach past it; 4 | H and 8 | D flip a wide image and a
    // tall one.
    const std::string tileset =
        "<tileset firstgid=\"1\" name=\"pictures\" tilewidth=\"32\" tileheight=\"40\" tilecount=\"3\" columns=\"0\">"
        "<grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>"
        "<tile id=\"0\"><image width=\"16\" height=\"16\" source=\"small.png\"/></tile>"
        "<tile id=\"3\"><image width=\"32\" height=\"16\" source=\"wide.png\"/></tile>"
        "<tile id=\"7\"><image width=\"16\" height=\"40\" source=\"tall.png\"/></tile></tileset>\n";
    c.map = tiledMap(5, 4, cell, cell,
                     tileset + tileLayer("Pictures", 5, 4, gids({1, 0, 4, 0, 8, 0, 8, 1, 0, 0, 4, 0, 1, 4 | H, 0,
                                                                 1, 1, 8 | D, 0, 1})));
    return c;
}

RasterCase tileLargerThanCell()
{
    // The trees are 24 pixels tall on 16-pixel cells and drawn with a tile offset, so they overlap
    // neighbouring cells that the import must account for.
    const PixelImage trees = tileSheet(3, 1, cell, 24, Look::Holes, 0, 0, 4);
    const PixelImage ground = tileSheet(2, 1, cell, cell, Look::Opaque);
    RasterCase c = named("TileLargerThanCell", {{"trees.png", trees}, {"ground.png", ground}});
    c.map = tiledMap(5, 4, cell, cell,
                     sheetTileset(1, cell, cell, "ground.png", ground.width, ground.height) +
                         sheetTileset(3, cell, 24, "trees.png", trees.width, trees.height, "",
                                      "<tileoffset x=\"3\" y=\"-2\"/>") +
                         tileLayer("Ground", 5, 4, gids({1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2})) +
                         tileLayer("Trees", 5, 4, gids({3, 4, 0, 5 | H, 3, 0, 3, 4, 4 | D, 0, 5, 5, 0, 3 | V, 0, 0,
                                                        4 | H | D, 3, 0, 5})));
    return c;
}

RasterCase renderOrderLeftUp()
{
    RasterCase c = tileLargerThanCell();
    c.name = "RenderOrderLeftUp";
    // This relies on tiledMap writing "right-down", 10 characters. If find returned npos, replace
    // would throw std::out_of_range. The changed drawing order decides which overlapping tree
    // shows on top.
    c.map.replace(c.map.find("right-down"), 10, "left-up");
    return c;
}

RasterCase infiniteMap()
{
    const PixelImage sheet = tileSheet(2, 2, cell, cell, Look::Holes);
    RasterCase c = named("InfiniteMap", {{"sheet.png", sheet}});
    // Three chunks of Tiled's own 16 x 16, one left of and above the origin, and one far away that is empty.
    const auto chunk = [](int x, int y, std::vector<std::pair<int, uint32_t>> laid) {
        std::vector<uint32_t> cells(256, 0);
        for (const auto& [at, gid] : laid)
            cells[size_t(at)] = gid;
        return "<chunk x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" width=\"16\" height=\"16\">" + csv(cells) + "</chunk>";
    };
    std::string body = sheetTileset(1, cell, cell, "sheet.png", sheet.width, sheet.height) +
                       "<layer name=\"Endless\" width=\"48\" height=\"32\"><data encoding=\"csv\">" +
                       chunk(-16, -16, {{15 * 16 + 15, 1}, {3 * 16 + 4, 2 | H}}) +
                       chunk(16, 0, {{0, 3}, {17, 4 | V}, {255, 1}}) + chunk(160, 160, {}) + "</data></layer>\n";
    c.map = tiledMap(30, 20, cell, cell, body);
    // The 12 characters infinite="0" are replaced, which relies on tiledMap writing them.
    c.map.replace(c.map.find("infinite=\"0\""), 12, "infinite=\"1\"");
    return c;
}

RasterCase layerOffsets()
{
    const PixelImage sheet = tileSheet(2, 2, cell, cell, Look::Holes);
    RasterCase c = named("LayerOffsets", {{"sheet.png", sheet}});
    c.map = tiledMap(4, 3, cell, cell,
                     sheetTileset(1, cell, cell, "sheet.png", sheet.width, sheet.height) +
                         tileLayer("Ground", 4, 3, gids({1, 2, 1, 2, 3, 4, 3, 4, 1, 1, 2, 2})) +
                         "<group name=\"Moved\" offsetx=\"5\">" +
                         tileLayer("Over", 4, 3, gids({0, 3, 0, 4, 2, 0, 1, 0, 0, 4, 0, 3}), "offsety=\"-7\"") +
                         "</group>\n");
    // Only the upward shift moves the field's origin inside Tiled's picture; the shift to the
    // right widens the picture on the far side, so cropLeft stays 0.
    c.cropTop = 7;
    return c;
}

RasterCase hiddenAndTransparentLayers()
{
    const PixelImage sheet = tileSheet(2, 2, cell, cell, Look::Soft);
    RasterCase c = named("HiddenAndTransparentLayers", {{"sheet.png", sheet}});
    // A hidden layer, a layer at opacity 0 and a hidden group all draw nothing, so only Shown
    // remains and the import needs no flattening.
    c.flattened = false;
    c.map = tiledMap(3, 2, cell, cell,
                     sheetTileset(1, cell, cell, "sheet.png", sheet.width, sheet.height) +
                         tileLayer("Shown", 3, 2, gids({1, 2, 3, 4, 0, 1})) +
                         tileLayer("Hidden", 3, 2, gids({4, 4, 4, 4, 4, 4}), "visible=\"0\"") +
                         tileLayer("Clear", 3, 2, gids({2, 2, 2, 2, 2, 2}), "opacity=\"0\"") +
                         "<group name=\"Off\" visible=\"0\">" + tileLayer("Inside", 3, 2, gids({3, 3, 3, 3, 3, 3})) +
                         "</group>\n");
    return c;
}

RasterCase tint()
{
    // Partly transparent tiles too, where Tiled tints the tile as it shows over white, and a group's tint over the layer's.
    const PixelImage ground = tileSheet(2, 2, cell, cell, Look::Opaque);
    const PixelImage leaves = tileSheet(2, 2, cell, cell, Look::Soft, 0, 0, 5);
    RasterCase c = named("Tint", {{"ground.png", ground}, {"leaves.png", leaves}});
    c.tolerance = 1;
    // The layer tint is given as #rrggbb. The group's and the Leaves layer's tints carry an alpha
    // byte first, in #aarrggbb.
    c.map = tiledMap(4, 3, cell, cell,
                     sheetTileset(1, cell, cell, "ground.png", ground.width, ground.height) +
                         sheetTileset(5, cell, cell, "leaves.png", leaves.width, leaves.height) +
                         tileLayer("Ground", 4, 3, gids({1, 2, 3, 4, 4, 3, 2, 1, 1, 1, 2, 2}), "tintcolor=\"#c0e0ff\"") +
                         "<group name=\"Autumn\" tintcolor=\"#e0ffffc0\">" +
                         tileLayer("Leaves", 4, 3, gids({5, 0, 6, 7, 8, 8, 0, 5 | H, 0, 6, 7, 0}),
                                   "tintcolor=\"#b0ff8040\"") +
                         "</group>\n");
    return c;
}

std::vector<RasterCase> rasterCases()
{
    // There are 18 cases in all, including each of the seven flip combinations once.
    return {twoLayers(),        groupWithOpacity(), twoTilesets(),       spacingAndMargin(),
            flip("H", H),       flip("V", V),       flip("D", D),        flip("HV", H | V),
            flip("HD", H | D),  flip("VD", V | D),  flip("HVD", H | V | D), imageCollection(),
            tileLargerThanCell(), renderOrderLeftUp(), infiniteMap(),    layerOffsets(),
            hiddenAndTransparentLayers(), tint()};
}

// Each case's name becomes its test name, so names must stay unique and use only characters gtest
// accepts.
INSTANTIATE_TEST_SUITE_P(Maps, AgainstTmxrasterizer, ::testing::ValuesIn(rasterCases()),
                         [](const auto& testCase) { return testCase.param.name; });

} // namespace
} // namespace kestrom::test
