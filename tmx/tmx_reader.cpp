// Walks a TMX document with pugixml, refusing what the editor's level cannot hold and naming where it is.
#include "tmx/tmx_reader.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "fileio/file_error.h"
#include "fileio/readable_file.h"
#include "model/level_model.h"
#include "model/number_text.h"
#include "tmx/layer_data.h"
#include "tmx/tmx_error.h"

namespace kestrom {

namespace {

// The tile layer's flag bits: flipped horizontally, vertically, diagonally,
// and Tiled's 120-degree rotation of hexagonal maps. The game's layer has none.
constexpr uint32_t flagBits = 0xF0000000u;

// The split takes 1 to 20 tiles each way; the field 1 to TableSize cells a side.
constexpr int32_t mostSplit = 20;
// Larger tiles would make a picture wider than the reader of imageio takes.
constexpr int32_t largestTile = 16384;
// A map or tileset file is text of a few megabytes at the most (501 x 501 cells in CSV).
constexpr uint64_t largestMapBytes = uint64_t(64) << 20;

std::string fileName(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}

// "<layer name="Фон">", "<object id="3">", "<map>": how a message names an element.
std::string elementName(const pugi::xml_node& node)
{
    std::string name = std::string("<") + node.name();
    for (const char* key : {"name", "id", "source"}) {
        if (const pugi::xml_attribute attribute = node.attribute(key)) {
            name += std::string(" ") + key + "=\"" + attribute.value() + "\"";
            break;
        }
    }
    return name + ">";
}

class MapReader {
public:
    MapReader(const std::string& mapPath, const TsxLoader& loadTsx) : mapPath_(mapPath), loadTsx_(loadTsx) {}

    TmxLevel read(std::string_view text)
    {
        pugi::xml_document document;
        load(document, text, mapPath_);
        const pugi::xml_node map = document.document_element();
        if (std::string_view(map.name()) != "map")
            fail(mapPath_, map, "корневой элемент не <map>: это не карта TMX");
        readMap(map);
        return std::move(result_);
    }

private:
    [[noreturn]] static void fail(const std::string& path, const pugi::xml_node& node, const std::string& what)
    {
        throw ETmxError(fileName(path) + ", " + elementName(node) + ": " + what);
    }

    static void load(pugi::xml_document& document, std::string_view text, const std::string& path)
    {
        const pugi::xml_parse_result parsed =
            document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!parsed)
            throw ETmxError(fileName(path) + ": XML повреждён около байта " + std::to_string(parsed.offset) +
                            " (" + parsed.description() + ")");
        if (!document.document_element())
            throw ETmxError(fileName(path) + ": в файле нет ни одного элемента XML");
    }

    // A whole number attribute within low..high; absent gives fallback, or is refused without one.
    static int64_t integer(const std::string& path, const pugi::xml_node& node, const char* key, int64_t low,
                           int64_t high, std::optional<int64_t> fallback = std::nullopt)
    {
        const pugi::xml_attribute attribute = node.attribute(key);
        if (!attribute) {
            if (!fallback)
                fail(path, node, std::string("нет атрибута ") + key);
            return *fallback;
        }
        const std::string_view text = attribute.value();
        int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            fail(path, node, std::string(key) + "=\"" + std::string(text) + "\" — не целое число");
        if (value < low || value > high)
            fail(path, node, std::string(key) + "=\"" + std::string(text) + "\" вне пределов редактора " +
                                 numberText(low) + ".." + numberText(high));
        return value;
    }

    // A coordinate of an object: any finite number, rounded to a whole pixel.
    static double coordinate(const std::string& path, const pugi::xml_node& node, const char* key)
    {
        const pugi::xml_attribute attribute = node.attribute(key);
        if (!attribute)
            return 0;
        const std::string_view text = attribute.value();
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
            fail(path, node, std::string(key) + "=\"" + std::string(text) + "\" — не число");
        return value;
    }

    static int32_t pixel(const std::string& path, const pugi::xml_node& node, double value, const char* what)
    {
        const double rounded = std::nearbyint(value);
        // Offsets added up may leave the finite numbers; NaN fails every comparison, so it is asked for.
        if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
            fail(path, node, std::string(what) + (std::isfinite(rounded) ? " " + numberText(rounded) : std::string()) +
                                 " не умещается в 32 бита");
        return static_cast<int32_t>(rounded);
    }

