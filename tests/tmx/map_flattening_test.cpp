// Flattening maps into one layer: which cells share a tile and in what order, the picture's layout and room, the painter's arithmetic, and each refusal.
#include <gtest/gtest.h>

#include <map>

#include "tests/tmx/tiled_fixtures.h"
#include "tmx/map_flattening.h"
#include "tmx/tmx_error.h"
#include "tmx/tmx_reader.h"

namespace kestrom::test {
namespace {

/// Maps flattened from their text, their pictures handed over from memory.
class Flattening : public ::testing::Test {
protected:
    TiledMap parsed(const std::string& text)
    {
        return parseTiledMap(text, "/maps/Forest.tmx", [](const std::string& path) -> std::string {
            throw ETmxError(path + ": файл не прочитать");
        });
    }

    FlatMap flatten(const std::string& text, const PictureLimits& limits = PictureLimits{})
    {
        return flattenTiledMap(parsed(text), loader(), limits);
    }

    PictureLoader loader()
    {
        return [this](const std::string& path, const std::string& element) {
            ++reads[path];
            const auto found = pictures.find(path);
            if (found == pictures.end())
                throw Exception(element + ": картинку набора не прочитать");
            return found->second;
        };
    }

    std::string refusal(const std::string& text, const PictureLimits& limits = PictureLimits{})
    {
        try {
            flatten(text, limits);
        } catch (const Exception& error) {
            return error.what();
        }
        return "(flattened without a word)";
    }

    std::map<std::string, PixelImage> pictures;
    std::map<std::string, int> reads;
};

/// count tiles of width x height in a row, each of one colour of its own.
PixelImage numberedSheet(int32_t count, int32_t width, int32_t height)
{
    PixelImage sheet;
    sheet.width = count * width;
    sheet.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < sheet.width; ++x)
            sheet.pixels.push_back(0xFF000000u | uint32_t(x / width + 1) * 40503u % 0xFFFFFFu);
    return sheet;
}

PixelImage solid(int32_t width, int32_t height, uint32_t colour)
{
    PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height), colour);
    return image;
}

/// The 2 x 2 tile k of a picture as the level cut it: its pixels row by row.
std::vector<uint32_t> tileOf(const FlatMap& flat, int32_t k)
{
    const int32_t columns = flat.picture.width / flat.level.tileWidth;
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < flat.level.tileHeight; ++y)
        for (int32_t x = 0; x < flat.level.tileWidth; ++x)
            pixels.push_back(flat.picture.pixel((k - 1) % columns * flat.level.tileWidth + x,
                                                (k - 1) / columns * flat.level.tileHeight + y));
    return pixels;
}

TEST_F(Flattening, IdenticalCellsShareATileNumberedAsFirstMetRowByRow)
{
    // Four opaque 2 x 2 tiles, and a fifth that is fully transparent.
    PixelImage sheet = tileSheet(5, 1, 2, 2, Look::Opaque);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 8; x < 10; ++x)
            sheet.pixels[size_t(y * 10 + x)] = 0x00123456u;
    pictures["/maps/sheet.png"] = sheet;
    const std::string tileset = sheetTileset(1, 2, 2, "sheet.png", 10, 2);
    // Bottom: 3 3 1 / 2 5 0; top: 4 over the middle cell of the first row, and 4 alone in the corner.
    const FlatMap flat = flatten(tiledMap(3, 2, 2, 2, tileset + tileLayer("Ground", 3, 2, {3, 3, 1, 2, 5, 0}) +
                                                          tileLayer("Top", 3, 2, {0, 4, 0, 0, 0, 4})));
    // 3 is met first, then 4 (an opaque tile hides what lies under it: one picture), 1, 2; 5 shows nothing.
    EXPECT_EQ(flat.level.cells, (std::vector<int32_t>{1, 2, 3, 4, 0, 2}));
    EXPECT_EQ(flat.distinctCells, 4);
    EXPECT_EQ(flat.fieldCells, 6);
    EXPECT_EQ(flat.layersDrawn, 2);
    EXPECT_EQ(flat.tilesetsUsed, 1);
    for (const auto& [k, source] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 0}, std::pair{4, 1}}) {
        std::vector<uint32_t> expected;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                expected.push_back(tilePixel(source, x, y, 2, 2, Look::Opaque));
        EXPECT_EQ(tileOf(flat, k), expected) << "tile " << k;
    }
    EXPECT_EQ(flat.level.tileWidth, 2);
    EXPECT_EQ(flat.level.fieldColumns, 3);
    EXPECT_EQ(reads["/maps/sheet.png"], 1) << "a picture is read once";
}

