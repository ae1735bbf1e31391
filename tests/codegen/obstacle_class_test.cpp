// The obstacle class file: the worked level byte for byte, the obstacle lines and the array size.
#include <gtest/gtest.h>

#include "codegen/generation_run.h"
#include "codegen/obstacle_class_writer.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {
namespace {

// Checks the obstacle class written beside each level. The file has a fixed header line, then an
// init line giving the ogr array's row count and the obstacle count. Next comes one line of corner
// assignments ending in the entrance's bx and by, and last the fixed prov lines. Expected files
// are assembled from headerLine, provLines and each case's two middle lines, so a case spells only
// what depends on its markup. The worked example is compared whole, also after replacing an older
// file and writing twice, and the class name is checked to follow the level name.
const std::string headerLine =
    "import javax.microedition.lcdui.*;import javax.microedition.lcdui.game.*;import java.io.IOException;"
    "public class Ogetap0 {int width,height,bx,by,ogrkol;String adprith,adbond,adohrana;"
    "boolean left,right,up,down,dvbond;";
// The same for every markup; they close the file with CR LF and a blank line.
const std::string provLines =
    "}void prov(int bx,int by,int kx,int ky){left=true;right=true;up=true;down=true;dvbond=true;"
    "for (int i=1;i<=ogrkol;i++){int obx1=bx-kx-ogr[i][3];int obx2=bx-kx-ogr[i][1];"
    "int oby1=by-ky-ogr[i][2];int oby2=by-ky-ogr[i][4];\r\n"
    "if ((obx1-3<0)&(obx2+9>0)&(oby1+33>0)&(oby2+33<0)) {left=false;dvbond=false;}"
    "if ((obx1<0)&(obx2+3+9>0)&(oby1+33>0)&(oby2+33<0)) {right=false;dvbond=false;}\r\n"
    "if ((obx1<0)&(obx2+9>0)&(oby1+33>0)&(oby2+3+33<0)) {down=false;dvbond=false;}"
    "if ((obx1<0)&(obx2+9>0)&(oby1-3+33>0)&(oby2+33<0)) {up=false;dvbond=false;}}}}\r\n"
    "\r\n";

// The fixture's model counts two obstacles and places its entrance at 200,150.
const std::string workedObstacleClass =
    headerLine + "\r\n" +
    "int[][]ogr=new int[20][5];void init(){ogrkol=2;\r\n"
    "ogr[1][1]=10;ogr[1][2]=20;ogr[1][3]=50;ogr[1][4]=60;ogr[2][1]=100;ogr[2][2]=0;ogr[2][3]=130;"
    "ogr[2][4]=40;bx=200;by=150;\r\n" +
    provLines;

using ObstacleClassFile = ProjectFolder;

TEST_F(ObstacleClassFile, WorkedExampleIsWrittenByteForByte)
{
    ASSERT_EQ(workedObstacleClass.size(), 926u);  // guards the transcription above
    generateLevelSources(*model, "Etap0");
    const std::string written = readBytes(obstacleFile());
    EXPECT_EQ(written.size(), 926u);
    EXPECT_EQ(written, workedObstacleClass);
}

TEST_F(ObstacleClassFile, ReplacesAnOlderLongerFileAndRepeatsItsBytes)
{
    // As with the level class, the longer older file must be truncated, and a second run must
    // repeat the bytes.
    writeBytes(obstacleFile(), std::string(3000, 'y'));
    generateLevelSources(*model, "Etap0");
    const std::string first = readBytes(obstacleFile());
    EXPECT_EQ(first, workedObstacleClass);

    generateLevelSources(*model, "Etap0");
    EXPECT_EQ(readBytes(obstacleFile()), first);
}

// Obstacles 1..n with corners that tell slot and corner apart.
std::vector<TRect> numberedObstacles(int n)
{
    std::vector<TRect> obstacles;
    for (int i = 1; i <= n; ++i)
        obstacles.push_back({i * 10 + 1, i * 10 + 2, i * 10 + 3, i * 10 + 4});
    return obstacles;
}

// Spells the assignments numberedObstacles(n) yields, in slot then corner order: n=1 gives
// ogr[1][1]=11;ogr[1][2]=12;ogr[1][3]=13;ogr[1][4]=14;.
std::string numberedAssignments(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i) {
        for (int corner = 1; corner <= 4; ++corner) {
            text += "ogr[" + std::to_string(i) + "][" + std::to_string(corner) + "]=" +
                    std::to_string(i * 10 + corner) + ";";
        }
    }
    return text;
}