    void readMap(const pugi::xml_node& map)
    {
        const std::string_view orientation = map.attribute("orientation").value();
        if (!orientation.empty() && orientation != "orthogonal")
            fail(mapPath_, map, "карта «" + std::string(orientation) +
                                    "», а уровень игры прямоугольный: нужна orientation=\"orthogonal\"");
        if (integer(mapPath_, map, "infinite", 0, 1, 0) == 1)
            fail(mapPath_, map, "бесконечная карта (infinite=\"1\"): уровню нужно поле заданного размера");
        LevelContent& level = result_.level;
        level.fieldColumns = static_cast<int32_t>(integer(mapPath_, map, "width", 1, TableSize));
        level.fieldRows = static_cast<int32_t>(integer(mapPath_, map, "height", 1, TableSize));
        level.tileWidth = static_cast<int32_t>(integer(mapPath_, map, "tilewidth", 1, largestTile));
        level.tileHeight = static_cast<int32_t>(integer(mapPath_, map, "tileheight", 1, largestTile));

        std::vector<pugi::xml_node> tilesets;
        std::vector<Placed> layers, objectGroups;
        for (const pugi::xml_node& child : map.children("tileset"))
            tilesets.push_back(child);
        gatherLayers(map, {}, layers, objectGroups);
        if (tilesets.size() != 1)
            fail(mapPath_, tilesets.empty() ? map : tilesets[1],
                 tilesets.empty() ? "нет набора фрагментов <tileset>"
                                  : "наборов фрагментов " + std::to_string(tilesets.size()) +
                                        ", а уровень берёт фрагменты из одной картинки");
        if (layers.size() != 1)
            fail(mapPath_, layers.empty() ? map : layers[1].node,
                 layers.empty() ? "нет слоя фрагментов <layer>"
                                : "слоёв фрагментов " + std::to_string(layers.size()) + ", а у уровня игры один");
        readTileset(tilesets[0]);
        readLayer(layers[0].node);
        // Markup is in pixels of the field: an object layer moved against the tile layer moves its objects.
        for (const Placed& group : objectGroups) {
            const Offset shift{group.offset.x - layers[0].offset.x, group.offset.y - layers[0].offset.y};
            for (const pugi::xml_node& object : group.node.children("object"))
                readObject(object, shift);
        }
    }

    struct Offset {
        double x = 0, y = 0;
    };
    struct Placed {
        pugi::xml_node node;
        Offset offset;  // offsetx, offsety of the layer and the groups around it
    };

    // Layers may sit inside group layers, which add their offsets to those of their layers.
    void gatherLayers(const pugi::xml_node& parent, Offset around, std::vector<Placed>& layers,
                      std::vector<Placed>& objectGroups) const
    {
        for (const pugi::xml_node& child : parent.children()) {
            const std::string_view name = child.name();
            const Offset offset{around.x + coordinate(mapPath_, child, "offsetx"),
                                around.y + coordinate(mapPath_, child, "offsety")};
            if (name == "layer")
                layers.push_back({child, offset});
            else if (name == "objectgroup")
                objectGroups.push_back({child, offset});
            else if (name == "group")
                gatherLayers(child, offset, layers, objectGroups);
        }
    }

    void readTileset(const pugi::xml_node& reference)
    {
        const int64_t firstGid = integer(mapPath_, reference, "firstgid", 1, std::numeric_limits<uint32_t>::max());
        if (firstGid != 1)
            fail(mapPath_, reference, "firstgid=\"" + std::to_string(firstGid) +
                                          "\", а номер фрагмента в игре равен номеру в карте, только когда набор "
                                          "начинается с 1");
        if (const pugi::xml_attribute source = reference.attribute("source")) {
            const std::string tsxPath = besideOf(mapPath_, source.value());
            std::string text;
            try {
                text = loadTsx_(tsxPath);
            } catch (const std::exception& error) {
                fail(mapPath_, reference, error.what());
            }
            pugi::xml_document document;
            load(document, text, tsxPath);
            const pugi::xml_node tileset = document.document_element();
            if (std::string_view(tileset.name()) != "tileset")
                fail(tsxPath, tileset, "корневой элемент не <tileset>: это не набор фрагментов TSX");
            readTilesetBody(tileset, tsxPath);
        } else {
            readTilesetBody(reference, mapPath_);
        }
    }

