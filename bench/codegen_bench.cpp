// Generating, reading back and checking the largest level: a 501 x 501 field and 500 obstacles,
// the generation beside the same bytes written plainly and written as safely as it writes them,
// the generation page's whole step (backup check, generation and game check); the JAR budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/bench_support.h"
#include "codegen/game_check.h"
#include "codegen/generation_run.h"
#include "codegen/jar_share.h"
#include "codegen/level_sources_reader.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_check.h"
#include "levelfolder/level_generation.h"
#include "model/level_model.h"

namespace {

namespace fs = std::filesystem;
using kestrom::bench::seconds;
using kestrom::bench::TempProject;

std::unique_ptr<kestrom::LevelModel> largestLevel(const std::string& projectDir)
{
    using kestrom::TableSize;
    auto model = std::make_unique<kestrom::LevelModel>();
    model->projectDir = projectDir;
    model->fieldColumns = TableSize;
    model->fieldRows = TableSize;
    model->tileWidth = 16;
    model->tileHeight = 16;
    for (int32_t c = 0; c < TableSize; ++c) {
        for (int32_t r = 0; r < TableSize; ++r)
            model->fieldMap[c][r] = (c * 7 + r * 13) % 401;  // slots of one to three digits
    }
    for (int32_t i = 1; i < TableSize; ++i)
        model->obstacles[i] = {i * 16, -i, i * 16 + 32, 8000 - i};
    model->obstacleCount = TableSize - 1;
    model->entrance = {4000, 4000, 0, 0};
    return model;
}

std::string wholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(int fd, const std::string& bytes)
{
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
}

// The least any generation has to do: each file's bytes in one write(), to a new
// file (truncating the old one would make ext4 flush it on close).
void writePlainly(const fs::path& path, const std::string& bytes)
{
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::abort();
    writeAll(fd, bytes);
    ::close(fd);
}

// The same write the way the generation keeps a crash from leaving half a file:
// a temporary beside the target, fsync, rename over it.
void writeDurably(const fs::path& path, const std::string& bytes)
{
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        std::abort();
    writeAll(fd, bytes);
    if (::fsync(fd) != 0)
        std::abort();
    ::close(fd);
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::abort();
}

/// Both files generated, timed beside the same bytes written with one write() per
/// file (`floor_ms`, `x_floor`) and beside that write made durable with a temporary
/// file, fsync and rename (`durable_ms`, `x_durable`): the difference between the two
/// floors is what the crash safety costs, the rest is the generation's own.
void BM_GenerateLargestLevel(benchmark::State& state)
{
    TempProject project({"src"});
    const auto model = largestLevel(project.root.string() + "/");
    kestrom::generateLevelSources(*model, "Etap0");
    const fs::path src = project.root / "src";
    const std::string level = wholeFile(src / "Etap0.java");
    const std::string obstacles = wholeFile(src / "Ogetap0.java");

    double generation = 0, plain = 0, durable = 0;
    for (auto _ : state) {
        const double t = seconds([&] { kestrom::generateLevelSources(*model, "Etap0"); });
        generation += t;
        plain += seconds([&] {
            writePlainly(src / "Plain.java", level);
            writePlainly(src / "Ogplain.java", obstacles);
        });
        durable += seconds([&] {
            writeDurably(src / "Durable.java", level);
            writeDurably(src / "Ogdurable.java", obstacles);
        });
        state.SetIterationTime(t);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = plain / n * 1e3;
    state.counters["x_floor"] = generation / plain;
    state.counters["durable_ms"] = durable / n * 1e3;
    state.counters["x_durable"] = generation / durable;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (level.size() + obstacles.size())));
}
BENCHMARK(BM_GenerateLargestLevel)->Unit(benchmark::kMillisecond)->UseManualTime();

/// The generation page's button without the window: the backup check, with the backup
/// of the replaced pair and the bitmap that the first press of a session makes (firstPress)
/// or without it, as every later press finds the pair it wrote; both files written; the
/// game check against the project's res/Etap0.png that follows. That is everything
/// BitBtn6Click does but fill its list and its status line; `findings` counts the list.
void BM_GenerateStep(benchmark::State& state, bool firstPress)
{
    TempProject project({"src", "res", "bmp", "state"});
    const char* stateBefore = std::getenv("XDG_STATE_HOME");
    const std::string savedState = stateBefore ? stateBefore : "";
    ::setenv("XDG_STATE_HOME", (project.root / "state").c_str(), 1);
    fs::copy_file(fs::path(KESTROM_SOURCE_DIR) / "project1" / "res" / "Etap0.png", project.root / "res" / "Etap0.png");
    {
        std::ofstream bitmap(project.root / "bmp" / "qwer.bmp", std::ios::binary);
        bitmap << std::string(46 * 1024, 'b');  // what a backup copies beside the pair
    }
    const auto model = largestLevel(project.root.string() + "/");
    kestrom::LevelFolderSession session;
    kestrom::generateLevel(*model, "Etap0", session);  // the pair this session wrote
    double backups = 0;
    size_t findings = 0;
    for (auto _ : state) {
        kestrom::LevelFolderSession fresh;
        kestrom::LevelFolderSession& pressed = firstPress ? fresh : session;
        kestrom::GenerationOutcome outcome;
        state.SetIterationTime(seconds([&] {
            outcome = kestrom::generateLevel(*model, "Etap0", pressed);
            findings = kestrom::checkGeneratedLevel(*model, "Etap0").size();
        }));
        backups += outcome.backupFolder.empty() ? 0 : 1;
        if (!outcome.backupFailure.empty()) {
            state.SkipWithError(("the backup failed: " + outcome.backupFailure).c_str());
            break;
        }
    }
    state.counters["backups_made"] = backups / double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["findings"] = double(findings);
    if (stateBefore)
        ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}
BENCHMARK_CAPTURE(BM_GenerateStep, first_press, true)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_GenerateStep, later_press, false)->Unit(benchmark::kMillisecond)->UseManualTime();

// What --open and --check read first.
void BM_ReadLargestLevel(benchmark::State& state)
{
    TempProject project({"src"});
    const auto model = largestLevel(project.root.string() + "/");
    kestrom::generateLevelSources(*model, "Etap0");
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrom::readLevelSources(model->projectDir, "Etap0"));
}
BENCHMARK(BM_ReadLargestLevel)->Unit(benchmark::kMillisecond);

// The check after each generation, on a field where every cell lacks its tile.
void BM_CheckLargestLevel(benchmark::State& state)
{
    const auto model = largestLevel("");
    model->tileset.width = 16;
    model->tileset.height = 16;
    const kestrom::PictureFacts gameImage{true, 16, 16};
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrom::checkLevelForGame(*model, gameImage));
}
BENCHMARK(BM_CheckLargestLevel)->Unit(benchmark::kMillisecond);

// The JAR share deflates the level's own instructions: what the largest field
// (whose init javac refuses, so the check skips it) and the largest one javac
// takes, 101 x 108 cells and 500 obstacles, cost on their own.
void BM_JarShare(benchmark::State& state)
{
    const auto model = largestLevel("");
    if (state.range(0) == 0) {
        model->fieldColumns = 101;
        model->fieldRows = 108;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrom::levelJarShare(*model, 100000));
    state.SetLabel(state.range(0) == 0 ? "101 x 108" : "501 x 501");
}
BENCHMARK(BM_JarShare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
