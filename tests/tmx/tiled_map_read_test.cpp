// Reading any orthogonal map: layers in groups, what is not drawn, tilesets of every kind, infinite maps, the markup of any map, and which maps are plain.
#include <gtest/gtest.h>

#include <functional>

#include "tests/tmx/tiled_fixtures.h"
#include "tests/tmx/tmx_test_support.h"
#include "tmx/tmx_error.h"
#include "tmx/tmx_reader.h"

namespace kestrom::test {
namespace {

// Reads text as a map stored at /maps/Forest.tmx, so relative tileset and picture paths resolve
// under /maps. The loader answers exactly one external tileset path and throws ETmxError for every
// other, so a test can reference a .tsx without touching the disk.
TiledMap parsed(const std::string& text)
{
    return parseTiledMap(text, "/maps/Forest.tmx", [](const std::string& path) -> std::string {
        // The path arrives already joined to the map's folder: "sets/good.tsx" written in the map
        // becomes "/maps/sets/good.tsx" here.
        if (path == "/maps/sets/good.tsx")
            return "<tileset name=\"good\" tilewidth=\"8\" tileheight=\"8\" spacing=\"1\"><image source=\"../pics/g.png\"/>"
                   "</tileset>";
        // Throwing here turns any other tileset reference into the reader's own refusal, with this
        // path at the front of its message.
        throw ETmxError(path + ": файл не прочитать");
    });
}

// Returns the refusal message, or a fixed note that matches no expected reason. A map read without
// complaint then fails the prefix checks and shows up in their failure output.
std::string refusal(const std::string& text)
{
    try {
        parsed(text);
    } catch (const ETmxError& error) {
        return error.what();
    }
    return "(read without a word)";
}

// A tileset with firstgid 1, cut into 8 × 8 tiles from a 32 × 16 picture: 4 columns by 2 rows, so
// gids 1 to 8 name real tiles.
const std::string sheet = sheetTileset(1, 8, 8, "sheet.png", 32, 16);

TEST(TiledMapRead, LayersComeBottomFirstWithTheirGroupsOpacityTintAndOffset)
{
    // Deep sits in Inner inside Outer, Shallow only in Outer, and Ground and Top in no group, so
    // three depths of inheritance are checked side by side.
    const TiledMap map = parsed(tiledMap(
        2, 1, 8, 8,
        sheet + tileLayer("Ground", 2, 1, {1, 2}) +
            "<group name=\"Outer\" opacity=\"0.5\" offsetx=\"3\" tintcolor=\"#80ff0000\">"
            "<group name=\"Inner\" opacity=\"0.5\" offsety=\"-2.5\">" +
            tileLayer("Deep", 2, 1, {3, 0}, "opacity=\"0.8\" offsetx=\"1\" tintcolor=\"#00ff00\"") + "</group>" +
            tileLayer("Shallow", 2, 1, {0, 4}) + "</group>" + tileLayer("Top", 2, 1, {4, 4})));
    // Groups yield no entries of their own: only the four tile layers come back, in document order
    // from bottom to top.
    ASSERT_EQ(map.layers.size(), 4u);
    const std::vector<std::string> names{"Ground", "Deep", "Shallow", "Top"};
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(map.layers[i].name, names[i]);
    const TiledTileLayer& deep = map.layers[1];
    // Opacity multiplies down the groups: 0.5 × 0.5 × 0.8 = 0.2.
    EXPECT_DOUBLE_EQ(deep.opacity, 0.2);
    // Offsets add: 3 from Outer plus the layer's own 1. offsetY comes only from Inner.
    EXPECT_DOUBLE_EQ(deep.offsetX, 4);
    EXPECT_DOUBLE_EQ(deep.offsetY, -2.5);
    // Channel by channel: green 255 x red 0 leaves black, the alpha half of the group's.
    EXPECT_EQ(deep.tint, 0x80000000u);
    EXPECT_EQ(deep.gids, (std::vector<uint32_t>{3, 0}));
    // Shallow takes Outer's opacity and tint unchanged, since it sets neither.
    EXPECT_DOUBLE_EQ(map.layers[2].opacity, 0.5);
    EXPECT_EQ(map.layers[2].tint, 0x80FF0000u);
    // A layer with no tint at any level gets opaque white, which leaves every channel as it is
    // when multiplied.
    EXPECT_EQ(map.layers[3].tint, 0xFFFFFFFFu);
    // Every tile layer is counted, including those with empty cells.
    EXPECT_EQ(map.tileLayerCount, 4);
}

TEST(TiledMapRead, WhatIsNotDrawnIsNamed)
{
    // Only Shown is drawn. The rest are hidden, transparent by opacity, inside a hidden group, or
    // image layers.
    const TiledMap map = parsed(tiledMap(
        1, 1, 8, 8,
        sheet + tileLayer("Shown", 1, 1, {1}) + tileLayer("Old", 1, 1, {1}, "visible=\"0\"") +
            tileLayer("Clear", 1, 1, {1}, "opacity=\"0\"") + tileLayer("Faint", 1, 1, {1}, "opacity=\"0.001\"") +
            "<group name=\"Drafts\" visible=\"0\">" + tileLayer("Draft", 1, 1, {1}) +
            "<group name=\"Deeper\" visible=\"0\"/></group>" +
            "<imagelayer name=\"Sky\"><image source=\"sky.png\"/></imagelayer>"
            "<imagelayer name=\"HiddenSky\" visible=\"0\"><image source=\"sky.png\"/></imagelayer>"));
    ASSERT_EQ(map.layers.size(), 1u);
    const std::vector<std::pair<SkippedLayer::Why, std::string>> expected{
        {SkippedLayer::Why::Hidden, "Old"},
        {SkippedLayer::Why::Transparent, "Clear"},
        {SkippedLayer::Why::Transparent, "Faint"},  // less than a 255th: the painter draws nothing
        {SkippedLayer::Why::HiddenGroup, "Drafts"},
        {SkippedLayer::Why::Picture, "Sky"}};
    // Equal sizes prove that Draft, the hidden nested group Deeper and the hidden image layer add
    // no entries. A hidden group is listed once under its own name, and a hidden image layer not
    // at all.
    ASSERT_EQ(map.skippedLayers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(map.skippedLayers[i].why, expected[i].first) << i;
        EXPECT_EQ(map.skippedLayers[i].name, expected[i].second) << i;
    }
}

TEST(TiledMapRead, TilesetsKeepHowTheirPicturesAreCut)
{
    // The tilesets are written in gid order 40, 1, 20: a collection of single pictures, a sheet
    // with margin, spacing and tile offset, and an external file.
    const TiledMap map = parsed(tiledMap(
        1, 1, 8, 8,
        "<tileset firstgid=\"40\" name=\"pics\" tilewidth=\"16\" tileheight=\"16\">"
        "<tile id=\"9\"><image source=\"b.png\"/></tile>"
        "<tile id=\"2\" x=\"4\" y=\"0\" width=\"8\" height=\"12\"><image source=\"a.png\"/></tile></tileset>" +
            sheetTileset(1, 8, 8, "m.png", 50, 50, "margin=\"2\" spacing=\"1\"", "<tileoffset x=\"-3\" y=\"5\"/>") +
            "<tileset firstgid=\"20\" source=\"sets/good.tsx\"/>" + tileLayer("L", 1, 1, {1})));
    // They are read back sorted by firstgid: 1, 20, 40.
    ASSERT_EQ(map.tilesets.size(), 3u);
    const TiledTileset& cut = map.tilesets[0];
    EXPECT_EQ(cut.firstGid, 1u);
    EXPECT_EQ(cut.margin, 2);
    EXPECT_EQ(cut.spacing, 1);
    EXPECT_EQ(cut.offsetX, -3);
    EXPECT_EQ(cut.offsetY, 5);
    // Picture paths come back absolute, joined to the map's folder.
    EXPECT_EQ(cut.source, "/maps/m.png");
    const TiledTileset& external = map.tilesets[1];
    EXPECT_EQ(external.firstGid, 20u);
    // Spacing and picture come from the .tsx. "../pics/g.png" is taken relative to the .tsx in
    // /maps/sets, which gives /maps/pics/g.png.
    EXPECT_EQ(external.spacing, 1);
    EXPECT_EQ(external.source, "/maps/pics/g.png");
    const TiledTileset& collection = map.tilesets[2];
    // A tileset with no shared picture is a collection whose tiles each carry their own source.
    ASSERT_TRUE(collection.isCollection());
    ASSERT_EQ(collection.tiles.size(), 2u);
    // Tiles are sorted by id (written as 9, then 2). Tile 2 keeps its sub-rectangle at x 4, y 0,
    // size 8 × 12.
    EXPECT_EQ(collection.tiles[0].id, 2u);
    EXPECT_EQ(collection.tiles[0].x, 4);
    EXPECT_EQ(collection.tiles[0].height, 12);
    EXPECT_EQ(collection.tiles[1].source, "/maps/b.png");
    // Tile 9 names no sub-rectangle, so its width stays unset and its whole picture is the tile.
    EXPECT_FALSE(collection.tiles[1].width);

    std::string keyed = sheet;
    // Inserts a trans key into the sheet's image. 7 is the length of "<image ", which is replaced
    // by itself plus the attribute.
    keyed.replace(keyed.find("<image "), 7, "<image trans=\"#FF00ff\" ");
    // Hex digits are read regardless of case: "#FF00ff" gives 0xFF00FF.
    EXPECT_EQ(parsed(tiledMap(1, 1, 8, 8, keyed + tileLayer("L", 1, 1, {1}))).tilesets[0].transparentColour, 0xFF00FFu);
}

TEST(TiledMapRead, AnInfiniteMapIsCutToItsNonEmptyChunks)
{
    // Builds an infinite map whose visible layer "E" takes the given chunks. A hidden layer adds a
    // far chunk at 900, 900 that must not widen the bounds.
    const auto infinite = [](const std::string& chunks) {
        std::string map = tiledMap(1, 1, 8, 8, sheet + "<layer name=\"E\" width=\"1\" height=\"1\"><data encoding=\"csv\">" +
                                                   chunks + "</data></layer>" +
                                                   "<layer name=\"Off\" visible=\"0\" width=\"1\" height=\"1\">"
                                                   "<data encoding=\"csv\"><chunk x=\"900\" y=\"900\" width=\"1\" "
                                                   "height=\"1\">1</chunk></data></layer>");
        // tiledMap always writes infinite="0", so the 12 characters of that attribute are swapped
        // for infinite="1".
        map.replace(map.find("infinite=\"0\""), 12, "infinite=\"1\"");
        return map;
    };
    // The chunks cover columns -4..-3 with rows 2..3, and columns 6..7 with row -1. The chunk at
    // -1000 holds only zeros and is dropped.
    const TiledMap map = parsed(infinite(
        "<chunk x=\"-4\" y=\"2\" width=\"2\" height=\"2\">0,0,0,5</chunk>"
        "<chunk x=\"6\" y=\"-1\" width=\"2\" height=\"1\">7,0</chunk>"
        "<chunk x=\"-1000\" y=\"-1000\" width=\"2\" height=\"2\">0,0,0,0</chunk>"));
    EXPECT_TRUE(map.infinite);
    // The origin is the least column and row of any non-empty chunk: -4 from the first chunk, -1
    // from the second.
    EXPECT_EQ(map.originColumn, -4);
    EXPECT_EQ(map.originRow, -1);
    // Columns -4 to 7 give 12 and rows -1 to 3 give 5. The layer's declared width and height of 1
    // play no part.
    EXPECT_EQ(map.columns, 12);
    EXPECT_EQ(map.rows, 5);
    // 12 × 5 = 60 cells, indexed as (row - originRow) × 12 + (column - originColumn).
    std::vector<uint32_t> expected(60, 0);
    expected[10] = 7;        // column 6, row -1
    expected[4 * 12 + 1] = 5;  // column -3, row 3
    ASSERT_EQ(map.layers.size(), 1u) << "the hidden layer's far chunk does not count";
    EXPECT_EQ(map.layers[0].gids, expected);

    // Each refused chunk set comes with the start of its message. The cases are: a span of 502
    // columns (0 to 501) over the 501 limit, a layer whose only chunk is all zeros, data not split
    // into chunks, a chunk wider than 501, and a chunk with fewer numbers than cells.
    for (const auto& [chunks, reason] : std::vector<std::pair<std::string, std::string>>{
             {"<chunk x=\"0\" y=\"0\" width=\"1\" height=\"1\">1</chunk><chunk x=\"501\" y=\"0\" width=\"1\" "
              "height=\"1\">1</chunk>",
              "Forest.tmx, <map>: фрагменты бесконечной карты занимают 502 × 1 клетку (от 0, 0), а поле уровня не больше "
              "501 × 501: разбейте карту или сотрите лишнее"},
             {"<chunk x=\"0\" y=\"0\" width=\"1\" height=\"1\">0</chunk>",
              "Forest.tmx, <map>: на бесконечной карте ни в одном видимом слое нет ни одного фрагмента"},
             {"1", "Forest.tmx, <layer name=\"E\"> <data>: данные бесконечной карты не кусками <chunk>"},
             {"<chunk x=\"0\" y=\"0\" width=\"502\" height=\"1\">1</chunk>",
              "Forest.tmx, <chunk>: width=\"502\" вне пределов редактора 1..501"},
             {"<chunk x=\"0\" y=\"0\" width=\"2\" height=\"1\">1</chunk>",
              "Forest.tmx, <layer name=\"E\"> <data> <chunk x=\"0\" y=\"0\">: чисел в CSV 1, а клеток в слое 2"}}) {
        const std::string said = refusal(infinite(chunks));
        // rfind at position 0 can only match at the start, so this checks that the message begins
        // with the reason. The streamed text shows what was said instead.
        EXPECT_EQ(said.rfind(reason, 0), 0u) << said;
    }
}

TEST(TiledMapRead, RefusalsSayWhatToDo)
{
    // A valid one-cell layer, so each case fails only for its own change.
    const std::string layer = tileLayer("L", 1, 1, {1});
    // Each case builds its broken map lazily and pairs it with the start of its message. That
    // message names the element and, where the cause is a Tiled setting, says what to change in
    // Tiled.
    for (const auto& [change, reason] : std::vector<std::pair<std::function<std::string()>, std::string>>{
             {[&] {
                  std::string map = tiledMap(1, 1, 8, 8, sheet + layer);
                  // Replaces the 10 characters of "orthogonal", giving a staggered map that gets
                  // its own wording.
                  return map.replace(map.find("orthogonal"), 10, "staggered");
              },
              "Forest.tmx, <map>: карта изометрическая со сдвигом рядов (orientation=\"staggered\"), а уровень игры "
              "прямоугольный: в Tiled выберите Map → Map Properties → Orientation: Orthogonal, или нарисуйте уровень "
              "заново"},
             {[&] { return tiledMap(1, 1, 8, 8, sheetTileset(1, 8, 8, "s.png", 8, 8, "tilerendersize=\"grid\"") + layer); },
              "Forest.tmx, <tileset name=\"s1\">: фрагменты растянуты по клетке карты (tilerendersize=\"grid\"), а их "
              "размер должен остаться своим: в Tiled выберите у набора Tile Render Size: Tile Size"},
             {[&] { return tiledMap(1, 1, 8, 8, sheet + sheetTileset(1, 8, 8, "t.png", 8, 8) + layer); },
              "Forest.tmx, <tileset name=\"s1\">: firstgid=\"1\" уже у другого набора"},
             {[&] {
                  // The image holds embedded data instead of a source attribute.
                  return tiledMap(1, 1, 8, 8, "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                                              "<image><data>AAAA</data></image></tileset>" + layer);
              },
              "Forest.tmx, <image>: картинка не названа атрибутом source (встроенные картинки редактор не читает): в "
              "Tiled сохраните картинку набора файлом PNG"},
             {[&] { return tiledMap(1, 1, 8, 8, sheet + tileLayer("L", 1, 1, {1}, "tintcolor=\"#12345\"")); },
              "Forest.tmx, <layer name=\"L\">: tintcolor=\"#12345\" — не цвет #AARRGGBB или #RRGGBB"}}) {
        const std::string said = refusal(change());
        EXPECT_EQ(said.rfind(reason, 0), 0u) << said;
    }
}

TEST(TiledMapRead, RectanglesInAnObstacleLayerAreObstaclesWhateverTheirType)
{
    // Reads a map with one rectangle of type "door" in an object layer with the given attributes.
    // It returns how many obstacles were placed and how many rectangles were skipped.
    const auto markup = [](const std::string& groupAttributes) {
        const TiledMap map = parsed(tiledMap(1, 1, 8, 8,
                                             sheet + tileLayer("L", 1, 1, {1}) + "<objectgroup " + groupAttributes +
                                                 "><object id=\"1\" type=\"door\" x=\"1\" y=\"2\" width=\"3\" "
                                                 "height=\"4\"/></objectgroup>"));
        LevelContent level;
        placeMarkup(map, 0, 0, level);
        return std::pair{level.obstacles.size(), map.skippedObjects.rectangles};
    };
    // These names match whatever their case, in English or Russian, and class="collision" counts
    // under any name. Each yields one obstacle and no skipped rectangle.
    for (const char* says : {"name=\"obstacle\"", "name=\"Obstacles\"", "name=\"COLLISION\"", "name=\"solid\"",
                             "name=\"Wall\"", "name=\"Преграда\"", "name=\"ПРЕГРАДЫ\"", "name=\"Layer\" class=\"collision\""})
        EXPECT_EQ(markup(says), (std::pair<size_t, int64_t>{1, 0})) << says;
    // Near misses do not count: "walls", a trailing digit, or a class that only begins with
    // "wall". The door is then skipped as a rectangle.
    for (const char* other : {"name=\"Objects\"", "name=\"walls\"", "name=\"преграды2\"", "class=\"wallpaper\""})
        EXPECT_EQ(markup(other), (std::pair<size_t, int64_t>{0, 1})) << other;
}

TEST(TiledMapRead, ARotatedRectangleBecomesItsBoundingBoxAndOtherShapesAreCounted)
{
    // Object 1 has no type, object 2 is of type obstacle and object 11 of type trigger. The rest
    // are two ellipses, a polygon, a polyline, text, a tile object, a template and a point.
    const TiledMap map = parsed(tiledMap(
        1, 1, 8, 8,
        sheet + tileLayer("L", 1, 1, {1}) +
            "<objectgroup name=\"m\">"
            "<object id=\"1\" x=\"100\" y=\"50\" width=\"40\" height=\"10\" rotation=\"90\"/>"
            "<object id=\"2\" type=\"obstacle\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" rotation=\"45\"/>"
            "<object id=\"3\" x=\"1\" y=\"1\" width=\"5\" height=\"5\"><ellipse/></object>"
            "<object id=\"4\" x=\"1\" y=\"1\" width=\"5\" height=\"5\"><ellipse/></object>"
            "<object id=\"5\" x=\"1\" y=\"1\"><polygon points=\"0,0 5,5 0,5\"/></object>"
            "<object id=\"6\" x=\"1\" y=\"1\"><polyline points=\"0,0 5,5\"/></object>"
            "<object id=\"7\" x=\"1\" y=\"1\" width=\"50\" height=\"9\"><text>Привет</text></object>"
            "<object id=\"8\" gid=\"3\" x=\"1\" y=\"1\" width=\"8\" height=\"8\"/>"
            "<object id=\"9\" template=\"tree.tx\" x=\"1\" y=\"1\"/>"
            "<object id=\"10\" name=\"spawn\" x=\"1\" y=\"1\"><point/></object>"
            "<object id=\"11\" type=\"trigger\" x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>"
            "</objectgroup>"));
    LevelContent level;
    placeMarkup(map, 0, 0, level);
    // Turned clockwise about its top-left corner: 90 degrees lays it to the left of that corner.
    ASSERT_EQ(level.obstacles.size(), 2u);
    // A 40 × 10 rectangle at 100, 50 turned 90 degrees: its width runs down to y 90 and its height
    // left to x 90.
    EXPECT_EQ(level.obstacles[0], (TRect{90, 50, 100, 90}));
    // The 10 × 10 square turned 45 degrees has corners near (7.07, 7.07), (-7.07, 7.07) and (0,
    // 14.14). Its box in whole pixels is -7, 0, 7, 14.
    EXPECT_EQ(level.obstacles[1], (TRect{-7, 0, 7, 14}));
    const SkippedObjects& skipped = map.skippedObjects;
    EXPECT_EQ(skipped.ellipses, 2);
    EXPECT_EQ(skipped.polygons, 1);
    EXPECT_EQ(skipped.polylines, 1);
    EXPECT_EQ(skipped.texts, 1);
    EXPECT_EQ(skipped.tileObjects, 1);
    EXPECT_EQ(skipped.templates, 1);
    EXPECT_EQ(skipped.points, 1);
    // Only the trigger counts as a skipped rectangle. The untyped rectangle and the obstacle
    // became obstacles.
    EXPECT_EQ(skipped.rectangles, 1);
}

/// A map that keeps its own picture and numbers, or one that must be flattened, and why.
struct PlainCase {
    // The case name gtest shows.
    const char* name;
    // Edits the default map parts before reading.
    std::function<void(MapParts&)> change;
    std::string whyNot;  // empty for a plain map
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class PlainOrNot : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainOrNot, OnlyAMapTheGameTakesAsItIsKeepsItsPictureAndNumbers)
{
    // The default parts: a 3 × 2 map whose cells read 1, 2, 3, 0, 4, 4, with tiles.png as the
    // picture.
    MapParts parts;
    GetParam().change(parts);
    std::string why;
    // plainLevelOf returns nothing and fills why when the map cannot be taken as it is.
    const std::optional<TmxLevel> level = plainLevelOf(parsed(parts.text()), &why);
    if (GetParam().whyNot.empty()) {
        ASSERT_TRUE(level) << why;
        // A plain map keeps its numbers as written, and its picture path is joined to the map's
        // folder.
        EXPECT_EQ(level->level.cells, (std::vector<int32_t>{1, 2, 3, 0, 4, 4}));
        EXPECT_EQ(level->picturePath, "/maps/tiles.png");
    } else {
        EXPECT_FALSE(level);
        // A substring match, so the reason may have text around it.
        EXPECT_NE(why.find(GetParam().whyNot), std::string::npos) << why;
    }
}

// Only a hidden second tile layer or an image layer keeps a map plain. Every other case names the
// element that forces flattening.
INSTANTIATE_TEST_SUITE_P(
    Maps, PlainOrNot,
    ::testing::Values(
        PlainCase{"AsExported", [](MapParts&) {}, ""},
        PlainCase{"AHiddenSecondLayer",
                  [](MapParts& p) { p.extra = tileLayer("Old", 3, 2, {4, 4, 4, 4, 4, 4}, "visible=\"0\""); }, ""},
        PlainCase{"AnImageLayer", [](MapParts& p) { p.extra = "<imagelayer name=\"sky\"/>"; }, ""},
        PlainCase{"Faded", [](MapParts& p) { p.layerAttributes += " opacity=\"0.5\""; },
                  "<layer name=\"Фон\">: слой полупрозрачный или тонированный"},
        PlainCase{"FadedByItsGroup",
                  [](MapParts& p) {
                      // The group's opacity fades Top even though all of Top's cells are empty.
                      p.extra = "<group opacity=\"0.9\">" + tileLayer("Top", 3, 2, {0, 0, 0, 0, 0, 0}) + "</group>";
                      // Hiding the base layer leaves Top as the only visible tile layer, so the
                      // reason names Top.
                      p.layerAttributes += " visible=\"0\"";
                  },
                  "<layer name=\"Top\">: слой полупрозрачный или тонированный"},
        PlainCase{"Tinted", [](MapParts& p) { p.layerAttributes += " tintcolor=\"#ff0000\""; },
                  "слой полупрозрачный или тонированный"},
        PlainCase{"TileOffset",
                  [](MapParts& p) { p.tileset.replace(p.tileset.find("<image"), 0, "<tileoffset x=\"0\" y=\"4\"/>"); },
                  "<tileset name=\"t\">: фрагменты сдвинуты <tileoffset>"},
        PlainCase{"TransparentColour",
                  [](MapParts& p) { p.tileset.replace(p.tileset.find("<image ") + 7, 0, "trans=\"ff00ff\" "); },
                  "<image source=\"tiles.png\">: у картинки прозрачный цвет trans"},
        PlainCase{"Flipped", [](MapParts& p) { p.data = dataElement({1, 2, 3, 0, 4, 4 | 0x40000000u}, "csv"); },
                  "клетка в столбце 2, строке 1 держит отражённый или повёрнутый фрагмент"},
        PlainCase{"SecondTileset",
                  [](MapParts& p) { p.tileset += sheetTileset(16, 32, 32, "more.png", 32, 32); },
                  "<tileset name=\"s16\">: наборов фрагментов 2"},
        PlainCase{"Margin",
                  [](MapParts& p) { p.tileset.replace(p.tileset.find("columns"), 7, "margin=\"1\" columns"); },
                  "margin=\"1\""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace kestrom::test