    void readTilesetBody(const pugi::xml_node& tileset, const std::string& path)
    {
        const LevelContent& level = result_.level;
        const int64_t tileWidth = integer(path, tileset, "tilewidth", 1, largestTile);
        const int64_t tileHeight = integer(path, tileset, "tileheight", 1, largestTile);
        if (tileWidth != level.tileWidth || tileHeight != level.tileHeight)
            fail(path, tileset, "фрагменты набора " + sizeText(tileWidth, tileHeight) + " пикс., а клетки карты " +
                                    sizeText(level.tileWidth, level.tileHeight) +
                                    ": в уровне игры фрагмент и клетка одного размера");
        for (const char* gap : {"spacing", "margin"})
            if (const int64_t pixels = integer(path, tileset, gap, 0, largestTile, 0); pixels != 0)
                fail(path, tileset, std::string(gap) + "=\"" + numberText(pixels) +
                                        "\", а разбиение редактора режет картинку без полей и промежутков");
        const pugi::xml_node image = tileset.child("image");
        if (!image)
            fail(path, tileset, "набор без общей картинки <image> (из отдельных картинок): уровень режет фрагменты "
                                "из одной");
        const pugi::xml_attribute source = image.attribute("source");
        if (!source || std::string_view(source.value()).empty())
            fail(path, image, "картинка не названа атрибутом source (встроенные картинки редактор не читает)");
        result_.picturePath = besideOf(path, source.value());
        result_.pictureElement = fileName(path) + ", " + elementName(image);
    }

    void readLayer(const pugi::xml_node& layer)
    {
        LevelContent& level = result_.level;
        const int64_t width = integer(mapPath_, layer, "width", 0, std::numeric_limits<int32_t>::max(), level.fieldColumns);
        const int64_t height = integer(mapPath_, layer, "height", 0, std::numeric_limits<int32_t>::max(), level.fieldRows);
        if (width != level.fieldColumns || height != level.fieldRows)
            fail(mapPath_, layer, "размер слоя в клетках " + sizeText(width, height) + ", а карты " +
                                      sizeText(level.fieldColumns, level.fieldRows));
        const pugi::xml_node data = layer.child("data");
        if (!data)
            fail(mapPath_, layer, "у слоя нет данных <data>");
        const std::string where = fileName(mapPath_) + ", " + elementName(layer) + " <data>";
        if (data.child("chunk"))
            throw ETmxError(where + ": данные кусками <chunk> бывают только у бесконечной карты");
        const size_t cellCount = static_cast<size_t>(level.fieldColumns) * static_cast<size_t>(level.fieldRows);
        std::vector<uint32_t> gids;
        const std::string_view encoding = data.attribute("encoding").value();
        if (encoding.empty()) {
            for (const pugi::xml_node& tile : data.children("tile")) {
                if (gids.size() == cellCount)
                    throw ETmxError(where + ": элементов <tile> больше, чем клеток в слое (" +
                                    std::to_string(cellCount) + ")");
                gids.push_back(static_cast<uint32_t>(
                    integer(mapPath_, tile, "gid", 0, std::numeric_limits<uint32_t>::max(), 0)));
            }
            if (gids.size() != cellCount)
                throw ETmxError(where + ": элементов <tile> " + std::to_string(gids.size()) + ", а клеток в слое " +
                                std::to_string(cellCount));
        } else {
            gids = decodeLayerData(data.text().get(), encoding, data.attribute("compression").value(), cellCount,
                                   where);
        }
        level.cells.assign(cellCount, 0);
        for (size_t i = 0; i < cellCount; ++i) {
            if (gids[i] & flagBits) {
                const auto column = static_cast<int64_t>(i % static_cast<size_t>(level.fieldColumns));
                const auto row = static_cast<int64_t>(i / static_cast<size_t>(level.fieldColumns));
                throw ETmxError(where + ": клетка в столбце " + numberText(column) + ", строке " + numberText(row) +
                                " держит отражённый или повёрнутый фрагмент, а слой игры показывает фрагменты "
                                "только как они есть");
            }
            level.cells[i] = static_cast<int32_t>(gids[i]);
        }
    }

    // The obstacle's corners in the order they were drawn; reversed_x and reversed_y keep that order.
    static bool flag(const pugi::xml_node& object, const char* name)
    {
        for (const pugi::xml_node& property : object.child("properties").children("property"))
            if (std::string_view(property.attribute("name").value()) == name)
                return std::string_view(property.attribute("value").value()) == "true";
        return false;
    }

