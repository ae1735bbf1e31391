// The field's tools on the largest field through the level document, and their undo, beside a plain pass over the map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/level_document.h"
#include "model/level_value.h"
#include "model/tile_block.h"

namespace {

using namespace kestrom;

constexpr int32_t laid = 7;     // the tile the whole field holds
constexpr int32_t brushed = 9;  // the tile each tool lays

// The thread's processor time f() takes, in seconds: with other builds sharing the
// two cores, wall time is mostly the wait for a core and its median moves by a factor.
template <class F>
double seconds(F&& f)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The document's level: 501 x 501 cells of one tile, brought in as a restore brings a level.
void layOneTile(LevelDocument& document)
{
    LevelValue value(document.level());
    LevelData& level = value.edit();
    level.fieldColumns = TableSize;
    level.fieldRows = TableSize;
    for (auto& column : level.fieldMap)
        std::fill(std::begin(column), std::end(column), laid);
    const LevelModel& now = document.level();
    document.restore(value, now.selectedTile, now.labelFontSize, {}, now.projectDir, document.shownControls());
}

bool holdsOnly(const LevelData& level, int32_t tile)
{
    for (const auto& column : level.fieldMap)
        if (std::any_of(std::begin(column), std::end(column), [&](int32_t cell) { return cell != tile; }))
            return false;
    return true;
}

// Each iteration times, in turn, the floor (every cell of a map written once),
// the tool through the document (its step recorded) and the undo of that step,
// which leaves the field as the next iteration wants it. The figures are the
// medians: `median_ms` the tool's, `floor_median_ms`, `undo_median_ms`,
// `x_floor` the tool over the floor and `x_undo` the undo over the tool.
void runTool(benchmark::State& state, const std::function<int64_t(LevelDocument&)>& tool)
{
    LevelDocument document;
    layOneTile(document);
    auto plain = std::make_unique<LevelModel>();
    std::vector<double> floorTimes, toolTimes, undoTimes;
    int32_t next = 1;
    for (auto _ : state) {
        floorTimes.push_back(seconds([&] {
            for (auto& column : plain->fieldMap)
                std::fill(std::begin(column), std::end(column), next);
            benchmark::ClobberMemory();
        }));
        ++next;
        int64_t changed = 0;
        toolTimes.push_back(seconds([&] { changed = tool(document); }));
        undoTimes.push_back(seconds([&] { document.undo(); }));
        if (changed != int64_t{TableSize} * TableSize) {
            state.SkipWithError(("the tool changed " + std::to_string(changed) + " cells, not the whole field").c_str());
            return;
        }
    }
    if (!holdsOnly(document.level(), laid) || document.history().canUndo() || !document.history().canRedo()) {
        state.SkipWithError("the undo did not give the field of one tile back");
        return;
    }
    const double floor = median(floorTimes), made = median(toolTimes), undone = median(undoTimes);
    state.counters["median_ms"] = made * 1e3;
    state.counters["floor_median_ms"] = floor * 1e3;
    state.counters["undo_median_ms"] = undone * 1e3;
    state.counters["x_floor"] = made / floor;
    state.counters["x_undo"] = undone / made;
    state.counters["step_mb"] = double(document.history().bytes()) / (1 << 20);
}

void BM_FillRegion(benchmark::State& state)
{
    runTool(state, [](LevelDocument& d) { return d.fillRegion(TableSize / 2, TableSize / 2, TileBlock::single(brushed)); });
}

// The same fill with a block of three tiles by two repeated from the clicked cell.
void BM_FillRegionWithBlock(benchmark::State& state)
{
    const TileBlock block{3, 2, {9, 10, 11, 12, 13, 14}};
    runTool(state, [&](LevelDocument& d) { return d.fillRegion(TableSize / 2, TableSize / 2, block); });
}

void BM_FillRectangle(benchmark::State& state)
{
    runTool(state, [](LevelDocument& d) {
        return d.fillRectangle(0, 0, TableSize - 1, TableSize - 1, TileBlock::single(brushed));
    });
}

void BM_ReplaceTile(benchmark::State& state)
{
    runTool(state, [](LevelDocument& d) { return d.replaceTile(laid, brushed); });
}

} // namespace

BENCHMARK(BM_FillRegion)->Iterations(51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRegionWithBlock)->Iterations(51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRectangle)->Iterations(51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceTile)->Iterations(51)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
