// kestrom --screen: the picture the phone shows with the hero at a point, without a window.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "codegen/phone_profile.h"

namespace kestrom {

/// Reads levelName of the project below projectDir as --check does and writes
/// to pngPath, through the safe write, the canvas-sized picture phone shows with
/// the hero at (x, y): the field's tiles cut from res/<levelName>.png (or, before it is there,
/// from bmp/qwer.bmp) as TiledLayer draws them, white where no tile is.
/// Returns 0 when written; 2, with the reason on err, when the project or its
/// picture cannot be read, (x, y) lies outside the field or the file cannot be
/// written. Needs no window system.
int runScreen(const std::string& projectDir, const std::string& levelName, int32_t x, int32_t y,
              const PhoneProfile& phone, const std::string& pngPath, std::ostream& err);

} // namespace kestrom
