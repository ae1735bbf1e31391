// The level class file: the worked level byte for byte, the field lines, replacing and repeating.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "codegen/generation_run.h"
#include "codegen/level_class_writer.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {
namespace {

// Checks the Java level class written into the project's src folder against exact text. The worked
// example fixes every byte the fixture's model yields, every CR LF included: a field of three
// columns and two rows with 24 by 16 tiles. Tests compare whole strings rather than parsing the
// file. Parameterised cases change only the field. They compare just the third, fourth and fifth
// CR LF lines, which hold the layer's size, the pole array and the loop bounds. Each test works
// from the fixture's model, or from a freshModel given the same projectDir, and reads files back
// through the fixture's levelFile and readBytes.
const std::string workedLevelClass =
    "import javax.microedition.lcdui.*;import javax.microedition.lcdui.game.*;import java.io.IOException;"
    "public class Etap0{int width,height,width1,height1;String adfon;String adprith;String adbond;"
    "String adohrana;String type;\r\n"
    "String[]adim=new String[20];int koloh,prx,pry,fonx,fony;Hero hero;boolean dvbond,dvleft,dvright,"
    "dvup,dvdown,dvfire;Sprite priz,bond;TiledLayer fonPole;LayerManager lm;void init(){type=\"karta\";"
    "adfon=\"/Etap0.png\";\r\n"
    "Image[]imet=new Image[20];try{imet[1]=Image.createImage(adfon);}catch (IOException ioe) {};"
    "fonPole=new TiledLayer(3,2,imet[1],24,16);\r\n"
    "int[]pole={1,2,3,0,4,4,};\r\n"
    "for (int j=0; j<2;j++){for (int i=0; i<3;i++){fonPole.setCell(i,j,pole[i+j*3]);}}\r\n"
    "lm = new LayerManager();lm.append(hero.priz);lm.append(hero.bond);lm.append(fonPole);"
    "fonPole.setPosition(width/2-hero.bx,height/2-hero.by);}void run1(){hero.fonx=fonPole.getX();\r\n"
    "hero.fony=fonPole.getY();hero.run1(fonPole.getX(),fonPole.getY());fonPole.move(hero.peremfonx,"
    "hero.peremfony);}void paint0(Graphics g,int width1,int height1){hero=new Hero();"
    "hero.paint0( g, width1, height1);width=width1;height=height1;hero.init();}\r\n"
    "void paint1(Graphics g){lm.paint(g, 0, 0);}void keyPressed(int keyCode){hero.keyPressed(keyCode);}"
    "void keyReleased(int keyCode){hero.keyReleased(keyCode);}}\r\n"
    "\r\n";

using LevelClassFile = ProjectFolder;

TEST_F(LevelClassFile, WorkedExampleIsWrittenByteForByte)
{
    // The length fails first when the literal itself was mistyped, so a failure in the assertions
    // below points at the writer rather than at this text.
    ASSERT_EQ(workedLevelClass.size(), 1270u);  // guards the transcription above
    generateLevelSources(*model, "Etap0");
    const std::string written = readBytes(levelFile());
    EXPECT_EQ(written.size(), 1270u);
    EXPECT_EQ(written, workedLevelClass);
}

TEST_F(LevelClassFile, ReplacesAnOlderLongerFileAndRepeatsItsBytes)
{
    // The older file is longer than the new one. A writer that overwrote in place without
    // truncating would leave 'x' bytes after the final CR LF, and the comparison would fail.
    writeBytes(levelFile(), std::string(5000, 'x'));
    generateLevelSources(*model, "Etap0");
    const std::string first = readBytes(levelFile());
    EXPECT_EQ(first, workedLevelClass);

    // Writing again over its own output must give identical bytes, so the file depends on the
    // model alone and not on what was there before.
    generateLevelSources(*model, "Etap0");
    EXPECT_EQ(readBytes(levelFile()), first);
}

/// A field and the three lines of the level class file that depend on it.
struct FieldCase {
    const char* name;
    // Edits a fresh model; an empty lambda keeps the model's defaults.
    void (*lay)(LevelModel&);
    const char* layerLine;  // line 3
    // Null for cases whose array is too long to spell here; withBuiltLines fills it in.
    const char* poleLine;   // line 4
    const char* loopLine;   // line 5
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class LevelClassField : public ProjectFolder, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(LevelClassField, WritesSizeMapListAndLoops)
{
    const FieldCase& field = GetParam();
    auto fresh = freshModel();
    // The fresh model gets this test's folder, so whatever the writer resolves from projectDir
    // stays inside it.
    fresh->projectDir = model->projectDir;
    field.lay(*fresh);

    // Calls the writer directly with an explicit path and class name, bypassing
    // generateLevelSources.
    writeLevelClass(*fresh, levelFile().string(), "Etap0");
    const std::vector<std::string> lines = crlfLines(readBytes(levelFile()));
    ASSERT_EQ(lines.size(), 10u);  // nine lines and nothing after the last CR LF
    EXPECT_EQ(lines[2], field.layerLine);
    EXPECT_EQ(lines[3], field.poleLine);
    EXPECT_EQ(lines[4], field.loopLine);
    // The ninth line is empty: the file ends in CR LF CR LF, as the worked example does.
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "");
}

// An untouched model writes a 1 by 1 field with tiles of 0 by 0 and its single cell 0. A layout's
// width and height are columns then rows, and the pole array is row by row with the column count
// as stride.
const FieldCase fieldCases[] = {
    {"NeverSizedBeforeAnySplit", [](LevelModel&) {},
     "Image[]imet=new Image[20];try{imet[1]=Image.createImage(adfon);}catch (IOException ioe) {};"
     "fonPole=new TiledLayer(1,1,imet[1],0,0);",
     "int[]pole={0,};",
     "for (int j=0; j<1;j++){for (int i=0; i<1;i++){fonPole.setCell(i,j,pole[i+j*1]);}}"},
    {"TallFieldRowsFirst",
     [](LevelModel& m) {
         // layField takes rows of cells, left to right. Three rows of two give
         // TiledLayer(2,3,...), pole={1,2,3,4,5,6,} and the stride in pole[i+j*2].
         layField(m, {{1, 2}, {3, 4}, {5, 6}});
         m.tileWidth = 32;
         m.tileHeight = 8;
     },
     "Image[]imet=new Image[20];try{imet[1]=Image.createImage(adfon);}catch (IOException ioe) {};"
     "fonPole=new TiledLayer(2,3,imet[1],32,8);",
     "int[]pole={1,2,3,4,5,6,};",
     "for (int j=0; j<3;j++){for (int i=0; i<2;i++){fonPole.setCell(i,j,pole[i+j*2]);}}"},
    {"LargeSlotsAndCellsOutsideTheFieldLeftOut",
     [](LevelModel& m) {
         // fieldMap is indexed column then row. Both cells lie outside the 2 by 1 field laid
         // below, and the expected pole line holds only 100 and 500, so cells outside fieldColumns
         // by fieldRows are never written.
         m.fieldMap[2][0] = 7;  // outside: one column too far
         m.fieldMap[0][1] = 9;  // outside: one row too far
         layField(m, {{100, 500}});
         m.tileWidth = 12;
         m.tileHeight = 120;
     },
     "Image[]imet=new Image[20];try{imet[1]=Image.createImage(adfon);}catch (IOException ioe) {};"
     "fonPole=new TiledLayer(2,1,imet[1],12,120);",
     "int[]pole={100,500,};",
     "for (int j=0; j<1;j++){for (int i=0; i<2;i++){fonPole.setCell(i,j,pole[i+j*2]);}}"},
    {"FullTableWidth",
     [](LevelModel& m) {
         // The expected text shows the full width as 501 columns.
         m.fieldColumns = TableSize;
         m.fieldRows = 1;
         m.fieldMap[0][0] = 3;
         // The last column is index 500. The built line is 3, then 499 zeros, then 401; the
         // row-one cell set next is dropped because the field has a single row.
         m.fieldMap[TableSize - 1][0] = 401;
         m.fieldMap[0][1] = 8;  // below the single row
     },
     "Image[]imet=new Image[20];try{imet[1]=Image.createImage(adfon);}catch (IOException ioe) {};"
     "fonPole=new TiledLayer(501,1,imet[1],0,0);",
     nullptr,  // built in the table below
     "for (int j=0; j<1;j++){for (int i=0; i<501;i++){fonPole.setCell(i,j,pole[i+j*501]);}}"},
    // The text is reserved for tile slots of up to three digits; numbers of eleven
    // characters in every cell of the largest field must still come out whole.
    {"WidestNumbersInTheLargestFieldOutgrowTheReservedText",
     [](LevelModel& m) {
         // 501 by 501 cells alternate between INT32_MIN, eleven characters, and INT32_MAX minus
         // the column, ten characters. The whole pole line runs to millions of characters and must
         // still come out uncut.
         m.fieldColumns = TableSize;
         m.fieldRows = TableSize;
         for (int c = 0; c < TableSize; ++c)
             for (int r = 0; r < TableSize; ++r)
                 m.fieldMap[c][r] = (c + r) % 2 == 0 ? INT32_MIN : INT32_MAX - c;
         // Tile sizes are written as plain signed decimals, so INT32_MIN comes out as -2147483648.
         m.tileWidth = -1;
         m.tileHeight = INT32_MIN;
     },
     "Image[]imet=new Image[20];try{imet[1]=Image.createImage(adfon);}catch (IOException ioe) {};"
     "fonPole=new TiledLayer(501,501,imet[1],-1,-2147483648);",
     nullptr,  // built in the table below
     "for (int j=0; j<501;j++){for (int i=0; i<501;i++){fonPole.setCell(i,j,pole[i+j*501]);}}"},
};

std::string fullWidthPoleLine()
{
    // Column 0 holds 3, columns 1 through 499 keep the default 0, and column 500 holds 401. Each
    // value is followed by a comma, the last one too.
    std::string line = "int[]pole={3,";
    for (int c = 1; c < TableSize - 1; ++c)
        line += "0,";
    return line + "401,};";
}

std::string widestNumbersPoleLine()
{
    // Rows form the outer loop, matching the pole[i+j*501] order the writer uses; the parity rule
    // repeats the case's lay.
    std::string line = "int[]pole={";
    for (int r = 0; r < TableSize; ++r)
        for (int c = 0; c < TableSize; ++c)
            line += ((c + r) % 2 == 0 ? "-2147483648" : std::to_string(INT32_MAX - c)) + ",";
    return line + "};";
}

std::vector<FieldCase> withBuiltLines()
{
    // FieldCase keeps only const char*. Static strings keep these c_str pointers alive for every
    // test that runs after instantiation.
    static const std::string fullWidth = fullWidthPoleLine();
    static const std::string widest = widestNumbersPoleLine();
    std::vector<FieldCase> cases(std::begin(fieldCases), std::end(fieldCases));
    for (FieldCase& c : cases) {
        // Only two cases leave poleLine null. FullTableWidth is picked by name, and the other null
        // case takes the widest-number line.
        if (c.poleLine == nullptr)
            c.poleLine = std::string_view(c.name) == "FullTableWidth" ? fullWidth.c_str() : widest.c_str();
    }
    return cases;
}

// Each test is named after its case, e.g.
// Fields/LevelClassField.WritesSizeMapListAndLoops/TallFieldRowsFirst.
INSTANTIATE_TEST_SUITE_P(Fields, LevelClassField, ::testing::ValuesIn(withBuiltLines()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(LevelClassFile, LevelNameNamesFileClassAndImage)
{
    // The level name is used in three places: the file name, the public class and the image path.
    generateLevelSources(*model, "Forest2");
    const std::vector<std::string> lines = crlfLines(readBytes(src() / "Forest2.java"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("public class Forest2{int width"), std::string::npos);
    EXPECT_NE(lines[1].find("adfon=\"/Forest2.png\";"), std::string::npos);
    // The fixture's levelFile, which the Etap0 tests read, is not written, so no fixed file name
    // is used whatever the level is called.
    EXPECT_FALSE(fs::exists(levelFile()));
}

} // namespace
} // namespace kestrom::test