TEST_F(Flattening, TheTilesAreLaidOutCloseToSquareInWholeTiles)
{
    struct Case {
        int32_t distinct, tileWidth, tileHeight, columns, rows;
    };
    for (const Case& c : {Case{1, 4, 4, 1, 1}, Case{2, 4, 4, 2, 1}, Case{3, 4, 4, 2, 2}, Case{5, 4, 4, 3, 2},
                          Case{10, 4, 4, 4, 3}, Case{212, 2, 2, 15, 15}, Case{400, 2, 2, 20, 20},
                          // Wide cells stack higher, so that the picture comes close to square in pixels.
                          Case{8, 8, 4, 2, 4}, Case{6, 4, 8, 3, 2}}) {
        pictures["/maps/sheet.png"] = numberedSheet(c.distinct, c.tileWidth, c.tileHeight);
        std::vector<uint32_t> gids;
        for (int32_t k = 1; k <= c.distinct; ++k)
            gids.push_back(uint32_t(k));
        const FlatMap flat = flatten(tiledMap(c.distinct, 1, c.tileWidth, c.tileHeight,
                                              sheetTileset(1, c.tileWidth, c.tileHeight, "sheet.png",
                                                           c.distinct * c.tileWidth, c.tileHeight) +
                                                  tileLayer("Row", c.distinct, 1, gids)));
        EXPECT_EQ(flat.splitColumns, c.columns) << c.distinct << " tiles of " << c.tileWidth << " x " << c.tileHeight;
        EXPECT_EQ(flat.splitRows, c.rows) << c.distinct << " tiles of " << c.tileWidth << " x " << c.tileHeight;
        EXPECT_EQ(flat.picture.width, c.columns * c.tileWidth);
        EXPECT_EQ(flat.picture.height, c.rows * c.tileHeight);
        EXPECT_EQ(tileOf(flat, c.distinct).back(), 0xFF000000u | uint32_t(c.distinct) * 40503u % 0xFFFFFFu);
        // Slots no cell uses are white when every tile is opaque: the picture needs no alpha.
        EXPECT_EQ(flat.picture.pixels.back(),
                  c.columns * c.rows > c.distinct ? 0xFFFFFFFFu : tileOf(flat, c.distinct).back());
    }
}

TEST_F(Flattening, MoreDistinctCellsThanThePictureHoldsAreRefusedWithTheirCount)
{
    pictures["/maps/sheet.png"] = numberedSheet(420, 2, 2);
    std::vector<uint32_t> gids;
    for (uint32_t k = 1; k <= 420; ++k)
        gids.push_back(k);
    const std::string map = tiledMap(21, 20, 2, 2, sheetTileset(1, 2, 2, "sheet.png", 840, 2) +
                                                       tileLayer("All", 21, 20, gids));
    EXPECT_EQ(refusal(map), "Forest.tmx, <map>: разных клеток после сведения слоёв 420, а картинка уровня вмещает "
                            "не больше 400 (20 × 20 фрагментов): разбейте карту на несколько уровней или возьмите "
                            "меньше разных фрагментов");
    // Larger cells leave less room in a picture the editor can read back.
    PictureLimits small;
    small.mostSide = 8;
    small.mostPixels = 40;
    EXPECT_NE(refusal(map, small).find("разных клеток после сведения слоёв 420, а картинка уровня вмещает не больше 9 "
                                       "(картинка из фрагментов 2 × 2 пикс. не больше 8 пикселей по стороне и 40 всего)"),
              std::string::npos)
        << refusal(map, small);
    // Cells larger than any picture the editor takes are refused before anything is drawn.
    PictureLimits tiny;
    tiny.mostSide = 1;
    EXPECT_EQ(refusal(map, tiny), "Forest.tmx, <map>: клетка карты 2 × 2 пикс., а картинка уровня не больше 1 "
                                  "пикселей по стороне и 33554432 пикселей всего: уменьшите клетки карты");
}

