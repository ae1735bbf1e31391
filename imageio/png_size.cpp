// Reads a PNG's signature and header chunk only, through the safe read.
#include "imageio/png_size.h"

#include <cerrno>
#include <cstring>

#include "fileio/file_error.h"
#include "fileio/readable_file.h"
#include "imageio/file_errors.h"

namespace kestrom {

namespace {

constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t bigEndian(const unsigned char* p)
{
    // Reads 4 bytes most significant first: 0x00 0x00 0x01 0x00 gives 256.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

std::optional<PngSize> readPngSize(const std::string& path)
{
    // The 24 bytes are the 8-byte signature, then the header chunk's length, type, width and
    // height, 4 bytes each; a file shorter than that gives nothing rather than raising.
    unsigned char head[24];
    uint64_t fileBytes = 0;
    try {
        ReadableFile file(path);
        fileBytes = file.size();
        if (file.read(head, sizeof head) != sizeof head)
            return std::nullopt;
    } catch (const FileError& error) {
        // A path that does not exist, or that runs through a non-folder (ENOTDIR), counts as no
        // picture; any other failure to open raises.
        if (error.step() == FileStep::Open && (error.errorNumber() == ENOENT || error.errorNumber() == ENOTDIR))
            return std::nullopt;
        if (error.step() == FileStep::Open)
            throw EFOpenError(path, error.errorNumber(), error.notRegularFile());
        throw EFReadError(path, error.errorNumber());
    }
    // signature, then the header chunk: length 13, "IHDR", width, height
    if (std::memcmp(head, Signature, 8) != 0 || bigEndian(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const uint32_t width = bigEndian(head + 16);
    const uint32_t height = bigEndian(head + 20);
    // The sides must fit int32_t for the cast below: a width of 0x80000000 would turn negative. A
    // side of 0 is no picture either.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return std::nullopt;
    return PngSize{static_cast<int32_t>(width), static_cast<int32_t>(height), fileBytes};
}

} // namespace kestrom
