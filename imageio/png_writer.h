// Writing a picture as a PNG file with libspng, with no window system involved.
#pragma once

#include <string>

#include "model/pixel_image.h"

namespace kestrom {

/// The PNG of image: 8-bit RGB, every pixel as it is (the editor's pictures
/// are opaque). Raises Exception when libspng refuses, with its reason.
std::string encodePng(const PixelImage& image);

/// Writes image as a PNG file through the safe write: created or replaced
/// whole, a link at path replaced, never followed; never a folder, FIFO or
/// device. Raises EFCreateError when the file cannot be written, the old one
/// then kept as it was.
void writePngFile(const std::string& path, const PixelImage& image);

} // namespace kestrom
