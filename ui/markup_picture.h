// The markup page's picture of a level: the composed field and its marks, drawn on any canvas.
#pragma once

#include <cstdint>

#include "model/level_model.h"
#include "widgets/canvas.h"

namespace kestrom {

constexpr int MarkupMarkRadius = 2;
constexpr int MarkupLabelOffset = 4;
// The background rectangle reaches at least this far, however small the picture.
constexpr int MarkupBackgroundSpan = 1500;
/// The label size the main window gives the model's labelFontSize.
constexpr int32_t MarkupLabelFontSize = 10;

/// Black pen, black hatch and labels of labelFontSize points: the style of every mark.
void setMarkupStyle(Canvas& canvas, int32_t labelFontSize);

/// The small circle of a point mark: the entrance, a guard post, a press.
void markPoint(Canvas& canvas, int x, int y);

/// The markup page's full redraw: the background, the field's cells copied from
/// the tileset canvas by the model's tile rectangles, then obstacles, guard
/// posts, the entrance and the exit zone with their labels, in the markup style.
/// guardPosts, when not negative, draws only the first that many guard posts:
/// a post just added is drawn over the picture afterwards.
void drawMarkupPicture(Canvas& picture, const Canvas& tileset, const LevelModel& model, int32_t guardPosts = -1);

} // namespace kestrom
