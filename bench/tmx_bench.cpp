// --import-tmx of the largest level (a 501 x 501 map, 500 obstacles, a 2048 x 2048 tileset) beside the
// same project's tileset import and generation, as the window does them; medians of both, timed in turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "codegen/generation_run.h"
#include "codegen/level_sources_reader.h"
#include "imageio/png_writer.h"
#include "imageio/tileset_import.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_generation.h"
#include "levelfolder/tmx_export.h"
#include "levelfolder/tmx_import.h"
#include "model/level_model.h"
#include "model/tile_slicing.h"

namespace {

namespace fs = std::filesystem;
using kestrom::bench::seconds;
using kestrom::bench::TempProject;

constexpr int32_t pictureSide = 2048;
constexpr int32_t tileSide = 128;  // 16 x 16 tiles: within the split's 20 each way

// A busy picture, so its PNG is not trivially small to decode.
kestrom::PixelImage busyPicture()
{
    kestrom::PixelImage image;
    image.width = image.height = pictureSide;
    image.pixels.resize(size_t(pictureSide) * pictureSide);
    for (int32_t y = 0; y < pictureSide; ++y)
        for (int32_t x = 0; x < pictureSide; ++x)
            image.pixels[size_t(y) * pictureSide + x] =
                0xFF000000u | uint32_t((x * 7) ^ (y * 13)) << 16 | uint32_t(x * y) << 8 | uint32_t(x + y);
    return image;
}

void layLargestLevel(kestrom::LevelModel& model)
{
    using kestrom::TableSize;
    model.fieldColumns = TableSize;
    model.fieldRows = TableSize;
    model.tileWidth = tileSide;
    model.tileHeight = tileSide;
    for (int32_t c = 0; c < TableSize; ++c)
        for (int32_t r = 0; r < TableSize; ++r)
            model.fieldMap[c][r] = (c * 7 + r * 13) % 257;
    for (int32_t i = 1; i < TableSize; ++i)
        model.obstacles[i] = {i * 128, i, i * 128 + 64, 60000 - i};
    model.obstacleCount = TableSize - 1;
    model.entrance = {40, 40, 0, 0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_ImportTmxOfTheLargestLevel(benchmark::State& state)
{
    // The source project: the level generated, its picture in res/, exported as a map.
    TempProject source({"src", "res", "bmp", "tmx"});
    const std::string sourceDir = source.root.string() + "/";
    auto level = std::make_unique<kestrom::LevelModel>();
    level->projectDir = sourceDir;
    layLargestLevel(*level);
    kestrom::generateLevelSources(*level, "Etap0");
    kestrom::writePngFile(sourceDir + "res/Etap0.png", busyPicture());
    const std::string map = sourceDir + "tmx/Etap0.tmx";
    kestrom::exportTmxLevel(sourceDir, "Etap0", map);

    // --import-tmx into one project; the window's import and generation into another.
    TempProject imported({});
    TempProject window({"src", "res", "bmp"});
    const std::string windowDir = window.root.string() + "/";
    fs::copy_file(sourceDir + "res/Etap0.png", windowDir + "res/Etap0.png");
    auto windowModel = std::make_unique<kestrom::LevelModel>();
    windowModel->projectDir = windowDir;
    layLargestLevel(*windowModel);
    kestrom::LevelFolderSession importSession, windowSession;

    std::vector<double> importTimes, windowTimes;
    for (auto _ : state) {
        importTimes.push_back(seconds([&] {
            const kestrom::TmxImportOutcome outcome =
                kestrom::importTmxLevel(map, imported.root.string(), "Etap0", importSession);
            benchmark::DoNotOptimize(outcome.findings.size());
        }));
        windowTimes.push_back(seconds([&] {
            kestrom::ImportedTileset tileset = kestrom::importTileset(windowDir + "res/Etap0.png");
            windowModel->tileset = std::move(tileset.tileset);
            kestrom::splitTileset(*windowModel, pictureSide, pictureSide, pictureSide / tileSide,
                                  pictureSide / tileSide, 15);
            benchmark::DoNotOptimize(kestrom::generateLevel(*windowModel, "Etap0", windowSession).backupFolder);
        }));
    }
    // The same level both ways, or the comparison says nothing.
    for (const std::string file : {"src/Etap0.java", "src/Ogetap0.java"}) {
        if (kestrom::readSourceFile(imported.root.string() + "/" + file) != kestrom::readSourceFile(windowDir + file))
            state.SkipWithError(("the two ways wrote different " + file).c_str());
    }
    state.counters["median_ms"] = median(importTimes) * 1e3;
    state.counters["floor_median_ms"] = median(windowTimes) * 1e3;
    state.counters["x_floor"] = median(importTimes) / median(windowTimes);
    state.counters["map_mb"] = double(fs::file_size(map)) / (1 << 20);
}
BENCHMARK(BM_ImportTmxOfTheLargestLevel)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
