// The tileset import (PNG to the model's picture, the BMP written and read back into the
// tileset view as the window does) beside its floor, libspng decoding the same file with the
// bitmap's bytes written durably and read back, for each kind of PNG.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_support.h"
#include "imageio/bmp_file.h"
#include "imageio/bmp_reader.h"
#include "imageio/large_buffer.h"
#include "imageio/png_reader.h"
#include "imageio/tileset_import.h"
#include "widgets/image.h"

namespace {

namespace fs = std::filesystem;
using kestrom::bench::seconds;
using kestrom::bench::TempProject;

void check(int error)
{
    if (error != 0) {
        std::fprintf(stderr, "libspng: %s\n", spng_strerror(error));
        std::abort();
    }
}

struct PngKind {
    const char* name;
    uint32_t side;
    uint8_t colorType;
    bool interlaced;
};

// A busy picture, so the compressed data is not trivially small.
std::vector<uint8_t> encode(const PngKind& kind)
{
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr header{};
    header.width = header.height = kind.side;
    header.bit_depth = 8;
    header.color_type = kind.colorType;
    header.interlace_method = kind.interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    check(spng_set_ihdr(ctx.get(), &header));
    size_t channels = 1;
    if (kind.colorType == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte palette{};
        palette.n_entries = 256;
        for (uint32_t i = 0; i < 256; ++i)
            palette.entries[i] = {uint8_t(i), uint8_t(i * 7), uint8_t(255 - i), 255};
        check(spng_set_plte(ctx.get(), &palette));
    } else
        channels = kind.colorType == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? 4 : 3;
    std::vector<uint8_t> rows(size_t(kind.side) * kind.side * channels);
    uint32_t seed = 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        const size_t x = (i / channels) % kind.side, y = i / channels / kind.side;
        rows[i] = uint8_t((x / 16 + y / 16) * 13 + ((seed >> 16) & 7));
        if (channels == 4 && i % 4 == 3)
            rows[i] = (x / 64 + y / 64) % 5 == 0 ? uint8_t(x) : 255;  // mostly opaque, some blended
    }
    check(spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));
    size_t length = 0;
    int error = 0;
    void* png = spng_get_png_buffer(ctx.get(), &length, &error);
    check(error);
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(png), static_cast<uint8_t*>(png) + length);
    std::free(png);
    return bytes;
}

// libspng alone: the file read and decoded to 8-bit RGBA, nothing more. With
// hugePages, into a buffer faulted in huge pages as the import's own are, which
// shows how much of the import's lead on the plain floor comes from them alone.
void decodeOnly(const std::string& path, bool hugePages = false)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    check(spng_set_png_file(ctx.get(), file.get()));
    size_t size = 0;
    check(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size));
    std::vector<uint8_t> out = hugePages ? kestrom::largeVector<uint8_t>(size, 0) : std::vector<uint8_t>(size);
    check(spng_decode_image(ctx.get(), out.data(), out.size(), SPNG_FMT_RGBA8, 0));
    benchmark::DoNotOptimize(out.data());
}

// The bitmap's bytes as the import writes them.
std::vector<char> bitmapBytes(const std::string& png, const std::string& target)
{
    const kestrom::DecodedPng decoded = kestrom::readPngFile(png);
    kestrom::writeBmpFile(target, decoded.image, decoded.indexed ? &*decoded.indexed : nullptr);
    std::vector<char> bytes(fs::file_size(target));
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(target.c_str(), "rb"), std::fclose);
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        std::abort();
    return bytes;
}

// The least a crash-safe write can do: the bytes in one write to a temporary file
// beside the target, fsync, rename over the target.
void writeDurably(const std::string& path, const std::vector<char>& bytes)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0)
        std::abort();
    ::close(fd);
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::abort();
}

// The file's bytes in one read.
void readBack(const std::string& path, std::vector<char>& into)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::read(fd, into.data(), into.size()) != ssize_t(into.size()))
        std::abort();
    ::close(fd);
    benchmark::DoNotOptimize(into.data());
}

