// Builds the TMX text of a level: map, tileset, CSV layer and the markup as objects.
#include "tmx/tmx_writer.h"

#include "model/number_text.h"
#include "tmx/tmx_error.h"

namespace kestrom {

namespace {

// Tile numbers TMX keeps free of its flag bits.
constexpr int64_t largestTileNumber = 0x0FFFFFFF;

// Escapes text for a double-quoted XML attribute, so an apostrophe is left as it is. Newline,
// carriage return and tab become character references because an XML reader would otherwise turn
// them into spaces in an attribute value.
std::string attribute(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\n': escaped += "&#10;"; break;
        case '\r': escaped += "&#13;"; break;
        case '\t': escaped += "&#9;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string num(int64_t value) { return numberText(value); }

// Writes x and y as the smaller corner, and width and height as the absolute span, computed in 64
// bits. For example, Left 50 and Right 20 give x 20, width 30 and reversed_x.
void appendRectangle(std::string& text, int64_t id, const char* type, const TRect& rect)
{
    const int64_t left = std::min(rect.Left, rect.Right), top = std::min(rect.Top, rect.Bottom);
    text += "  <object id=\"" + num(id) + "\" type=\"" + type + "\" x=\"" + num(left) + "\" y=\"" + num(top) +
            "\" width=\"" + num(int64_t{rect.Right} - rect.Left < 0 ? int64_t{rect.Left} - rect.Right
                                                                     : int64_t{rect.Right} - rect.Left) +
            "\" height=\"" + num(int64_t{rect.Bottom} - rect.Top < 0 ? int64_t{rect.Top} - rect.Bottom
                                                                      : int64_t{rect.Bottom} - rect.Top) + "\"";
    // A rectangle drawn left to right and top to bottom is written as a self-closing element with
    // no properties.
    const bool reversedX = rect.Right < rect.Left, reversedY = rect.Bottom < rect.Top;
    if (!reversedX && !reversedY) {
        text += "/>\n";
        return;
    }
    // The game reads the corners as drawn: these keep a drag to the left or upwards.
    text += ">\n   <properties>\n";
    if (reversedX)
        text += "    <property name=\"reversed_x\" type=\"bool\" value=\"true\"/>\n";
    if (reversedY)
        text += "    <property name=\"reversed_y\" type=\"bool\" value=\"true\"/>\n";
    text += "   </properties>\n  </object>\n";
}

// The point is the rectangle's Left and Top. An empty name, as passed for guard posts, leaves out
// the name attribute.
void appendPoint(std::string& text, int64_t id, const char* name, const char* type, const TRect& point)
{
    text += "  <object id=\"" + num(id) + "\"" + (name[0] ? std::string(" name=\"") + name + "\"" : "") +
            " type=\"" + type + "\" x=\"" + num(point.Left) + "\" y=\"" + num(point.Top) + "\">\n   <point/>\n  </object>\n";
}

} // namespace

std::string tmxMapText(const LevelContent& level, const TmxPicture& picture, const std::string& mapName)
{
    // The tile size must be at least 1 because the picture's size is divided by it below to get
    // the tileset's columns and rows.
    if (level.tileWidth < 1 || level.tileHeight < 1)
        throw ETmxError(mapName + ": у уровня фрагменты " + sizeText(level.tileWidth, level.tileHeight) +
                        " пикс., а карте TMX нужен размер фрагмента: разбейте набор кнопкой «разбить» и "
                        "сгенерируйте код");
    const int32_t columns = level.fieldColumns;
    // Every cell must lie between 0 and largestTileNumber. The message places cell i in row-major
    // order: with 5 columns, i = 13 is column 3, row 2.
    for (size_t i = 0; i < level.cells.size(); ++i) {
        if (level.cells[i] < 0 || level.cells[i] > largestTileNumber)
            throw ETmxError(mapName + ": клетка в столбце " + num(int64_t(i % size_t(columns))) + ", строке " +
                            num(int64_t(i / size_t(columns))) + " держит номер фрагмента " + num(level.cells[i]) +
                            ", которого в TMX не записать (от 0 до " + num(largestTileNumber) + ")");
    }
    // Integer division drops leftover pixels: a picture 100 wide with 32-pixel tiles gives 3
    // columns, and tilecount is columns times rows.
    const int32_t tileColumns = picture.width / level.tileWidth;
    const int32_t tileRows = picture.height / level.tileHeight;
    // An exit zone equal to the default TRect counts as unset and is not written.
    const bool exitSet = level.exitZone != TRect{};
    // Counts the obstacles, the one entrance, the guard posts and the exit zone if set. Ids are
    // handed out 1 to objects below, so nextobjectid is objects + 1. For example, 2 obstacles, 1
    // guard and an exit make 5 objects and nextobjectid 6.
    const int64_t objects = int64_t(level.obstacles.size()) + 1 + int64_t(level.guardPosts.size()) + (exitSet ? 1 : 0);

    std::string text;
    text.reserve(level.cells.size() * 4 + level.obstacles.size() * 120 + 1024);
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // nextlayerid is 3 because exactly layers 1 and 2 are written.
    text += "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" + num(columns) +
            "\" height=\"" + num(level.fieldRows) + "\" tilewidth=\"" + num(level.tileWidth) + "\" tileheight=\"" +
            num(level.tileHeight) + "\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"" + num(objects + 1) + "\">\n";
    text += " <tileset firstgid=\"1\" name=\"" + attribute(picture.name) + "\" tilewidth=\"" + num(level.tileWidth) +
            "\" tileheight=\"" + num(level.tileHeight) + "\" tilecount=\"" + num(int64_t{tileColumns} * tileRows) +
            "\" columns=\"" + num(tileColumns) + "\">\n";
    text += "  <image source=\"" + attribute(picture.source) + "\" width=\"" + num(picture.width) + "\" height=\"" +
            num(picture.height) + "\"/>\n </tileset>\n";
    text += " <layer id=\"1\" name=\"Фон\" width=\"" + num(columns) + "\" height=\"" + num(level.fieldRows) +
            "\">\n  <data encoding=\"csv\">\n";
    // Writes one CSV line per row, with a comma after every number except the map's last. A 2 x 2
    // field gives "a,b," then "c,d".
    for (int32_t r = 0; r < level.fieldRows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            text += num(level.cells[size_t(r) * size_t(columns) + size_t(c)]);
            if (r + 1 < level.fieldRows || c + 1 < columns)
                text += ',';
        }
        text += '\n';
    }
    text += "</data>\n </layer>\n <objectgroup id=\"2\" name=\"Разметка\">\n";
    // Ids follow the order of writing: obstacles first, then the entrance, the guard posts and the
    // exit.
    int64_t id = 0;
    for (const TRect& obstacle : level.obstacles)
        appendRectangle(text, ++id, "obstacle", obstacle);
    appendPoint(text, ++id, "entrance", "entrance", level.entrance);
    for (const TRect& post : level.guardPosts)
        appendPoint(text, ++id, "", "guard", post);
    if (exitSet)
        appendRectangle(text, ++id, "exit", level.exitZone);
    text += " </objectgroup>\n</map>\n";
    return text;
}

} // namespace kestrom
