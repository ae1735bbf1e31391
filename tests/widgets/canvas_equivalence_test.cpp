// Canvas drawing against plain pixel-by-pixel versions of its rules, on random shapes.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <random>

#include "widgets/canvas.h"

namespace kestrom {
namespace {

// A 128-bit integer for the copy reference. A destination offset can reach about 2^32, and doubled
// and multiplied by a source width of up to about 2^32 the product passes 2^64, which int64_t
// cannot hold. __extension__ keeps GCC and Clang from warning about the non-standard type.
__extension__ typedef __int128 Wide;

// The rules written out the slow way, one pixel at a time.
void referenceRectangle(QImage& img, int x1, int y1, int x2, int y2, QRgb pen, QRgb brush, bool hatched)
{
    // A rectangle with no width or no height draws nothing: neither outline nor fill.
    if (x1 == x2 || y1 == y2)
        return;
    // The far corner is exclusive, so the last painted column is max - 1. For example, 7,9 and 2,3
    // give left 2, right 6, top 3, bottom 8. The sums are done in 64 bits so that subtracting 1
    // cannot overflow.
    const int64_t left = std::min(x1, x2), right = int64_t{std::max(x1, x2)} - 1;
    const int64_t top = std::min(y1, y2), bottom = int64_t{std::max(y1, y2)} - 1;
    // Every pixel of the picture is visited and tested against the rectangle, rather than looping
    // over the rectangle. This way clipping needs no code of its own, and corners at the ends of
    // int cost nothing extra.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (x < left || x > right || y < top || y > bottom)
                continue;
            // The pen paints the one-pixel border and wins over the brush. Inside it, a solid
            // brush paints every pixel. The hatch paints only where (x + y) % 8 == 7, such as 3,4
            // or 0,7, and leaves the other pixels as they were.
            if (x == left || x == right || y == top || y == bottom)
                img.setPixel(x, y, pen);
            else if (!hatched || (x + y) % 8 == 7)
                img.setPixel(x, y, brush);
        }
}

// The nearest-pixel rule: each destination pixel takes the source pixel under its centre. There is
// no blending.
void referenceCopy(QImage& img, const TRect& d, const QImage& src, const TRect& s)
{
    // Both sizes are taken in 64 bits, because Right - Left on corners near INT_MIN and INT_MAX
    // overflows int.
    const int64_t sw = int64_t{s.Right} - s.Left, sh = int64_t{s.Bottom} - s.Top;
    const int64_t dw = int64_t{d.Right} - d.Left, dh = int64_t{d.Bottom} - d.Top;
    // An empty or backwards rectangle on either side copies nothing.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    // The source is read from a snapshot taken before any write. When src and img are the same
    // picture, as in the self-copy tests, every pixel is read as it was before the copy.
    const QImage before = src.copy();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (x < d.Left || x >= d.Right || y < d.Top || y >= d.Bottom)
                continue;
            // The source column is s.Left + floor((2 * offset + 1) * sw / (2 * dw)), the source
            // pixel under the destination pixel's centre. For example, 2 source columns stretched
            // over 8 give offset 3 → 7 * 2 / 16 = 0 and offset 4 → 9 * 2 / 16 = 1. With equal
            // sizes, (2k + 1) * sw / (2 * sw) = k, so each pixel maps onto its own offset.
            const int64_t sx = s.Left + int64_t(Wide(2 * (x - int64_t{d.Left}) + 1) * sw / (2 * Wide(dw)));
            const int64_t sy = s.Top + int64_t(Wide(2 * (y - int64_t{d.Top}) + 1) * sh / (2 * Wide(dh)));
            // A source pixel outside the source picture leaves the destination pixel unchanged.
            if (sx >= 0 && sy >= 0 && sx < before.width() && sy < before.height())
                img.setPixel(x, y, before.pixel(int(sx), int(sy)));
        }
}

// Random colours for every pixel, so any pixel the canvas paints wrongly or misses stands out in
// the comparison. RGB32 keeps alpha opaque.
QImage noise(int w, int h, std::mt19937& rng)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(int(rng() & 255), int(rng() & 255), int(rng() & 255)));
    return img;
}

