// Small Tiled maps made for the tests: lopsided tileset pictures in which every flip shows, and the XML around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/pixel_image.h"

namespace kestrom::test {

/// How a sheet's tiles cover their cells: wholly, with fully transparent
/// holes, or with holes and partly transparent pixels as well.
enum class Look { Opaque, Holes, Soft };

/// The pixel of tile k at x, y of a tile of tileWidth x tileHeight: red tells
/// the tile, green grows to the right, blue downwards, so no flip or turn
/// leaves a tile as it was; look cuts holes into the bottom-left quarter and
/// softens the diagonal.
inline uint32_t tilePixel(int32_t k, int32_t x, int32_t y, int32_t tileWidth, int32_t tileHeight, Look look)
{
    const uint32_t red = uint32_t(37 + 53 * k) & 0xFF;
    const uint32_t green = uint32_t(tileWidth > 1 ? x * 255 / (tileWidth - 1) : 0);
    const uint32_t blue = uint32_t(tileHeight > 1 ? y * 255 / (tileHeight - 1) : 0);
    uint32_t alpha = 255;
    if (look != Look::Opaque && x < tileWidth / 4 + k % 3 && y >= tileHeight / 2)
        alpha = 0;
    else if (look == Look::Soft && x == y)
        alpha = 96;
    else if (look == Look::Soft && x == y + 1)
        alpha = 200;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

/// A sheet of columns x rows tiles numbered row by row from firstTile, with
/// margin around them and spacing between them filled with magenta, so a
/// tile cut a pixel off shows it.
inline PixelImage tileSheet(int32_t columns, int32_t rows, int32_t tileWidth, int32_t tileHeight, Look look,
                            int32_t margin = 0, int32_t spacing = 0, int32_t firstTile = 0)
{
    PixelImage sheet;
    sheet.width = 2 * margin + columns * tileWidth + (columns - 1) * spacing;
    sheet.height = 2 * margin + rows * tileHeight + (rows - 1) * spacing;
    sheet.pixels.assign(size_t(sheet.width) * size_t(sheet.height), 0xFFFF00FFu);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            for (int32_t y = 0; y < tileHeight; ++y)
                for (int32_t x = 0; x < tileWidth; ++x)
                    sheet.pixels[size_t(margin + r * (tileHeight + spacing) + y) * size_t(sheet.width) +
                                 size_t(margin + c * (tileWidth + spacing) + x)] =
                        tilePixel(firstTile + r * columns + c, x, y, tileWidth, tileHeight, look);
    return sheet;
}

inline std::string csv(const std::vector<uint32_t>& gids)
{
    std::string text;
    for (size_t i = 0; i < gids.size(); ++i)
        text += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "");
    return text;
}

/// A tileset cut from one picture of width x height.
inline std::string sheetTileset(uint32_t firstGid, int32_t tileWidth, int32_t tileHeight, const std::string& source,
                                int32_t width, int32_t height, const std::string& attributes = "",
                                const std::string& inner = "")
{
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"s" + std::to_string(firstGid) +
           "\" tilewidth=\"" + std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\" " +
           attributes + ">" + inner + "<image source=\"" + source + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\"/></tileset>\n";
}

inline std::string tileLayer(const std::string& name, int32_t width, int32_t height, const std::vector<uint32_t>& gids,
                             const std::string& attributes = "")
{
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" " + attributes + "><data encoding=\"csv\">" + csv(gids) + "</data></layer>\n";
}

/// An orthogonal map of width x height cells of tileWidth x tileHeight around body.
inline std::string tiledMap(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight,
                            const std::string& body, const std::string& attributes = "renderorder=\"right-down\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" " + attributes +
           " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\" infinite=\"0\">\n" +
           body + "</map>\n";
}

} // namespace kestrom::test
