// The game check: what in a level will make the game fail, and where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codegen/level_name.h"
#include "codegen/level_name.h"
#include "model/level_model.h"

namespace kestrom {

/// What was found about a picture file: whether it is there and its size.
struct PictureFacts {
    bool exists = false;
    int32_t width = 0;
    int32_t height = 0;
};

enum class FindingKind {
    TilesetNotWholeTiles,   // TiledLayer's constructor throws IllegalArgumentException
    TileNumberTooLarge,     // setCell throws IndexOutOfBoundsException
    InitCodeTooLarge,       // javac refuses the level class: code too large
    GameImageMissing,       // createImage fails, the layer gets null: NullPointerException
    GameImageSizeDiffers,   // the game cuts another picture than the one composed with
    EntranceOutsideField,
    EntranceNeverSet,       // still at (0, 0), where a level without an entrance has it
    EntranceTrapped,        // prov refuses all four moves there: the hero never moves
    ObstacleOutsideField,
    ObstacleWithoutArea,
    ObstacleNeverBlocks,    // drawn upwards, right to left or 1 px high: prov never clears a flag
};

/// One thing the game will trip over; the numbers say where (0 or -1 where they do not apply).
struct Finding {
    FindingKind kind;
    int32_t column = -1;    // the first field cell concerned
    int32_t row = -1;
    int32_t tile = 0;       // the tile number concerned
    int32_t obstacle = 0;   // the obstacle's number, from 1; for a trapped entrance the lowest that traps it
    std::string text;       // one Russian sentence: what is wrong and what to do, the game's exception in brackets
};

/// Checks the level against what the game's init and TiledLayer demand. The
/// tileset is the model's picture, or, when the model has none, the game's
/// own picture; gameImage is what was found about res/<levelName>.png. An
/// empty result means the level is ready for the game.
std::vector<Finding> checkLevelForGame(const LevelModel& model, const PictureFacts& gameImage,
                                       const std::string& levelName = LevelName);

/// The game's picture below the project folder: res/ + levelName + ".png".
std::string gameImagePath(const std::string& projectDir, const std::string& levelName);

} // namespace kestrom
