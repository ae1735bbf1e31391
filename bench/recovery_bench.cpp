// Crash snapshots of the largest level: how long the window is blocked, and what the worker does meanwhile.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bench/bench_support.h"
#include "recovery/snapshot_format.h"
#include "recovery/snapshot_store.h"
#include "recovery/snapshot_writer.h"

namespace {

using namespace kestrom;
using bench::seconds;

// 501 x 501 cells all filled, the palette of a 20 x 20 split, 500 obstacles.
std::unique_ptr<LevelModel> largestLevel(const std::string& projectDir)
{
    auto m = std::make_unique<LevelModel>();
    m->projectDir = projectDir;
    m->labelFontSize = 10;
    m->tileCount = 400;
    m->tileWidth = 2;
    m->tileHeight = 2;
    for (int32_t k = 1; k <= 400; ++k) {
        m->tileRects[k] = {(k - 1) % 20 * 2, (k - 1) / 20 * 2, (k - 1) % 20 * 2 + 2, (k - 1) / 20 * 2 + 2};
        m->paletteMap[(k - 1) / 15][(k - 1) % 15] = k;
    }
    m->fieldColumns = TableSize;
    m->fieldRows = TableSize;
    for (int32_t c = 0; c < TableSize; ++c)
        for (int32_t r = 0; r < TableSize; ++r)
            m->fieldMap[c][r] = 1 + (c * 7 + r) % 400;
    for (int32_t k = 1; k <= 500; ++k)
        m->obstacles[k] = {k * 3, k * 2, k * 3 + 40, k * 2 + 30};
    m->obstacleCount = 500;
    m->entrance = {500, 500, 0, 0};
    m->selectedTile = 17;
    return m;
}

WindowValues windowOfLargest()
{
    WindowValues w;
    w.tileColumns = 20;
    w.tileRows = 20;
    w.fieldWidth = 1002;
    w.fieldHeight = 1002;
    w.controls.tileColumns = 20;
    w.controls.tileRows = 20;
    w.controls.maximumText = "макс.: 1002 × 1002 пикс.";
    w.controls.fieldText = "реал.: 1002 × 1002 пикс.";
    w.controls.markupWidth = 1002;
    w.controls.markupHeight = 1002;
    return w;
}

/// The state folder in a scratch folder of its own, for as long as the benchmark runs.
struct ScratchState {
    ScratchState() : folder({"project", "project/src"})
    {
        ::setenv("XDG_STATE_HOME", (folder.root / "state").c_str(), 1);
        projectDir = (folder.root / "project").string() + "/";
    }
    ~ScratchState() { ::unsetenv("XDG_STATE_HOME"); }

    bench::TempProject folder;
    std::string projectDir;
};

// Each iteration: what the window's thread does for one snapshot (capture, then
// submit), timed; then the worker's serialise and safe write of it, waited for
// with flush() so that every capture finds the worker idle, as one snapshot
// every two seconds does.
void BM_WindowBlockedByASnapshot(benchmark::State& state)
{
    ScratchState scratch;
    const auto level = largestLevel(scratch.projectDir);
    const WindowValues window = windowOfLargest();
    SnapshotStore store;
    if (!store.claim(scratch.projectDir))
        state.SkipWithError("no claim");
    SnapshotWriter writer(store, [](const SnapshotFailure& failure) { std::fprintf(stderr, "%s\n", failure.reason.c_str()); });
    // As the window's first change does, two seconds before its first capture.
    writer.prepare();
    writer.flush();
    double capture = 0, submit = 0, worker = 0;
    for (auto _ : state) {
        std::optional<LevelSnapshot> snapshot;
        const double c = seconds([&] { snapshot.emplace(captureSnapshot(*level, window)); });
        const double s = seconds([&] { writer.submit(std::move(*snapshot)); });
        worker += seconds([&] { writer.flush(); });
        capture += c;
        submit += s;
        state.SetIterationTime(c + s);
    }
    const double n = double(state.iterations());
    state.counters["capture_ms"] = capture / n * 1e3;
    state.counters["submit_ms"] = submit / n * 1e3;
    state.counters["worker_ms"] = worker / n * 1e3;
}

// The worker's two steps apart: the JSON text of the largest level, and its safe
// write (temporary file, fsync, rename) into the state folder.
void BM_WorkerSerialiseAndWrite(benchmark::State& state)
{
    ScratchState scratch;
    const LevelSnapshot snapshot = captureSnapshot(*largestLevel(scratch.projectDir), windowOfLargest());
    SnapshotStore store;
    if (!store.claim(scratch.projectDir))
        state.SkipWithError("no claim");
    double serialise = 0, write = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string json;
        const double s = seconds([&] { json = snapshotJson(snapshot); });
        const double w = seconds([&] { store.claimed()->writeSnapshot(json); });
        serialise += s;
        write += w;
        bytes = json.size();
        state.SetIterationTime(s + w);
    }
    const double n = double(state.iterations());
    state.counters["serialise_ms"] = serialise / n * 1e3;
    state.counters["write_ms"] = write / n * 1e3;
    state.counters["snapshot_mb"] = double(bytes) / (1 << 20);
}

// Reading it back, for a restore at the next start.
void BM_ReadLargestSnapshot(benchmark::State& state)
{
    const std::string json = snapshotJson(captureSnapshot(*largestLevel("/p/"), windowOfLargest()));
    for (auto _ : state) {
        LevelSnapshot read = readSnapshotJson(json);
        benchmark::DoNotOptimize(read.level->fieldMap[500][500]);
    }
}

} // namespace

BENCHMARK(BM_WindowBlockedByASnapshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_WorkerSerialiseAndWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadLargestSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