// Corners mostly near the picture, some on it, some far off or at the ends of int.
int corner(std::mt19937& rng, int size)
{
    // Three in ten corners lie at the extremes or near zero. INT_MIN or INT_MAX, give or take 2,
    // test overflow, and -100..99 lies mostly off a small picture. The other seven in ten fall in
    // -4 .. size + 3: for size 37, rng() % 45 - 4 gives -4..40, just around the edges.
    switch (rng() % 10) {
    case 0: return INT_MIN + int(rng() % 3);
    case 1: return INT_MAX - int(rng() % 3);
    case 2: return int(rng() % 200) - 100;
    default: return int(rng() % unsigned(size + 8)) - 4;
    }
}

// Odd rounds use the hatch and even rounds the solid brush, and both go through the same corners.
TEST(CanvasEquivalence, RectanglesMatchThePixelRuleForBothBrushes)
{
    // A fixed seed makes a failing round repeat exactly.
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        QImage picture = noise(37, 29, rng);
        // The reference draws on a copy taken before the canvas draws, so both start from the same
        // noise.
        QImage expected = picture.copy();
        Canvas canvas(&picture);
        canvas.Pen.Color = QColor(10, 20, 30);
        canvas.Brush.Color = QColor(200, 100, 50);
        canvas.Brush.Style = round % 2 ? bsBDiagonal : bsSolid;
        const int x1 = corner(rng, 37), y1 = corner(rng, 29), x2 = corner(rng, 37), y2 = corner(rng, 29);
        canvas.Rectangle(x1, y1, x2, y2);
        referenceRectangle(expected, x1, y1, x2, y2, qRgb(10, 20, 30), qRgb(200, 100, 50), round % 2);
        // ASSERT stops the test at the first round that differs and prints its corners.
        ASSERT_EQ(picture, expected) << x1 << "," << y1 << " " << x2 << "," << y2 << " hatched " << round % 2;
    }
}

TEST(CanvasEquivalence, CopiesMatchTheNearestPixelRuleAtEveryScaleAndOffset)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 600; ++round) {
        QImage picture = noise(41, 23, rng);
        const QImage tiles = noise(19, 13, rng);
        QImage expected = picture.copy();
        // Canvas takes a non-const pointer, so the const source picture is cast.
        Canvas canvas(&picture), source(const_cast<QImage*>(&tiles));
        TRect d{corner(rng, 41), corner(rng, 23), corner(rng, 41), corner(rng, 23)};
        TRect s{corner(rng, 19), corner(rng, 13), corner(rng, 19), corner(rng, 13)};
        // In every third round the destination gets the source's size, so the scale is 1. The sums
        // are clamped in 64 bits: a source spanning most of int would overflow d.Left + width.
        // When the clamp cuts the width, that round is simply a stretched copy.
        if (round % 3 == 0) {  // equal sizes, the plain row copy
            d.Right = int(std::clamp<int64_t>(int64_t{d.Left} + (s.Right - int64_t{s.Left}), INT_MIN, INT_MAX));
            d.Bottom = int(std::clamp<int64_t>(int64_t{d.Top} + (s.Bottom - int64_t{s.Top}), INT_MIN, INT_MAX));
        }
        canvas.CopyRect(d, source, s);
        // The reference copies onto its own picture after the canvas copy, so neither disturbs the
        // other.
        referenceCopy(expected, d, tiles, s);
        ASSERT_EQ(picture, expected) << "dest " << d.Left << "," << d.Top << "," << d.Right << "," << d.Bottom
                                     << " source " << s.Left << "," << s.Top << "," << s.Right << "," << s.Bottom;
    }
}

// Source and destination are one picture and may overlap, so the canvas must read every pixel from
// before the copy.
TEST(CanvasEquivalence, CopiesWithinOnePictureReadThePixelsAsTheyWere)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 200; ++round) {
        QImage picture = noise(31, 17, rng);
        QImage expected = picture.copy();
        Canvas canvas(&picture);
        const TRect d{corner(rng, 31), corner(rng, 17), corner(rng, 31), corner(rng, 17)};
        const TRect s{corner(rng, 31), corner(rng, 17), corner(rng, 31), corner(rng, 17)};
        canvas.CopyRect(d, canvas, s);
        // expected serves as both source and destination. The snapshot inside referenceCopy
        // supplies the read-before-write behaviour.
        referenceCopy(expected, d, expected, s);
        ASSERT_EQ(picture, expected);
    }
}

