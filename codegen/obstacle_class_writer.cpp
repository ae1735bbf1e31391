// Writes the obstacle class file from the obstacle table and the entrance.
#include "codegen/obstacle_class_writer.h"

#include <algorithm>
#include <string_view>

#include "codegen/level_names.h"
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
    // A negative count is written as 0 obstacles.
    return std::clamp(model.obstacleCount, 0, TableSize - 1);
}

// A corner assignment, "ogr[" slot "][" column "]=" value ";", takes at most 24
// characters: a slot of three digits, a value of eleven.
size_t estimatedSize(int32_t obstacleCount, size_t className)
{
    // The fixed lines, the class name and the CR LF of all seven lines (7 × 2). 4 × 11 covers the
    // four single numbers (array rows, count, entrance X and Y), each at most eleven characters,
    // as "-2147483648" is. The result is passed to SourceText's constructor.
    const size_t fixed = classHeaderStart.size() + className + classHeaderEnd.size() + arrayStart.size() + arrayCount.size() + 2 * statementEnd.size() +
                         entranceX.size() + entranceY.size() + provStart.size() + provLeftRight.size() +
                         provDownUp.size() + 7 * 2;
    return fixed + 4 * 11 + static_cast<size_t>(obstacleCount) * 4 * 24;
}

void appendInitLine(SourceText& text, int32_t obstacleCount)
{
    text.append(arrayStart);
    text.appendNumber(obstacleArrayRows(obstacleCount));
    text.append(arrayCount);
    text.appendNumber(obstacleCount);
    text.append(statementEnd);
    text.endLine();
}

void appendCorner(SourceText& text, int32_t slot, char column, int32_t value)
{
    text.append(cornerStart);
    text.appendNumber(slot);
    text.append(cornerColumn);
    text.append(column);
    text.append(cornerValue);
    text.appendNumber(value);
    text.append(statementEnd);
}

void appendAssignmentLine(SourceText& text, const LevelModel& model, int32_t count)
{
    for (int32_t i = 1; i <= count; ++i) {
        const TRect& obstacle = model.obstacles[i];
        appendCorner(text, i, '1', obstacle.Left);
        appendCorner(text, i, '2', obstacle.Top);
        appendCorner(text, i, '3', obstacle.Right);
        appendCorner(text, i, '4', obstacle.Bottom);
    }
    text.append(entranceX);
    text.appendNumber(model.entrance.Left);
    text.append(entranceY);
    text.appendNumber(model.entrance.Top);
    text.append(statementEnd);
    text.endLine();
}

} // namespace

// With 19 obstacles, 20 rows (indices 0..19) still hold slot 19. At 20 obstacles the result
// becomes 21, and at 25 it becomes 26.
int32_t obstacleArrayRows(int32_t obstacleCount)
{
    constexpr int32_t customaryRows = 20;
    return obstacleCount < customaryRows ? customaryRows : obstacleCount + 1;
}

// Writes the seven lines: header, init line, assignments, the three lines of the movement test,
// and the empty seventh line from the final endLine.
SourceText obstacleClassText(const LevelModel& model, const std::string& levelName)
{
    const int32_t count = writtenObstacles(model);
    const std::string className = obstacleClassName(levelName);
    SourceText text(estimatedSize(count, className.size()));
    text.append(classHeaderStart);
    text.append(className);
    text.appendLine(classHeaderEnd);
    appendInitLine(text, count);
    appendAssignmentLine(text, model, count);
    text.appendLine(provStart);
    text.appendLine(provLeftRight);
    text.appendLine(provDownUp);
    text.endLine();
    return text;
}

void writeObstacleClass(const LevelModel& model, const std::string& path, const std::string& levelName)
{
    TextFile file;
    file.rewrite(path);
    const SourceText text = obstacleClassText(model, levelName);
    file.write(text.view());
    file.close();
}

} // namespace kestrom
