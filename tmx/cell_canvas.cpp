// Premultiplied source-over in 8 bits, rounding each product to nearest, with Tiled's order of flips and its tint.
#include "tmx/cell_canvas.h"

#include <algorithm>

#include "tmx/tiled_map.h"

namespace kestrom {

namespace {

// x / 255 to the nearest integer; 255 is odd, so there are no ties.
inline uint32_t div255(uint32_t x) { return (x + 127) / 255; }

// Takes the 8-bit channel at shift: 24 is alpha, 16 red, 8 green and 0 blue.
inline uint32_t channel(uint32_t pixel, int shift) { return pixel >> shift & 0xFF; }

} // namespace

// The sizes are multiplied as size_t so the product does not overflow int; every pixel starts at
// 0, fully transparent.
CellCanvas::CellCanvas(int32_t width, int32_t height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), 0)
{
}

void CellCanvas::clear() { std::fill(pixels_.begin(), pixels_.end(), 0u); }

void CellCanvas::draw(const TileImage& tile, uint32_t flags, int64_t left, int64_t top, int32_t opacity, uint32_t tint)
{
    // A diagonal flip turns the tile, so its width and height swap on the cell.
    const bool diagonal = flags & FlippedDiagonally;
    const int64_t shownWidth = diagonal ? tile.height : tile.width;
    const int64_t shownHeight = diagonal ? tile.width : tile.height;
    // The drawn span is clipped to the cell, so a tile partly to the left of, above or past the
    // edge draws only its inside pixels.
    const int64_t x0 = std::max<int64_t>(0, left), x1 = std::min<int64_t>(width_, left + shownWidth);
    const int64_t y0 = std::max<int64_t>(0, top), y1 = std::min<int64_t>(height_, top + shownHeight);
    // Opaque white means no tint and skips the tint arithmetic.
    const bool tinted = tint != 0xFFFFFFFFu;
    const uint32_t tintRed = channel(tint, 16), tintGreen = channel(tint, 8), tintBlue = channel(tint, 0);
    const uint32_t tintAlpha = channel(tint, 24);
    const auto scale = uint32_t(opacity);
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            // u, v start as the offset into the shown tile. The horizontal and vertical mirrors
            // apply first and the swap last, because this maps cell pixels back to the source:
            // that is the diagonal-first order of the drawing.
            int64_t u = x - left, v = y - top;
            if (flags & FlippedHorizontally)
                u = shownWidth - 1 - u;
            if (flags & FlippedVertically)
                v = shownHeight - 1 - v;
            if (diagonal)
                std::swap(u, v);
            const uint32_t source = tile.picture->pixel(tile.x + int32_t(u), tile.y + int32_t(v));
            // A fully transparent source pixel leaves the cell as it is.
            uint32_t a = channel(source, 24);
            if (a == 0)
                continue;
            // The source has straight alpha; multiplying by alpha premultiplies it, for example
            // red 200 at alpha 128 gives div255(25600) = 100.
            uint32_t r = div255(channel(source, 16) * a), g = div255(channel(source, 8) * a),
                     b = div255(channel(source, 0) * a);
            if (tinted) {
                // Multiplied by the tint as the tile shows over white, then the tile's alpha and the tint's.
                r = div255(div255(tintRed * r + tintRed * (255 - a)) * a);
                g = div255(div255(tintGreen * g + tintGreen * (255 - a)) * a);
                b = div255(div255(tintBlue * b + tintBlue * (255 - a)) * a);
                // A translucent tint scales colour and alpha alike, so the pixel stays
                // premultiplied.
                if (tintAlpha != 255) {
                    r = div255(r * tintAlpha), g = div255(g * tintAlpha), b = div255(b * tintAlpha);
                    a = div255(a * tintAlpha);
                }
            }
            // Opacity 255 is full; anything less scales all four channels.
            if (scale != 255) {
                r = div255(r * scale), g = div255(g * scale), b = div255(b * scale);
                a = div255(a * scale);
            }
            uint32_t& out = pixels_[size_t(y) * size_t(width_) + size_t(x)];
            // Source-over on premultiplied values: each destination channel is kept at 255 - a of
            // its value and added to the source's, with no division by alpha.
            const uint32_t rest = 255 - a;
            out = (a + div255(channel(out, 24) * rest)) << 24 | (r + div255(channel(out, 16) * rest)) << 16 |
                  (g + div255(channel(out, 8) * rest)) << 8 | (b + div255(channel(out, 0) * rest));
        }
    }
}

// Each channel is multiplied by 255, divided by alpha to the nearest and capped at 255; for alpha
// 128 and red 100, (25500 + 64) / 128 gives 199.
bool CellCanvas::straightPixels(std::vector<uint32_t>& out) const
{
    out.resize(pixels_.size());
    // shows turns true at the first pixel with nonzero alpha; fully transparent pixels are written
    // as 0.
    bool shows = false;
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const uint32_t p = pixels_[i];
        const uint32_t a = channel(p, 24);
        if (a == 0) {
            out[i] = 0;
            continue;
        }
        shows = true;
        const auto straight = [&](int shift) { return std::min<uint32_t>(255, (channel(p, shift) * 255 + a / 2) / a); };
        out[i] = a << 24 | straight(16) << 16 | straight(8) << 8 | straight(0);
    }
    return shows;
}

} // namespace kestrom
