// The phone's screen in field pixels, from the layer position the generated init sets.
#include "model/phone_screen.h"

namespace kestrom {

TPoint layerPosition(int32_t canvasWidth, int32_t canvasHeight, int32_t bx, int32_t by)
{
    // Java's int arithmetic: the division truncates, the subtraction wraps.
    const auto minus = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    };
    return {minus(canvasWidth / 2, bx), minus(canvasHeight / 2, by)};
}

FieldArea phoneScreenInField(int32_t canvasWidth, int32_t canvasHeight, int32_t bx, int32_t by)
{
    // Screen pixel (sx, sy) shows the layer's pixel (sx - layer.X, sy - layer.Y).
    const int64_t left = int64_t{bx} - canvasWidth / 2;
    const int64_t top = int64_t{by} - canvasHeight / 2;
    return {left, top, left + canvasWidth, top + canvasHeight};
}

} // namespace kestrom
