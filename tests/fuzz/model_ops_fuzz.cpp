// Fuzz target: the input as a run of the level document's operations, the map tools' among them, with arbitrary 32-bit arguments; after each the bounds and the change notice are checked, at the end the history.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <variant>

#include "codegen/generation_run.h"
#include "codegen/level_sources_reader.h"
#include "model/errors.h"
#include "model/level_document.h"
#include "model/level_model.h"
#include "model/level_value.h"
#include "model/markup.h"
#include "model/tile_block.h"
#include "model/tile_slicing.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

using namespace kestrom;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

/// The operation bytes and their arguments, read front to back; zeros past the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    /// Up to count bytes as they stand, fewer at the end.
    std::string text(size_t count)
    {
        const size_t taken = std::min(count, size_ - at_);
        std::string bytes(reinterpret_cast<const char*>(data_ + at_), taken);
        at_ += taken;
        return bytes;
    }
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

/// What a view that repaints only what each notice names would show: the level
/// as of the notices. After every operation it must be the level itself, or a
/// change went by without a notice naming it.
class NoticeMirror {
public:
    explicit NoticeMirror(LevelDocument& document) : document_(document)
    {
        document.listen(this, [this](const LevelChange& change) { take(change); });
    }

    void reset()
    {
        shown_ = LevelValue(document_.level());
        picked_ = document_.level().selectedTile;
    }

    __attribute__((no_sanitize("coverage"))) void check() const
    {
        if (!sameLevel(*shown_, document_.level()))
            fail("the level changed where no notice said");
        if (picked_ != document_.level().selectedTile)
            fail("the picked tile changed without a notice");
    }

private:
    // Not inlined into the listener, which would bring its loops back under the coverage tracing.
    __attribute__((noinline, no_sanitize("coverage"))) void take(const LevelChange& change)
    {
        const LevelModel& level = document_.level();
        LevelData& shown = shown_.edit();
        if (change.parts == LevelChange::Everything) {
            shown_ = LevelValue(level);
            picked_ = level.selectedTile;
            return;
        }
        if (change.has(LevelChange::Cells)) {
            const CellArea& a = change.cells;
            // The area's part inside the table, a column at a time.
            const int64_t left = std::max<int64_t>(a.column, 0), right = std::min<int64_t>(int64_t{a.column} + a.columns, TableSize);
            const int64_t top = std::max<int64_t>(a.row, 0), bottom = std::min<int64_t>(int64_t{a.row} + a.rows, TableSize);
            for (int64_t c = left; c < right && top < bottom; ++c)
                std::memcpy(&shown.fieldMap[c][top], &level.fieldMap[c][top], sizeof(int32_t) * size_t(bottom - top));
            if (change.cellList)
                change.cellList->forEachCell([&](int32_t c, int32_t r) {
                    if (!a.contains(c, r))
                        fail("a cell of the step lies outside the notice's area");
                });
        }
        if (change.has(LevelChange::Palette))
            std::memcpy(shown.paletteMap, level.paletteMap, sizeof(LevelMap));
        if (change.has(LevelChange::Tiles)) {
            shown.tileCount = level.tileCount;
            shown.tileWidth = level.tileWidth;
            shown.tileHeight = level.tileHeight;
            std::copy_n(level.tileRects, TableSize, shown.tileRects);
        }
        if (change.has(LevelChange::Markup)) {
            shown.obstacleCount = level.obstacleCount;
            shown.guardCount = level.guardCount;
            shown.entrance = level.entrance;
            shown.exitZone = level.exitZone;
            std::copy_n(level.obstacles, TableSize, shown.obstacles);
            std::copy_n(level.guardPosts, TableSize, shown.guardPosts);
        }
        if (change.has(LevelChange::Sizes)) {
            shown.fieldColumns = level.fieldColumns;
            shown.fieldRows = level.fieldRows;
        }
        if (change.has(LevelChange::Picked))
            picked_ = level.selectedTile;
    }

    LevelDocument& document_;
    LevelValue shown_;
    int32_t picked_ = 0;
};

