// A row of cells at a time: the tiles over each cell as a key, each distinct key drawn once, identical pictures one tile.
#include "tmx/map_flattening.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "model/number_text.h"
#include "tmx/cell_canvas.h"
#include "tmx/plain_map.h"
#include "tmx/tmx_error.h"

namespace kestrom {

namespace {

constexpr int32_t mostSplit = 20;
// Past the picture's room the distinct cells are still counted for the message, up to this much drawing.
constexpr int64_t countingBudget = int64_t(1) << 28;
// A layer moved further than this draws nothing on any field the editor takes.
constexpr double farthestOffset = double(int64_t(1) << 40);

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// One tile drawn over a cell: which layer and tile, and where its top-left corner lies from the cell's.
struct Stroke {
    uint32_t layer;
    uint32_t drawing;
    int32_t left;
    int32_t top;
};

// A tile of a layer as it is drawn: its pixels, flags and where it lies from its cell's top-left corner.
struct Drawing {
    TileImage image;
    uint32_t flags;
    int64_t width, height;  // as shown, after a diagonal flip
    int64_t left, top;
};

struct LayerPlan {
    const TiledTileLayer* layer;
    std::vector<uint32_t> drawingOf;  // per cell: 0 empty, else 1 + index into drawings
    std::vector<Drawing> drawings;
    int64_t highestTop = 0, lowestBottom = 0;  // the extent of its drawings around their cells
    int32_t opacity = 255;
};

std::string_view bytesOf(const void* data, size_t size) { return {static_cast<const char*>(data), size}; }

class Flattener {
public:
    Flattener(const TiledMap& map, const PictureLoader& load, const PictureLimits& limits)
        : map_(map), limits_(limits), pictures_(map, load, limits.mostPixelsRead),
          canvas_(map.tileWidth, map.tileHeight)
    {
    }

    FlatMap flatten()
    {
        if (map_.layers.empty())
            throw ETmxError(map_.element + ": на карте нет ни одного видимого слоя фрагментов: уровню нечего показать");
        checkCellSize();
        room_ = room();
        for (uint32_t i = 0; i < map_.layers.size(); ++i)
            plans_.push_back(plan(map_.layers[i]));
        result_.level.fieldColumns = map_.columns;
        result_.level.fieldRows = map_.rows;
        result_.level.tileWidth = map_.tileWidth;
        result_.level.tileHeight = map_.tileHeight;
        result_.level.cells.assign(size_t(map_.columns) * size_t(map_.rows), 0);
        strokes_.resize(size_t(map_.columns));
        for (int32_t row = 0; row < map_.rows && !gaveUpCounting_; ++row)
            flattenRow(row);
        if (distinct_ > room_)
            refuseTooMany();
        result_.distinctCells = distinct_;
        result_.fieldCells = int64_t(map_.columns) * map_.rows;
        result_.layersDrawn = int32_t(map_.layers.size());
        result_.tilesetsUsed = pictures_.tilesetsUsed();
        layOut();
        placeMarkup(map_, -double(map_.originColumn) * map_.tileWidth, -double(map_.originRow) * map_.tileHeight,
                    result_.level);
        return std::move(result_);
    }

private:
    void checkCellSize() const
    {
        if (map_.tileWidth > limits_.mostSide || map_.tileHeight > limits_.mostSide ||
            int64_t(map_.tileWidth) * map_.tileHeight > limits_.mostPixels)
            throw ETmxError(map_.element + ": клетка карты " + sizeText(map_.tileWidth, map_.tileHeight) +
                            " пикс., а картинка уровня не больше " + numberText(int64_t{limits_.mostSide}) +
                            " пикселей по стороне и " + numberText(limits_.mostPixels) +
                            " пикселей всего: уменьшите клетки карты");
    }

    // The most tiles a picture of whole tiles can hold within the split and the limits.
    int64_t room() const
    {
        const int64_t tile = int64_t(map_.tileWidth) * map_.tileHeight;
        const int64_t columns = std::min<int64_t>(mostSplit, limits_.mostSide / map_.tileWidth);
        const int64_t rows = std::min<int64_t>(mostSplit, limits_.mostSide / map_.tileHeight);
        int64_t best = 0;
        for (int64_t c = 1; c <= columns; ++c)
            best = std::max(best, c * std::min(rows, limits_.mostPixels / (c * tile)));
        return best;
    }

