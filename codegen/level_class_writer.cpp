// Writes the level class file from the field and the tile size.
#include "codegen/level_class_writer.h"

#include <string_view>

#include "codegen/level_class_text.h"
#include "codegen/source_text.h"
#include "codegen/text_file.h"

namespace kestrom {

namespace {

using namespace level_class_text;

template <typename... Pieces>
std::string concat(const Pieces&... pieces)
{
    std::string line;
    (line.append(pieces), ...);
    return line;
}

std::string layerLine(const LevelModel& model)
{
    std::string line(layerStart);
    appendNumber(line, model.fieldColumns);
    line += layerSeparator;
    appendNumber(line, model.fieldRows);
    line += layerImage;
    appendNumber(line, model.tileWidth);
    line += layerSeparator;
    appendNumber(line, model.tileHeight);
    line += layerEnd;
    return line;
}

// The map list, row by row, each value followed by a comma, the last one too.
std::string poleLine(const LevelModel& model)
{
    const int32_t columns = model.fieldColumns;
    const int32_t rows = model.fieldRows;
    std::string line(poleStart);
    // Tile slots stay below 1000, so four characters a cell is usually enough.
    line.reserve(line.size() + static_cast<size_t>(columns) * rows * 4 + 2);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            appendNumber(line, model.fieldMap[c][r]);
            line += poleValueEnd;
        }
    }
    line += poleEnd;
    return line;
}

std::string loopLine(const LevelModel& model)
{
    std::string line(loopStart);
    appendNumber(line, model.fieldRows);
    line += loopColumns;
    appendNumber(line, model.fieldColumns);
    line += loopStride;
    appendNumber(line, model.fieldColumns);
    line += loopEnd;
    return line;
}

} // namespace

void writeLevelClass(const LevelModel& model, const std::string& path, const std::string& levelName)
{
    TextFile file;
    file.rewrite(path);

    file.writeLine(concat(headerStart, levelName, headerEnd));
    file.writeLine(concat(fieldsStart, levelName, fieldsEnd));
    file.writeLine(layerLine(model));
    file.writeLine(poleLine(model));
    file.writeLine(loopLine(model));
    file.writeLine(layersAndRun);
    file.writeLine(runAndPaint);
    file.writeLine(paintAndKeys);
    file.writeLine({});
    file.close();
}

} // namespace kestrom
