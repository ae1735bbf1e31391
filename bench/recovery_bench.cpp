// Crash snapshots of the largest level: how long the window is blocked, what the worker does meanwhile,
// reading one back from its file, and what a first capture and fresh memory cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "bench/bench_support.h"
#include "model/level_value.h"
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

// Reading it back from its file through the store, as a restore at the next start
// does: the bytes read under the lock, then parsed.
void BM_ReadLargestSnapshot(benchmark::State& state)
{
    ScratchState scratch;
    const std::string key = snapshotKey(scratch.projectDir);
    size_t bytes = 0;
    {
        SnapshotStore writing;
        if (!writing.claim(scratch.projectDir)) {
            state.SkipWithError("no claim");
            return;
        }
        const std::string json = snapshotJson(captureSnapshot(*largestLevel(scratch.projectDir), windowOfLargest()));
        writing.claimed()->writeSnapshot(json);
        bytes = json.size();
    }  // let go, as by an editor that died
    SnapshotStore store;
    for (auto _ : state) {
        const std::optional<LevelSnapshot> read = store.read(key);
        if (!read) {
            state.SkipWithError("the snapshot was not read");
            break;
        }
        benchmark::DoNotOptimize(read->level->fieldMap[500][500]);
    }
    state.counters["snapshot_mb"] = double(bytes) / (1 << 20);
}

// One capture in this fresh process, its first: with the writer's blocks made first
// as at the level's first change (kept), or straight into fresh memory. The seconds
// it took on the standard output.
int firstCaptureRun(bool kept)
{
    const auto level = largestLevel("/p/");
    const WindowValues window = windowOfLargest();
    if (kept)
        LevelValue::keepBlocks(2);
    const auto start = std::chrono::steady_clock::now();
    const LevelSnapshot snapshot = captureSnapshot(*level, window);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(snapshot.level->fieldMap[500][500]);
    std::printf("%.9f\n", took);
    return 0;
}

/// The first capture of a fresh process, as the first snapshot after the editor
/// starts: each iteration starts this program anew (--first-capture=kept|fresh) and
/// takes the time it reports for the capture alone.
void BM_FirstCapture(benchmark::State& state, bool kept)
{
    const std::string argument = std::string("--first-capture=") + (kept ? "kept" : "fresh");
    for (auto _ : state) {
        const std::optional<double> took = bench::secondsOfFreshRun(argument);
        if (!took) {
            state.SkipWithError((std::string("the fresh process failed: ") + argument).c_str());
            break;
        }
        state.SetIterationTime(*took);
    }
}

/// What a megabyte of fresh memory costs the first time it is written: each
/// iteration maps a new megabyte and fills it, beside filling one already faulted in.
void BM_FreshMegabyte(benchmark::State& state)
{
    constexpr size_t Megabyte = size_t(1) << 20;
    std::vector<char> faulted(Megabyte, 1);
    double fresh = 0, kept = 0;
    for (auto _ : state) {
        void* memory = ::mmap(nullptr, Megabyte, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            state.SkipWithError("no memory");
            break;
        }
        const double t = seconds([&] {
            std::memset(memory, 0x5a, Megabyte);
            benchmark::DoNotOptimize(memory);
        });
        ::munmap(memory, Megabyte);
        fresh += t;
        kept += seconds([&] {
            std::memset(faulted.data(), 0x5a, Megabyte);
            benchmark::DoNotOptimize(faulted.data());
        });
        state.SetIterationTime(t);
    }
    state.counters["faulted_ms"] = kept / double(state.iterations()) * 1e3;
}

} // namespace

BENCHMARK(BM_WindowBlockedByASnapshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_WorkerSerialiseAndWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadLargestSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FirstCapture, kept, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstCapture, fresh, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FreshMegabyte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv)
{
    if (argc == 2 && std::strncmp(argv[1], "--first-capture=", 16) == 0)
        return firstCaptureRun(std::strcmp(argv[1] + 16, "kept") == 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