/// The two files just generated, read back: they must hold what the level held.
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
    for (int32_t k = 1; k <= m.obstacleCount; ++k)
        if (!(level.obstacles[size_t(k - 1)] == m.obstacles[k]))
            fail("obstacle read back");
    if (level.entrance.Left != m.entrance.Left || level.entrance.Top != m.entrance.Top)
        fail("entrance read back");
}

MarkupTool toolOf(int32_t value) { return static_cast<MarkupTool>(static_cast<uint32_t>(value) % 6); }

/// A brush as the window hands one over: a picked tile, or a block of up to 6 x 6
/// picked up from the field or pasted, every cell a slot of the table.
TileBlock brushOf(Reader& in)
{
    const uint8_t shape = in.byte();
    if (shape < 128)
        return TileBlock::single(int32_t(uint32_t(in.arg()) % TableSize));
    TileBlock block{1 + shape % 6, 1 + (shape / 6) % 6, {}};
    for (int32_t i = 0; i < block.columns * block.rows; ++i)
        block.cells.push_back(int32_t(uint32_t(in.arg()) % TableSize));
    return block;
}

/// A small level as a reader would hand it over: any tile size, cells and marks from the input.
LevelContent contentOf(Reader& in)
{
    LevelContent content;
    content.fieldColumns = 1 + int32_t(uint32_t(in.arg()) % 12);
    content.fieldRows = 1 + int32_t(uint32_t(in.arg()) % 12);
    content.cells.resize(size_t(content.fieldColumns) * size_t(content.fieldRows));
    const int32_t seed = in.arg();
    for (size_t i = 0; i < content.cells.size(); ++i)
        content.cells[i] = int32_t((uint32_t(seed) >> (i % 24)) % TableSize);
    content.tileWidth = in.arg();
    content.tileHeight = in.arg();
    const uint32_t obstacles = uint32_t(in.arg()) % 4;
    for (uint32_t k = 0; k < obstacles; ++k)
        content.obstacles.push_back({in.arg(), in.arg(), in.arg(), in.arg()});
    content.entrance = {in.arg(), in.arg(), 0, 0};
    return content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFolder scratch({"src"});
    // The copies of the level each input takes come from blocks kept, not fresh pages.
    static const bool kept = (LevelValue::keepBlocks(8), true);
    (void)kept;
    // Without a budget no step is ever dropped, so every one can be taken back.
    static LevelDocument document(SIZE_MAX);
    static NoticeMirror mirror(document);
    // Each input starts from a fresh level.
    static const LevelValue fresh;
    document.restore(fresh, 0, 0, {}, scratch.folder + "/", startControls());
    document.markClean();
    mirror.reset();
    LevelValue start(document.level());  // what undoing every step gives back
    LevelDocument& d = document;
    Reader in(data, size);
    bool generated = false;

    while (in.more()) {
        try {
            switch (in.byte() % 27) {
            case 0: {
                const int32_t w = in.arg(), hi = in.arg(), cols = in.arg(), rows = in.arg(), paletteRows = in.arg();
                d.splitTileset(w, hi, cols, rows, paletteRows);
                break;
            }
            case 1: {
                const int32_t c = in.arg(), r = in.arg();
                d.pickTile(c, r);
                break;
            }
            case 2: {
                const int32_t c = in.arg(), r = in.arg();
                d.toggleFieldCell(c, r);
                break;
            }
            case 3: d.clearField(); break;
            case 4: {
                int32_t a[8];
                for (int32_t& v : a)
                    v = in.arg();
                d.sizeField(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
                break;
            }
            case 5: {
                const MarkupTool tool = toolOf(in.arg());
                const int32_t x = in.arg(), y = in.arg();
                d.markupPress(tool, x, y);
                break;
            }
            case 6: {
                const MarkupTool tool = toolOf(in.arg());
                const int32_t x = in.arg(), y = in.arg();
                d.markupRelease(tool, x, y);
                break;
            }
            case 7: d.deleteLastObstacle(); break;
            case 8: d.deleteLastGuardPost(); break;
            case 9: d.beginStroke(); break;
            case 10: {
                const int32_t c = in.arg(), r = in.arg(), slot = in.arg();
                d.setFieldCell(c, r, slot);
                break;
            }
            case 11: d.endStroke("мазок"); break;
            case 12: d.selectTile(in.arg()); break;
            case 13: {
                // A level read from a project: a new history starts from it.
                const LevelContent content = contentOf(in);
                const int32_t cols = in.arg(), rows = in.arg();
                const bool split = cols >= 1 && cols <= MaxTileColumns && rows >= 1 && rows <= MaxTileRows;
                d.open(content, {}, scratch.folder + "/", split ? cols : 0, split ? rows : 0, PaletteGridRows,
                       startControls());
                start = LevelValue(document.level());
                break;
            }
            case 14: d.finishOpenSteps(); break;
            case 15:
                // One generation per input keeps the runs quick.
                if (!generated) {
                    generated = true;
                    generateLevelSources(d.level(), "Etap0");
                    checkReadBack(d.level());
                }
                break;
            case 16: d.undo(); break;
            case 17: d.redo(); break;
            // The map editor's tools.
            case 18: {
                const int32_t c = in.arg(), r = in.arg();
                d.fillRegion(c, r, brushOf(in));
                break;
            }
            case 19: {
                const int32_t c1 = in.arg(), r1 = in.arg(), c2 = in.arg(), r2 = in.arg();
                d.fillRectangle(c1, r1, c2, r2, brushOf(in));
                break;
            }
            case 20: {
                const int32_t c = in.arg(), r = in.arg();
                d.stampBlock(c, r, brushOf(in));
                break;
            }
            case 21: {
                // A paste: the clipboard's text read as a block of the split's tiles, laid where it is read.
                const int32_t c = in.arg(), r = in.arg();
                const std::string text = in.text(in.byte());
                const auto read = parseTileBlock(text, d.level().tileCount);
                if (const TileBlock* block = std::get_if<TileBlock>(&read)) {
                    for (const int32_t slot : block->cells)
                        if (slot < 0 || slot > d.level().tileCount)
                            fail("a pasted block holds a tile the split lacks");
                    if (block->cells.size() != size_t(block->columns) * size_t(block->rows))
                        fail("a pasted block is not columns x rows");
                    d.stampBlock(c, r, *block);
                }
                break;
            }
            case 22: {
                const int32_t from = in.arg(), to = in.arg();
                d.replaceTile(from, to);
                break;
            }
            case 23: {
                // Mostly sizes the dialog gives, some past its 501.
                const int32_t columns = in.arg(), rows = in.arg();
                d.resizeField(1 + int32_t(uint32_t(columns) % 520), 1 + int32_t(uint32_t(rows) % 520));
                break;
            }
            case 24: d.deleteObstacle(in.arg()); break;
            case 25: {
                const int32_t k = in.arg(), dx = in.arg(), dy = in.arg();
                d.moveObstacle(k, dx, dy);
                break;
            }
            case 26: {
                const int32_t dx = in.arg(), dy = in.arg();
                d.moveEntrance(dx, dy);
                break;
            }
            }
        } catch (const Exception&) {
            // The document's own refusals (bad counts, a zero tile size, a file error).
        }
        checkCounts(d.level());
        mirror.check();
    }
    checkMaps(d.level());

    // From where the run stopped, redo to the newest step; undoing everything then
    // gives the level the history started from, redoing everything the newest
    // again, and as many undos as redos gives the level the run stopped at.
    d.finishOpenSteps();
    const LevelValue stopped(d.level());
    size_t redos = 0;
    while (d.redo())
        ++redos;
    const LevelValue newest(d.level());
    while (d.undo()) {
    }
    if (!sameLevel(d.level(), *start))
        fail("undoing every step does not give the level the history started from");
    while (d.redo()) {
    }
    if (!sameLevel(d.level(), *newest))
        fail("redoing every step does not give the newest level again");
    for (size_t i = 0; i < redos; ++i)
        d.undo();
    if (!sameLevel(d.level(), *stopped))
        fail("undoing the redos does not give the level the run stopped at");
    mirror.check();
    // The steps go with the input that made them (a new tileset starts a new history):
    // with as many frees as allocations, libFuzzer does not take them for a leak and
    // run the input again to look.
    d.importTileset({}, scratch.folder + "/");
    return 0;
}
