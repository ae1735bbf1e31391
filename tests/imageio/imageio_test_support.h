// Helpers of the picture-file tests: PNGs made with libspng's encoder, chunk surgery, scratch folders.
#pragma once

#include "tests/fileio/file_test_support.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrom::test {

/// A PNG to encode: its header and, for each pixel, its samples in PNG channel
/// order (gray; gray, alpha; red, green, blue; red, green, blue, alpha; or the
/// palette index), each on the 0 .. 2^bitDepth-1 scale.
struct PngPlan {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colorType = 0;
    uint8_t bitDepth = 8;
    bool interlaced = false;
    std::vector<std::array<uint16_t, 4>> samples;
    std::vector<std::array<uint8_t, 3>> palette;   // indexed only
    std::optional<std::vector<uint8_t>> paletteAlpha;  // tRNS of an indexed PNG
    std::optional<std::array<uint16_t, 3>> colourKey;  // tRNS of gray ([0]) or RGB

    int channels() const;
    uint32_t maxValue() const { return (1u << bitDepth) - 1; }
};

/// The PNG file's bytes, written by libspng's encoder.
std::vector<uint8_t> encodePng(const PngPlan& plan);

/// One chunk of a PNG: where its length field starts, its data length and type.
struct PngChunk {
    size_t offset = 0;
    uint32_t length = 0;
    std::string type;
    size_t crcOffset() const { return offset + 8 + length; }
    size_t dataOffset() const { return offset + 8; }
};
std::vector<PngChunk> pngChunks(const std::vector<uint8_t>& png);

/// A chunk with its length and checksum, ready to append to a PNG.
std::vector<uint8_t> makeChunk(const std::string& type, const std::vector<uint8_t>& data);

/// A PNG of a header and an end marker only: no image data follows.
std::vector<uint8_t> headerOnlyPng(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType);

/// The message of the kestrom::Exception that action raises, or "(nothing raised)".
std::string messageOf(const std::function<void()>& action);


void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);
bool fileExists(const std::string& path);

/// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::string makeFolder(const std::string& name) const;

private:
    std::string path_;
};

/// Makes a folder the current one for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& path);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::string previous_;
};

} // namespace kestrom::test