TEST_F(Flattening, ATileNoTilesetHoldsIsRefusedNamingLayerAndCell)
{
    pictures["/maps/sheet.png"] = tileSheet(2, 2, 2, 2, Look::Opaque);
    const std::string sheet = sheetTileset(3, 2, 2, "sheet.png", 4, 4);
    struct Case {
        uint32_t gid;
        std::string reason;
    };
    for (const Case& c : {Case{2, "Forest.tmx, <layer name=\"L\">: клетка в столбце 1, строке 0 держит фрагмент 2, а "
                                  "его нет ни в одном наборе карты"},
                          Case{7 | FlippedVertically,
                               "Forest.tmx, <layer name=\"L\">: клетка в столбце 1, строке 0 держит фрагмент 4 набора "
                               "(Forest.tmx, <tileset name=\"s3\">), а его картинка 4 × 4 пикс. режется только на 4 "
                               "фрагментов: проверьте набор в Tiled"}})
        EXPECT_EQ(refusal(tiledMap(2, 1, 2, 2, sheet + tileLayer("L", 2, 1, {3, c.gid}))), c.reason);
    // A picture that cannot be read, and a collection without the tile's picture.
    EXPECT_EQ(refusal(tiledMap(1, 1, 2, 2, sheetTileset(1, 2, 2, "gone.png", 4, 4) + tileLayer("L", 1, 1, {1}))),
              "Forest.tmx, <image source=\"gone.png\">: картинку набора не прочитать");
    EXPECT_NE(refusal(tiledMap(1, 1, 2, 2,
                               "<tileset firstgid=\"1\" name=\"c\" tilewidth=\"2\" tileheight=\"2\"><tile id=\"0\">"
                               "<image source=\"sheet.png\"/></tile></tileset>" +
                                   tileLayer("L", 1, 1, {2})))
                  .find("клетка в столбце 0, строке 0 держит фрагмент 1 набора (Forest.tmx, <tileset name=\"c\">), а у "
                        "набора нет такой картинки"),
              std::string::npos);
    EXPECT_EQ(refusal(tiledMap(1, 1, 2, 2, sheet + tileLayer("L", 1, 1, {3}, "visible=\"0\""))),
              "Forest.tmx, <map>: на карте нет ни одного видимого слоя фрагментов: уровню нечего показать");
}

TEST_F(Flattening, ATilesetFileThatCannotBeReadMattersOnlyOnceItsTileIsDrawn)
{
    pictures["/maps/sheet.png"] = tileSheet(2, 2, 2, 2, Look::Opaque);
    const std::string tilesets = sheetTileset(1, 2, 2, "sheet.png", 4, 4) + "<tileset firstgid=\"5\" source=\"gone.tsx\"/>";
    EXPECT_EQ(flatten(tiledMap(2, 1, 2, 2, tilesets + tileLayer("L", 2, 1, {1, 4 | FlippedHorizontally}))).distinctCells, 2);
    EXPECT_EQ(refusal(tiledMap(2, 1, 2, 2, tilesets + tileLayer("L", 2, 1, {1, 5}))),
              "Forest.tmx, <tileset source=\"gone.tsx\">: /maps/gone.tsx: файл не прочитать");
}

// One opaque pixel of red 200, green 100, blue 50 under each layer's effects: the alpha as Tiled's
// painter takes it, the colour premultiplied within a step of the exact product.
struct PaintCase {
    const char* name;
    std::string layerAttributes, groupAttributes;
    uint32_t alpha;
    double red, green, blue;
};

void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.name; }