// Grids as the views lay them out (gaps for grid lines, cells cut at the client edge,
// rows side by side or staggered) with tiles mostly of the cell's size: a copy of the
// whole table must equal copying cell by cell, column by column.
TEST(CanvasEquivalence, CellTablesMatchCopyingCellByCell)
{
    std::mt19937 rng(17);
    for (int round = 0; round < 500; ++round) {
        QImage picture = noise(45, 33, rng);
        QImage expected = picture.copy();
        QImage tiles = noise(24, 18, rng);
        // One round in seven gives the tiles ARGB32 against the picture's RGB32.
        if (round % 7 == 3)
            tiles = tiles.convertToFormat(QImage::Format_ARGB32);  // converted before copying
        // One round in 25 copies the picture onto itself. Each side then reads its own picture, so
        // later cells can read what earlier cells wrote.
        const bool self = round % 25 == 0;
        Canvas canvas(&picture), cellByCell(&expected);
        Canvas source(const_cast<QImage*>(self ? &picture : &tiles));
        Canvas expectedSource(const_cast<QImage*>(self ? &expected : &tiles));
        // Cells are 0..5 pixels wide and high, so zero sizes make empty cells. Gaps of 0..2 pixels
        // stand in for grid lines.
        const int w = int(rng() % 6), h = int(rng() % 6), gapX = int(rng() % 3), gapY = int(rng() % 3);
        // In a quarter of the rounds, odd columns are shifted down by stagger, and each row is
        // stagger pixels taller.
        const int stagger = rng() % 4 == 0 ? int(rng() % 3) : 0;
        const int left = int(rng() % 20) - 10, top = int(rng() % 20) - 10;
        // One time in three, each clip stands in for a client edge that cuts the grid. INT_MAX
        // means no clip.
        const int clipRight = rng() % 3 == 0 ? int(rng() % 45) : INT_MAX, clipBottom = rng() % 3 == 0 ? int(rng() % 33) : INT_MAX;
        const int columns = int(rng() % 14), rows = int(rng() % 12);
        // For example, left and top 0, w 3, gapX 1, h 2, gapY 0 and stagger 1: cell 2,1 starts at
        // x = 2 * 4 = 8 and y = 1 * 3 + 0 = 3. Column 3 would start one pixel lower.
        auto cellOf = [&](int c, int r) {
            const int x = left + c * (w + gapX), y = top + r * (h + gapY + stagger) + (c % 2) * stagger;
            // A cell that begins at or past the clip is empty. A cell that straddles it is cut at
            // the clip.
            if (x >= clipRight || y >= clipBottom)
                return TRect{};
            return TRect{x, y, std::min(x + w, clipRight), std::min(y + h, clipBottom)};
        };
        std::vector<TRect> sources;
        // One cell in eight gets random corners and one an empty source. The rest get a tile of
        // the cell's own size at -3..26 by -3..20, which sometimes lies partly outside the 24 × 18
        // tiles.
        for (int k = 0; k < columns * rows; ++k) {
            switch (rng() % 8) {
            case 0: sources.push_back({corner(rng, 24), corner(rng, 18), corner(rng, 24), corner(rng, 18)}); break;
            case 1: sources.push_back({}); break;
            default: {
                const int sx = int(rng() % 30) - 3, sy = int(rng() % 24) - 3;
                sources.push_back({sx, sy, sx + w, sy + h});
            }
            }
        }
        // Sources are stored column by column, index c * rows + r, matching the order of the loop
        // below.
        auto sourceOf = [&](int c, int r) { return sources[size_t(c * rows + r)]; };
        canvas.CopyCells(columns, rows, cellOf, source, sourceOf);
        // The expected picture is built one CopyRect per cell, column by column. When the picture
        // is its own source, this order decides which pixels later cells read, so CopyCells must
        // give the same result.
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                cellByCell.CopyRect(cellOf(c, r), expectedSource, sourceOf(c, r));
        ASSERT_EQ(picture, expected) << "round " << round << " cells " << w << "x" << h << " gaps " << gapX << ","
                                     << gapY << " stagger " << stagger;
    }
}

