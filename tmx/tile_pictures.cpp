// Finding a gid's tileset and tile, cutting sheets as Tiled cuts them (margin once, spacing between), reading pictures once.
#include "tmx/tile_pictures.h"

#include <algorithm>
#include <optional>

#include "model/number_text.h"
#include "tmx/tmx_error.h"

namespace kestrom {

namespace {

// Names a cell for messages by its map column and row. The index runs row by row over map.columns,
// and the origin shifts it back to Tiled's own coordinates. For example, with 40 columns and
// origin (-16, 4), cell 85 is column 85 % 40 - 16 = -11 and row 85 / 40 + 4 = 6.
std::string cellName(const TiledMap& map, const TiledTileLayer& layer, size_t cell)
{
    const auto columns = size_t(map.columns);
    return layer.element + ": клетка в столбце " + numberText(int64_t(cell % columns) + map.originColumn) +
           ", строке " + numberText(int64_t(cell / columns) + map.originRow);
}

} // namespace

// The map is held by reference, so it must outlive this object. used_ has one flag per tileset, in
// the order of map.tilesets.
TilePictures::TilePictures(const TiledMap& map, PictureLoader load, int64_t mostPixels)
    : map_(map), load_(std::move(load)), mostPixels_(mostPixels), used_(map.tilesets.size(), false)
{
}

// Counts the tilesets whose flag tile has set, which happens once a tile of theirs is returned.
int32_t TilePictures::tilesetsUsed() const { return int32_t(std::count(used_.begin(), used_.end(), true)); }

const PixelImage& TilePictures::picture(const std::string& source, const std::string& element,
                                        const std::optional<uint32_t>& transparentColour, const std::string& where)
{
    // The key pairs the path with the colour key, or with -1 when there is none. A 24-bit colour
    // widened to int64_t is never negative, so -1 cannot collide with a real key. A first lookup
    // inserts an empty slot, which the code below fills.
    auto& held = pictures_[{source, transparentColour ? int64_t{*transparentColour} : -1}];
    if (held)
        return *held;
    PixelImage image = load_(source, element);
    // The pixels are added before the limit is checked, so the picture that crosses mostPixels is
    // the one that raises.
    pixelsRead_ += int64_t(image.width) * image.height;
    if (pixelsRead_ > mostPixels_)
        throw ETmxError(where + ": картинки наборов вместе больше " + numberText(mostPixels_) +
                        " пикселей, а редактор держит в памяти не больше: разбейте карту на несколько");
    // Only the RGB bits are compared and alpha is ignored. Matching pixels become 0, fully
    // transparent, and this happens once per cached picture.
    if (transparentColour)
        for (uint32_t& pixel : image.pixels)
            if ((pixel & 0xFFFFFFu) == *transparentColour)
                pixel = 0;
    // The PixelImage lives on the heap, so its address stays fixed as the map grows. The
    // TileImage::picture pointers already handed out stay valid as long as this object lives.
    held = std::make_unique<PixelImage>(std::move(image));
    return *held;
}

TileImage TilePictures::tile(uint32_t gid, const TiledTileLayer& layer, size_t cell)
{
    // Flip flags are stripped first, so 0x80000005 looks up tile 5.
    const uint32_t id = gid & ~TileFlagBits;
    // upper_bound over ascending firstGid finds the first tileset that starts after id, and the
    // one before it owns id. With firstGids 1 and 65, id 70 gives the tileset at 65 and index 5.
    // An id below every firstGid, such as 0, leaves after at begin.
    const auto after = std::upper_bound(map_.tilesets.begin(), map_.tilesets.end(), id,
                                        [](uint32_t wanted, const TiledTileset& set) { return wanted < set.firstGid; });
    if (after == map_.tilesets.begin())
        throw ETmxError(cellName(map_, layer, cell) + " держит фрагмент " + numberText(int64_t{id}) +
                        ", а его нет ни в одном наборе карты");
    const TiledTileset& tileset = *(after - 1);
    // A tileset whose .tsx could not be read raises its stored reason only here, when one of its
    // tiles is asked for.
    if (!tileset.unreadable.empty())
        throw ETmxError(tileset.unreadable);
    // The flag is set only after the readability check, so a tileset that raises is not counted as
    // used.
    used_[size_t(after - 1 - map_.tilesets.begin())] = true;
    const uint32_t index = id - tileset.firstGid;
    TileImage image;
    image.offsetX = tileset.offsetX;
    image.offsetY = tileset.offsetY;
    const std::string where = cellName(map_, layer, cell);
    if (!tileset.isCollection()) {
        const PixelImage& sheet = picture(tileset.source, tileset.sourceElement, tileset.transparentColour, where);
        // Tiled counts the margin once: the last column or row needs none after it.
        const int64_t columns = (int64_t{sheet.width} - tileset.margin + tileset.spacing) /
                                (int64_t{tileset.tileWidth} + tileset.spacing);
        const int64_t rows = (int64_t{sheet.height} - tileset.margin + tileset.spacing) /
                             (int64_t{tileset.tileHeight} + tileset.spacing);
        // With a 100-pixel sheet, margin 2, spacing 1 and 32-pixel tiles, columns is (100 - 2 + 1)
        // / 33 = 3. An index at or past columns * rows is out of the sheet. A sheet smaller than
        // one tile gives a count below 1, which the message shows as 0.
        if (columns < 1 || rows < 1 || index >= columns * rows)
            throw ETmxError(where + " держит фрагмент " + numberText(int64_t{index}) + " набора (" +
                            tileset.element + "), а его картинка " + sizeText(sheet.width, sheet.height) +
                            " пикс. режется только на " + numberText(std::max<int64_t>(0, columns * rows)) +
                            " фрагментов: проверьте набор в Tiled");
        image.picture = &sheet;
        // Continuing that example, index 4 is column 1, row 1, so x = 2 + 1 * 33 = 35.
        image.x = tileset.margin + int32_t(index % columns) * (tileset.tileWidth + tileset.spacing);
        image.y = tileset.margin + int32_t(index / columns) * (tileset.tileHeight + tileset.spacing);
        image.width = tileset.tileWidth;
        image.height = tileset.tileHeight;
        return image;
    }
    // The reader sorts collection tiles by id. Ids may have gaps, so lower_bound can stop on a
    // larger id, and the equality test catches that.
    const auto found = std::lower_bound(tileset.tiles.begin(), tileset.tiles.end(), index,
                                        [](const TiledTileImage& tile, uint32_t wanted) { return tile.id < wanted; });
    if (found == tileset.tiles.end() || found->id != index)
        throw ETmxError(where + " держит фрагмент " + numberText(int64_t{index}) + " набора (" + tileset.element +
                        "), а у набора нет такой картинки: проверьте набор в Tiled");
    // Each collection picture is cached under its own path, with the tileset's colour key.
    const PixelImage& own = picture(found->source, found->element, tileset.transparentColour, where);
    image.picture = &own;
    image.x = found->x.value_or(0);
    image.y = found->y.value_or(0);
    // Without sub-rectangle attributes the tile is the whole picture, starting at 0, 0.
    image.width = found->width.value_or(own.width);
    image.height = found->height.value_or(own.height);
    // The sums are widened to int64_t so that x + width cannot overflow int32 before the
    // comparison.
    if (int64_t{image.x} + image.width > own.width || int64_t{image.y} + image.height > own.height)
        throw ETmxError(found->element + ": часть картинки фрагмента " + numberText(int64_t{image.x}) + ", " +
                        numberText(int64_t{image.y}) + ", " + sizeText(image.width, image.height) +
                        " выходит за картинку " + sizeText(own.width, own.height) + " пикс.");
    return image;
}

} // namespace kestrom
