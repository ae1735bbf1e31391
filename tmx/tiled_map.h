// A Tiled map as read, before it becomes a level: its tilesets, the tile layers Tiled would draw, and its objects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrom {

/// The flag bits of a tile layer's cell: flipped horizontally, vertically and
/// diagonally (x and y swapped, done before the other two), and Tiled's
/// 120-degree turn, which orthogonal maps do not use.
constexpr uint32_t FlippedHorizontally = 0x80000000u;
constexpr uint32_t FlippedVertically = 0x40000000u;
constexpr uint32_t FlippedDiagonally = 0x20000000u;
constexpr uint32_t RotatedHexagonal = 0x10000000u;
constexpr uint32_t TileFlagBits = 0xF0000000u;

/// A layer's opacity as Tiled's painter takes it, in 255ths: the fraction
/// cut to 256ths, then scaled (0.6 gives 152, 1 gives 255).
inline int32_t painterOpacity(double opacity)
{
    const double clamped = opacity < 0 ? 0 : opacity > 1 ? 1 : opacity;
    return static_cast<int32_t>(clamped * 256) * 255 >> 8;
}

/// One picture of an image-collection tileset: a tile of its own.
struct TiledTileImage {
    uint32_t id = 0;
    std::string source;    // the picture's path, resolved against the map or its .tsx
    std::string element;   // the file and element that name it, for messages
    // The part of the picture the tile shows (Tiled 1.9's x, y, width, height); the whole picture without them.
    std::optional<int32_t> x, y, width, height;
};

/// A tileset: tiles cut from one picture (margin and spacing included), or a collection of pictures.
struct TiledTileset {
    uint32_t firstGid = 1;
    std::string element;   // "Forest.tmx, <tileset name=\"t\">" or the .tsx that holds it
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t margin = 0;
    int32_t spacing = 0;
    int32_t offsetX = 0;   // <tileoffset>: where its tiles are drawn from the cell's bottom-left corner
    int32_t offsetY = 0;
    std::string source;    // the one picture; empty for a collection
    std::string sourceElement;
    std::optional<uint32_t> transparentColour;  // trans="ff00ff": pixels of this 0xRRGGBB are not drawn
    std::vector<TiledTileImage> tiles;          // a collection's pictures, by id
    std::string unreadable;                     // why its .tsx could not be read; raised when a tile of it is drawn

    bool isCollection() const { return source.empty(); }
};

/// A tile layer Tiled draws: visible, with its groups' opacity, tint and offset taken in.
struct TiledTileLayer {
    std::string name;
    std::string element;
    double opacity = 1;               // its own times its groups'
    uint32_t tint = 0xFFFFFFFFu;      // 0xAARRGGBB, its own times its groups'; white is none
    double offsetX = 0;               // its own plus its groups', in pixels
    double offsetY = 0;
    std::vector<uint32_t> gids;       // the map's cells row by row, flag bits included; 0 empty
};

/// A layer that is not drawn, and why: the import names it.
struct SkippedLayer {
    enum class Why { Hidden, HiddenGroup, Transparent, Picture };
    Why why = Why::Hidden;
    std::string name;
};

/// An object the level keeps, as Tiled places it, in pixels of the map.
struct TiledObject {
    enum class Kind { Obstacle, Entrance, Guard, Exit };
    Kind kind = Kind::Obstacle;
    double x = 0, y = 0, width = 0, height = 0;  // a rotated rectangle's bounding box
    bool reversedX = false;  // an obstacle drawn right to left or upwards (reversed_x, reversed_y)
    bool reversedY = false;
    std::string element;
};

/// Objects the level has no place for, counted by kind for the import's line.
struct SkippedObjects {
    int64_t ellipses = 0, polygons = 0, polylines = 0, texts = 0, tileObjects = 0, templates = 0,
            points = 0, rectangles = 0;
    bool any() const { return ellipses + polygons + polylines + texts + tileObjects + templates + points + rectangles > 0; }
};

/// Tiled's tile render orders: which way the cells of a layer are drawn, which
/// decides what covers what where large tiles overlap.
enum class RenderOrder { RightDown, RightUp, LeftDown, LeftUp };

/// An orthogonal map: the field of columns x rows cells of tileWidth x
/// tileHeight pixels (an infinite map's cut to the smallest rectangle that
/// holds its non-empty chunks, which starts at originColumn, originRow), the
/// tilesets by firstgid, the tile layers to draw bottom first, what is not
/// drawn, and the objects.
struct TiledMap {
    std::string path;     // where the map is
    std::string element;  // "Forest.tmx, <map>", for messages about the map as a whole
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    bool infinite = false;
    int32_t originColumn = 0;
    int32_t originRow = 0;
    RenderOrder order = RenderOrder::RightDown;
    std::vector<TiledTileset> tilesets;   // ascending firstGid
    std::vector<TiledTileLayer> layers;   // bottom first
    std::vector<SkippedLayer> skippedLayers;
    std::vector<TiledObject> objects;     // in the order of the file
    SkippedObjects skippedObjects;
    int32_t tileLayerCount = 0;            // every <layer>, drawn or not
};

} // namespace kestrom
