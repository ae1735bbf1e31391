// The generated sources compile with javac against a stand-in game API and build the level when run.
#include <gtest/gtest.h>

#include <functional>

#include "codegen/generation_run.h"
#include "codegen/init_code_size.h"
#include "codegen/level_class_writer.h"
#include "codegen/level_sources_reader.h"
#include "codegen/obstacle_class_writer.h"
#include "model/level_document.h"
#include "model/tile_slicing.h"
#include "tests/codegen/codegen_fixture.h"
#include "tests/codegen/java_tool.h"
#include "tests/codegen/level_table.h"

namespace kestrom::test {
namespace {

// The folder of the Java API stubs, given by the build.
const fs::path stubs = KESTROM_JAVA_STUBS_DIR;

/// A level to generate and what the generated classes report when run.
struct JavaCase {
    std::string name;
    std::function<void(LevelModel&)> lay;
    std::string report;
};

void PrintTo(const JavaCase& c, std::ostream* os) { *os << c.name; }

class GeneratedJava : public ProjectFolder, public ::testing::WithParamInterface<JavaCase> {};

TEST_P(GeneratedJava, CompilesAndBuildsTheLevel)
{
    const JavaCase& level = GetParam();
    auto fresh = freshModel();
    // A fresh model, so only the case's lay function shapes the level; the project folder is
    // copied so the files land in the fixture's folder.
    fresh->projectDir = model->projectDir;
    level.lay(*fresh);
    generateLevelSources(*fresh, "Etap0");

    // The stubs and both generated classes are compiled in one javac call.
    const std::string sources = stubSources(stubs, true) + " " + quoted(levelFile()) + " " + quoted(obstacleFile());
    const fs::path classes = root / "classes";
    const fs::path javacOutput = root / "javac.txt";
    ASSERT_EQ(javacInto(classes, sources, javacOutput), 0)
        << "javac (" << KESTROM_JAVAC << ") failed:\n" << readBytes(javacOutput);

    const fs::path javaOutput = root / "java.txt";
    // GeneratedCheck's output is compared byte for byte with the case's report.
    ASSERT_EQ(run(std::string(KESTROM_JAVA) + " -cp " + quoted(classes) + " GeneratedCheck", javaOutput), 0)
        << readBytes(javaOutput);
    EXPECT_EQ(readBytes(javaOutput), level.report);
}

std::vector<JavaCase> javaCases()
{
    // Obstacle i spans x from i * 40 to i * 40 + 20 and y from 0 to 100, so obstacle 1 is
    // 40,0,60,100 and obstacle 25 is 1000,0,1020,100.
    std::string manyObstacles = "obstacles 25 in 26 rows, entrance 5,-6\n";
    for (int i = 1; i <= 25; ++i) {
        manyObstacles += std::to_string(i) + ": " + std::to_string(i * 40) + ",0," +
                         std::to_string(i * 40 + 20) + ",100\n";
    }
    manyObstacles += "inside last: free false\n";

    return {
        {"WorkedExample",
         layOf("WorkedExample"),
         "layer 3x2 tile 24x16 at 100,130 image /Etap0.png\n"
         "cells 1,2,3;0,4,4\n"
         "obstacles 2 in 20 rows, entrance 200,150\n"
         "1: 10,20,50,60\n"
         "2: 100,0,130,40\n"
         "inside last: free false\n"},
        {"NeverSizedWithManyObstacles",
         layOf("NeverSizedWithManyObstacles"),
         "layer 1x1 tile 0x0 at 100,130 image /Etap0.png\n"
         "cells 0\n" + manyObstacles},
        {"TallFieldWithLargeSlots",
         layOf("TallFieldWithLargeSlots"),
         "layer 2x4 tile 8x9 at 100,130 image /Etap0.png\n"
         "cells 400,0;7,123;0,0;1,2\n"
         "obstacles 0 in 20 rows, entrance 0,0\n"},
    };
}

INSTANTIATE_TEST_SUITE_P(Levels, GeneratedJava, ::testing::ValuesIn(javaCases()),
                         [](const auto& testCase) { return testCase.param.name; });

/// A field of 101 x 108 empty cells whose first cells hold 6, one byte of
/// bytecode more each than an empty cell: 26 of them bring init to 65535 bytes.
struct LimitCase {
    const char* name;
    int32_t sixes;
    int64_t initBytes;
    bool compiles;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class InitCodeLimit : public ProjectFolder, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(InitCodeLimit, EstimateAgreesWithJavac)
{
    const LimitCase& limit = GetParam();
    auto fresh = freshModel();
    fresh->projectDir = model->projectDir;
    // 101 x 108 makes 10908 cells, all empty unless set below.
    fresh->fieldColumns = 101;
    fresh->fieldRows = 108;
    fresh->tileWidth = 16;
    fresh->tileHeight = 16;
    for (int32_t k = 0; k < limit.sixes; ++k)
        fresh->fieldMap[k % 101][k / 101] = 6;
    // The estimate is checked first, so any disagreement with javac shows up on one side or the
    // other.
    ASSERT_EQ(levelInitCodeBytes(*fresh), limit.initBytes);
    generateLevelSources(*fresh, "Etap0");

    const fs::path classes = root / "classes";
    const fs::path javacOutput = root / "javac.txt";
    // Only the level class is compiled: the init limit concerns that class alone.
    const int status = javacInto(classes, stubSources(stubs, false) + " " + quoted(levelFile()), javacOutput);
    const std::string said = readBytes(javacOutput);
    if (limit.compiles) {
        EXPECT_EQ(status, 0) << said;
    } else {
        EXPECT_NE(status, 0);
        EXPECT_NE(said.find("code too large"), std::string::npos) << said;
    }
}

// 26 sixes reach MaxMethodCodeBytes exactly and still compile; one more six makes javac refuse.
INSTANTIATE_TEST_SUITE_P(JustUnderAndOver, InitCodeLimit,
                         ::testing::Values(LimitCase{"AtTheLimit", 26, MaxMethodCodeBytes, true},
                                           LimitCase{"OneByteOver", 27, MaxMethodCodeBytes + 1, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Two levels of one project: each pair compiles beside the other (no class
// of one clashes with the other's), runs as its own level, and reads back
// into the very bytes it was generated as.
TEST_F(ProjectFolder, TwoNamedLevelsInOneProjectCompileRunAndReadBack)
{
    // Each pair is a class name and the layout to lay under it.
    const std::vector<std::pair<std::string, std::string>> levels = {{"Etap1", "WorkedExample"},
                                                                     {"Forest_2", "TallFieldWithLargeSlots"}};
    std::string sources = stubSources(stubs, false);
    for (const auto& [name, layout] : levels) {
        auto level = freshModel();
        level->projectDir = model->projectDir;
        layOf(layout)(*level);
        generateLevelSources(*level, name);
        // The paths are built the same way the generator builds them, so the compile sees exactly
        // the written files.
        sources += " " + quoted(fs::path(levelClassPath(model->projectDir, name))) + " " +
                   quoted(fs::path(obstacleClassPath(model->projectDir, name)));
    }
    // Each level built as the game builds it, through its own two classes.
    writeBytes(root / "BothLevels.java",
               "import javax.microedition.lcdui.Graphics;\n"
               "public class BothLevels {\n"
               "  public static void main(String[] args) {\n"
               "    Etap1 a = new Etap1(); a.paint0(new Graphics(), 240, 320); a.init();\n"
               "    Ogetap1 oa = new Ogetap1(); oa.init();\n"
               "    Forest_2 b = new Forest_2(); b.paint0(new Graphics(), 240, 320); b.init();\n"
               "    Ogforest_2 ob = new Ogforest_2(); ob.init();\n"
               "    System.out.print(a.adfon + \" \" + a.fonPole.getColumns() + \"x\" + a.fonPole.getRows() + \" \" +\n"
               "                     oa.ogrkol + \" \" + oa.bx + \"; \" + b.adfon + \" \" + b.fonPole.getColumns() + \"x\" +\n"
               "                     b.fonPole.getRows() + \" \" + ob.ogrkol + \" \" + ob.bx);\n"
               "  }\n"
               "}\n");
    const fs::path classes = root / "classes";
    const fs::path javacOutput = root / "javac.txt";
    ASSERT_EQ(javacInto(classes, sources + " " + quoted(root / "BothLevels.java"), javacOutput), 0)
        << readBytes(javacOutput);
    const fs::path javaOutput = root / "java.txt";
    ASSERT_EQ(run(std::string(KESTROM_JAVA) + " -cp " + quoted(classes) + " BothLevels", javaOutput), 0)
        << readBytes(javaOutput);
    // For each level the output shows its picture path, its columns x rows, its obstacle count and
    // bx, which here matches the entrance's x: 200 for the worked example and 0 for the tall
    // field.
    EXPECT_EQ(readBytes(javaOutput), "/Etap1.png 3x2 2 200; /Forest_2.png 2x4 0 0");

    for (const auto& [name, layout] : levels) {
        const std::string levelBytes = readBytes(levelClassPath(model->projectDir, name));
        const std::string obstacleBytes = readBytes(obstacleClassPath(model->projectDir, name));
        LevelDocument reread;
        reread.open(readLevelSources(model->projectDir, name), {}, model->projectDir, 0, 0, PaletteGridRows,
                    startControls());
        // Writing the reread level must give the exact bytes on disk, or the reader dropped or
        // changed something.
        EXPECT_TRUE(levelClassText(reread.level(), name).view() == levelBytes) << name;
        EXPECT_TRUE(obstacleClassText(reread.level(), name).view() == obstacleBytes) << name;
    }
}

} // namespace
} // namespace kestrom::test
