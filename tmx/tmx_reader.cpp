// Walks a TMX document with pugixml into the map Tiled draws, refusing what no level can hold and naming where it is.
#include "tmx/tmx_reader.h"

#include <pugixml.hpp>

#include <algorithm>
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

// The split takes 1 to 20 tiles each way; the field 1 to TableSize cells a side.
constexpr int32_t mostSplit = 20;
// Larger tiles would make a picture wider than the reader of imageio takes.
constexpr int32_t largestTile = 16384;
// A map or tileset file is text of a few megabytes at the most (501 x 501 cells in CSV).
constexpr uint64_t largestMapBytes = uint64_t(64) << 20;
// The cells of all drawn layers together: compressed data could otherwise ask for gigabytes.
constexpr int64_t mostLayerCells = int64_t(64) * TableSize * TableSize;

// A path with an empty file-name part, such as one ending in a separator, falls back to the whole
// path.
std::string tmxFileName(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? path : name;
}

// "Etap2.tmx, <layer name="Фон">", "…, <object id="3">", "…, <map>": how a message names an element.
std::string tmxElement(const std::string& path, const pugi::xml_node& node)
{
    std::string name = std::string("<") + node.name();
    // Only the first of name, id and source that is present is shown. A node with none of them
    // appears as just its tag, such as "<map>".
    for (const char* key : {"name", "id", "source"}) {
        if (const pugi::xml_attribute attribute = node.attribute(key)) {
            name += std::string(" ") + key + "=\"" + attribute.value() + "\"";
            break;
        }
    }
    return tmxFileName(path) + ", " + name + ">";
}

// Names that say an object layer holds obstacles, compared in lower case.
constexpr const char* obstacleLayerNames[] = {"obstacle", "obstacles", "collision", "solid", "wall",
                                              "преграда", "преграды"};

// ASCII and Cyrillic capitals to lower case, for the names of obstacle layers.
std::string lowerCase(std::string_view text)
{
    // Bytes other than ASCII capitals and D0-led Cyrillic capitals are copied unchanged. A D0 that
    // ends the text is copied alone.
    std::string lower;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            lower += char(c + 32);
        } else if (c == 0xD0 && i + 1 < text.size()) {
            // А..П are D0 90..9F (а..п D0 B0..BF), Р..Я D0 A0..AF (р..я D1 80..8F), Ё D0 81 (ё D1 91).
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x90 && next <= 0x9F) {
                lower += char(0xD0), lower += char(next + 0x20);
            } else if (next >= 0xA0 && next <= 0xAF) {
                lower += char(0xD1), lower += char(next - 0x20);
            } else if (next == 0x81) {
                lower += char(0xD1), lower += char(0x91);
            } else {
                lower += char(c), lower += char(next);
            }
            // Skips the second byte of the pair just written.
            ++i;
        } else {
            lower += char(c);
        }
    }
    return lower;
}

bool saysObstacles(std::string_view name)
{
    // The whole lowered name must equal a listed word. "Collision" matches, but "Walls" does not.
    const std::string lower = lowerCase(name);
    return std::any_of(std::begin(obstacleLayerNames), std::end(obstacleLayerNames),
                       [&](const char* word) { return lower == word; });
}

// The way a group passes on to what it holds.
struct Context {
    // Each field accumulates down the group tree: opacities multiply, tints multiply channel by
    // channel, offsets add, and hidden is inherited.
    double opacity = 1;
    uint32_t tint = 0xFFFFFFFFu;
    double offsetX = 0, offsetY = 0;
    bool hidden = false;
};

// Two tints as Tiled combines a layer's with its groups': channel by channel.
uint32_t multiplied(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Every channel, alpha included, is multiplied and divided by 255 with rounding. 0xFF
        // leaves the other channel unchanged, since (255x + 127) / 255 = x. 0x80 times 0x80 gives
        // (16384 + 127) / 255 = 64.
        const uint32_t product = (a >> shift & 0xFF) * (b >> shift & 0xFF);
        result |= ((product + 127) / 255) << shift;
    }
    return result;
}

// A layer's data before the field's rectangle is known: the whole field, or an infinite map's chunks.
struct Chunk {
    // x and y are cells in Tiled's coordinates and may be negative on an infinite map. A finite
    // layer's single chunk stays at 0, 0.
    int64_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> gids;
};