    LayerPlan plan(const TiledTileLayer& layer)
    {
        LayerPlan plan;
        plan.layer = &layer;
        plan.opacity = painterOpacity(layer.opacity);
        plan.drawingOf.assign(layer.gids.size(), 0);
        const double offsetX = std::nearbyint(std::clamp(layer.offsetX, -farthestOffset, farthestOffset));
        const double offsetY = std::nearbyint(std::clamp(layer.offsetY, -farthestOffset, farthestOffset));
        std::unordered_map<uint32_t, uint32_t> known;
        uint32_t lastGid = 0, lastDrawing = 0;
        for (size_t cell = 0; cell < layer.gids.size(); ++cell) {
            const uint32_t gid = layer.gids[cell];
            if ((gid & ~TileFlagBits) == 0)
                continue;
            if (gid != lastGid) {
                auto [found, added] = known.try_emplace(gid, uint32_t(plan.drawings.size() + 1));
                if (added) {
                    Drawing drawing;
                    drawing.image = pictures_.tile(gid, layer, cell);
                    drawing.flags = gid & TileFlagBits;
                    const bool diagonal = gid & FlippedDiagonally;
                    drawing.width = diagonal ? drawing.image.height : drawing.image.width;
                    drawing.height = diagonal ? drawing.image.width : drawing.image.height;
                    // Tiled puts a tile's bottom-left corner on its cell's, then moves it.
                    drawing.left = int64_t(offsetX) + drawing.image.offsetX;
                    drawing.top = int64_t(map_.tileHeight) - drawing.height + int64_t(offsetY) + drawing.image.offsetY;
                    plan.highestTop = plan.drawings.empty() ? drawing.top : std::min(plan.highestTop, drawing.top);
                    plan.lowestBottom = plan.drawings.empty() ? drawing.top + drawing.height
                                                              : std::max(plan.lowestBottom, drawing.top + drawing.height);
                    plan.drawings.push_back(drawing);
                }
                lastGid = gid;
                lastDrawing = found->second;
            }
            plan.drawingOf[cell] = lastDrawing;
        }
        return plan;
    }

    // The strokes over each cell of a row, layer by layer and within a layer in the map's render order.
    void gatherStrokes(int32_t row)
    {
        for (std::vector<Stroke>& cell : strokes_)
            cell.clear();
        const int64_t width = map_.tileWidth, height = map_.tileHeight;
        const bool leftwards = map_.order == RenderOrder::LeftDown || map_.order == RenderOrder::LeftUp;
        const bool upwards = map_.order == RenderOrder::RightUp || map_.order == RenderOrder::LeftUp;
        for (uint32_t l = 0; l < plans_.size(); ++l) {
            const LayerPlan& plan = plans_[l];
            if (plan.drawings.empty())
                continue;
            // Rows whose tiles reach into this one: r * height + top < (row + 1) * height and r * height + bottom > row * height.
            const int64_t first = std::max<int64_t>(0, floorDiv(int64_t(row) * height - plan.lowestBottom, height) + 1);
            const int64_t last = std::min<int64_t>(map_.rows - 1, floorDiv((int64_t(row) + 1) * height - plan.highestTop - 1, height));
            for (int64_t i = 0; i <= last - first; ++i) {
                const int64_t r = upwards ? last - i : first + i;
                for (int64_t j = 0; j < map_.columns; ++j) {
                    const int64_t c = leftwards ? map_.columns - 1 - j : j;
                    const uint32_t index = plan.drawingOf[size_t(r * map_.columns + c)];
                    if (index == 0)
                        continue;
                    const Drawing& drawing = plan.drawings[index - 1];
                    const int64_t top = (r - row) * height + drawing.top;
                    if (top >= height || top + drawing.height <= 0 || drawing.width <= 0)
                        continue;
                    const int64_t left = c * width + drawing.left;
                    const int64_t from = std::max<int64_t>(0, floorDiv(left, width));
                    const int64_t to = std::min<int64_t>(map_.columns - 1, floorDiv(left + drawing.width - 1, width));
                    for (int64_t cell = from; cell <= to; ++cell)
                        strokes_[size_t(cell)].push_back({l, index - 1, int32_t(left - cell * width), int32_t(top)});
                }
            }
        }
    }

    void flattenRow(int32_t row)
    {
        gatherStrokes(row);
        for (int32_t column = 0; column < map_.columns; ++column) {
            const std::vector<Stroke>& strokes = strokes_[size_t(column)];
            if (strokes.empty())
                continue;
            const std::string_view key = bytesOf(strokes.data(), strokes.size() * sizeof(Stroke));
            auto known = tileOfKey_.find(key);
            if (known == tileOfKey_.end()) {
                keys_.emplace_back(key);
                known = tileOfKey_.emplace(keys_.back(), tileOf(strokes)).first;
                if (gaveUpCounting_)
                    return;
            }
            result_.level.cells[size_t(row) * size_t(map_.columns) + size_t(column)] = known->second;
        }
    }

    // The tile number of the cell those strokes draw: 0 when nothing shows, a known tile, or the next one.
    int32_t tileOf(const std::vector<Stroke>& strokes)
    {
        canvas_.clear();
        for (const Stroke& stroke : strokes) {
            const LayerPlan& plan = plans_[stroke.layer];
            const Drawing& drawing = plan.drawings[stroke.drawing];
            canvas_.draw(drawing.image, drawing.flags, stroke.left, stroke.top, plan.opacity, plan.layer->tint);
        }
        drawn_ += int64_t(strokes.size()) * map_.tileWidth * map_.tileHeight;
        if (!canvas_.straightPixels(cell_))
            return 0;
        const std::string_view pixels = bytesOf(cell_.data(), cell_.size() * sizeof(uint32_t));
        if (const auto found = tileOfPicture_.find(pixels); found != tileOfPicture_.end())
            return found->second;
        if (distinct_ < room_) {
            tiles_.emplace_back(pixels);
            tileOfPicture_.emplace(tiles_.back(), int32_t(++distinct_));
            return int32_t(distinct_);
        }
        // No room left: the map is refused, and the rest is only counted for the message.
        if (beyondRoom_.insert(std::hash<std::string_view>()(pixels)).second)
            ++distinct_;
        if (drawn_ > countingBudget)
            gaveUpCounting_ = true;
        return 0;
    }

