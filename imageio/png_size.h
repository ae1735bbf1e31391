// The size of a PNG picture read from its header alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrom {

struct PngSize {
    int32_t width = 0;
    int32_t height = 0;
};

/// The width and height in the PNG file's header chunk, without decoding the
/// picture; nothing when the file cannot be opened or does not start as a PNG.
std::optional<PngSize> readPngSize(const std::string& path);

} // namespace kestrom
