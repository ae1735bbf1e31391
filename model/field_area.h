// A rectangle of field pixels in 64-bit numbers, half-open, for areas worked out from 32-bit points.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kestrom {

/// The field pixels (x, y) with left <= x < right and top <= y < bottom; empty
/// when either side has no pixel. 64 bits, so that margins added to any 32-bit
/// corner never overflow.
struct FieldArea {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;

    int64_t width() const { return std::max<int64_t>(right - left, 0); }
    int64_t height() const { return std::max<int64_t>(bottom - top, 0); }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(int64_t x, int64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const FieldArea&, const FieldArea&) = default;
};

} // namespace kestrom
