// Generating, reading back and checking the largest level: a 501 x 501 field and 500 obstacles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "codegen/game_check.h"
#include "codegen/generation_run.h"
#include "codegen/level_sources_reader.h"
#include "model/level_model.h"

namespace {

namespace fs = std::filesystem;

/// A project folder with a src folder, removed when the benchmark ends.
struct TempProject {
    TempProject()
    {
        std::string pattern = (fs::temp_directory_path() / "kestrom-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;
        fs::create_directory(root / "src");
    }
    ~TempProject()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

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

void BM_GenerateLargestLevel(benchmark::State& state)
{
    TempProject project;
    const auto model = largestLevel(project.root.string() + "/");
    for (auto _ : state)
        kestrom::generateLevelSources(*model, "Etap0");
    const auto bytes = fs::file_size(project.root / "src" / "Etap0.java") +
                       fs::file_size(project.root / "src" / "Ogetap0.java");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_GenerateLargestLevel)->Unit(benchmark::kMillisecond);

// What --open and --check read first.
void BM_ReadLargestLevel(benchmark::State& state)
{
    TempProject project;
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

} // namespace

BENCHMARK_MAIN();