// Fields of the tile sizes real tilesets have and of the tiny tiles of the largest
// fields, laid out as the two views lay them: the field grid (a line after each cell,
// the first cell past the client edge cut short, those beyond it empty) and the markup
// picture (cells edge to edge, cut by the picture). Each field goes through CopyCells
// and through CopyTiles, whose cells hold slots. Rounds where every cell is a whole tile
// inside the picture take the fixed-length row copies; the others mix in empty slots,
// stretched and stray tiles, and slots outside the slot table.
TEST(CanvasEquivalence, FieldsOfRealTileSizesMatchTheSlowReference)
{
    std::mt19937 rng(23);
    for (const int tile : {1, 2, 3, 8, 16, 32}) {
        for (int round = 0; round < 90; ++round) {
            // Even rounds draw a one-pixel line after each cell, so the pitch is tile + 1.
            const bool gridLines = round % 2 == 0;
            // Every third round makes the picture exactly columns × rows pitches and takes slots
            // only from the 15 whole tiles.
            const bool whole = round % 3 == 0;
            const int pitch = tile + (gridLines ? 1 : 0);
            // Now and then more rows than CopyTiles takes at a time.
            const int columns = 1 + int(rng() % 7);
            // Rows of 17..40 for tiles of 1 to 3 pixels in one round in ten; otherwise 1..5 rows.
            const int rows = tile <= 3 && round % 10 == 9 ? 17 + int(rng() % 24) : 1 + int(rng() % 5);
            // Otherwise the picture is 1 .. columns * pitch + tile pixels wide. It may cut cells
            // short or leave room to the right, and the same holds for the height.
            const int width = whole ? columns * pitch : 1 + int(rng() % unsigned(columns * pitch + tile));
            const int height = whole ? rows * pitch : 1 + int(rng() % unsigned(rows * pitch + tile));
            const QImage before = noise(width, height, rng);
            QImage expected = before.copy();
            const QImage tileset = noise(5 * tile, 3 * tile, rng);
            // With grid lines, the grid also gets the picture's size so that it can cut and empty
            // cells. Without them, the cells are never cut here.
            const TileGrid grid = gridLines ? TileGrid{pitch, pitch, tile, tile, width, height}
                                            : TileGrid{tile, tile, tile, tile};
            // With tile 8 and grid lines, the pitch is 9, so cell 2 spans x 18..25. A cell
            // starting at or past the picture's edge is empty, and one crossing it is cut. Without
            // grid lines, cells lie edge to edge uncut, and only the copy stops at the picture.
            auto cellOf = [&](int c, int r) -> TRect {
                const int x = c * pitch, y = r * pitch;
                if (!gridLines)
                    return {x, y, x + tile, y + tile};
                if (x >= width || y >= height)
                    return {};
                return {x, y, std::min(x + tile, width), std::min(y + tile, height)};
            };
            // The slot table: the 15 tiles, then odd sources; slots past it and below it too.
            std::vector<TRect> slotRects;
            // Fifteen tiles of a 5 × 3 tileset, row by row. Slot 7, for example, is the tile at
            // column 2, row 1.
            for (int k = 0; k < 15; ++k)
                slotRects.push_back({k % 5 * tile, k / 5 * tile, k % 5 * tile + tile, k / 5 * tile + tile});
            // Only the mixed rounds add these three sources, which bring the slot count to 18.
            if (!whole) {
                slotRects.push_back({});                                   // the empty slot
                slotRects.push_back({0, tile, tile + tile / 2 + 1, 2 * tile});  // a tile of an older split, stretched
                slotRects.push_back({4 * tile, 0, 5 * tile + tile, tile});      // partly past the tileset
            }
            const int slotCount = int(slotRects.size());
            // Any slot, negative or past the table, wraps into it. With 18 slots, -1 → (-1 % 18 +
            // 18) % 18 = 17 and 18 → 0.
            auto sourceOfSlot = [&](int32_t slot) {
                return slotRects[size_t((slot % slotCount + slotCount) % slotCount)];
            };
            std::vector<int32_t> cellSlots;
            for (int k = 0; k < columns * rows; ++k)
                cellSlots.push_back(whole ? int32_t(rng() % 15) : int32_t(rng() % unsigned(slotCount + 4)) - 2);
            auto slotOf = [&](int c, int r) { return cellSlots[size_t(c * rows + r)]; };
            auto sourceOf = [&](int c, int r) { return sourceOfSlot(slotOf(c, r)); };
            for (int c = 0; c < columns; ++c)
                for (int r = 0; r < rows; ++r) {
                    // The grid must lay out exactly the cells that cellOf gives, or CopyTiles and
                    // CopyCells would be drawing different fields.
                    ASSERT_EQ(grid.cell(c, r), cellOf(c, r)) << c << "," << r;
                    referenceCopy(expected, cellOf(c, r), tileset, sourceOf(c, r));
                }
            // Both methods start from the same noise as the reference.
            QImage byCells = before.copy(), byTiles = before.copy();
            Canvas cellsCanvas(&byCells), tilesCanvas(&byTiles), source(const_cast<QImage*>(&tileset));
            cellsCanvas.CopyCells(columns, rows, cellOf, source, sourceOf);
            // CopyTiles gets the slot count, a slot for each cell and the slot-to-source map, in
            // place of a source for each cell.
            tilesCanvas.CopyTiles(columns, rows, grid, source, slotCount, slotOf, sourceOfSlot);
            ASSERT_EQ(byCells, expected) << "CopyCells: tile " << tile << " round " << round << " field " << columns
                                         << "x" << rows << " in " << width << "x" << height;
            ASSERT_EQ(byTiles, expected) << "CopyTiles: tile " << tile << " round " << round << " field " << columns
                                         << "x" << rows << " in " << width << "x" << height;
        }
    }
}