class Painting : public Flattening, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(Painting, GivesThePixelTiledsPainterGives)
{
    const PaintCase& c = GetParam();
    pictures["/maps/one.png"] = solid(1, 1, 0xFFC86432u);
    const std::string layer = tileLayer("L", 1, 1, {1}, c.layerAttributes);
    const std::string map = tiledMap(1, 1, 1, 1, sheetTileset(1, 1, 1, "one.png", 1, 1) +
                                                     (c.groupAttributes.empty()
                                                          ? layer
                                                          : "<group " + c.groupAttributes + ">" + layer + "</group>"));
    const uint32_t pixel = flatten(map).picture.pixel(0, 0);
    const uint32_t alpha = pixel >> 24;
    EXPECT_EQ(alpha, c.alpha);
    // Premultiplied, as the colour adds to what lies under it.
    EXPECT_NEAR(double((pixel >> 16 & 0xFF) * alpha) / 255, c.red * alpha / 255, 1.0);
    EXPECT_NEAR(double((pixel >> 8 & 0xFF) * alpha) / 255, c.green * alpha / 255, 1.0);
    EXPECT_NEAR(double((pixel & 0xFF) * alpha) / 255, c.blue * alpha / 255, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, Painting,
    ::testing::Values(
        PaintCase{"Plain", "", "", 255, 200, 100, 50},
        // The painter takes opacity in 256ths cut, then in 255ths: 0.6 is 152 and 0.6 x 0.5 is 75.
        PaintCase{"Opacity", "opacity=\"0.6\"", "", 152, 200, 100, 50},
        PaintCase{"GroupOpacityTimesLayers", "opacity=\"0.6\"", "opacity=\"0.5\"", 75, 200, 100, 50},
        PaintCase{"Tint", "tintcolor=\"#ff8040\"", "", 255, 200, 100 * 128 / 255.0, 50 * 64 / 255.0},
        // A group's tint multiplies its layer's, its alpha fading the tile.
        PaintCase{"GroupTintTimesLayers", "tintcolor=\"#ff8040\"", "tintcolor=\"#80ffffff\"", 128, 200,
                  100 * 128 / 255.0, 50 * 64 / 255.0},
        PaintCase{"WhiteTintIsNone", "tintcolor=\"#ffffffff\"", "", 255, 200, 100, 50}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Flattening, TheRenderOrderDecidesWhichOfTwoOverlappingTilesLiesOnTop)
{
    // Two cells side by side, each with a tile two cells wide: the one drawn later covers the other.
    PixelImage sheet = solid(8, 1, 0xFF0000FFu);
    for (int32_t x = 4; x < 8; ++x)
        sheet.pixels[size_t(x)] = 0xFFFF0000u;
    pictures["/maps/wide.png"] = sheet;
    for (const auto& [order, colour] : {std::pair{"right-down", 0xFFFF0000u}, std::pair{"left-down", 0xFF0000FFu},
                                        std::pair{"right-up", 0xFFFF0000u}, std::pair{"left-up", 0xFF0000FFu}}) {
        const FlatMap flat = flatten(tiledMap(3, 1, 2, 1, sheetTileset(1, 4, 1, "wide.png", 8, 1) +
                                                              tileLayer("L", 3, 1, {1, 2, 0}),
                                              std::string("renderorder=\"") + order + "\""));
        // The second cell: the first tile's right half under or over the second tile's left half.
        EXPECT_EQ(tileOf(flat, flat.level.cells[1]).front(), colour) << order;
    }
}

TEST_F(Flattening, ATransparentColourOfAPictureIsNotDrawn)
{
    PixelImage sheet = solid(2, 1, 0xFFFF00FFu);
    sheet.pixels[1] = 0xFF102030u;
    pictures["/maps/keyed.png"] = sheet;
    const FlatMap flat = flatten(tiledMap(1, 1, 2, 1, sheetTileset(1, 2, 1, "keyed.png", 2, 1) +
                                                          tileLayer("L", 1, 1, {1})));
    EXPECT_EQ(flat.picture.pixel(0, 0), 0xFFFF00FFu) << "without trans the key colour shows";
    std::string keyed = sheetTileset(1, 2, 1, "keyed.png", 2, 1);
    keyed.replace(keyed.find("<image "), 7, "<image trans=\"ff00ff\" ");
    const FlatMap clear = flatten(tiledMap(1, 1, 2, 1, keyed + tileLayer("L", 1, 1, {1})));
    EXPECT_EQ(clear.picture.pixel(0, 0), 0u);
    EXPECT_EQ(clear.picture.pixel(1, 0), 0xFF102030u);
}

TEST_F(Flattening, AnInfiniteMapsMarkupIsPlacedOnItsField)
{
    pictures["/maps/sheet.png"] = tileSheet(2, 1, 4, 4, Look::Opaque);
    std::string map = tiledMap(1, 1, 4, 4,
                               sheetTileset(1, 4, 4, "sheet.png", 8, 4) +
                                   "<layer name=\"L\" width=\"4\" height=\"4\"><data encoding=\"csv\">"
                                   "<chunk x=\"-2\" y=\"-1\" width=\"2\" height=\"2\">1,0,0,0</chunk>"
                                   "<chunk x=\"0\" y=\"-1\" width=\"2\" height=\"2\">0,0,0,2</chunk></data></layer>"
                                   "<objectgroup name=\"m\"><object id=\"1\" x=\"-6\" y=\"-1\" width=\"3\" height=\"2\"/>"
                                   "<object id=\"2\" name=\"entrance\" x=\"0\" y=\"0\"><point/></object></objectgroup>");
    map.replace(map.find("infinite=\"0\""), 12, "infinite=\"1\"");
    const FlatMap flat = flatten(map);
    EXPECT_EQ(flat.level.fieldColumns, 4);
    EXPECT_EQ(flat.level.fieldRows, 2);
    EXPECT_EQ(flat.level.cells, (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 2}));
    // The field starts at cell -2, -1: 8 pixels left of and 4 above the map's origin.
    EXPECT_EQ(flat.level.obstacles, (std::vector<TRect>{{2, 3, 5, 5}}));
    EXPECT_EQ(flat.level.entrance, (TRect{8, 4, 0, 0}));
}

} // namespace
} // namespace kestrom::test
