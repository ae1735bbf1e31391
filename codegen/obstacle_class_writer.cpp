// Writes the obstacle class file from the obstacle table and the entrance.
#include "codegen/obstacle_class_writer.h"

#include <algorithm>
#include <string_view>

#include "codegen/obstacle_class_text.h"
#include "codegen/source_text.h"
#include "codegen/text_file.h"

namespace kestrom {

namespace {

using namespace obstacle_class_text;

// The model keeps the count within its table; the clamp only keeps a broken
// count from reading past it.
int32_t writtenObstacles(const LevelModel& model)
{
    return std::clamp(model.obstacleCount, 0, TableSize - 1);
}

std::string initLine(int32_t obstacleCount)
{
    std::string line(arrayStart);
    appendNumber(line, obstacleArrayRows(obstacleCount));
    line += arrayCount;
    appendNumber(line, obstacleCount);
    line += statementEnd;
    return line;
}

void appendCorner(std::string& text, int32_t slot, char column, int32_t value)
{
    text += cornerStart;
    appendNumber(text, slot);
    text += cornerColumn;
    text += column;
    text += cornerValue;
    appendNumber(text, value);
    text += statementEnd;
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
    text += entranceX;
    appendNumber(text, model.entrance.Left);
    text += entranceY;
    appendNumber(text, model.entrance.Top);
    text += statementEnd;
    return text;
}

} // namespace

int32_t obstacleArrayRows(int32_t obstacleCount)
{
    constexpr int32_t customaryRows = 20;
    return obstacleCount < customaryRows ? customaryRows : obstacleCount + 1;
}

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