    [[noreturn]] void refuseTooMany() const
    {
        const std::string count = (gaveUpCounting_ ? "не меньше " : "") + numberText(distinct_);
        std::string room = numberText(room_);
        if (room_ < MostFlatTiles)
            room += " (картинка из фрагментов " + sizeText(map_.tileWidth, map_.tileHeight) +
                    " пикс. не больше " + numberText(int64_t{limits_.mostSide}) + " пикселей по стороне и " +
                    numberText(limits_.mostPixels) + " всего)";
        else
            room += " (" + sizeText(mostSplit, mostSplit) + " фрагментов)";
        throw ETmxError(map_.element + ": разных клеток после сведения слоёв " + count +
                        ", а картинка уровня вмещает не больше " + room +
                        ": разбейте карту на несколько уровней или возьмите меньше разных фрагментов");
    }

    // Close to square: the shorter longest side, then the fewer slots, then the wider picture.
    void layOut()
    {
        const int64_t tiles = std::max<int64_t>(1, distinct_);
        const int64_t tilePixels = int64_t(map_.tileWidth) * map_.tileHeight;
        int64_t bestColumns = 0, bestRows = 0;
        for (int64_t c = 1; c <= mostSplit; ++c) {
            const int64_t r = (tiles + c - 1) / c;
            if (r > mostSplit || c * map_.tileWidth > limits_.mostSide || r * map_.tileHeight > limits_.mostSide ||
                c * r * tilePixels > limits_.mostPixels)
                continue;
            const int64_t side = std::max(c * map_.tileWidth, r * map_.tileHeight);
            const int64_t bestSide = std::max(bestColumns * map_.tileWidth, bestRows * map_.tileHeight);
            if (bestColumns == 0 || side < bestSide || (side == bestSide && c * r <= bestColumns * bestRows)) {
                bestColumns = c;
                bestRows = r;
            }
        }
        result_.splitColumns = int32_t(bestColumns);
        result_.splitRows = int32_t(bestRows);
        PixelImage& picture = result_.picture;
        picture.width = int32_t(bestColumns * map_.tileWidth);
        picture.height = int32_t(bestRows * map_.tileHeight);
        // Slots no cell uses stay white where every tile is opaque, so the picture needs no alpha.
        const bool opaque = std::all_of(tiles_.begin(), tiles_.end(), [](const std::string& tile) {
            for (size_t i = 0; i < tile.size(); i += 4)
                if (static_cast<unsigned char>(tile[i + 3]) != 0xFF)
                    return false;
            return true;
        });
        picture.pixels.assign(size_t(picture.width) * size_t(picture.height), opaque ? 0xFFFFFFFFu : 0u);
        size_t k = 0;
        std::vector<uint32_t> pixels;
        for (const std::string& tile : tiles_) {
            pixels.resize(tile.size() / sizeof(uint32_t));
            std::memcpy(pixels.data(), tile.data(), tile.size());
            const int64_t x0 = int64_t(k % size_t(bestColumns)) * map_.tileWidth;
            const int64_t y0 = int64_t(k / size_t(bestColumns)) * map_.tileHeight;
            for (int32_t y = 0; y < map_.tileHeight; ++y)
                std::copy_n(pixels.begin() + ptrdiff_t(y) * map_.tileWidth, map_.tileWidth,
                            picture.pixels.begin() + ptrdiff_t((y0 + y) * picture.width + x0));
            ++k;
        }
    }

    const TiledMap& map_;
    const PictureLimits& limits_;
    TilePictures pictures_;
    CellCanvas canvas_;
    std::vector<LayerPlan> plans_;
    std::vector<std::vector<Stroke>> strokes_;  // per cell of the row being cut
    std::deque<std::string> keys_;              // the distinct strokes of a cell, as bytes
    std::unordered_map<std::string_view, int32_t> tileOfKey_;
    std::deque<std::string> tiles_;             // the distinct cell pictures, straight 0xAARRGGBB, in tile order
    std::unordered_map<std::string_view, int32_t> tileOfPicture_;
    std::unordered_set<size_t> beyondRoom_;
    std::vector<uint32_t> cell_;
    int64_t room_ = 0;
    int64_t distinct_ = 0;
    int64_t drawn_ = 0;
    bool gaveUpCounting_ = false;
    FlatMap result_;
};

} // namespace

FlatMap flattenTiledMap(const TiledMap& map, const PictureLoader& load, const PictureLimits& limits)
{
    return Flattener(map, load, limits).flatten();
}

} // namespace kestrom