// Grids CopyTiles cannot take row by row (cells that overlap, no width, a source in
// another format, the picture as its own source) give what CopyCells gives.
TEST(CanvasEquivalence, TilesOnIrregularGridsMatchCellByCell)
{
    std::mt19937 rng(31);
    const TileGrid grids[] = {
        {2, 3, 4, 3},          // cells wider than their pitch overlap
        {0, 4, 0, 4},          // no width
        {-3, 4, -3, 4},        // backwards
        {5, 5, 4, 4, 13, 11},  // regular, but see the sources below
    };
    for (const TileGrid& grid : grids) {
        for (const bool otherFormat : {false, true}) {
            for (const bool self : {false, true}) {
                QImage picture = noise(24, 20, rng);
                QImage expected = picture.copy();
                QImage tiles = noise(12, 8, rng);
                if (otherFormat)
                    tiles = tiles.convertToFormat(QImage::Format_ARGB32);
                Canvas canvas(&picture), cellByCell(&expected);
                // With self, the picture is its own source, and the cell-by-cell side likewise
                // reads its own picture.
                Canvas source(self ? &picture : &tiles), expectedSource(self ? &expected : &tiles);
                std::vector<int32_t> cellSlots;
                // Thirty slots, one per cell of the 6 × 5 field, column by column. Slots 0..6 all
                // lie inside the count of 7.
                for (int k = 0; k < 6 * 5; ++k)
                    cellSlots.push_back(int32_t(rng() % 7));
                auto slotOf = [&](int c, int r) { return cellSlots[size_t(c * 5 + r)]; };
                // Slot s reads a 4 × 4 source at s, s / 2. Slot 6, for example, reads 6..10 by
                // 3..7, inside the 12 × 8 tiles.
                auto sourceOfSlot = [](int32_t slot) { return TRect{slot, slot / 2, slot + 4, slot / 2 + 4}; };
                canvas.CopyTiles(6, 5, grid, source, 7, slotOf, sourceOfSlot);
                for (int c = 0; c < 6; ++c)
                    for (int r = 0; r < 5; ++r)
                        cellByCell.CopyRect(grid.cell(c, r), expectedSource, sourceOfSlot(slotOf(c, r)));
                ASSERT_EQ(picture, expected) << "pitch " << grid.pitchX << " width " << grid.cellWidth
                                             << " other format " << otherFormat << " self " << self;
            }
        }
    }
}

// Text straight from a painter, as each label was drawn before labels were stamped.
void referenceText(QImage& img, const QFont& font, int x, int y, const QString& text, bool solid, QRgb brush)
{
    // The metrics come from the canvas's own text font, so the box and baseline match what the
    // canvas uses.
    const QFontMetrics metrics(font);
    QPainter painter(&img);
    painter.setFont(font);
    // A solid brush first fills a box as wide as the text's advance and as tall as the font, with
    // its top-left corner at x, y. A hatched brush leaves the background.
    if (solid)
        painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), QColor(brush));
    painter.setPen(Qt::black);
    // The text is drawn in black with its baseline one ascent below y.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

