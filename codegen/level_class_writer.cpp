// Writes the level class file from the field and the tile size.
#include "codegen/level_class_writer.h"

#include <charconv>
#include <string_view>

#include "codegen/level_class_text.h"
#include "codegen/source_text.h"
#include "codegen/text_file.h"

namespace kestrom {

namespace {

using namespace level_class_text;

// Tile slots stay below 1000, so four characters a cell hold the map list; the
// other numbers are sizes and counts of at most eleven characters each.
size_t estimatedSize(const LevelModel& model, const std::string& levelName)
{
    const size_t fixed = headerStart.size() + headerEnd.size() + fieldsStart.size() + fieldsEnd.size() +
                         layerStart.size() + layerImage.size() + 2 * layerSeparator.size() + layerEnd.size() +
                         poleStart.size() + poleEnd.size() + loopStart.size() + loopColumns.size() +
                         loopStride.size() + loopEnd.size() + layersAndRun.size() + runAndPaint.size() +
                         paintAndKeys.size() + 9 * 2;
    const size_t cells = static_cast<size_t>(model.fieldColumns > 0 ? model.fieldColumns : 0) *
                         static_cast<size_t>(model.fieldRows > 0 ? model.fieldRows : 0);
    return fixed + 2 * levelName.size() + 7 * 11 + cells * 4;
}

void appendLayerLine(SourceText& text, const LevelModel& model)
{
    text.append(layerStart);
    text.appendNumber(model.fieldColumns);
    text.append(layerSeparator);
    text.appendNumber(model.fieldRows);
    text.append(layerImage);
    text.appendNumber(model.tileWidth);
    text.append(layerSeparator);
    text.appendNumber(model.tileHeight);
    text.append(layerEnd);
    text.endLine();
}

// The map list, row by row, each value followed by a comma, the last one too.
void appendPoleLine(SourceText& text, const LevelModel& model)
{
    static_assert(poleValueEnd.size() == 1);
    // A map value is an int32_t: at most eleven characters and its comma.
    constexpr size_t cellRoom = 12;
    text.append(poleStart);
    for (int32_t r = 0; r < model.fieldRows; ++r) {
        char* out = text.beginRun(static_cast<size_t>(model.fieldColumns) * cellRoom);
        for (int32_t c = 0; c < model.fieldColumns; ++c) {
            out = std::to_chars(out, out + cellRoom, model.fieldMap[c][r]).ptr;
            *out++ = poleValueEnd[0];
        }
        text.endRun(out);
    }
    text.append(poleEnd);
    text.endLine();
}

void appendLoopLine(SourceText& text, const LevelModel& model)
{
    text.append(loopStart);
    text.appendNumber(model.fieldRows);
    text.append(loopColumns);
    text.appendNumber(model.fieldColumns);
    text.append(loopStride);
    text.appendNumber(model.fieldColumns);
    text.append(loopEnd);
    text.endLine();
}

} // namespace

SourceText levelClassText(const LevelModel& model, const std::string& levelName)
{
    SourceText text(estimatedSize(model, levelName));
    text.append(headerStart);
    text.append(levelName);
    text.appendLine(headerEnd);
    text.append(fieldsStart);
    text.append(levelName);
    text.appendLine(fieldsEnd);
    appendLayerLine(text, model);
    appendPoleLine(text, model);
    appendLoopLine(text, model);
    text.appendLine(layersAndRun);
    text.appendLine(runAndPaint);
    text.appendLine(paintAndKeys);
    text.endLine();
    return text;
}

void writeLevelClass(const LevelModel& model, const std::string& path, const std::string& levelName)
{
    TextFile file;
    file.rewrite(path);
    const SourceText text = levelClassText(model, levelName);
    file.write(text.view());
    file.close();
}

} // namespace kestrom
