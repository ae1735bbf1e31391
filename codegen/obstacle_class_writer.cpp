// Writes the obstacle class file from the obstacle table and the entrance.
#include "codegen/obstacle_class_writer.h"

#include <algorithm>
#include <string_view>

#include "codegen/source_text.h"
#include "codegen/text_file.h"

namespace kestrom {

namespace {

constexpr std::string_view classHeader =
    "import javax.microedition.lcdui.*;import javax.microedition.lcdui.game.*;"
    "import java.io.IOException;public class Ogetap0 {int width,height,bx,by,ogrkol;"
    "String adprith,adbond,adohrana;boolean left,right,up,down,dvbond;";
constexpr std::string_view provStart =
    "}void prov(int bx,int by,int kx,int ky){left=true;right=true;up=true;down=true;dvbond=true;"
    "for (int i=1;i<=ogrkol;i++){int obx1=bx-kx-ogr[i][3];int obx2=bx-kx-ogr[i][1];"
    "int oby1=by-ky-ogr[i][2];int oby2=by-ky-ogr[i][4];";
constexpr std::string_view provLeftRight =
    "if ((obx1-3<0)&(obx2+9>0)&(oby1+33>0)&(oby2+33<0)) {left=false;dvbond=false;}"
    "if ((obx1<0)&(obx2+3+9>0)&(oby1+33>0)&(oby2+33<0)) {right=false;dvbond=false;}";
constexpr std::string_view provDownUp =
    "if ((obx1<0)&(obx2+9>0)&(oby1+33>0)&(oby2+3+33<0)) {down=false;dvbond=false;}"
    "if ((obx1<0)&(obx2+9>0)&(oby1-3+33>0)&(oby2+33<0)) {up=false;dvbond=false;}}}}";

static_assert(classHeader.size() == 217);
static_assert(provStart.size() == 219);
static_assert(provLeftRight.size() == 155);
static_assert(provDownUp.size() == 155);

constexpr int32_t customaryRows = 20;

// The model keeps the count within its table; the clamp only keeps a broken
// count from reading past it.
int32_t writtenObstacles(const LevelModel& model)
{
    return std::clamp(model.obstacleCount, 0, TableSize - 1);
}

// Rows 1..count must exist; row 0 is never used.
int32_t obstacleArrayRows(int32_t obstacleCount)
{
    return obstacleCount < customaryRows ? customaryRows : obstacleCount + 1;
}

std::string initLine(int32_t obstacleCount)
{
    std::string line = "int[][]ogr=new int[";
    appendNumber(line, obstacleArrayRows(obstacleCount));
    line += "][5];void init(){ogrkol=";
    appendNumber(line, obstacleCount);
    line += ';';
    return line;
}

void appendCorner(std::string& text, int32_t slot, char column, int32_t value)
{
    text += "ogr[";
    appendNumber(text, slot);
    text += "][";
    text += column;
    text += "]=";
    appendNumber(text, value);
    text += ';';
}

std::string assignmentText(const LevelModel& model)
{
    std::string text;
    const int32_t count = writtenObstacles(model);
    text.reserve(static_cast<size_t>(count) * 80 + 32);
    for (int32_t i = 1; i <= count; ++i) {
        const TRect& obstacle = model.obstacles[i];
        appendCorner(text, i, '1', obstacle.Left);
        appendCorner(text, i, '2', obstacle.Top);
        appendCorner(text, i, '3', obstacle.Right);
        appendCorner(text, i, '4', obstacle.Bottom);
    }
    text += "bx=";
    appendNumber(text, model.entrance.Left);
    text += ";by=";
    appendNumber(text, model.entrance.Top);
    text += ';';
    return text;
}

} // namespace

void writeObstacleClass(const LevelModel& model, const std::string& path)
{
    TextFile file;
    file.rewrite(path);

    const std::string assignments = assignmentText(model);

    file.writeLine(classHeader);
    file.writeLine(initLine(writtenObstacles(model)));
    file.writeLine(assignments);
    file.writeLine(provStart);
    file.writeLine(provLeftRight);
    file.writeLine(provDownUp);
    file.writeLine({});
    file.close();
}

} // namespace kestrom
