// --import-tmx of the largest level (a 501 x 501 map, 500 obstacles, a 2048 x 2048 tileset) beside the
// same project's tileset import and generation, as the window does them; and the flattening of a 501 x 501
// map of three layers and two 1024 x 1024 tilesets beside decoding those tilesets and writing its picture.
// Medians of each pair, timed in turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "codegen/generation_run.h"
#include "codegen/level_sources_reader.h"
#include "imageio/png_reader.h"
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

constexpr int32_t flatSheetSide = 1024;
constexpr int32_t flatTile = 32;  // 32 x 32 tiles of 32 pixels in each sheet

// A sheet of busy tiles; with holes, a sheet of props whose cut-outs show the ground under them.
kestrom::PixelImage flatSheet(bool holes)
{
    kestrom::PixelImage image;
    image.width = image.height = flatSheetSide;
    image.pixels.resize(size_t(flatSheetSide) * flatSheetSide);
    for (int32_t y = 0; y < flatSheetSide; ++y)
        for (int32_t x = 0; x < flatSheetSide; ++x) {
            const bool cut = holes && (x % flatTile) < 12 && (y % flatTile) > 20;
            image.pixels[size_t(y) * flatSheetSide + x] =
                (cut ? 0u : 0xFF000000u) | (uint32_t((x * 5) ^ (y * 11)) & 0xFF) << 16 | (uint32_t(x * y + 7) & 0xFF) << 8 |
                (uint32_t(x - y) & 0xFF);
        }
    return image;
}

std::string csvLayer(const char* name, const std::vector<uint32_t>& gids)
{
    std::string text = std::string(" <layer name=\"") + name + "\" width=\"501\" height=\"501\"><data encoding=\"csv\">\n";
    for (size_t i = 0; i < gids.size(); ++i)
        text += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "\n");
    return text + "</data></layer>\n";
}

// Ground of 6 tiles everywhere, props of 5 on about a third of the cells, and 4 flipped tiles over a
// tenth: 180 distinct cells at most, within the picture's 400.
std::string largestFlatMap()
{
    constexpr size_t cells = size_t(kestrom::TableSize) * kestrom::TableSize;
    std::vector<uint32_t> ground(cells), props(cells, 0), top(cells, 0);
    std::mt19937 random(12345);
    const auto next = [&random] { return uint32_t(random()); };
    for (size_t i = 0; i < cells; ++i) {
        ground[i] = 1 + (next() % 6) * 33;
        if (next() % 3 == 0)
            props[i] = 1025 + 40 + next() % 5 * 70;
        if (next() % 10 == 0)
            top[i] = (2 + next() % 2) | (next() % 2 ? 0x80000000u : 0x20000000u);
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"501\" height=\"501\" tilewidth=\"32\" tileheight=\"32\" "
           "infinite=\"0\">\n <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\">"
           "<image source=\"ground.png\" width=\"1024\" height=\"1024\"/></tileset>\n"
           " <tileset firstgid=\"1025\" name=\"props\" tilewidth=\"32\" tileheight=\"32\">"
           "<image source=\"props.png\" width=\"1024\" height=\"1024\"/></tileset>\n" +
           csvLayer("Ground", ground) + csvLayer("Props", props) + csvLayer("Top", top) + "</map>\n";
}

void BM_FlattenLargestMap(benchmark::State& state)
{
    TempProject folder({"maps", "res"});
    const std::string maps = folder.root.string() + "/maps/";
    kestrom::writePngFile(maps + "ground.png", flatSheet(false));
    kestrom::writePngFile(maps + "props.png", flatSheet(true), kestrom::PngChannels::RgbaWhenNeeded);
    const std::string map = maps + "Forest.tmx";
    {
        std::ofstream out(map, std::ios::binary);
        out << largestFlatMap();
    }
    const std::string picture = folder.root.string() + "/res/Forest.png";

    std::vector<double> flattenTimes, floorTimes;
    int64_t distinct = 0;
    for (auto _ : state) {
        // What an import does for the picture: the map read, its tilesets decoded, flattened, the picture written.
        flattenTimes.push_back(seconds([&] {
            const kestrom::ReadMap read = kestrom::readMapAndPicture(map);
            kestrom::writePngFile(picture, read.flat->picture, kestrom::PngChannels::RgbaWhenNeeded);
            distinct = read.flat->distinctCells;
        }));
        // The floor: the two tilesets decoded, and the same picture written as durably.
        const kestrom::PixelImage written = kestrom::readPngPicture(picture);
        floorTimes.push_back(seconds([&] {
            benchmark::DoNotOptimize(kestrom::readPngPicture(maps + "ground.png").pixels.data());
            benchmark::DoNotOptimize(kestrom::readPngPicture(maps + "props.png").pixels.data());
            kestrom::writePngFile(picture, written, kestrom::PngChannels::RgbaWhenNeeded);
        }));
    }
    state.counters["median_ms"] = median(flattenTimes) * 1e3;
    state.counters["floor_median_ms"] = median(floorTimes) * 1e3;
    state.counters["x_floor"] = median(flattenTimes) / median(floorTimes);
    state.counters["distinct_cells"] = double(distinct);
    state.counters["map_mb"] = double(fs::file_size(map)) / (1 << 20);
}
BENCHMARK(BM_FlattenLargestMap)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