// One instance serves one read, because read moves result_ out. It keeps the path and loader by
// reference, so they must outlive it.
class MapReader {
public:
    MapReader(const std::string& mapPath, const TsxLoader& loadTsx) : mapPath_(mapPath), loadTsx_(loadTsx) {}

    TiledMap read(std::string_view text)
    {
        pugi::xml_document document;
        // Raises ETmxError on broken XML or on a document with no element.
        load(document, text, mapPath_);
        const pugi::xml_node map = document.document_element();
        if (std::string_view(map.name()) != "map")
            fail(mapPath_, map, "корневой элемент не <map>: это не карта TMX");
        result_.path = mapPath_;
        result_.element = tmxElement(mapPath_, map);
        readMap(map);
        return std::move(result_);
    }

private:
    [[noreturn]] static void fail(const std::string& path, const pugi::xml_node& node, const std::string& what)
    {
        throw ETmxError(tmxElement(path, node) + ": " + what);
    }

    static void load(pugi::xml_document& document, std::string_view text, const std::string& path)
    {
        // The bytes are taken as UTF-8 whatever the document declares.
        const pugi::xml_parse_result parsed =
            document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!parsed)
            throw ETmxError(tmxFileName(path) + ": XML повреждён около байта " + std::to_string(parsed.offset) +
                            " (" + parsed.description() + ")");
        if (!document.document_element())
            throw ETmxError(tmxFileName(path) + ": в файле нет ни одного элемента XML");
    }

    // A whole number attribute within low..high; absent gives fallback, or is refused without one.
    static int64_t integer(const std::string& path, const pugi::xml_node& node, const char* key, int64_t low,
                           int64_t high, std::optional<int64_t> fallback = std::nullopt)
    {
        const pugi::xml_attribute attribute = node.attribute(key);
        // With no fallback, a missing attribute is an error. With one, the fallback is returned
        // without a range check.
        if (!attribute) {
            if (!fallback)
                fail(path, node, std::string("нет атрибута ") + key);
            return *fallback;
        }
        const std::string_view text = attribute.value();
        int64_t value = 0;
        // from_chars takes a leading minus but no plus sign or spaces, and it must consume every
        // character. So "12px" and " 5" are refused, and so is a value that does not fit int64_t.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            fail(path, node, std::string(key) + "=\"" + std::string(text) + "\" — не целое число");
        // Both bounds are inclusive.
        if (value < low || value > high)
            fail(path, node, std::string(key) + "=\"" + std::string(text) + "\" вне пределов редактора " +
                                 numberText(low) + ".." + numberText(high));
        return value;
    }

    // A finite number attribute; absent gives fallback.
    static double number(const std::string& path, const pugi::xml_node& node, const char* key, double fallback = 0)
    {
        const pugi::xml_attribute attribute = node.attribute(key);
        if (!attribute)
            return fallback;
        const std::string_view text = attribute.value();
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars can read "inf" and "nan", so isfinite refuses them here.
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
            fail(path, node, std::string(key) + "=\"" + std::string(text) + "\" — не число");
        return value;
    }

    // "#AARRGGBB" or "#RRGGBB" (the '#' may be left out); absent is white, no tint.
    static uint32_t colour(const std::string& path, const pugi::xml_node& node, const char* key, bool withAlpha)
    {
        // A missing attribute and an empty one both mean white.
        std::string_view text = node.attribute(key).value();
        if (text.empty())
            return 0xFFFFFFFFu;
        if (text.front() == '#')
            text.remove_prefix(1);
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
        const bool whole = error == std::errc() && end == text.data() + text.size();
        // Six digits get an opaque alpha: "#ff8000" gives 0xFFFF8000. Eight digits are taken as
        // they are, but only where alpha is allowed. Any other length, such as "fff", is refused.
        if (whole && text.size() == 6)
            return 0xFF000000u | value;
        if (whole && text.size() == 8 && withAlpha)
            return value;
        // fail never returns, so no value follows it.
        fail(path, node, std::string(key) + "=\"" + node.attribute(key).value() + "\" — не цвет " +
                             (withAlpha ? "#AARRGGBB или #RRGGBB" : "RRGGBB"));
    }

    void readMap(const pugi::xml_node& map)
    {
        const std::string_view orientation = map.attribute("orientation").value();
        // A missing orientation is taken as orthogonal.
        if (!orientation.empty() && orientation != "orthogonal")
            fail(mapPath_, map, orientationAdvice(orientation));
        result_.infinite = integer(mapPath_, map, "infinite", 0, 1, 0) == 1;
        // An infinite map gets its size later, from its chunks, so width and height are read only
        // for finite maps.
        if (!result_.infinite) {
            result_.columns = static_cast<int32_t>(integer(mapPath_, map, "width", 1, TableSize));
            result_.rows = static_cast<int32_t>(integer(mapPath_, map, "height", 1, TableSize));
        }
        result_.tileWidth = static_cast<int32_t>(integer(mapPath_, map, "tilewidth", 1, largestTile));
        result_.tileHeight = static_cast<int32_t>(integer(mapPath_, map, "tileheight", 1, largestTile));
        const std::string_view order = map.attribute("renderorder").value();
        // A missing or unknown renderorder falls back to right-down.
        result_.order = order == "right-up"  ? RenderOrder::RightUp
                        : order == "left-down" ? RenderOrder::LeftDown
                        : order == "left-up"   ? RenderOrder::LeftUp
                                               : RenderOrder::RightDown;

        for (const pugi::xml_node& child : map.children("tileset"))
            readTileset(child);
        // The stable sort gives the ascending firstGid order that TilePictures searches. Equal
        // firstGids end up adjacent and are refused, since a gid could not tell those tilesets
        // apart.
        std::stable_sort(result_.tilesets.begin(), result_.tilesets.end(),
                         [](const TiledTileset& a, const TiledTileset& b) { return a.firstGid < b.firstGid; });
        for (size_t i = 1; i < result_.tilesets.size(); ++i)
            if (result_.tilesets[i].firstGid == result_.tilesets[i - 1].firstGid)
                throw ETmxError(result_.tilesets[i].element + ": firstgid=\"" +
                                numberText(int64_t{result_.tilesets[i].firstGid}) +
                                "\" уже у другого набора: номера фрагментов не различить");
        // Layers start from a neutral context: opacity 1, white tint, no offset, visible.
        readLayers(map, Context{}, false);
        if (result_.infinite)
            cutInfiniteField();
        else
            for (size_t i = 0; i < chunks_.size(); ++i)
                result_.layers[i].gids = std::move(chunks_[i].front().gids);
    }

    static std::string orientationAdvice(std::string_view orientation)
    {
        const std::string kind = orientation == "isometric"   ? "изометрическая"
                                 : orientation == "staggered" ? "изометрическая со сдвигом рядов"
                                 : orientation == "hexagonal" ? "шестиугольная"
                                                              : "«" + std::string(orientation) + "»";
        return "карта " + kind + " (orientation=\"" + std::string(orientation) +
               "\"), а уровень игры прямоугольный: в Tiled выберите Map → Map Properties → Orientation: "
               "Orthogonal, или нарисуйте уровень заново";
    }

    // Layers, bottom first as Tiled draws them, inside groups too.
    void readLayers(const pugi::xml_node& parent, const Context& around, bool insideHiddenGroup)
    {
        // Only the four layer kinds are read. Other children of the map, such as <tileset> or
        // <properties>, are passed over.
        for (const pugi::xml_node& child : parent.children()) {
            const std::string_view kind = child.name();
            if (kind != "layer" && kind != "objectgroup" && kind != "group" && kind != "imagelayer")
                continue;
            Context context = around;
            // Opacity is clamped before multiplying, so a stray value above 1 cannot raise an
            // inherited opacity.
            context.opacity *= std::clamp(number(mapPath_, child, "opacity", 1), 0.0, 1.0);
            context.tint = multiplied(colour(mapPath_, child, "tintcolor", true), around.tint);
            context.offsetX += number(mapPath_, child, "offsetx");
            context.offsetY += number(mapPath_, child, "offsety");
            // visible defaults to 1, so only an explicit 0 hides.
            const bool hidden = integer(mapPath_, child, "visible", 0, 1, 1) == 0;
            context.hidden = around.hidden || hidden;
            const std::string name = child.attribute("name").value();
            if (kind == "objectgroup") {
                // context.hidden is not checked here, so objects of hidden object layers are read
                // too.
                readObjects(child, context);
            } else if (kind == "group") {
                // Only the outermost hidden group is listed as skipped. Everything beneath it
                // inherits insideHiddenGroup and is not listed.
                if (hidden && !insideHiddenGroup)
                    result_.skippedLayers.push_back({SkippedLayer::Why::HiddenGroup, name});
                readLayers(child, context, insideHiddenGroup || hidden);
            } else if (kind == "imagelayer") {
                // Image layers are never drawn. Visible ones are listed as skipped, and hidden
                // ones pass silently.
                if (!context.hidden)
                    result_.skippedLayers.push_back({SkippedLayer::Why::Picture, name});
            } else {
                // Counted for every <layer>, whether hidden, transparent or drawn.
                ++result_.tileLayerCount;
                if (context.hidden) {
                    if (!insideHiddenGroup)
                        result_.skippedLayers.push_back({SkippedLayer::Why::Hidden, name});
                } else if (painterOpacity(context.opacity) == 0 || (context.tint >> 24) == 0) {
                    result_.skippedLayers.push_back({SkippedLayer::Why::Transparent, name});
                } else {
                    readTileLayer(child, context);
                }
            }
        }
    }

    void readTileset(const pugi::xml_node& reference)
    {
        TiledTileset tileset;
        // firstgid defaults to 1 and must stay below the flag bits.
        tileset.firstGid = static_cast<uint32_t>(integer(mapPath_, reference, "firstgid", 1, ~TileFlagBits, 1));
        if (const pugi::xml_attribute source = reference.attribute("source")) {
            const std::string tsxPath = besideOf(mapPath_, source.value());
            // A tileset file that cannot be read only matters once a tile of it is drawn.
            try {
                std::string text;
                try {
                    text = loadTsx_(tsxPath);
                } catch (const std::exception& error) {
                    // A loader error of any type becomes an ETmxError naming the reference, so the
                    // outer handler stores it as well.
                    fail(mapPath_, reference, error.what());
                }
                pugi::xml_document document;
                load(document, text, tsxPath);
                const pugi::xml_node body = document.document_element();
                if (std::string_view(body.name()) != "tileset")
                    fail(tsxPath, body, "корневой элемент не <tileset>: это не набор фрагментов TSX");
                readTilesetBody(body, tsxPath, tileset);
            } catch (const ETmxError& error) {
                // The element names the reference in the map, because the .tsx may never have been
                // parsed.
                tileset.element = tmxElement(mapPath_, reference);
                tileset.unreadable = error.what();
            }
        } else {
            // An inline tileset's body is the reference itself, and its paths resolve against the
            // map.
            readTilesetBody(reference, mapPath_, tileset);
        }
        result_.tilesets.push_back(std::move(tileset));
    }

    void readTilesetBody(const pugi::xml_node& body, const std::string& path, TiledTileset& tileset)
    {
        tileset.element = tmxElement(path, body);
        tileset.tileWidth = static_cast<int32_t>(integer(path, body, "tilewidth", 1, largestTile));
        tileset.tileHeight = static_cast<int32_t>(integer(path, body, "tileheight", 1, largestTile));
        tileset.spacing = static_cast<int32_t>(integer(path, body, "spacing", 0, largestTile, 0));
        tileset.margin = static_cast<int32_t>(integer(path, body, "margin", 0, largestTile, 0));
        if (std::string_view(body.attribute("tilerendersize").value()) == "grid")
            fail(path, body, "фрагменты растянуты по клетке карты (tilerendersize=\"grid\"), а их размер должен "
                             "остаться своим: в Tiled выберите у набора Tile Render Size: Tile Size");
        // Offsets may be negative, within plus or minus largestTile.
        if (const pugi::xml_node offset = body.child("tileoffset")) {
            tileset.offsetX = static_cast<int32_t>(integer(path, offset, "x", -largestTile, largestTile, 0));
            tileset.offsetY = static_cast<int32_t>(integer(path, offset, "y", -largestTile, largestTile, 0));
        }
        // A tileset with an <image> of its own is a sheet, and its <tile> children are not read.
        // Otherwise each <tile> that holds an <image> becomes a collection picture, and <tile>s
        // without one are passed over.
        if (const pugi::xml_node image = body.child("image")) {
            tileset.source = pictureSource(path, image);
            tileset.sourceElement = tmxElement(path, image);
            if (image.attribute("trans"))
                tileset.transparentColour = colour(path, image, "trans", false) & 0xFFFFFFu;
            return;
        }
        for (const pugi::xml_node& tile : body.children("tile")) {
            const pugi::xml_node image = tile.child("image");
            if (!image)
                continue;
            TiledTileImage picture;
            picture.id = static_cast<uint32_t>(integer(path, tile, "id", 0, ~TileFlagBits));
            picture.source = pictureSource(path, image);
            picture.element = tmxElement(path, image);
            // Any one of the four attributes turns on the sub-rectangle. width and height are then
            // required, while x and y default to 0.
            if (tile.attribute("width") || tile.attribute("height") || tile.attribute("x") || tile.attribute("y")) {
                picture.x = static_cast<int32_t>(integer(path, tile, "x", 0, largestTile, 0));
                picture.y = static_cast<int32_t>(integer(path, tile, "y", 0, largestTile, 0));
                picture.width = static_cast<int32_t>(integer(path, tile, "width", 1, largestTile));
                picture.height = static_cast<int32_t>(integer(path, tile, "height", 1, largestTile));
            }
            tileset.tiles.push_back(std::move(picture));
        }
        // TilePictures binary-searches by id, so the tiles are sorted. Duplicates then sit next to
        // each other, which the loop below relies on.
        std::sort(tileset.tiles.begin(), tileset.tiles.end(),
                  [](const TiledTileImage& a, const TiledTileImage& b) { return a.id < b.id; });
        for (size_t i = 1; i < tileset.tiles.size(); ++i)
            if (tileset.tiles[i].id == tileset.tiles[i - 1].id)
                fail(path, body, "два фрагмента с id=\"" + numberText(int64_t{tileset.tiles[i].id}) + "\"");
    }

    static std::string pictureSource(const std::string& path, const pugi::xml_node& image)
    {
        const pugi::xml_attribute source = image.attribute("source");
        // An absent or empty source is refused, as it is for embedded image data.
        if (!source || std::string_view(source.value()).empty())
            fail(path, image, "картинка не названа атрибутом source (встроенные картинки редактор не читает): "
                              "в Tiled сохраните картинку набора файлом PNG");
        // Resolved against the file that names the picture, which for an external tileset is its
        // .tsx.
        return besideOf(path, source.value());
    }

    void readTileLayer(const pugi::xml_node& node, const Context& context)
    {
        TiledTileLayer layer;
        layer.name = node.attribute("name").value();
        layer.element = tmxElement(mapPath_, node);
        layer.opacity = context.opacity;
        layer.tint = context.tint;
        layer.offsetX = context.offsetX;
        layer.offsetY = context.offsetY;
        const pugi::xml_node data = node.child("data");
        if (!data)
            fail(mapPath_, node, "у слоя нет данных <data>");
        const std::string where = layer.element + " <data>";
        std::vector<Chunk> chunks;
        if (!result_.infinite) {
            // An absent width or height defaults to the map's, and either must equal it.
            const int64_t width = integer(mapPath_, node, "width", 0, std::numeric_limits<int32_t>::max(), result_.columns);
            const int64_t height = integer(mapPath_, node, "height", 0, std::numeric_limits<int32_t>::max(), result_.rows);
            if (width != result_.columns || height != result_.rows)
                fail(mapPath_, node, "размер слоя в клетках " + sizeText(width, height) + ", а карты " +
                                         sizeText(result_.columns, result_.rows));
            if (data.child("chunk"))
                throw ETmxError(where + ": данные кусками <chunk> бывают только у бесконечной карты");
            Chunk whole;
            whole.width = result_.columns;
            whole.height = result_.rows;
            // At most TableSize squared cells, read in the map's row order.
            whole.gids = cells(data, data, size_t(whole.width) * size_t(whole.height), where);
            chunks.push_back(std::move(whole));
        } else {
            // An infinite layer with <tile> children or text but no <chunk> is refused. An empty
            // <data> gives a layer with no chunks.
            if (!data.child("chunk") && (data.child("tile") || !std::string_view(data.text().get()).empty()))
                throw ETmxError(where + ": данные бесконечной карты не кусками <chunk>: сохраните карту в Tiled заново");
            for (const pugi::xml_node& piece : data.children("chunk")) {
                Chunk chunk;
                chunk.x = integer(mapPath_, piece, "x", std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
                chunk.y = integer(mapPath_, piece, "y", std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max());
                // Each chunk holds 1 to TableSize cells per side, and its position must fit int32.
                chunk.width = static_cast<int32_t>(integer(mapPath_, piece, "width", 1, TableSize));
                chunk.height = static_cast<int32_t>(integer(mapPath_, piece, "height", 1, TableSize));
                const std::string chunkWhere = where + " <chunk x=\"" + numberText(chunk.x) + "\" y=\"" +
                                               numberText(chunk.y) + "\">";
                // The cells of an all-empty chunk still count towards the cell limit, even though
                // the chunk is dropped below.
                chunk.gids = cells(data, piece, size_t(chunk.width) * size_t(chunk.height), chunkWhere);
                // Only chunks that draw something count towards the field.
                if (std::any_of(chunk.gids.begin(), chunk.gids.end(), [](uint32_t gid) { return gid != 0; }))
                    chunks.push_back(std::move(chunk));
            }
        }
        // The layer and its chunks are pushed together, keeping result_.layers and chunks_ aligned
        // by index.
        result_.layers.push_back(std::move(layer));
        chunks_.push_back(std::move(chunks));
    }

    // The cells of data (a whole layer) or of one of its chunks, counted against the limit of all layers.
    std::vector<uint32_t> cells(const pugi::xml_node& data, const pugi::xml_node& holder, size_t cellCount,
                                const std::string& where)
    {
        // Counting happens before decoding, so the limit stops a huge layer before its cells are
        // allocated.
        storedCells_ += int64_t(cellCount);
        if (storedCells_ > mostLayerCells)
            throw ETmxError(where + ": в слоях карты вместе больше " + numberText(mostLayerCells) +
                            " клеток, а редактор сводит не больше: разбейте карту на несколько");
        std::vector<uint32_t> gids;
        const std::string_view encoding = data.attribute("encoding").value();
        // No encoding means XML <tile> children. A tile without a gid is an empty cell, 0.
        if (encoding.empty()) {
            for (const pugi::xml_node& tile : holder.children("tile")) {
                // Checked before each push, so the first tile beyond cellCount raises.
                if (gids.size() == cellCount)
                    throw ETmxError(where + ": элементов <tile> больше, чем клеток в слое (" +
                                    std::to_string(cellCount) + ")");
                gids.push_back(static_cast<uint32_t>(
                    integer(mapPath_, tile, "gid", 0, std::numeric_limits<uint32_t>::max(), 0)));
            }
            if (gids.size() != cellCount)
                throw ETmxError(where + ": элементов <tile> " + std::to_string(gids.size()) + ", а клеток в слое " +
                                std::to_string(cellCount));
            return gids;
        }
        // For a chunk, the text comes from the chunk element, but encoding and compression are
        // always read from <data>.
        return decodeLayerData(holder.text().get(), encoding, data.attribute("compression").value(), cellCount,
                               where);
    }

    // An infinite map's field: the smallest rectangle that holds every non-empty chunk of the layers drawn.
    void cutInfiniteField()
    {
        // left starts at the largest value and right at the smallest. If no layer has a chunk they
        // stay crossed, so left > right. Chunks at (-16, 0) and (0, 16), each 16x16, give a 32x32
        // field with origin (-16, 0).
        int64_t left = std::numeric_limits<int64_t>::max(), top = left;
        int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
        for (const std::vector<Chunk>& layer : chunks_)
            for (const Chunk& chunk : layer) {
                left = std::min(left, chunk.x);
                top = std::min(top, chunk.y);
                right = std::max(right, chunk.x + chunk.width);
                bottom = std::max(bottom, chunk.y + chunk.height);
            }
        if (left > right)
            throw ETmxError(result_.element + ": на бесконечной карте ни в одном видимом слое нет "
                                                     "ни одного фрагмента: уровню нечего показать");
        if (right - left > TableSize || bottom - top > TableSize)
            throw ETmxError(result_.element + ": фрагменты бесконечной карты занимают " +
                            countedSize(right - left, bottom - top, "клетку", "клетки", "клеток") +
                            " (от " + numberText(left) + ", " + numberText(top) + "), а поле уровня не больше " +
                            sizeText(TableSize, TableSize) + ": разбейте карту или сотрите лишнее");
        // These casts fit, because chunk positions were read within int32 and the span is at most
        // TableSize.
        result_.originColumn = static_cast<int32_t>(left);
        result_.originRow = static_cast<int32_t>(top);
        result_.columns = static_cast<int32_t>(right - left);
        result_.rows = static_cast<int32_t>(bottom - top);
        const auto columns = size_t(result_.columns);
        for (size_t i = 0; i < chunks_.size(); ++i) {
            std::vector<uint32_t>& gids = result_.layers[i].gids;
            // Each field starts empty, with 0s, and chunks are copied in row by row, a later chunk
            // overwriting an earlier one where they overlap. In the example above, the chunk at
            // (0, 16) lands from row 16, column 16.
            gids.assign(columns * size_t(result_.rows), 0);
            for (const Chunk& chunk : chunks_[i])
                for (int32_t y = 0; y < chunk.height; ++y)
                    std::copy_n(chunk.gids.begin() + ptrdiff_t(y) * chunk.width, chunk.width,
                                gids.begin() + ptrdiff_t((chunk.y - top + y) * int64_t(columns) + (chunk.x - left)));
        }
    }

    // A property's value of an object, "" when it has none.
    static std::string_view property(const pugi::xml_node& object, const char* name)
    {
        // The first property with that name wins. An object without <properties> yields no
        // children and so "".
        for (const pugi::xml_node& each : object.child("properties").children("property"))
            if (std::string_view(each.attribute("name").value()) == name)
                return each.attribute("value").value();
        return {};
    }

    void readObjects(const pugi::xml_node& group, const Context& context)
    {
        // A group counts as an obstacle layer by its name or by its class.
        const bool obstacleLayer =
            saysObstacles(group.attribute("name").value()) || saysObstacles(group.attribute("class").value());
        for (const pugi::xml_node& object : group.children("object"))
            readObject(object, context, obstacleLayer);
    }

    void readObject(const pugi::xml_node& object, const Context& context, bool obstacleLayer)
    {
        SkippedObjects& skipped = result_.skippedObjects;
        // Ellipses, polygons, polylines and texts are checked first, then tile objects and
        // templates. Each is counted once under the first match and dropped.
        for (const auto& [shape, count] : {std::pair{"ellipse", &skipped.ellipses}, std::pair{"polygon", &skipped.polygons},
                                           std::pair{"polyline", &skipped.polylines}, std::pair{"text", &skipped.texts}})
            if (object.child(shape))
                return void(++*count);
        for (const auto& [marker, count] : {std::pair{"gid", &skipped.tileObjects}, std::pair{"template", &skipped.templates}})
            if (object.attribute(marker))
                return void(++*count);
        std::string_view type = object.attribute("type").value();
        // The type falls back to class when type is absent or empty.
        if (type.empty())
            type = object.attribute("class").value();  // Tiled 1.9 wrote the type as class
        const std::string_view name = object.attribute("name").value();
        TiledObject placed;
        placed.element = tmxElement(mapPath_, object);
        // The position includes the offsets added up from the object's layer and its groups.
        placed.x = number(mapPath_, object, "x") + context.offsetX;
        placed.y = number(mapPath_, object, "y") + context.offsetY;
        // A point becomes an entrance if named or typed "entrance", and a guard if typed "guard".
        // Any other point is counted and dropped. Points keep a zero size.
        if (object.child("point")) {
            if (name == "entrance" || type == "entrance")
                placed.kind = TiledObject::Kind::Entrance;
            else if (type == "guard")
                placed.kind = TiledObject::Kind::Guard;
            else
                return void(++skipped.points);
            result_.objects.push_back(std::move(placed));
            return;
        }
        // "exit" is checked first, so an exit inside an obstacle layer stays an exit. Untyped
        // rectangles, "obstacle" ones and any in an obstacle layer become obstacles. Other types
        // are counted and dropped.
        if (type == "exit")
            placed.kind = TiledObject::Kind::Exit;
        else if (type.empty() || type == "obstacle" || obstacleLayer)
            placed.kind = TiledObject::Kind::Obstacle;
        else
            return void(++skipped.rectangles);
        const double width = number(mapPath_, object, "width");
        const double height = number(mapPath_, object, "height");
        const double rotation = number(mapPath_, object, "rotation");
        if (rotation == 0) {
            placed.width = width;
            placed.height = height;
        } else {
            // Tiled turns a rectangle clockwise about its top-left corner; the level keeps what it covers.
            const double angle = rotation * std::acos(-1.0) / 180;
            const double c = std::cos(angle), s = std::sin(angle);
            // Corners of a rectangle turned about its origin. For width 10, height 4 and rotation
            // 90, cos is about 0 and sin is 1, so xs is {0, 0, -4, -4} and ys is {0, 10, 0, 10}. x
            // moves by -4, and the box is 4 wide and 10 high.
            const double xs[] = {0, width * c, -height * s, width * c - height * s};
            const double ys[] = {0, width * s, height * c, width * s + height * c};
            const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
            const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
            placed.x += *minX;
            placed.y += *minY;
            placed.width = *maxX - *minX;
            placed.height = *maxY - *minY;
        }
        // Only the exact text "true" sets a flag.
        placed.reversedX = property(object, "reversed_x") == "true";
        placed.reversedY = property(object, "reversed_y") == "true";
        result_.objects.push_back(std::move(placed));
    }

    // A path named inside a file, taken from that file's folder; '/' alone separates folders.
    static std::string besideOf(const std::string& file, const std::string& named)
    {
        const std::filesystem::path path(named);
        // An absolute path is only normalised. A relative one joins the naming file's folder and
        // is then normalised, so "../tiles/a.png" named in "maps/forest.tmx" becomes
        // "tiles/a.png".
        if (path.is_absolute())
            return path.lexically_normal().string();
        return (std::filesystem::path(file).parent_path() / path).lexically_normal().string();
    }

    const std::string& mapPath_;
    const TsxLoader& loadTsx_;
    TiledMap result_;
    std::vector<std::vector<Chunk>> chunks_;  // a finite layer's one chunk is its whole field
    // Counted across every layer and chunk of the one map.
    int64_t storedCells_ = 0;
};

