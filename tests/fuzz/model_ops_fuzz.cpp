// Fuzz target: the input as a run of model operations with arbitrary 32-bit arguments, the bounds checked after each.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "codegen/generation_run.h"
#include "model/errors.h"
#include "model/field_composition.h"
#include "model/level_model.h"
#include "model/markup.h"
#include "model/tile_slicing.h"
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
    *model = *fresh;
    LevelModel& m = *model;
    Reader in(data, size);
    bool generated = false;

    while (in.more()) {
        try {
            switch (in.byte() % 16) {
            case 0: {
                const int32_t w = in.arg(), h = in.arg(), cols = in.arg(), rows = in.arg(), paletteRows = in.arg();
                splitTileset(m, w, h, cols, rows, paletteRows);
                break;
            }
            case 1: {
                const int32_t c = in.arg(), r = in.arg();
                pickTile(m, c, r);
                break;
            }
            case 2: {
                const int32_t c = in.arg(), r = in.arg();
                toggleFieldCell(m, c, r);
                break;
            }
            case 3: clearField(m); break;
            case 4: {
                int32_t a[8];
                for (int32_t& v : a)
                    v = in.arg();
                sizeField(m, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
                break;
            }
            case 5: {
                const MarkupTool tool = toolOf(in.arg());
                const int32_t x = in.arg(), y = in.arg();
                markupPress(m, tool, x, y);
                break;
            }
            case 6: {
                const MarkupTool tool = toolOf(in.arg());
                const int32_t x = in.arg(), y = in.arg();
                markupRelease(m, tool, x, y);
                break;
            }
            case 7: deleteLastObstacle(m); break;
            case 8: deleteLastGuardPost(m); break;
            case 9: {
                const int32_t x = in.arg(), y = in.arg();
                beginDrag(m, x, y);
                break;
            }
            case 10: {
                const int32_t x = in.arg(), y = in.arg();
                addObstacle(m, x, y);
                break;
            }
            case 11: {
                const int32_t x = in.arg(), y = in.arg();
                addGuardPost(m, x, y);
                break;
            }
            case 12: {
                const int32_t x = in.arg(), y = in.arg();
                setEntrance(m, x, y);
                break;
            }
            case 13: {
                const int32_t x = in.arg(), y = in.arg();
                setExitZone(m, x, y);
                break;
            }
            case 14: {
                // Tile size straight into the model, as a split of any tileset could leave it.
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
                }
                break;
            }
        } catch (const Exception&) {
            // The model's own refusals (bad counts, a zero tile size, a file error).
        }
        checkCounts(m);
    }
    checkMaps(m);
    return 0;
}
