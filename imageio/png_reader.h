// Reading a PNG file into opaque pixels composed over white, with no window system involved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/errors.h"
#include "model/pixel_image.h"
#include "imageio/indexed_pixels.h"

namespace kestrom {

/// The message for a file that does not start with the PNG signature.
inline constexpr const char* PngInvalidHeaderMessage =
    "The file being readed is not a valid \"Portable Network Graphics\" image because it "
    "contains an invalid header. This file may be corruped, try obtaining it again.";

/// The largest picture the reader accepts, checked from the header before decoding.
/// The tileset view loads the written bitmap back with this same allocation
/// limit, so whatever the reader accepts the view shows.
constexpr uint32_t PngMaxSide = 16384;
constexpr uint64_t PngMaxPixelBytes = uint64_t(128) << 20;  // of composed 32-bit pixels

/// A file that is no PNG, a damaged PNG (with the PNG library's own message), or
/// a PNG too large to load.
class EPngError : public Exception {
public:
    using Exception::Exception;
};

/// A decoded PNG: every pixel composed over white, plus the palette form when the
/// PNG is indexed or grey of up to 8 bits (a grey ramp) and has no transparency chunk.
struct DecodedPng {
    PixelImage image;                     // 0xFFRRGGBB
    std::optional<IndexedPixels> indexed;
};

/// Whether a decoded pixel is composed over white (what the tileset and the
/// bitmap hold) or keeps its own alpha.
enum class PngAlpha { OverWhite, Keep };

/// Reads and decodes the PNG file at path, checking every chunk up to the end
/// marker, through the safe read. Raises EFOpenError when the file cannot be
/// opened or is no regular file (a FIFO, device or folder is refused at once),
/// EFReadError when reading it fails, EPngError for anything wrong with its content.
DecodedPng readPngFile(const std::string& path);

/// A pixel with its alpha (0xAARRGGBB, not premultiplied) composed over white
/// as readPngFile composes an 8-bit PNG's: what "загрузить" of a picture
/// holding it gives.
uint32_t pixelOverWhite(uint32_t pixel);

/// readPngFile, but each pixel keeps its alpha, unpremultiplied: 0xAARRGGBB
/// with 16-bit samples brought to the nearest 8-bit value, a palette's tRNS
/// alphas and a colour key's pixels at alpha 0. Raises as readPngFile does.
PixelImage readPngPicture(const std::string& path);

} // namespace kestrom
