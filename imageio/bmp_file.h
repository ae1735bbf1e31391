// Writing a picture as an uncompressed Windows BMP file, with no window system involved.
#pragma once

#include <cstdint>
#include <string>

#include "model/pixel_image.h"
#include "imageio/indexed_pixels.h"

namespace kestrom {

/// Bits per pixel of the bitmap for indices of the given PNG depth: BMP has no
/// 2-bit form, so 2-bit indices are widened to 4 bits.
int32_t bmpBitsForIndexDepth(int32_t indexBitDepth);

/// Writes image as a BMP file (BITMAPINFOHEADER, uncompressed, bottom-up rows
/// padded to 4 bytes): with indexed, as a palette bitmap of that palette and
/// those indices, else at 24 bits from image's pixels. Creates the file or
/// replaces it whole (a link at path is replaced, not followed); never a folder,
/// FIFO or device. Raises EFCreateError when the file cannot be created or
/// written, the old file then kept as it was, and Exception when indexed does
/// not fit image.
void writeBmpFile(const std::string& path, const PixelImage& image,
    const IndexedPixels* indexed = nullptr);

} // namespace kestrom