std::string readMapFile(const std::string& path)
{
    try {
        // The same byte limit applies to maps and to the .tsx files read through this function.
        // File errors become ETmxError naming the file.
        return readWholeFile(path, largestMapBytes);
    } catch (const FileError& error) {
        throw ETmxError(tmxFileName(path) + ": файл не прочитать (" + error.what() + ")");
    }
}

} // namespace

TiledMap parseTiledMap(std::string_view text, const std::string& mapPath, const TsxLoader& loadTsx)
{
    // A temporary reader, so the path and loader only need to live through the call.
    return MapReader(mapPath, loadTsx).read(text);
}

// Tileset files named by the map are read with readMapFile as well.
TiledMap readTiledMap(const std::string& mapPath) { return parseTiledMap(readMapFile(mapPath), mapPath, readMapFile); }

TmxLevel parseTmxMap(std::string_view text, const std::string& mapPath, const TsxLoader& loadTsx)
{
    std::string whyNot;
    std::optional<TmxLevel> level = plainLevelOf(parseTiledMap(text, mapPath, loadTsx), &whyNot);
    // When no level comes back, the reason written into whyNot is raised as an ETmxError.
    if (!level)
        throw ETmxError(whyNot);
    return std::move(*level);
}

TmxLevel readTmxMap(const std::string& mapPath) { return parseTmxMap(readMapFile(mapPath), mapPath, readMapFile); }

