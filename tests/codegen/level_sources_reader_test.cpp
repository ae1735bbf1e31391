// Reading the generated sources back: every generated level round-trips byte for byte; anything else is refused.
#include <gtest/gtest.h>

#include "codegen/generation_run.h"
#include "codegen/level_sources_reader.h"
#include "model/level_document.h"
#include "model/tile_slicing.h"
#include "tests/codegen/codegen_fixture.h"
#include "tests/codegen/level_table.h"

namespace kestrom::test {
namespace {

// Checks readLevelSources, which parses a generated level class and obstacle class back into a
// LevelContent. Every level in generatedLevels is written and then read. A LevelDocument opened on
// what was read writes the files again, and both must match byte for byte, so reader and writer
// agree on sizes, cells, tile sizes, obstacles and entrance. The Refusal cases damage one piece of
// the worked example's files. Each expects an ESourceFormatError whose message names the file, the
// line and part of the reason. A missing file is refused by name alone.
class RoundTrip : public ProjectFolder, public ::testing::WithParamInterface<NamedLevel> {};

TEST_P(RoundTrip, ReadingAndWritingAgainGivesTheSameBytes)
{
    auto composed = freshModel();
    // The model keeps this test's folder, so generation writes where levelFile and obstacleFile
    // look.
    composed->projectDir = model->projectDir;
    GetParam().lay(*composed);
    generateLevelSources(*composed, "Etap0");
    const std::string levelBytes = readBytes(levelFile());
    const std::string obstacleBytes = readBytes(obstacleFile());

    const LevelContent read = readLevelSources(model->projectDir, "Etap0");
    EXPECT_EQ(read.fieldColumns, composed->fieldColumns);
    EXPECT_EQ(read.fieldRows, composed->fieldRows);
    EXPECT_EQ(read.tileWidth, composed->tileWidth);
    EXPECT_EQ(read.tileHeight, composed->tileHeight);
    ASSERT_EQ(read.obstacles.size(), static_cast<size_t>(composed->obstacleCount));
    // The model's obstacle table starts at slot 1, while the read list starts at index 0. Only
    // slots up to obstacleCount are written, so DeletedObstaclesLeftOut reads back one.
    for (int32_t k = 1; k <= composed->obstacleCount; ++k)
        EXPECT_EQ(read.obstacles[static_cast<size_t>(k - 1)], composed->obstacles[k]) << "obstacle " << k;

    // Removing both files first makes sure the bytes compared next come from the reloaded model
    // and not from the first run's files.
    fs::remove(levelFile());
    fs::remove(obstacleFile());
    LevelDocument reloaded;
    reloaded.open(read, {}, model->projectDir, 0, 0, PaletteGridRows, startControls());
    generateLevelSources(reloaded.level(), "Etap0");
    // Comparing with == reports only true or false on failure, not both files, which for the full
    // table run to hundreds of thousands of cells.
    EXPECT_TRUE(readBytes(levelFile()) == levelBytes);
    EXPECT_TRUE(readBytes(obstacleFile()) == obstacleBytes);
}

INSTANTIATE_TEST_SUITE_P(GeneratedLevels, RoundTrip, ::testing::ValuesIn(generatedLevels()),
                         [](const auto& testCase) { return testCase.param.name; });

TEST_F(ProjectFolder, ReaderTakesTheFieldCellsInTheirPlaces)
{
    generateLevelSources(*model, "Etap0");
    const LevelContent read = readLevelSources(model->projectDir, "Etap0");
    // Cells come row by row, as in the pole array: 1,2,3 then 0,4,4. Of the entrance only bx and
    // by are read; the other two fields are zero.
    EXPECT_EQ(read.cells, (std::vector<int32_t>{1, 2, 3, 0, 4, 4}));
    EXPECT_EQ(read.entrance, (TRect{200, 150, 0, 0}));

    LevelDocument reloaded;
    reloaded.open(read, {}, model->projectDir, 0, 0, PaletteGridRows, startControls());
    const LevelModel& level = reloaded.level();
    // fieldMap is [column][row]: column 2 of row 0 is the third cell of the first row, 3, and
    // column 0 of row 1 starts the second row, 0.
    EXPECT_EQ(level.fieldMap[2][0], 3);
    EXPECT_EQ(level.fieldMap[0][1], 0);
    EXPECT_EQ(level.fieldMap[1][1], 4);
    EXPECT_EQ(level.obstacleCount, 2);
    // After opening, obstacles sit in 1-based slots again, so slot 2 is the second rectangle read.
    EXPECT_EQ(level.obstacles[2], (TRect{100, 0, 130, 40}));
}

/// A change to one of the worked example's files and where the refusal must point.
struct Damage {
    const char* name;
    // Picks the obstacle class file over the level class file.
    bool inObstacleFile;
    std::string from, to;   // the first occurrence of from is replaced
    // The CR LF-separated line, counted from 1, that the message must name.
    int line;
    const char* saying;     // part of the message
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class Refusal : public ProjectFolder, public ::testing::WithParamInterface<Damage> {};

TEST_P(Refusal, NamesTheFileAndTheLine)
{
    const Damage& damage = GetParam();
    generateLevelSources(*model, "Etap0");
    const fs::path file = damage.inObstacleFile ? obstacleFile() : levelFile();
    std::string bytes = readBytes(file);
    const size_t at = bytes.find(damage.from);
    // A from that is no longer in the written file would leave the file undamaged, so the case
    // stops here instead of passing for the wrong reason.
    ASSERT_NE(at, std::string::npos) << damage.from;
    bytes.replace(at, damage.from.size(), damage.to);
    writeBytes(file, bytes);

    try {
        readLevelSources(model->projectDir, "Etap0");
        FAIL() << "read a damaged file";
    } catch (const ESourceFormatError& e) {
        const std::string message = e.what();
        // The message must start its location with the file's full path as the fixture gives it,
        // then the line number.
        EXPECT_NE(message.find(file.string() + ", строка " + std::to_string(damage.line) + ": "), std::string::npos)
            << message;
        EXPECT_NE(message.find(damage.saying), std::string::npos) << message;
    }
}

// Columns must be in 1..501, tile slots in 0..500 and the obstacle count in 0..500. Up to 19
// obstacles take 20 array rows, and more take count plus one, so 21 obstacles need 22. Any number
// not in plain decimal form is refused as not an integer: -0, a leading zero, a plus sign, a
// blank, or beyond 32 bits. A bare LF makes the line it ends carry extra characters.
const Damage damages[] = {
    {"OtherClassName", false, "public class Etap0{", "public class Etap1{", 1, "ожидалось"},
    {"OtherImageName", false, "adfon=\"/Etap0.png\"", "adfon=\"/Etap0.PNG\"", 2, "ожидалось"},
    {"BlankInTheLayer", false, "TiledLayer(3,2,", "TiledLayer(3, 2,", 3, "целое число"},
    {"NoColumns", false, "TiledLayer(3,2,", "TiledLayer(0,2,", 3, "вне пределов 1..501"},
    {"MoreColumnsThanTheTable", false, "TiledLayer(3,2,", "TiledLayer(502,2,", 3, "вне пределов"},
    {"MinusZeroTileWidth", false, "imet[1],24,16", "imet[1],-0,16", 3, "целое число"},
    {"LeadingZero", false, "pole={1,2,", "pole={1,02,", 4, "целое число"},
    {"PlusSign", false, "pole={1,", "pole={+1,", 4, "целое число"},
    {"TooBigForThirtyTwoBits", false, "pole={1,", "pole={2147483648,", 4, "целое число"},
    {"TileBeyondTheTable", false, "pole={1,2,", "pole={1,501,", 4, "номер фрагмента 501 вне пределов 0..500"},
    {"NegativeTile", false, "pole={1,2,", "pole={1,-1,", 4, "номер фрагмента -1 вне пределов 0..500"},
    {"TooFewValues", false, "0,4,4,};", "0,4,};", 4, "меньше значений"},
    {"TooManyValues", false, "0,4,4,};", "0,4,4,5,};", 4, "ожидалось «};»"},
    {"LoopRowsDisagree", false, "j<2;", "j<3;", 5, "расходится"},
    {"LoopStrideDisagrees", false, "pole[i+j*3]", "pole[i+j*4]", 5, "расходится"},
    {"TextAfterALine", false, "]);}}\r\n", "]);}} \r\n", 5, "лишние символы"},
    {"BareLineFeed", false, "hero.init();}\r\n", "hero.init();}\n", 7, "лишние символы"},
    {"LastLineMissing", false, "keyReleased(keyCode);}}\r\n\r\n", "keyReleased(keyCode);}}\r\n", 9,
     "кончается раньше"},
    {"TextAfterTheEnd", false, "keyReleased(keyCode);}}\r\n\r\n", "keyReleased(keyCode);}}\r\n\r\nx", 9,
     "лишний текст"},
    {"ArrayRowsForAnotherCount", true, "new int[20][5]", "new int[21][5]", 2, "должен иметь 20 строк"},
    {"ObstacleCountForOtherArrayRows", true, "ogrkol=2;", "ogrkol=21;", 2,
     "для 21 преграды массив должен иметь 22 строки, а не 20"},
    {"MoreObstaclesThanTheTable", true, "ogrkol=2;", "ogrkol=501;", 2, "вне пределов 0..500"},
    {"ObstaclesOutOfOrder", true, "ogr[2][1]=100", "ogr[3][1]=100", 3, "расходится"},
    {"CornersOutOfOrder", true, "ogr[1][2]=20", "ogr[1][3]=20", 3, "расходится"},
    {"FewerObstaclesThanCounted", true, "ogr[2][1]=100;ogr[2][2]=0;ogr[2][3]=130;ogr[2][4]=40;", "", 3,
     "ожидалось «ogr[»"},
    {"NoEntrance", true, "bx=200;by=150;", "", 3, "ожидалось «bx=»"},
    {"MovementTestChanged", true, "left=false", "left=true", 5, "ожидалось"},
};

INSTANTIATE_TEST_SUITE_P(DamagedFiles, Refusal, ::testing::ValuesIn(damages),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ProjectFolder, MissingFileIsRefusedByName)
{
    generateLevelSources(*model, "Etap0");
    fs::remove(obstacleFile());
    try {
        readLevelSources(model->projectDir, "Etap0");
        FAIL() << "read a missing file";
    } catch (const ESourceFormatError& e) {
        // A file that cannot be opened gets its path and the reason only, with no line number.
        EXPECT_EQ(std::string(e.what()), obstacleFile().string() + ": файл не открывается");
    }
}

} // namespace
} // namespace kestrom::test