    void readObject(const pugi::xml_node& object, Offset shift)
    {
        for (const char* shape : {"ellipse", "polygon", "polyline", "text"})
            if (object.child(shape))
                fail(mapPath_, object, std::string("фигура <") + shape +
                                           ">, а в уровне бывают только прямоугольники и точки");
        if (object.attribute("gid"))
            fail(mapPath_, object, "объект-фрагмент (gid), а в уровне бывают только прямоугольники и точки");
        if (object.attribute("template"))
            fail(mapPath_, object, "объект из шаблона (template): его фигуру редактор не знает");
        if (coordinate(mapPath_, object, "rotation") != 0)
            fail(mapPath_, object, "объект повёрнут, а в уровне прямоугольники стоят ровно");
        std::string_view type = object.attribute("type").value();
        if (type.empty())
            type = object.attribute("class").value();  // Tiled 1.9 wrote the type as class
        const std::string_view name = object.attribute("name").value();
        const double left = coordinate(mapPath_, object, "x") + shift.x;
        const double top = coordinate(mapPath_, object, "y") + shift.y;
        const int32_t x = pixel(mapPath_, object, left, "x");
        const int32_t y = pixel(mapPath_, object, top, "y");
        LevelContent& level = result_.level;
        if (object.child("point")) {
            if (name == "entrance" || type == "entrance") {
                if (entranceSeen_)
                    fail(mapPath_, object, "второй вход, а у уровня он один");
                entranceSeen_ = true;
                level.entrance = {x, y, 0, 0};
            } else if (type == "guard") {
                if (level.guardPosts.size() == static_cast<size_t>(TableSize - 1))
                    fail(mapPath_, object, "постов охраны больше " + std::to_string(TableSize - 1));
                level.guardPosts.push_back({x, y, 0, 0});
            }
            return;
        }
        if (!type.empty() && type != "obstacle" && type != "exit")
            return;
        const int32_t right = pixel(mapPath_, object, left + coordinate(mapPath_, object, "width"), "x + width");
        const int32_t bottom = pixel(mapPath_, object, top + coordinate(mapPath_, object, "height"), "y + height");
        TRect rect{x, y, right, bottom};
        if (flag(object, "reversed_x"))
            std::swap(rect.Left, rect.Right);
        if (flag(object, "reversed_y"))
            std::swap(rect.Top, rect.Bottom);
        if (type == "exit") {
            if (exitSeen_)
                fail(mapPath_, object, "вторая область выхода, а у уровня она одна");
            exitSeen_ = true;
            level.exitZone = rect;
            return;
        }
        if (level.obstacles.size() == static_cast<size_t>(TableSize - 1))
            fail(mapPath_, object, "преград больше " + std::to_string(TableSize - 1) + ", чем держит уровень");
        level.obstacles.push_back(rect);
    }

    // A path named inside a file, taken from that file's folder; '/' alone separates folders.
    static std::string besideOf(const std::string& file, const std::string& named)
    {
        const std::filesystem::path path(named);
        if (path.is_absolute())
            return path.lexically_normal().string();
        return (std::filesystem::path(file).parent_path() / path).lexically_normal().string();
    }

    const std::string& mapPath_;
    const TsxLoader& loadTsx_;
    TmxLevel result_;
    bool entranceSeen_ = false;
    bool exitSeen_ = false;
};

} // namespace

TmxLevel parseTmxMap(std::string_view text, const std::string& mapPath, const TsxLoader& loadTsx)
{
    return MapReader(mapPath, loadTsx).read(text);
}

namespace {

std::string readMapFile(const std::string& path)
{
    try {
        return readWholeFile(path, largestMapBytes);
    } catch (const FileError& error) {
        throw ETmxError(fileName(path) + ": файл не прочитать (" + error.what() + ")");
    }
}

} // namespace

TmxLevel readTmxMap(const std::string& mapPath)
{
    return parseTmxMap(readMapFile(mapPath), mapPath, readMapFile);
}

TmxSplit tmxSplitOf(const TmxLevel& map, int32_t pictureWidth, int32_t pictureHeight)
{
    const TmxSplit split{pictureWidth / map.level.tileWidth, pictureHeight / map.level.tileHeight};
    if (split.columns < 1 || split.rows < 1 || split.columns > mostSplit || split.rows > mostSplit)
        throw ETmxError(map.pictureElement + ": картинка " + sizeText(pictureWidth, pictureHeight) +
                        " пикс. режется на фрагменты " + sizeText(map.level.tileWidth, map.level.tileHeight) +
                        " пикс. по " + sizeText(split.columns, split.rows) + ", а разбиение редактора берёт от 1 до " +
                        std::to_string(mostSplit) + " фрагментов в ширину и в высоту");
    return split;
}

} // namespace kestrom