bool tmxSplitFits(const TmxLevel& map, int32_t pictureWidth, int32_t pictureHeight)
{
    // The split counts the whole map tiles that fit in the picture each way, truncated. A 100x64
    // picture with 32-pixel tiles gives 3 x 2.
    const TmxSplit split{pictureWidth / map.level.tileWidth, pictureHeight / map.level.tileHeight};
    return split.columns >= 1 && split.rows >= 1 && split.columns <= mostSplit && split.rows <= mostSplit;
}

TmxSplit tmxSplitOf(const TmxLevel& map, int32_t pictureWidth, int32_t pictureHeight)
{
    // Computed before the check, so the error message can show the split that was refused.
    const TmxSplit split{pictureWidth / map.level.tileWidth, pictureHeight / map.level.tileHeight};
    if (!tmxSplitFits(map, pictureWidth, pictureHeight))
        throw ETmxError(map.pictureElement + ": картинка " + sizeText(pictureWidth, pictureHeight) +
                        " пикс. режется на фрагменты " + sizeText(map.level.tileWidth, map.level.tileHeight) +
                        " пикс. по " + sizeText(split.columns, split.rows) + ", а разбиение редактора берёт от 1 до " +
                        std::to_string(mostSplit) + " фрагментов в ширину и в высоту");
    return split;
}

} // namespace kestrom
