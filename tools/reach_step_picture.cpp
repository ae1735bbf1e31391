// Draws docs/reach-step.png: one level walked at steps of 3 and of 5, where only the second finds the door.
//
// Usage: reach_step_picture <output.png>
// A 96 x 96 field with a wall across it and a door 10 pixels wide; prov lets the hero
// down through the door only from x = 30 or 31. From the entrance at x = 20, steps of
// 3 go 29, 32 and miss it; steps of 5 go 25, 30 and pass.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "imageio/png_writer.h"
#include "model/collision_bands.h"
#include "model/errors.h"
#include "model/reach_area.h"

namespace {

using namespace kestrom;

constexpr int Scale = 4;
constexpr int Field = 96;
constexpr int Gutter = 16;

constexpr uint32_t Background = 0xFFF2F2EEu;
constexpr uint32_t Wall = 0xFF5A5A5Au;
constexpr uint32_t Band = 0xFFF3C3C3u;      // where prov refuses a step down
constexpr uint32_t Reached = 0xFF1E9E3Cu;
constexpr uint32_t Missed = 0xFFB4B4B4u;
constexpr uint32_t Hero = 0xFFEB28A0u;
constexpr uint32_t Gap = 0xFFFFFFFFu;

class Picture {
public:
    Picture(int width, int height)
    {
        image_.width = width;
        image_.height = height;
        image_.pixels.assign(size_t(width) * size_t(height), Gap);
    }

    /// Field pixels [x0, x1) x [y0, y1) of the panel at left, clipped to the field.
    void fill(int left, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour)
    {
        for (int64_t y = std::max<int64_t>(y0, 0) * Scale; y < std::min<int64_t>(y1, Field) * Scale; ++y)
            for (int64_t x = std::max<int64_t>(x0, 0) * Scale; x < std::min<int64_t>(x1, Field) * Scale; ++x)
                image_.pixels[size_t(y) * size_t(image_.width) + size_t(left + x)] = colour;
    }

    /// A dot of dot x dot screen pixels in the middle of field pixel (x, y).
    void dot(int left, int64_t x, int64_t y, int dot, uint32_t colour)
    {
        const int64_t sx = x * Scale + (Scale - dot) / 2, sy = y * Scale + (Scale - dot) / 2;
        for (int64_t j = sy; j < sy + dot; ++j)
            for (int64_t i = sx; i < sx + dot; ++i)
                image_.pixels[size_t(j) * size_t(image_.width) + size_t(left + i)] = colour;
    }

    const PixelImage& image() const { return image_; }

private:
    PixelImage image_;
};

void drawPanel(Picture& picture, int left, const ReachInput& input)
{
    picture.fill(left, 0, 0, Field, Field, Background);
    for (const TRect& o : input.obstacles) {
        const FieldArea down = bandOf(collisionBands(o), Move::Down);
        picture.fill(left, down.left, down.top, down.right, down.bottom, Band);
    }
    for (const TRect& o : input.obstacles)
        picture.fill(left, o.Left, o.Top, o.Right, o.Bottom, Wall);
    const ReachArea area = computeReach(input);
    for (int64_t row = 0; row < area.lattice.rows; ++row) {
        for (int64_t column = 0; column < area.lattice.columns; ++column) {
            const int64_t x = area.lattice.xOf(column);
            const int64_t y = area.lattice.yOf(row);
            const bool reached = area.reached(column, row);
            picture.dot(left, x, y, reached ? 4 : 2, reached ? Reached : Missed);
        }
    }
    // The hero's 9 x 33 box at the entrance, its point at the top left.
    const TPoint e = input.entrance;
    picture.fill(left, e.X, e.Y, e.X + 9, e.Y + 1, Hero);
    picture.fill(left, e.X, e.Y + 32, e.X + 9, e.Y + 33, Hero);
    picture.fill(left, e.X, e.Y, e.X + 1, e.Y + 33, Hero);
    picture.fill(left, e.X + 8, e.Y, e.X + 9, e.Y + 33, Hero);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    ReachInput input;
    input.fieldWidth = Field;
    input.fieldHeight = Field;
    input.entrance = {20, 5};
    input.obstacles = {{-20, 50, 30, 70}, {40, 50, 120, 70}};

    Picture picture(2 * Field * Scale + Gutter, Field * Scale);
    input.step = 3;
    drawPanel(picture, 0, input);
    input.step = 5;
    drawPanel(picture, Field * Scale + Gutter, input);
    try {
        writePngFile(argv[1], picture.image());
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