// The import as the window does it, beside its floor: libspng decoding the PNG, the
// bitmap's bytes written durably in one write and read back in one read. Also
// beside libspng's decoding alone, plain and into huge pages.
void BM_Import(benchmark::State& state, const std::string& png, const fs::path& bmpFolder)
{
    const std::string floorTarget = (bmpFolder / "floor.bmp").string();
    const std::vector<char> bytes = bitmapBytes(png, floorTarget);
    std::vector<char> readInto(bytes.size());
    double import = 0, floor = 0, decode = 0, decodeHuge = 0;
    kestrom::Image view;
    for (auto _ : state) {
        const double t = seconds([&] {
            const kestrom::ImportedTileset tileset = kestrom::importTileset(png);
            view.setPicture(kestrom::readBmpFile(tileset.bmpPath));
            benchmark::DoNotOptimize(view.picture().constBits());
        });
        import += t;
        const double d = seconds([&] { decodeOnly(png); });
        decode += d;
        floor += d + seconds([&] {
            writeDurably(floorTarget, bytes);
            readBack(floorTarget, readInto);
        });
        decodeHuge += seconds([&] { decodeOnly(png, true); });
        state.SetIterationTime(t);
    }
    state.counters["floor_ms"] = floor / double(state.iterations()) * 1e3;
    state.counters["x_floor"] = import / floor;
    state.counters["decode_ms"] = decode / double(state.iterations()) * 1e3;
    state.counters["x_decode"] = import / decode;
    state.counters["x_decode_huge"] = import / decodeHuge;
}

// The bitmap write alone beside the same bytes written to a new file with one
// write and no fsync or rename: what the safe replacement of the old file costs.
void BM_BmpWrite(benchmark::State& state, const std::string& png, const fs::path& bmpFolder)
{
    const kestrom::DecodedPng decoded = kestrom::readPngFile(png);
    const kestrom::IndexedPixels* indexed = decoded.indexed ? &*decoded.indexed : nullptr;
    const std::string target = (bmpFolder / "qwer.bmp").string();
    const std::string plain = (bmpFolder / "plain.bmp").string();
    kestrom::writeBmpFile(target, decoded.image, indexed);
    std::vector<char> bytes(fs::file_size(target));
    {
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(target.c_str(), "rb"), std::fclose);
        if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
            std::abort();
    }
    double write = 0, floor = 0;
    for (auto _ : state) {
        const double t = seconds([&] { kestrom::writeBmpFile(target, decoded.image, indexed); });
        write += t;
        floor += seconds([&] {
            ::unlink(plain.c_str());
            const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
                std::abort();
            ::close(fd);
        });
        state.SetIterationTime(t);
    }
    state.counters["plain_ms"] = floor / double(state.iterations()) * 1e3;
    state.counters["x_plain"] = write / floor;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempProject project({"res", "bmp"});
    const PngKind kinds[] = {
        {"palette8_4096", 4096, SPNG_COLOR_TYPE_INDEXED, false},
        {"rgba_2048", 2048, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, false},
        {"rgb_interlaced_2048", 2048, SPNG_COLOR_TYPE_TRUECOLOR, true},
    };
    std::vector<std::pair<std::string, std::string>> paths;
    for (const PngKind& kind : kinds) {
        const std::vector<uint8_t> bytes = encode(kind);
        const std::string path = (project.root / "res" / (std::string(kind.name) + ".png")).string();
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
        file.reset();
        // Several rounds even for the largest, whose first round also faults its buffers in.
        const std::string name = std::string("Import/") + kind.name;
        benchmark::RegisterBenchmark(name.c_str(), BM_Import, path, project.root / "bmp")
            ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
        paths.push_back({kind.name, path});
    }
    // The sample tileset, copied so its project's bmp folder is not touched.
    const fs::path sample = project.root / "res" / "Etap0.png";
    fs::copy_file(fs::path(KESTROM_SOURCE_DIR) / "project1" / "res" / "Etap0.png", sample);
    benchmark::RegisterBenchmark("Import/sample", BM_Import, sample.string(), project.root / "bmp")
        ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
    paths.push_back({"sample", sample.string()});
    for (const auto& [name, path] : paths)
        benchmark::RegisterBenchmark(("BmpWrite/" + name).c_str(), BM_BmpWrite, path, project.root / "bmp")
            ->Unit(benchmark::kMillisecond)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
