// Fuzz target: any bytes as a TMX map are refused with the editor's own error, or give a level: a plain map's is written and read back as the same map, any other's flattened picture draws what the map draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/errors.h"
#include "tmx/cell_canvas.h"
#include "tmx/map_flattening.h"
#include "tmx/tile_pictures.h"
#include "tmx/tmx_error.h"
#include "tmx/tmx_reader.h"
#include "tmx/tmx_writer.h"

namespace {

using namespace kestrom;

// Small pictures keep each run quick; the field drawn whole for the comparison stays under this many pixels.
const PictureLimits limits{256, int64_t(1) << 14, int64_t(1) << 16};
constexpr int64_t mostComparedPixels = int64_t(1) << 20;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "TMX map broken: %s\n", what);
    std::abort();
}

// The one tileset file a map may name, so the external-tileset path is walked too.
std::string tileset(const std::string& path)
{
    if (path != "/fuzz/set.tsx")
        throw ETmxError(path + ": файл не прочитать");
    return "<tileset name=\"set\" tilewidth=\"32\" tileheight=\"32\"><image source=\"set.png\"/></tileset>";
}

// Any picture a map names: pixels of every kind of alpha made from its name, of the size the name ends in
// ("sheet-32x16.png") or one from its name; one named gone is missing.
PixelImage picture(const std::string& path, const std::string& element)
{
    if (path.find("gone") != std::string::npos)
        throw Exception(element + ": картинку набора не прочитать");
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : path)
        hash = (hash ^ c) * 1099511628211ull;
    PixelImage image;
    image.width = int32_t(1 + hash % 48);
    image.height = int32_t(1 + (hash >> 8) % 48);
    int width = 0, height = 0;
    if (const size_t dash = path.rfind('-'); dash != std::string::npos &&
        std::sscanf(path.c_str() + dash, "-%dx%d.png", &width, &height) == 2 && width > 0 && width <= 256 &&
        height > 0 && height <= 256) {
        image.width = width;
        image.height = height;
    }
    constexpr uint32_t alphas[] = {0xFF, 0x00, 0x80, 0x25};
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const uint64_t mix = (hash >> 16) + uint64_t(x) * 2654435761u + uint64_t(y) * 40503u;
            image.pixels.push_back(alphas[(x + 3 * y + hash) % 4] << 24 | uint32_t(mix % 0xFFFFFFu));
        }
    return image;
}

void checkPlain(const TmxLevel& map)
{
    const LevelContent& level = map.level;
    if (level.fieldColumns < 1 || level.fieldColumns > 501 || level.fieldRows < 1 || level.fieldRows > 501 ||
        level.cells.size() != size_t(level.fieldColumns) * size_t(level.fieldRows) || level.tileWidth < 1 ||
        level.tileHeight < 1 || level.obstacles.size() > 500 || level.guardPosts.size() > 500)
        fail("a level outside the editor's limits was taken");
    for (const int32_t cell : level.cells)
        if (cell < 0 || cell > 0x0FFFFFFF)
            fail("a tile number with flag bits was taken");

    const TmxPicture written{"Etap0", "tiles.png", 160, 96};
    std::string text;
    try {
        text = tmxMapText(level, written, "map.tmx");
    } catch (const ETmxError&) {
        fail("the writer refused a level the reader took");
    }
    TmxLevel again;
    try {
        again = parseTmxMap(text, "/fuzz/map.tmx", tileset);
    } catch (const ETmxError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        fail("the reader refused what the writer wrote");
    }
    if (!(again.level == level))
        fail("the map written reads as another level");
    if (tmxMapText(again.level, written, "map.tmx") != text)
        fail("the level read back writes another map");
}

