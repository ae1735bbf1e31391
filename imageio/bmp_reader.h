// Reading an uncompressed Windows BMP file into a picture, with no window system involved.
#pragma once

#include <string>

#include "model/errors.h"
#include "model/pixel_image.h"

namespace kestrom {

/// A file that is not an uncompressed BMP this reader knows, or a damaged one.
class EBmpError : public Exception {
public:
    using Exception::Exception;
};

/// The largest side the reader accepts, checked from the header before the pixels.
constexpr int32_t BmpMaxSide = 16384;

/// Reads the BMP at path (BITMAPINFOHEADER or larger; 1, 4, 8 bits with a
/// palette, or 24 and 32 bits; rows bottom-up or top-down) into opaque
/// 0xFFRRGGBB pixels, through the safe read. Raises EFOpenError when the file
/// cannot be opened or is no regular file (a FIFO, device or folder is refused
/// at once), EFReadError when reading it fails and EBmpError for anything wrong
/// with its content.
PixelImage readBmpFile(const std::string& path);

} // namespace kestrom
