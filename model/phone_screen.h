// What part of the field the phone's screen shows around the hero.
#pragma once

#include <cstdint>

#include "model/field_area.h"
#include "model/level_model.h"

namespace kestrom {

/// Where the generated init places the layer for the hero at (bx, by) on a
/// canvas of canvasWidth x canvasHeight: (width/2 - bx, height/2 - by), with
/// Java's int division, so an odd width leaves the hero's point half a pixel
/// left of the middle.
TPoint layerPosition(int32_t canvasWidth, int32_t canvasHeight, int32_t bx, int32_t by);

/// The field pixels the screen shows then: from (bx - width/2, by - height/2),
/// canvasWidth x canvasHeight of them; parts of it may lie beyond the field.
/// Exact while the layer's position fits an int, as it does for any point of a
/// field the editor can make.
FieldArea phoneScreenInField(int32_t canvasWidth, int32_t canvasHeight, int32_t bx, int32_t by);

} // namespace kestrom