/// A markup and the two lines of the obstacle class file that depend on it.
struct MarkupCase {
    std::string name;
    std::vector<TRect> stored;  // slots 1.. of the table
    int32_t count;              // obstacleCount, may be below what is stored
    // Only x and y appear in the file, as bx and by.
    TRect entrance;
    std::string initLine;       // line 2
    std::string assignments;    // line 3
};

void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }

class ObstacleClassMarkup : public ProjectFolder, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(ObstacleClassMarkup, WritesCountRowsAndAssignments)
{
    const MarkupCase& markup = GetParam();
    auto fresh = freshModel();
    // setObstacles stores the list from slot 1. The count is then overwritten so a case can store
    // more obstacles than it counts.
    setObstacles(*fresh, markup.stored);
    fresh->obstacleCount = markup.count;
    fresh->entrance = markup.entrance;

    writeObstacleClass(*fresh, obstacleFile().string());
    const std::string written = readBytes(obstacleFile());
    // The header, init and assignment lines are each ended by CR LF, and provLines brings its own
    // endings.
    EXPECT_EQ(written, headerLine + "\r\n" + markup.initLine + "\r\n" + markup.assignments + "\r\n" + provLines);
}

std::vector<MarkupCase> markupCases()
{
    // The array keeps 20 rows up to 19 obstacles, even none. Beyond that it has count plus one
    // rows: 20 give 21 and 500 give 501. The entrance still closes the assignments when no
    // obstacle is written.
    return {
        {"NoObstaclesNoEntrance", {}, 0, {},
         "int[][]ogr=new int[20][5];void init(){ogrkol=0;", "bx=0;by=0;"},
        {"DeletedObstaclesLeftOut", {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 9, 9, 9}}, 1, {7, 8, 0, 0},
         "int[][]ogr=new int[20][5];void init(){ogrkol=1;",
         "ogr[1][1]=1;ogr[1][2]=2;ogr[1][3]=3;ogr[1][4]=4;bx=7;by=8;"},
        {"NegativeAndReversedAsStored", {{50, 60, 10, 20}, {-5, -7, -1, -2147483647 - 1}}, 2, {-3, -40, 0, 0},
         "int[][]ogr=new int[20][5];void init(){ogrkol=2;",
         "ogr[1][1]=50;ogr[1][2]=60;ogr[1][3]=10;ogr[1][4]=20;"
         "ogr[2][1]=-5;ogr[2][2]=-7;ogr[2][3]=-1;ogr[2][4]=-2147483648;bx=-3;by=-40;"},
        {"NineteenFillTheCustomaryRows", numberedObstacles(19), 19, {1, 2, 0, 0},
         "int[][]ogr=new int[20][5];void init(){ogrkol=19;", numberedAssignments(19) + "bx=1;by=2;"},
        {"TwentyGetARowEach", numberedObstacles(20), 20, {1, 2, 0, 0},
         "int[][]ogr=new int[21][5];void init(){ogrkol=20;", numberedAssignments(20) + "bx=1;by=2;"},
        {"FullTable", numberedObstacles(TableSize - 1), TableSize - 1, {0, 0, 0, 0},
         "int[][]ogr=new int[501][5];void init(){ogrkol=500;", numberedAssignments(TableSize - 1) + "bx=0;by=0;"},
    };
}

INSTANTIATE_TEST_SUITE_P(Markups, ObstacleClassMarkup, ::testing::ValuesIn(markupCases()),
                         [](const auto& testCase) { return testCase.param.name; });

// javac refuses a public class in a file of another name, so the class follows
// the file: "Og" and the level name in lower case, "Ogetap0" only for "Etap0".
TEST_F(ObstacleClassFile, FileAndClassFollowTheLevelNameInLowerCase)
{
    generateLevelSources(*model, "ForEST2");
    const std::string written = readBytes(src() / "Ogforest2.java");
    std::string expected = workedObstacleClass;
    // Fourteen characters, "class Ogetap0 " with its trailing space, are swapped for the new class
    // name; nothing else in the file depends on the level name.
    expected.replace(expected.find("class Ogetap0 "), 14, "class Ogforest2 ");
    EXPECT_EQ(written, expected);
    EXPECT_FALSE(fs::exists(obstacleFile()));
    // The file name is lowered like the class, so neither the Etap0 file nor one in the level
    // name's own case appears.
    EXPECT_FALSE(fs::exists(src() / "OgForEST2.java"));
}

} // namespace
} // namespace kestrom::test
