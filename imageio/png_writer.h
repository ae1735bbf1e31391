// Writing a picture as a PNG file (libspng), with no window system involved.
#pragma once

#include <string>

#include "model/pixel_image.h"

namespace kestrom {

/// What a written PNG keeps of the pixels' alpha: nothing (the screens and the
/// game's pictures of opaque tilesets), or the alpha of a picture that has
/// pixels that are not opaque, written then as RGBA (a picture whose every
/// pixel is opaque is still RGB).
enum class PngChannels { Rgb, RgbaWhenNeeded };

/// The bytes of image as an 8-bit RGB PNG, alpha left out, or as channels
/// says. Raises Exception with libspng's reason when encoding fails.
std::string pngBytes(const PixelImage& image, PngChannels channels = PngChannels::Rgb);

/// Writes image as a PNG file through the safe write: the file is created or
/// replaced whole (a link at path is replaced, not followed), never a folder,
/// FIFO or device. Raises EFCreateError when it cannot be created or written,
/// the old file then kept as it was.
void writePngFile(const std::string& path, const PixelImage& image, PngChannels channels = PngChannels::Rgb);

} // namespace kestrom
