// The class files' sizes: the level's own instructions laid out as javac does, the rest measured once with javac 17.
#include "codegen/class_file_size.h"

#include <algorithm>
#include <vector>

#include "codegen/deflated_size.h"
#include "codegen/init_code_size.h"
#include "codegen/obstacle_class_writer.h"
#include "model/hero_moves.h"

namespace kestrom {

namespace {

// Measured with javac 17.0 on the generated sources: each class file's size
// less what the level puts into it (init's code; for the obstacle class also
// the array's row count), and the deflated size of what the model does not
// build, the middle of what it came to on levels from 1 to 10,908 cells and
// from 0 to 500 obstacles.
constexpr int64_t levelClassBytesBesideInit = 2256;
constexpr int64_t obstacleClassBytesBesideInit = 1402;
constexpr int64_t levelClassDeflatedBesideCells = 1290;
constexpr int64_t obstacleClassDeflatedBesideCorners = 650;

// A CONSTANT_Integer entry: its tag and four bytes.
constexpr int64_t integerConstantBytes = 5;

bool needsLdc(int64_t value) { return value < -32768 || value > 32767; }

/// Bytes of the shortest int push: iconst_m1..5, bipush, sipush, else ldc_w,
/// as levelInitCodeBytes counts them.
int64_t pushBytes(int64_t value)
{
    if (value >= -1 && value <= 5)
        return 1;
    if (value >= -128 && value <= 127)
        return 2;
    return 3;
}

/// The instructions themselves, for deflating: what javac emits to push value.
void appendPush(std::vector<uint8_t>& code, int32_t value)
{
    if (value >= -1 && value <= 5) {
        code.push_back(uint8_t(0x03 + value));  // iconst_<n>
    } else if (value >= -128 && value <= 127) {
        code.insert(code.end(), {0x10, uint8_t(value)});  // bipush
    } else if (!needsLdc(value)) {
        code.insert(code.end(), {0x11, uint8_t(uint16_t(value) >> 8), uint8_t(value)});  // sipush
    } else {
        code.insert(code.end(), {0x13, 0x01, 0x00});  // ldc_w of a pool slot past the fixed ones
    }
}

/// Distinct ints beyond sipush's range among values and the indices 0..indices-1:
/// each takes a constant pool entry.
int64_t distinctLdcConstants(std::vector<int64_t> values, int64_t indices)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](int64_t v) { return !needsLdc(v); }), values.end());
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    int64_t count = int64_t(values.size());
    // Indices from 32768 up, less those equal to a value already counted.
    if (indices > 32768) {
        count += indices - 32768;
        count -= std::count_if(values.begin(), values.end(), [&](int64_t v) { return v >= 32768 && v < indices; });
    }
    return count;
}

int64_t obstacleInitCodeBytes(const LevelModel& model)
{
    const std::span<const TRect> obstacles = gameObstacles(model);
    // ogrkol=, bx=, by=: aload_0, the value, putfield; then return
    int64_t bytes = 3 * 4 + pushBytes(int64_t(obstacles.size())) + pushBytes(model.entrance.Left) +
                    pushBytes(model.entrance.Top) + 1;
    int64_t slot = 0;
    for (const TRect& o : obstacles) {
        ++slot;
        // aload_0, getfield ogr, the slot, aaload, iconst_<column>, the value, iastore
        for (const int32_t value : {o.Left, o.Top, o.Right, o.Bottom})
            bytes += 7 + pushBytes(slot) + pushBytes(value);
    }
    return bytes;
}

} // namespace

int64_t levelClassFileBytes(const LevelModel& model)
{
    const int64_t cells = int64_t(model.fieldColumns) * model.fieldRows;
    std::vector<int64_t> values{model.fieldColumns, model.fieldRows, model.tileWidth, model.tileHeight, cells};
    for (int32_t r = 0; r < model.fieldRows; ++r)
        for (int32_t c = 0; c < model.fieldColumns; ++c)
            if (needsLdc(model.fieldMap[c][r]))
                values.push_back(model.fieldMap[c][r]);
    return levelClassBytesBesideInit + levelInitCodeBytes(model) +
           integerConstantBytes * distinctLdcConstants(std::move(values), cells);
}

int64_t obstacleClassFileBytes(const LevelModel& model)
{
    const std::span<const TRect> obstacles = gameObstacles(model);
    std::vector<int64_t> values{int64_t(obstacles.size()), model.entrance.Left, model.entrance.Top};
    for (const TRect& o : obstacles)
        values.insert(values.end(), {o.Left, o.Top, o.Right, o.Bottom});
    const int32_t rows = obstacleArrayRows(int32_t(obstacles.size()));
    return obstacleClassBytesBesideInit + pushBytes(rows) + obstacleInitCodeBytes(model) +
           integerConstantBytes * distinctLdcConstants(std::move(values), 0);
}

int64_t levelClassDeflatedBytes(const LevelModel& model)
{
    // dup, the index, the value, iastore for each cell, row by row as the map list
    // runs, deflated a row at a time.
    DeflatedSize deflated;
    std::vector<uint8_t> code;
    int32_t index = 0;
    for (int32_t r = 0; r < model.fieldRows; ++r) {
        code.clear();
        for (int32_t c = 0; c < model.fieldColumns; ++c, ++index) {
            code.push_back(0x59);
            appendPush(code, index);
            appendPush(code, model.fieldMap[c][r]);
            code.push_back(0x4f);
        }
        deflated.add(code.data(), code.size());
    }
    return levelClassDeflatedBesideCells + deflated.finish();
}

int64_t obstacleClassDeflatedBytes(const LevelModel& model)
{
    std::vector<uint8_t> code;
    int32_t slot = 0;
    for (const TRect& o : gameObstacles(model)) {
        ++slot;
        int32_t column = 0;
        for (const int32_t value : {o.Left, o.Top, o.Right, o.Bottom}) {
            code.insert(code.end(), {0x2a, 0xb4, 0x00, 0x09});  // aload_0, getfield ogr
            appendPush(code, slot);
            code.push_back(0x32);  // aaload
            appendPush(code, ++column);
            appendPush(code, value);
            code.push_back(0x4f);  // iastore
        }
    }
    uint8_t field = 0x0f;  // bx, then by
    for (const int32_t value : {model.entrance.Left, model.entrance.Top}) {
        code.push_back(0x2a);
        appendPush(code, value);
        code.insert(code.end(), {0xb5, 0x00, field++});  // putfield
    }
    DeflatedSize deflated;
    deflated.add(code.data(), code.size());
    return obstacleClassDeflatedBesideCorners + deflated.finish();
}

} // namespace kestrom