TEST(CanvasEquivalence, StampedTextMatchesAPainterAtEveryPositionAndSize)
{
    std::mt19937 rng(13);
    const QString texts[] = {QStringLiteral("1"), QStringLiteral("47"), QStringLiteral("500"),
                             QStringLiteral("ох12"), QStringLiteral("вх"), QStringLiteral("вых")};
    for (int round = 0; round < 240; ++round) {
        QImage picture = noise(50, 30, rng);
        QImage expected = picture.copy();
        Canvas canvas(&picture);
        // Sizes 6..15 for the font.
        canvas.Font.Size = 6 + int(rng() % 10);
        canvas.Brush.Style = round % 2 ? bsBDiagonal : bsSolid;
        canvas.Brush.Color = QColor(255, 245, 255);
        const QString& text = texts[rng() % std::size(texts)];
        // Positions from -20 to 49 across and -20 to 29 down, so the text is cut at every edge of
        // the 50 × 30 picture.
        const int x = int(rng() % 70) - 20, y = int(rng() % 50) - 20;
        canvas.TextOut(x, y, text);
        canvas.TextOut(x + 3, y + 1, text);  // the second time from the stamp
        // The reference draws both labels straight from a painter, with the same font, boxes and
        // order.
        referenceText(expected, canvas.textFont(), x, y, text, round % 2 == 0, qRgb(255, 245, 255));
        referenceText(expected, canvas.textFont(), x + 3, y + 1, text, round % 2 == 0, qRgb(255, 245, 255));
        ASSERT_EQ(picture, expected) << text.toStdString() << " at " << x << "," << y << " size " << canvas.Font.Size;
    }
}

// Whatever an operation changes lies inside the area it reports.
TEST(CanvasEquivalence, TheReportedAreaHoldsEveryChangedPixel)
{
    std::mt19937 rng(5);
    // The union of every area reported in a round, as one bounding rectangle.
    QRect reported;
    for (int round = 0; round < 300; ++round) {
        QImage picture = noise(33, 21, rng);
        const QImage before = picture.copy();
        const QImage tiles = noise(9, 9, rng);
        Canvas canvas(&picture), source(const_cast<QImage*>(&tiles));
        canvas.onChanged = [&](const QRect& area) { reported |= area; };
        canvas.Brush.Color = Qt::black;
        canvas.Pen.Color = Qt::blue;
        // Cleared for each round, before the operation, so only this round's reports count.
        reported = QRect();
        const int x1 = corner(rng, 33), y1 = corner(rng, 21), x2 = corner(rng, 33), y2 = corner(rng, 21);
        switch (round % 6) {
        case 4:
            // Cells are 2 × 2 and 3 pixels apart. x1 % 40 may be negative, which puts cells left
            // of or above the picture. The last column's source is 3 wide, so it is stretched.
            canvas.CopyCells(
                4, 3, [&](int c, int r) { return TRect{x1 % 40 + 3 * c, y1 % 30 + 3 * r, x1 % 40 + 3 * c + 2, y1 % 30 + 3 * r + 2}; },
                source, [&](int c, int r) { return TRect{c, r, c + 2 + (c == 3), r + 2}; });
            break;
        case 5:
            // The slot (c + r) % 5 reaches 4, one past the count of 4, and slot 3's source is one
            // pixel taller, so it is stretched.
            canvas.CopyTiles(
                5, 4, TileGrid{3, 3, 2, 2, x2 % 34, y2 % 22}, source, 4, [&](int c, int r) { return (c + r) % 5; },
                [&](int32_t slot) { return TRect{slot, slot, slot + 2, slot + 2 + (slot == 3)}; });
            break;
        case 0: canvas.Rectangle(x1, y1, x2, y2); break;
        // The remainder keeps the ellipse's corners within ±63.
        case 1: canvas.Ellipse(x1 % 64, y1 % 64, x2 % 64, y2 % 64); break;
        case 2: canvas.CopyRect(TRect{x1, y1, x2, y2}, source, TRect{0, 0, 5, 7}); break;
        case 3: canvas.TextOut(x1 % 40, y1 % 30, QStringLiteral("12")); break;
        }
        // Only changed pixels are checked, and each must lie inside the reported union. Unchanged
        // pixels may lie anywhere.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixel(x, y) != before.pixel(x, y)) {
                    ASSERT_TRUE(reported.contains(x, y)) << "operation " << round % 6 << " pixel " << x << "," << y;
                }
            }
    }
}

} // namespace
} // namespace kestrom
