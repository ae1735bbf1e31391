// Reading TMX maps: every encoding, an external tileset, a map as Tiled writes it, the markup, each refusal naming its element.
#include <gtest/gtest.h>

#include <functional>

#include "tests/tmx/tmx_test_support.h"
#include "tmx/tmx_error.h"
#include "tmx/tmx_reader.h"

namespace kestrom::test {
namespace {

// Writes each map into a fresh temporary folder and reads it from disk with readTmxMap, so the
// paths in results and messages point to real files.
class TmxRead : public ::testing::Test {
protected:
    TmxLevel read(const MapParts& parts, const std::string& name = "Etap2.tmx")
    {
        // The default name Etap2.tmx is the name every refusal message must start with.
        writeBytes(folder / name, parts.text());
        return readTmxMap((folder / name).string());
    }

    /// The reason read gives for a map it refuses, or a note that it took it.
    std::string refusal(const MapParts& parts)
    {
        // Only ETmxError is caught. Any other exception escapes and fails the test.
        try {
            read(parts);
        } catch (const ETmxError& error) {
            return error.what();
        }
        // A note that no reason matches, so an accepted map fails the substring check and appears
        // in its output.
        return "(read without a word)";
    }

    // Each test gets its own folder, so files written by one case cannot reach another.
    TemporaryFolder folder;
};

// Runs the fixture once for each encoding name.
class Encoding : public TmxRead, public ::testing::WithParamInterface<const char*> {};

TEST_P(Encoding, GivesTheTileNumbersRowByRow)
{
    MapParts parts;
    // The same six cells go into every encoding. dataElement writes them in the encoding named.
    parts.data = dataElement({1, 2, 3, 0, 4, 15}, GetParam());
    const TmxLevel map = read(parts);
    // The level takes its size from the map: 3 × 2 cells of 32 × 32 pixels.
    EXPECT_EQ(map.level.fieldColumns, 3);
    EXPECT_EQ(map.level.fieldRows, 2);
    EXPECT_EQ(map.level.tileWidth, 32);
    EXPECT_EQ(map.level.tileHeight, 32);
    // Cells come back as written, row by row. 0 is an empty cell.
    EXPECT_EQ(map.level.cells, (std::vector<int32_t>{1, 2, 3, 0, 4, 15}));
    EXPECT_EQ(map.picturePath, (folder / "tiles.png").string());
}

// The values cover uncompressed base64, each compression over base64, and per-tile elements
// ("xml").
INSTANTIATE_TEST_SUITE_P(Tiled, Encoding, ::testing::Values("csv", "base64", "zlib", "gzip", "zstd", "xml"));

TEST_F(TmxRead, TakesTheTilesetFromATsxBesideTheMapAndItsPictureFromBesideTheTsx)
{
    // The .tsx lives one folder below the map and names its picture one folder up from itself.
    fs::create_directories(folder / "sets");
    writeBytes(folder / "sets" / "forest.tsx",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"forest\" tilewidth=\"32\" "
               "tileheight=\"32\" tilecount=\"15\" columns=\"5\">\n <image source=\"../pictures/forest.png\" "
               "width=\"160\" height=\"96\"/>\n</tileset>\n");
    MapParts parts;
    parts.tileset = "<tileset firstgid=\"1\" source=\"sets/forest.tsx\"/>";
    const TmxLevel map = read(parts);
    // "../pictures/forest.png" is taken relative to sets/, not to the map, which gives
    // folder/pictures/forest.png.
    EXPECT_EQ(map.picturePath, (folder / "pictures" / "forest.png").string());
    // Messages about the picture name the file where its source attribute is written, which is the
    // .tsx.
    EXPECT_EQ(map.pictureElement, "forest.tsx, <image source=\"../pictures/forest.png\">");
    EXPECT_EQ(map.level.cells, (std::vector<int32_t>{1, 2, 3, 0, 4, 4}));
}

// In the form Tiled 1.10 saves a map: its editor settings, classes, properties,
// an image layer and a group holding the object layer, all beside what the level takes.
TEST_F(TmxRead, AMapAsTiledSavesItReads)
{
    // The layer's data is little-endian 32-bit gids, deflated and put in base64, and the check
    // below expects the twelve numbers back as they went in.
    const std::string map = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" tiledversion="1.10.2" class="level" orientation="orthogonal" renderorder="right-down" width="4" height="3" tilewidth="16" tileheight="16" infinite="0" backgroundcolor="#202020" nextlayerid="5" nextobjectid="5">
 <editorsettings>
  <export target="level.json" format="json"/>
 </editorsettings>
 <properties>
  <property name="music" value="forest.ogg"/>
 </properties>
 <tileset firstgid="1" name="terrain" tilewidth="16" tileheight="16" tilecount="8" columns="4" objectalignment="topleft">
  <transformations hflip="1" vflip="0" rotate="0" preferuntransformed="1"/>
  <image source="terrain.png" width="64" height="32"/>
  <tile id="3" probability="0.5">
   <properties>
    <property name="water" type="bool" value="true"/>
   </properties>
  </tile>
 </tileset>
 <imagelayer id="4" name="sky">
  <image source="sky.png" width="64" height="48"/>
 </imagelayer>
 <layer id="1" name="Tile Layer 1" width="4" height="3" opacity="0.9" tintcolor="#ff0000">
  <data encoding="base64" compression="zlib">
   )" + base64(deflated(littleEndian({1, 1, 2, 2, 5, 0, 0, 6, 8, 7, 3, 4}), false)) + R"(
  </data>
 </layer>
 <group id="2" name="markup">
  <objectgroup id="3" name="Object Layer 1" color="#ff0000" draworder="index">
   <object id="1" class="obstacle" x="16" y="0" width="32" height="16"/>
   <object id="2" x="0" y="32" width="16" height="16"/>
   <object id="3" name="entrance" x="8.4" y="40.6">
    <point/>
   </object>
   <object id="4" name="sign" type="note" x="1" y="1" width="2" height="2"/>
  </objectgroup>
 </group>
</map>
)";
    writeBytes(folder / "level.tmx", map);
    // readTiledMap reads the whole map, not just what the game's level takes, so a faded and
    // tinted layer is still read.
    const TiledMap read = readTiledMap((folder / "level.tmx").string());
    EXPECT_EQ(read.columns, 4);
    EXPECT_EQ(read.rows, 3);
    ASSERT_EQ(read.layers.size(), 1u);
    EXPECT_EQ(read.layers[0].gids, (std::vector<uint32_t>{1, 1, 2, 2, 5, 0, 0, 6, 8, 7, 3, 4}));
    EXPECT_DOUBLE_EQ(read.layers[0].opacity, 0.9);
    // #ff0000 has no alpha, so it gets full alpha: 0xFFFF0000.
    EXPECT_EQ(read.layers[0].tint, 0xFFFF0000u);
    ASSERT_EQ(read.tilesets.size(), 1u);
    // The picture is next to the map file.
    EXPECT_EQ(read.tilesets[0].source, (folder / "terrain.png").string());
    // The image layer is not drawn, and the line names it; the note is counted as another kind of rectangle.
    ASSERT_EQ(read.skippedLayers.size(), 1u);
    EXPECT_EQ(read.skippedLayers[0].name, "sky");
    // Only "sign", of type note, is skipped. The untyped rectangle and the one of class obstacle
    // become obstacles.
    EXPECT_EQ(read.skippedObjects.rectangles, 1);
    LevelContent level;
    placeMarkup(read, 0, 0, level);
    // Left, top, right, bottom: 16 + 32 = 48 and 0 + 16 = 16. The object layer inside a group is
    // still read.
    EXPECT_EQ(level.obstacles, (std::vector<TRect>{{16, 0, 48, 16}, {0, 32, 16, 48}}));
    // The point named entrance is rounded to whole pixels (8.4 → 8, 40.6 → 41), and its right and
    // bottom stay 0.
    EXPECT_EQ(level.entrance, (TRect{8, 41, 0, 0}));
    // Its layer is faded and tinted: the game's one layer shows it only flattened.
    std::string why;
    EXPECT_FALSE(plainLevelOf(read, &why));
    EXPECT_NE(why.find("<layer name=\"Tile Layer 1\">: слой полупрозрачный или тонированный"), std::string::npos) << why;
}

TEST_F(TmxRead, MarkupComesBackAsDrawnWithGuardPostsAndTheExitZone)
{
    MapParts parts;
    // Obstacle 2 carries reversed flags and obstacle 3 has no size. The guard, exit and entrance
    // are picked by type.
    parts.objects =
        "  <object id=\"1\" type=\"obstacle\" x=\"10\" y=\"20\" width=\"40\" height=\"40\"/>\n"
        "  <object id=\"2\" type=\"obstacle\" x=\"10\" y=\"20\" width=\"40\" height=\"40\"><properties>"
        "<property name=\"reversed_x\" type=\"bool\" value=\"true\"/><property name=\"reversed_y\" type=\"bool\" "
        "value=\"true\"/></properties></object>\n"
        "  <object id=\"3\" type=\"obstacle\" x=\"-5\" y=\"700\"/>\n"
        "  <object id=\"4\" type=\"guard\" x=\"3\" y=\"4\"><point/></object>\n"
        "  <object id=\"5\" type=\"exit\" x=\"60\" y=\"10\" width=\"20\" height=\"5\"/>\n"
        "  <object id=\"6\" type=\"entrance\" x=\"40\" y=\"41\"><point/></object>\n";
    const TmxLevel map = read(parts);
    // reversed_x and reversed_y swap left with right and top with bottom. A rectangle with no size
    // gets right and bottom equal to its corner. Coordinates outside the 96 × 64 map are kept.
    EXPECT_EQ(map.level.obstacles, (std::vector<TRect>{{10, 20, 50, 60}, {50, 60, 10, 20}, {-5, 700, -5, 700}}));
    // Points keep 0 in right and bottom, unlike the sizeless rectangle above.
    EXPECT_EQ(map.level.guardPosts, (std::vector<TRect>{{3, 4, 0, 0}}));
    // For the exit zone, 60 + 20 = 80 and 10 + 5 = 15.
    EXPECT_EQ(map.level.exitZone, (TRect{60, 10, 80, 15}));
    EXPECT_EQ(map.level.entrance, (TRect{40, 41, 0, 0}));
}

// Tiled draws a moved layer where it was moved to: the objects lie where they
// are seen over the tiles, so the offsets between the two layers are added.
TEST_F(TmxRead, ObjectsOfAMovedLayerStayWhereTheyAreSeenOverTheTiles)
{
    MapParts parts;
    // The tile layer moves 4 pixels right.
    parts.layerAttributes += " offsetx=\"4\"";
    // The objects sit under a group moved by 10, -3 and an object layer moved 1 down, so their
    // layer is moved 10, -2 in all.
    parts.extra = " <group id=\"5\" name=\"g\" offsetx=\"10\" offsety=\"-3\"><objectgroup id=\"6\" name=\"m\" "
                  "offsety=\"1\"><object id=\"1\" x=\"1\" y=\"2\" width=\"3\" height=\"4\"/><object id=\"2\" "
                  "name=\"entrance\" x=\"0\" y=\"0\"><point/></object></objectgroup></group>\n";
    const TmxLevel map = read(parts);
    // Object offset minus tile offset gives 10 - 4 = 6 and -2 - 0 = -2. The rectangle at 1, 2 of
    // size 3 × 4 thus becomes 7, 0 to 10, 4.
    EXPECT_EQ(map.level.obstacles, (std::vector<TRect>{{7, 0, 10, 4}}));
    // The entrance at 0, 0 lands on 6, -2.
    EXPECT_EQ(map.level.entrance, (TRect{6, -2, 0, 0}));
}

TEST_F(TmxRead, WithoutMarkupTheEntranceStaysWhereAFreshLevelHasIt)
{
    // The default parts have no objects.
    const TmxLevel map = read(MapParts{});
    EXPECT_TRUE(map.level.obstacles.empty());
    // With no entrance point, the entrance stays a default-constructed TRect.
    EXPECT_EQ(map.level.entrance, TRect{});
}

/// A map the editor refuses and a piece of the reason, which names the file and element.
struct RefusedCase {
    const char* name;
    // Edits the default parts into a map that must be refused.
    std::function<void(MapParts&)> change;
    // A piece of the expected message, matched anywhere in it.
    std::string reason;
};

// Lets gtest print a case by its name.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class Refused : public TmxRead, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, WithAReasonNamingFileAndElement)
{
    MapParts parts;
    GetParam().change(parts);
    const std::string said = refusal(parts);
    // The reason may sit anywhere in the message, but the message must start with the map's file
    // name.
    EXPECT_NE(said.find(GetParam().reason), std::string::npos) << said;
    EXPECT_EQ(said.rfind("Etap2.tmx", 0), 0u) << said;
}

// An all-empty second tile layer is still refused, because layers are counted whatever their cells
// hold.
const std::string secondLayer = " <layer id=\"3\" name=\"Верх\" width=\"3\" height=\"2\"><data encoding=\"csv\">"
                                "0,0,0,0,0,0</data></layer>\n";

INSTANTIATE_TEST_SUITE_P(
    Maps, Refused,
    ::testing::Values(
        RefusedCase{"MalformedXml", [](MapParts& p) { p.data = "<data encoding=\"csv\">1,2,3"; },
                    "Etap2.tmx: XML повреждён около байта"},
        RefusedCase{"SecondTileLayer", [](MapParts& p) { p.extra = secondLayer; },
                    "<layer name=\"Верх\">: слоёв фрагментов 2, а у уровня игры один"},
        RefusedCase{"SecondLayerInAGroup",
                    [](MapParts& p) { p.extra = " <group id=\"5\" name=\"g\">" + secondLayer + "</group>"; },
                    "слоёв фрагментов 2"},
        RefusedCase{"SecondTileset",
                    [](MapParts& p) { p.tileset += "<tileset firstgid=\"16\" source=\"more.tsx\"/>"; },
                    "<tileset source=\"more.tsx\">: наборов фрагментов 2"},
        RefusedCase{"FirstGidNotOne",
                    [](MapParts& p) { p.tileset.replace(p.tileset.find("firstgid=\"1\""), 12, "firstgid=\"2\""); },
                    "<tileset name=\"t\">: firstgid=\"2\""},
        RefusedCase{"FlippedTile", [](MapParts& p) { p.data = dataElement({1, 2, 0x80000003u, 0, 4, 4}, "csv"); },
                    "клетка в столбце 2, строке 0 держит отражённый или повёрнутый фрагмент"},
        RefusedCase{"RotatedTileInZstd",
                    [](MapParts& p) { p.data = dataElement({1, 2, 3, 0, 0x20000004u, 4}, "zstd"); },
                    "клетка в столбце 1, строке 1 держит отражённый или повёрнутый фрагмент"},
        RefusedCase{"InfiniteMap",
                    [](MapParts& p) {
                        // The map is refused at <map> as infinite, even though its single chunk
                        // covers the whole 3 × 2 field exactly.
                        p.mapAttributes.replace(p.mapAttributes.find("infinite=\"0\""), 12, "infinite=\"1\"");
                        // This chunk alone makes the finite map's data chunked.
                        p.data = "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"3\" height=\"2\">1,2,3,0,4,4"
                                 "</chunk></data>";
                    },
                    "<map>: бесконечная карта"},
        RefusedCase{"ChunkedData", [](MapParts& p) { p.data = "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" "
                                                                "width=\"3\" height=\"2\">0,0,0,0,0,0</chunk></data>"; },
                    "данные кусками <chunk>"},
        RefusedCase{"Isometric",
                    [](MapParts& p) {
                        // Replaces the 10 characters of "orthogonal".
                        p.mapAttributes.replace(p.mapAttributes.find("orthogonal"), 10, "isometric");
                    },
                    "<map>: карта изометрическая (orientation=\"isometric\"), а уровень игры прямоугольный: в Tiled "
                    "выберите Map → Map Properties → Orientation: Orthogonal, или нарисуйте уровень заново"},
        RefusedCase{"TooWide",
                    [](MapParts& p) {
                        // Replaces the 9 characters of width="3" with 502, one over the 501 limit.
                        p.mapAttributes.replace(p.mapAttributes.find("width=\"3\""), 9, "width=\"502\"");
                    },
                    "<map>: width=\"502\" вне пределов редактора 1..501"},
        RefusedCase{"NoHeight",
                    [](MapParts& p) { p.mapAttributes.replace(p.mapAttributes.find(" height=\"2\""), 11, ""); },
                    "<map>: нет атрибута height"},
        RefusedCase{"LayerOfAnotherSize",
                    [](MapParts& p) { p.layerAttributes = "id=\"1\" name=\"Фон\" width=\"2\" height=\"3\""; },
                    "размер слоя в клетках 2 × 3, а карты 3 × 2"},
        RefusedCase{"FewerNumbers", [](MapParts& p) { p.data = dataElement({1, 2, 3, 0, 4}, "csv"); },
                    "<layer name=\"Фон\"> <data>: чисел в CSV 5, а клеток в слое 6"},
        RefusedCase{"MoreNumbersInZlib", [](MapParts& p) { p.data = dataElement({1, 2, 3, 0, 4, 4, 4}, "zlib"); },
                    "в данных zlib больше клеток, чем в слое (6)"},
        RefusedCase{"FewerNumbersInGzip", [](MapParts& p) { p.data = dataElement({1, 2, 3}, "gzip"); },
                    "клеток в данных gzip 3, а в слое 6"},
        RefusedCase{"MoreNumbersInZstd", [](MapParts& p) { p.data = dataElement({1, 2, 3, 0, 4, 4, 4}, "zstd"); },
                    "в данных zstd больше клеток, чем в слое (6)"},
        RefusedCase{"DamagedZlib",
                    [](MapParts& p) { p.data = "<data encoding=\"base64\" compression=\"zlib\">AAAAAAAA</data>"; },
                    "данные zlib повреждены"},
        RefusedCase{"BrokenBase64", [](MapParts& p) { p.data = "<data encoding=\"base64\">AQ*A</data>"; },
                    "в base64 недопустимый знак «*»"},
        RefusedCase{"UnknownCompression",
                    [](MapParts& p) { p.data = "<data encoding=\"base64\" compression=\"lzma\">AAAA</data>"; },
                    "сжатие «lzma» неизвестно"},
        RefusedCase{"NotANumberInCsv", [](MapParts& p) { p.data = "<data encoding=\"csv\">1,2,x,0,4,4</data>"; },
                    "в CSV не число «x,0,4,4»"},
        RefusedCase{"Spacing",
                    [](MapParts& p) { p.tileset.replace(p.tileset.find("columns"), 7, "spacing=\"2\" columns"); },
                    "<tileset name=\"t\">: spacing=\"2\", а разбиение редактора режет картинку без полей"},
        RefusedCase{"Margin",
                    [](MapParts& p) { p.tileset.replace(p.tileset.find("columns"), 7, "margin=\"1\" columns"); },
                    "margin=\"1\""},
        RefusedCase{"TilesOfAnotherSize",
                    [](MapParts& p) {
                        // 16 × 32 tiles against the map's 32 × 32 cells.
                        p.tileset = "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"32\">"
                                    "<image source=\"tiles.png\"/></tileset>";
                    },
                    "фрагменты набора 16 × 32 пикс., а клетки карты 32 × 32"},
        RefusedCase{"ImageCollection",
                    [](MapParts& p) {
                        // Only a per-tile image, with no shared picture.
                        p.tileset = "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">"
                                    "<tile id=\"0\"><image source=\"a.png\"/></tile></tileset>";
                    },
                    "набор без общей картинки <image>"},
        RefusedCase{"MissingTsx",
                    [](MapParts& p) { p.tileset = "<tileset firstgid=\"1\" source=\"gone.tsx\"/>"; },
                    "<tileset source=\"gone.tsx\">: gone.tsx: файл не прочитать"},
        RefusedCase{"TwoEntrances",
                    [](MapParts& p) {
                        // Two objects named entrance: the second one is refused.
                        p.objects = "<object id=\"1\" name=\"entrance\" x=\"1\" y=\"1\"><point/></object>"
                                    "<object id=\"2\" name=\"entrance\" x=\"2\" y=\"2\"><point/></object>";
                    },
                    "<object name=\"entrance\">: второй вход"},
        RefusedCase{"CoordinateBeyond32Bits",
                    [](MapParts& p) { p.objects = "<object id=\"1\" x=\"3000000000\" y=\"1\"/>"; },
                    "<object id=\"1\">: x 3000000000 не умещается в 32 бита"},
        RefusedCase{"OffsetsBeyondEveryNumber",
                    [](MapParts& p) {
                        // Each offset is 1e308, so adding the group and object layer offsets goes
                        // past the largest double, and the message gives no number for x.
                        p.layerAttributes += " offsetx=\"1e308\"";
                        p.extra = "<group offsetx=\"1e308\"><objectgroup offsetx=\"1e308\"><object id=\"1\"/>"
                                  "</objectgroup></group>";
                    },
                    "<object id=\"1\">: x не умещается в 32 бита"},
        RefusedCase{"CoordinateNotANumber", [](MapParts& p) { p.objects = "<object id=\"1\" x=\"nan\" y=\"1\"/>"; },
                    "x=\"nan\" — не число"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TmxRead, APictureTheSplitCannotCutIsRefusedNamingIt)
{
    const TmxLevel map = read(MapParts{});
    // 160 × 96 cut into 32-pixel tiles gives 5 × 3.
    EXPECT_EQ(tmxSplitOf(map, 160, 96).columns, 5);
    EXPECT_EQ(tmxSplitOf(map, 160, 96).rows, 3);
    // 655 = 20 × 32 + 15: the leftover strip is dropped from the rows rather than refused.
    EXPECT_EQ(tmxSplitOf(map, 640, 655).rows, 20) << "a cut side is no obstacle: the check reports it";
    // Each of these sizes is refused. 31 is less than one 32-pixel tile in either direction.
    for (const auto& [width, height] : {std::pair{672, 96}, std::pair{160, 31}, std::pair{31, 96}}) {
        try {
            tmxSplitOf(map, width, height);
            ADD_FAILURE() << width << " x " << height << " was split";
        } catch (const ETmxError& error) {
            // Messages start with the map's name and its image element.
            EXPECT_EQ(std::string(error.what()).rfind("Etap2.tmx, <image source=\"tiles.png\">: картинка ", 0), 0u)
                << error.what();
        }
    }
}

TEST_F(TmxRead, ATilesetFileOrAMapWithoutLayerOrTilesetIsRefused)
{
    // A tileset with no picture, closed on itself.
    const std::string tileset = "<tileset name=\"t\" tilewidth=\"32\" tileheight=\"32\"/>";
    // An opening map tag, closed by each case.
    const std::string map = "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" "
                            "tileheight=\"8\">";
    // Checked in turn: a tileset as the root, a map with no tileset, a map with a tileset but no
    // layer, and an empty file, which fails as XML at byte 0.
    for (const auto& [text, reason] :
         {std::pair<std::string, std::string>{tileset, "Etap2.tmx, <tileset name=\"t\">: корневой элемент не <map>"},
          {map + "</map>", "Etap2.tmx, <map>: нет набора фрагментов <tileset>"},
          {map + tileset + "</map>", "Etap2.tmx, <map>: нет слоя фрагментов <layer>"},
          {"", "Etap2.tmx: XML повреждён около байта 0"}}) {
        writeBytes(folder / "Etap2.tmx", text);
        try {
            readTmxMap((folder / "Etap2.tmx").string());
            ADD_FAILURE() << text;
        } catch (const ETmxError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(reason, 0), 0u) << error.what();
        }
    }
}

TEST_F(TmxRead, AFolderOrMissingFileIsRefusedAtOnce)
{
    // A folder given a map's name must fail the same way as a missing file.
    fs::create_directory(folder / "dir.tmx");
    for (const std::string name : {"dir.tmx", "missing.tmx"}) {
        try {
            readTmxMap((folder / name).string());
            ADD_FAILURE() << name;
        } catch (const ETmxError& error) {
            // The message starts with the bare file name, not the full path it was read from.
            EXPECT_EQ(std::string(error.what()).rfind(name + ": файл не прочитать", 0), 0u) << error.what();
        }
    }
}

} // namespace
} // namespace kestrom::test