// The map drawn whole, tile by tile where Tiled puts each, as the one canvas of the field.
std::vector<uint32_t> drawnWhole(const TiledMap& map)
{
    const int32_t width = map.columns * map.tileWidth, height = map.rows * map.tileHeight;
    CellCanvas canvas(width, height);
    TilePictures pictures(map, picture, limits.mostPixelsRead);
    const bool leftwards = map.order == RenderOrder::LeftDown || map.order == RenderOrder::LeftUp;
    const bool upwards = map.order == RenderOrder::RightUp || map.order == RenderOrder::LeftUp;
    for (const TiledTileLayer& layer : map.layers) {
        const double far = double(int64_t(1) << 40);
        const auto offsetX = int64_t(std::nearbyint(std::clamp(layer.offsetX, -far, far)));
        const auto offsetY = int64_t(std::nearbyint(std::clamp(layer.offsetY, -far, far)));
        for (int32_t i = 0; i < map.rows; ++i)
            for (int32_t j = 0; j < map.columns; ++j) {
                const int32_t r = upwards ? map.rows - 1 - i : i, c = leftwards ? map.columns - 1 - j : j;
                const size_t cell = size_t(r) * size_t(map.columns) + size_t(c);
                const uint32_t gid = layer.gids[cell];
                if ((gid & ~TileFlagBits) == 0)
                    continue;
                const TileImage tile = pictures.tile(gid, layer, cell);
                const int64_t shownHeight = gid & FlippedDiagonally ? tile.width : tile.height;
                canvas.draw(tile, gid & TileFlagBits, int64_t(c) * map.tileWidth + offsetX + tile.offsetX,
                            int64_t(r + 1) * map.tileHeight - shownHeight + offsetY + tile.offsetY,
                            painterOpacity(layer.opacity), layer.tint);
            }
    }
    std::vector<uint32_t> pixels;
    canvas.straightPixels(pixels);
    return pixels;
}

void checkFlat(const TiledMap& map, const FlatMap& flat)
{
    const LevelContent& level = flat.level;
    const PixelImage& picture = flat.picture;
    if (level.fieldColumns != map.columns || level.fieldRows != map.rows || level.tileWidth != map.tileWidth ||
        level.tileHeight != map.tileHeight || level.cells.size() != size_t(map.columns) * size_t(map.rows))
        fail("the flattened level is not the map's field");
    if (flat.splitColumns < 1 || flat.splitColumns > 20 || flat.splitRows < 1 || flat.splitRows > 20 ||
        picture.width != flat.splitColumns * level.tileWidth || picture.height != flat.splitRows * level.tileHeight ||
        picture.width > limits.mostSide || picture.height > limits.mostSide ||
        int64_t(picture.width) * picture.height > limits.mostPixels ||
        flat.distinctCells > int64_t(flat.splitColumns) * flat.splitRows ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        fail("the picture is not whole tiles within the split and the limits");
    int32_t nextUnseen = 1;
    for (const int32_t cell : level.cells) {
        if (cell < 0 || cell > flat.distinctCells)
            fail("a cell holds a tile the picture lacks");
        if (cell > nextUnseen)
            fail("tiles are not numbered as first met");
        if (cell == nextUnseen)
            ++nextUnseen;
    }
    if (nextUnseen != flat.distinctCells + 1)
        fail("a tile of the picture is used by no cell");
    if (int64_t(map.columns) * map.tileWidth * map.rows * map.tileHeight > mostComparedPixels)
        return;
    const std::vector<uint32_t> whole = drawnWhole(map);
    const int32_t width = map.columns * map.tileWidth;
    for (int32_t r = 0; r < map.rows; ++r)
        for (int32_t c = 0; c < map.columns; ++c) {
            const int32_t tile = level.cells[size_t(r) * size_t(map.columns) + size_t(c)];
            for (int32_t y = 0; y < map.tileHeight; ++y)
                for (int32_t x = 0; x < map.tileWidth; ++x) {
                    const uint32_t shown =
                        tile == 0 ? 0
                                  : picture.pixel((tile - 1) % flat.splitColumns * map.tileWidth + x,
                                                  (tile - 1) / flat.splitColumns * map.tileHeight + y);
                    if (shown != whole[size_t(r * map.tileHeight + y) * size_t(width) + size_t(c * map.tileWidth + x)])
                        fail("the level's picture is not the map's");
                }
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TiledMap map;
    std::optional<TmxLevel> plain;
    try {
        map = parseTiledMap(text, "/fuzz/map.tmx", tileset);
        plain = plainLevelOf(map);
    } catch (const ETmxError&) {
        return 0;  // refused with the editor's own error; anything else escapes and is reported
    }
    if (plain)
        checkPlain(*plain);
    // A map whose field would take long to draw keeps the run quick: its reading was fuzzed all the same.
    if (int64_t(map.columns) * map.rows * map.tileWidth * map.tileHeight * int64_t(map.layers.size() + 1) >
        int64_t(1) << 24)
        return 0;
    FlatMap flat;
    try {
        flat = flattenTiledMap(map, picture, limits);
    } catch (const Exception&) {
        return 0;  // ETmxError, or the picture the map names cannot be read
    }
    checkFlat(map, flat);
    return 0;
}
