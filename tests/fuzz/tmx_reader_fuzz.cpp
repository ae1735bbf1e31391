// Fuzz target: any bytes as a TMX map are refused with the editor's own error, or give a level that is written and read back as the same map.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tmx/tmx_error.h"
#include "tmx/tmx_reader.h"
#include "tmx/tmx_writer.h"

namespace {

using namespace kestrom;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "TMX round trip broken: %s\n", what);
    std::abort();
}

// The one tileset file a map may name, so the external-tileset path is walked too.
std::string tileset(const std::string& path)
{
    if (path != "/fuzz/set.tsx")
        throw ETmxError(path + ": файл не прочитать");
    return "<tileset name=\"set\" tilewidth=\"32\" tileheight=\"32\"><image source=\"set.png\"/></tileset>";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TmxLevel map;
    try {
        map = parseTmxMap(text, "/fuzz/map.tmx", tileset);
    } catch (const ETmxError&) {
        return 0;  // refused with the editor's own error; anything else escapes and is reported
    }
    const LevelContent& level = map.level;
    if (level.fieldColumns < 1 || level.fieldColumns > 501 || level.fieldRows < 1 || level.fieldRows > 501 ||
        level.cells.size() != size_t(level.fieldColumns) * size_t(level.fieldRows) || level.tileWidth < 1 ||
        level.tileHeight < 1 || level.obstacles.size() > 500 || level.guardPosts.size() > 500)
        fail("a level outside the editor's limits was taken");
    for (const int32_t cell : level.cells)
        if (cell < 0 || cell > 0x0FFFFFFF)
            fail("a tile number with flag bits was taken");

    const TmxPicture picture{"Etap0", "tiles.png", 160, 96};
    std::string written;
    try {
        written = tmxMapText(level, picture, "map.tmx");
    } catch (const ETmxError&) {
        fail("the writer refused a level the reader took");
    }
    TmxLevel again;
    try {
        again = parseTmxMap(written, "/fuzz/map.tmx", tileset);
    } catch (const ETmxError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        fail("the reader refused what the writer wrote");
    }
    if (!(again.level == level))
        fail("the map written reads as another level");
    if (tmxMapText(again.level, picture, "map.tmx") != written)
        fail("the level read back writes another map");
    return 0;
}
