// Fuzz target: any text through the source readers is refused naming file and line, or is exactly what the writers give for what was read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "codegen/level_class_writer.h"
#include "codegen/level_sources_reader.h"
#include "model/level_document.h"
#include "model/tile_slicing.h"
#include "codegen/obstacle_class_writer.h"

namespace {

using namespace kestrom;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

} // namespace

// The first byte picks the reader: even the level class file, odd the obstacle class file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool obstacleFile = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string fileName = obstacleFile ? "src/Ogetap0.java" : "src/Etap0.java";

    LevelContent level;
    try {
        if (obstacleFile)
            readObstacleClassText(text, fileName, level);
        else
            readLevelClassText(text, fileName, "Etap0", level);
    } catch (const ESourceFormatError& refused) {
        if (std::string(refused.what()).rfind(fileName + ", строка ", 0) != 0)
            fail("a refusal that does not name the file and line");
        return 0;
    }

    // An open starts from a fresh level, so the document needs no reset between inputs.
    static LevelDocument document;
    document.open(level, {}, "", 0, 0, PaletteGridRows, startControls());
    const LevelModel& model = document.level();
    const SourceText written = obstacleFile ? obstacleClassText(model) : levelClassText(model, "Etap0");
    if (written.view() != text)
        fail(obstacleFile ? "obstacle class text" : "level class text");
    return 0;
}
