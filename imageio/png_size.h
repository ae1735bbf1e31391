// The size of a PNG picture read from its header alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrom {

struct PngSize {
    int32_t width = 0;
    int32_t height = 0;
    uint64_t fileBytes = 0;  // the whole file's size when it was opened
};

/// The width and height in the PNG file's header chunk, without decoding the
/// picture; nothing when there is no file at path or it does not start as a
/// PNG. A file that is there but cannot be opened, or is no regular file (a
/// FIFO, device or folder, refused at once), raises EFOpenError; a failed read
/// raises EFReadError.
std::optional<PngSize> readPngSize(const std::string& path);

} // namespace kestrom
