// Whether a map is the game's one layer from one picture already, and the markup placed over the field.
#include "tmx/plain_map.h"

#include <cmath>
#include <limits>

#include "model/level_model.h"
#include "model/number_text.h"
#include "tmx/tmx_error.h"

namespace kestrom {

namespace {

// Lets every refusal in plainLevelOf be one return statement: the reason is written only when the
// caller passed somewhere to put it, and the result is always empty.
std::optional<TmxLevel> notPlain(std::string* whyNot, const std::string& why)
{
    if (whyNot)
        *whyNot = why;
    return std::nullopt;
}

// Rounds a markup coordinate to the nearest whole pixel with std::nearbyint, so under the default
// rounding mode 2.5 becomes 2 and 3.5 becomes 4; a result beyond int32_t raises ETmxError naming
// the object and which coordinate it was.
int32_t pixel(const TiledObject& object, double value, const char* what)
{
    const double rounded = std::nearbyint(value);
    // Offsets added up may leave the finite numbers; NaN fails every comparison, so it is asked for.
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        throw ETmxError(object.element + ": " + what +
                        (std::isfinite(rounded) ? " " + numberText(rounded) : std::string()) + " не умещается в 32 бита");
    // The range check above makes this conversion exact.
    return static_cast<int32_t>(rounded);
}

} // namespace

// The checks run from the map to its tileset, then the layer and its cells, and the first failing
// one is the reason reported; only an unreadable tileset raises instead of giving a reason.
std::optional<TmxLevel> plainLevelOf(const TiledMap& map, std::string* whyNot)
{
    if (map.infinite)
        return notPlain(whyNot, map.element + ": бесконечная карта (infinite=\"1\"): уровню нужно поле заданного размера");
    // With several tilesets the message names the second one, the first that a plain level cannot
    // take; with none it names the map.
    if (map.tilesets.size() != 1)
        return notPlain(whyNot, map.tilesets.empty()
                                    ? map.element + ": нет набора фрагментов <tileset>"
                                    : map.tilesets[1].element + ": наборов фрагментов " +
                                          std::to_string(map.tilesets.size()) +
                                          ", а уровень берёт фрагменты из одной картинки");
    // As with tilesets, the second layer's element is the one named.
    if (map.layers.size() != 1)
        return notPlain(whyNot, map.layers.empty() ? map.element + ": нет слоя фрагментов <layer>"
                                                   : map.layers[1].element + ": слоёв фрагментов " +
                                                         std::to_string(map.layers.size()) + ", а у уровня игры один");
    const TiledTileset& tileset = map.tilesets.front();
    // A tileset that could not be read is an error in any map, not a reason to flatten, so it is
    // raised with its own message.
    if (!tileset.unreadable.empty())
        throw ETmxError(tileset.unreadable);
    // The cells are copied unchanged below, so a map number equals the game's tile number only
    // when the set starts at 1.
    if (tileset.firstGid != 1)
        return notPlain(whyNot, tileset.element + ": firstgid=\"" + numberText(int64_t{tileset.firstGid}) +
                                    "\", а номер фрагмента в игре равен номеру в карте, только когда набор "
                                    "начинается с 1");
    if (tileset.tileWidth != map.tileWidth || tileset.tileHeight != map.tileHeight)
        return notPlain(whyNot, tileset.element + ": фрагменты набора " + sizeText(tileset.tileWidth, tileset.tileHeight) +
                                    " пикс., а клетки карты " + sizeText(map.tileWidth, map.tileHeight) +
                                    ": в уровне игры фрагмент и клетка одного размера");
    // Spacing is checked before margin, so a tileset with both reports spacing.
    for (const auto& [gap, pixels] : {std::pair{"spacing", tileset.spacing}, std::pair{"margin", tileset.margin}})
        if (pixels != 0)
            return notPlain(whyNot, tileset.element + ": " + gap + "=\"" + numberText(int64_t{pixels}) +
                                        "\", а разбиение редактора режет картинку без полей и промежутков");
    if (tileset.isCollection())
        return notPlain(whyNot, tileset.element + ": набор без общей картинки <image> (из отдельных картинок): "
                                                  "уровень режет фрагменты из одной");
    if (tileset.offsetX != 0 || tileset.offsetY != 0)
        return notPlain(whyNot, tileset.element + ": фрагменты сдвинуты <tileoffset>, а слой игры кладёт их в клетки");
    if (tileset.transparentColour)
        return notPlain(whyNot, tileset.sourceElement + ": у картинки прозрачный цвет trans, а игра покажет его");
    const TiledTileLayer& layer = map.layers.front();
    if (painterOpacity(layer.opacity) != 255 || layer.tint != 0xFFFFFFFFu)
        return notPlain(whyNot, layer.element + ": слой полупрозрачный или тонированный, а игра показывает "
                                                "фрагменты как они есть");
    const std::string where = layer.element + " <data>";
    // Empty cells hold 0 and carry no flags. The cell position comes from the index: with 10
    // columns, index 23 is column 3, row 2.
    for (size_t i = 0; i < layer.gids.size(); ++i)
        if (layer.gids[i] & TileFlagBits)
            return notPlain(whyNot, where + ": клетка в столбце " + numberText(int64_t(i % size_t(map.columns))) +
                                        ", строке " + numberText(int64_t(i / size_t(map.columns))) +
                                        " держит отражённый или повёрнутый фрагмент, а слой игры показывает "
                                        "фрагменты только как они есть");

    TmxLevel plain;
    LevelContent& level = plain.level;
    level.fieldColumns = map.columns;
    level.fieldRows = map.rows;
    level.tileWidth = map.tileWidth;
    level.tileHeight = map.tileHeight;
    // Every check above holds here, so each map number is already the game's tile number and 0
    // stays the empty tile.
    level.cells.assign(layer.gids.begin(), layer.gids.end());
    // The level's field is where the layer's tiles are: a moved layer moves the markup against it.
    placeMarkup(map, -layer.offsetX, -layer.offsetY, level);
    plain.picturePath = tileset.source;
    plain.pictureElement = tileset.sourceElement;
    return plain;
}

// Objects are placed in the map's order. The entrance and guard posts become points of zero size.
// Obstacles and the exit zone get each edge shifted and rounded on its own, so x 10.4 with width
// 5.3 gives Left 10 and Right 16.
void placeMarkup(const TiledMap& map, double shiftX, double shiftY, LevelContent& level)
{
    bool entranceSeen = false, exitSeen = false;
    for (const TiledObject& object : map.objects) {
        const double left = object.x + shiftX;
        const double top = object.y + shiftY;
        // Both corner coordinates are checked for every kind, so an entrance or guard post beyond
        // 32 bits raises too.
        const int32_t x = pixel(object, left, "x");
        const int32_t y = pixel(object, top, "y");
        switch (object.kind) {
        case TiledObject::Kind::Entrance:
            if (entranceSeen)
                throw ETmxError(object.element + ": второй вход, а у уровня он один");
            entranceSeen = true;
            level.entrance = {x, y, 0, 0};
            continue;
        case TiledObject::Kind::Guard:
            // The count is checked before adding, so at most TableSize - 1 posts are kept, and the
            // next one raises.
            if (level.guardPosts.size() == static_cast<size_t>(TableSize - 1))
                throw ETmxError(object.element + ": постов охраны больше " + std::to_string(TableSize - 1));
            level.guardPosts.push_back({x, y, 0, 0});
            continue;
        case TiledObject::Kind::Obstacle:
        case TiledObject::Kind::Exit:
            break;
        }
        // The far edges come from the shifted left and top plus the size, not from the rounded
        // corner, so rounding never adds up across the two edges.
        TRect rect{x, y, pixel(object, left + object.width, "x + width"), pixel(object, top + object.height, "y + height")};
        // The reversed flags swap the edges, so a reversed object keeps its corners in the order
        // it was drawn.
        if (object.reversedX)
            std::swap(rect.Left, rect.Right);
        if (object.reversedY)
            std::swap(rect.Top, rect.Bottom);
        if (object.kind == TiledObject::Kind::Exit) {
            if (exitSeen)
                throw ETmxError(object.element + ": вторая область выхода, а у уровня она одна");
            exitSeen = true;
            level.exitZone = rect;
            continue;
        }
        // As with guard posts, the obstacle that would reach TableSize raises before it is added.
        if (level.obstacles.size() == static_cast<size_t>(TableSize - 1))
            throw ETmxError(object.element + ": преград больше " + std::to_string(TableSize - 1) +
                            ", чем держит уровень");
        level.obstacles.push_back(rect);
    }
}

} // namespace kestrom
