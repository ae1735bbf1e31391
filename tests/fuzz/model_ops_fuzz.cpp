// Fuzz target: the input as a run of recorded model operations, undos and redos with arbitrary 32-bit arguments; the bounds checked after each, the generated files read back, the history at the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "codegen/generation_run.h"
#include "codegen/level_sources_reader.h"
#include "model/errors.h"
#include "model/field_composition.h"
#include "model/level_model.h"
#include "model/markup.h"
#include "model/tile_slicing.h"
#include "model/undoable_edits.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

using namespace kestrom;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bounds broken: %s\n", what);
    std::abort();
}

/// The operation bytes and their arguments, read front to back; zeros past the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int32_t arg()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(byte()) << (8 * i);
        return static_cast<int32_t>(value);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void checkCounts(const LevelModel& m)
{
    if (m.tileCount < 0 || m.tileCount > MaxTileColumns * MaxTileRows)
        fail("tileCount");
    if (m.fieldColumns < 1 || m.fieldColumns > TableSize || m.fieldRows < 1 || m.fieldRows > TableSize)
        fail("field size");
    if (m.obstacleCount < 0 || m.obstacleCount > MaxMarks)
        fail("obstacleCount");
    if (m.guardCount < 0 || m.guardCount > MaxMarks)
        fail("guardCount");
    if (!inTable(m.selectedTile))
        fail("selectedTile");
}

// A quarter of a million comparisons per input: kept out of the coverage
// tracing, which would otherwise take most of the run.
__attribute__((no_sanitize("coverage"))) void checkMaps(const LevelModel& m)
{
    for (int32_t c = 0; c < TableSize; ++c)
        for (int32_t r = 0; r < TableSize; ++r) {
            if (!inTable(m.paletteMap[c][r]))
                fail("palette slot");
            if (!inTable(m.fieldMap[c][r]))
                fail("field slot");
        }
}

/// The two files just generated, read back: they must hold what the model held.
__attribute__((no_sanitize("coverage"))) void checkReadBack(const LevelModel& m)
{
    LevelContent level;
    try {
        level = readLevelSources(m.projectDir, "Etap0");
    } catch (const ESourceFormatError& refused) {
        std::fprintf(stderr, "%s\n", refused.what());
        fail("the generated files read back");
    }
    if (level.fieldColumns != m.fieldColumns || level.fieldRows != m.fieldRows)
        fail("field size read back");
    for (int32_t r = 0; r < m.fieldRows; ++r)
        for (int32_t c = 0; c < m.fieldColumns; ++c)
            if (level.cells[size_t(r) * size_t(m.fieldColumns) + size_t(c)] != m.fieldMap[c][r])
                fail("field cell read back");
    if (level.tileWidth != m.tileWidth || level.tileHeight != m.tileHeight)
        fail("tile size read back");
    if (level.obstacles.size() != size_t(m.obstacleCount))
        fail("obstacle count read back");
    for (int32_t k = 1; k <= m.obstacleCount; ++k) {
        const TRect& read = level.obstacles[size_t(k - 1)];
        const TRect& held = m.obstacles[k];
        if (read.Left != held.Left || read.Top != held.Top || read.Right != held.Right || read.Bottom != held.Bottom)
            fail("obstacle read back");
    }
    if (level.entrance.Left != m.entrance.Left || level.entrance.Top != m.entrance.Top)
        fail("entrance read back");
}

MarkupTool toolOf(int32_t value)
{
    return static_cast<MarkupTool>(static_cast<uint32_t>(value) % 6);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFolder scratch({"src"});
    // Each input starts from a fresh model, copied rather than built on the stack.
    static const auto fresh = std::make_unique<LevelModel>();
    static auto model = std::make_unique<LevelModel>();
    static auto stopped = std::make_unique<LevelModel>();
    static auto newest = std::make_unique<LevelModel>();
    // Without a budget no step is ever dropped, so every one can be taken back.
    static UndoHistory history(SIZE_MAX);
    *model = *fresh;
    history.reset(true);
    LevelModel& m = *model;
    UndoHistory& h = history;
    Reader in(data, size);
    bool generated = false;

    while (in.more()) {
        try {
            switch (in.byte() % 18) {
            case 0: {
                const int32_t w = in.arg(), hi = in.arg(), cols = in.arg(), rows = in.arg(), paletteRows = in.arg();
                recordSplitTileset(h, m, w, hi, cols, rows, paletteRows);
                break;
            }
            case 1: {
                const int32_t c = in.arg(), r = in.arg();
                pickTile(m, c, r);
                break;
            }
            case 2: {
                const int32_t c = in.arg(), r = in.arg();
                recordToggleFieldCell(h, m, c, r);
                break;
            }
            case 3: recordClearField(h, m); break;
            case 4: {
                int32_t a[8];
                for (int32_t& v : a)
                    v = in.arg();
                recordSizeField(h, m, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
                break;
            }
            case 5: {
                const MarkupTool tool = toolOf(in.arg());
                const int32_t x = in.arg(), y = in.arg();
                recordMarkupPress(h, m, tool, x, y);
                break;
            }
            case 6: {
                const MarkupTool tool = toolOf(in.arg());
                const int32_t x = in.arg(), y = in.arg();
                recordMarkupRelease(h, m, tool, x, y);
                break;
            }
            case 7: recordDeleteLastObstacle(h, m); break;
            case 8: recordDeleteLastGuardPost(h, m); break;
            case 9: {
                const int32_t x = in.arg(), y = in.arg();
                recordBeginDrag(h, m, x, y);
                break;
            }
            case 10: {
                const int32_t x = in.arg(), y = in.arg();
                recordAddObstacle(h, m, x, y);
                break;
            }
            case 11: {
                const int32_t x = in.arg(), y = in.arg();
                recordAddGuardPost(h, m, x, y);
                break;
            }
            case 12: {
                const int32_t x = in.arg(), y = in.arg();
                recordSetEntrance(h, m, x, y);
                break;
            }
            case 13: {
                const int32_t x = in.arg(), y = in.arg();
                recordSetExitZone(h, m, x, y);
                break;
            }
            case 14: {
                // Tile size straight into the model, as a split of any tileset could leave it.
                RecordedStep step(h, m);
                m.tileWidth = in.arg();
                m.tileHeight = in.arg();
                break;
            }
            case 15:
                // One generation per input keeps the runs quick.
                if (!generated) {
                    generated = true;
                    m.projectDir = scratch.folder + "/";
                    generateLevelSources(m, "Etap0");
                    checkReadBack(m);
                }
                break;
            case 16: h.undo(m); break;
            case 17: h.redo(m); break;
            }
        } catch (const Exception&) {
            // The model's own refusals (bad counts, a zero tile size, a file error).
        }
        checkCounts(m);
    }
    checkMaps(m);

    // From where the run stopped, redo to the newest step; undoing everything then
    // gives the fresh level, redoing everything the newest again, and as many undos
    // as redos gives the level the run stopped at.
    *stopped = m;
    size_t redos = 0;
    while (h.redo(m))
        ++redos;
    *newest = m;
    while (h.undo(m)) {
    }
    if (!sameLevelData(m, *fresh))
        fail("undoing every step does not give the fresh level");
    while (h.redo(m)) {
    }
    if (!sameLevelData(m, *newest))
        fail("redoing every step does not give the newest level again");
    for (size_t i = 0; i < redos; ++i)
        h.undo(m);
    if (!sameLevelData(m, *stopped))
        fail("undoing the redos does not give the level the run stopped at");
    return 0;
}
