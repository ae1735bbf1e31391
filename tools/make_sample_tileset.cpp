// Draws the sample project's tileset: 5 x 3 tiles of 32 x 32, each with its own colour, shape and number.
//
// Usage: make_sample_tileset <output.png>
// The picture in project1/res/Etap0.png was made with it.
#include <spng.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Tiles are 32 pixels square in 5 columns and 3 rows, so the picture is 160 x 96.
constexpr int TileSize = 32;
constexpr int Columns = 5;
constexpr int Rows = 3;
constexpr int Width = TileSize * Columns;
constexpr int Height = TileSize * Rows;

struct Rgb {
    uint8_t r, g, b;
};

/// The picture being drawn, 8-bit RGB, top row first.
class Canvas {
public:
    // Three bytes per pixel, all starting at 255, so the canvas begins white.
    Canvas() : pixels_(size_t(Width) * Height * 3, 255) {}

    void set(int x, int y, Rgb colour)
    {
        // Pixels off the canvas are dropped silently, so fill and the shapes may reach past the
        // edge.
        if (x < 0 || y < 0 || x >= Width || y >= Height)
            return;
        uint8_t* p = &pixels_[(size_t(y) * Width + x) * 3];
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
    }

    void fill(int left, int top, int width, int height, Rgb colour)
    {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                set(x, y, colour);
    }

    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    std::vector<uint8_t> pixels_;
};

// Converts hue, saturation and value to RGB. The hue wraps at 360, which lets drawTile pass hue +
// 180. For example, hue 0, saturation 0.45 and value 0.97 give c = 0.4365 and m = 0.5335, which
// yields (247, 136, 136).
Rgb fromHue(double hue, double saturation, double value)
{
    const double c = value * saturation;
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    // h runs from 0 up to just under 6, and the default branch takes sector 5.
    switch (static_cast<int>(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    const double m = value - c;
    auto byte = [m](double v) { return static_cast<uint8_t>(std::lround((v + m) * 255)); };
    return {byte(r), byte(g), byte(b)};
}

// Digits 0-9 in a 3 x 5 grid, one row of three bits per entry, top row first.
constexpr uint8_t Digits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Each bit is drawn as a 2 x 2 block, so a digit is 6 x 10 pixels. The mask 4 >> column reads the
// leftmost column from the highest bit.
void drawDigit(Canvas& canvas, int left, int top, int digit, Rgb colour)
{
    constexpr int scale = 2;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
            if (Digits[digit][row] & (4 >> column))
                canvas.fill(left + column * scale, top + row * scale, scale, scale, colour);
}

// Handles 0 to 99. A tens digit is drawn first and the units digit moves 8 pixels right, which is
// its width of 6 plus a gap of 2.
void drawNumber(Canvas& canvas, int left, int top, int number, Rgb colour)
{
    if (number >= 10) {
        drawDigit(canvas, left, top, number / 10, colour);
        left += 8;
    }
    drawDigit(canvas, left, top, number % 10, colour);
}

// One of five shapes, centred at (cx, cy), so neighbours differ in form as well as colour.
void drawShape(Canvas& canvas, int kind, int cx, int cy, Rgb colour)
{
    // The shape fits a 17 x 17 square. Centred 21 pixels into the tile, it spans offsets 13 to 29
    // and stays inside the 1-pixel border.
    constexpr int radius = 8;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            bool inside = false;
            switch (kind) {
            case 0: inside = dx * dx + dy * dy < radius * radius; break;              // disc
            case 1: inside = std::abs(dx) + std::abs(dy) <= radius; break;            // diamond
            case 2: inside = std::max(std::abs(dx), std::abs(dy)) >= radius - 2; break;  // frame
            case 3: inside = std::abs(dx) <= 2 || std::abs(dy) <= 2; break;           // cross
            // The triangle starts at dy = -4 and its half-width grows by about two thirds of a
            // pixel per row.
            default: inside = dy >= -radius / 2 && std::abs(dx) <= (dy + radius / 2) * 2 / 3 + 1;  // triangle
            }
            if (inside)
                canvas.set(cx + dx, cy + dy, colour);
        }
    }
}

// Tile index sits at column index % 5 and row index / 5. Hues are 24 degrees apart, and the ink
// takes the opposite hue so it stands out from the background.
void drawTile(Canvas& canvas, int index)
{
    const int left = index % Columns * TileSize;
    const int top = index / Columns * TileSize;
    const double hue = index * 360.0 / (Columns * Rows);
    const Rgb background = fromHue(hue, 0.45, 0.97);
    const Rgb ink = fromHue(hue + 180.0, 0.85, 0.55);
    const Rgb border = fromHue(hue, 0.6, 0.45);

    canvas.fill(left, top, TileSize, TileSize, border);
    canvas.fill(left + 1, top + 1, TileSize - 2, TileSize - 2, background);
    // Prints index + 1, matching the TMX tile numbers, where 1 is the top-left tile at firstgid 1.
    drawNumber(canvas, left + 3, top + 3, index + 1, Rgb{20, 20, 20});
    drawShape(canvas, index % 5, left + 21, top + 21, ink);
}

} // namespace

// Returns 2 for wrong usage and 1 when the file cannot be opened, encoded or closed.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }

    Canvas canvas;
    for (int i = 0; i < Columns * Rows; ++i)
        drawTile(canvas, i);

    // fclose as the deleter closes the file on every early return.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(argv[1], "wb"), std::fclose);
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_ihdr header{};
    header.width = Width;
    header.height = Height;
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    // Each spng step runs only if the one before it returned 0, so the first error is the one
    // reported.
    int error = spng_set_png_file(context.get(), file.get());
    if (error == 0)
        error = spng_set_ihdr(context.get(), &header);
    if (error == 0)
        error = spng_encode_image(context.get(), canvas.pixels().data(), canvas.pixels().size(),
            SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (error != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], spng_strerror(error));
        return 1;
    }
    // The encoder context is freed before the file is closed. The file is then released so that
    // fclose's result can be checked without a second close.
    context.reset();
    if (std::fclose(file.release()) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
