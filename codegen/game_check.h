// The game check: what in a level will make the game fail, and where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codegen/level_name.h"
#include "codegen/phone_profile.h"
#include "model/level_model.h"

namespace kestrom {

/// What was found about a picture file: whether it is there and its size.
struct PictureFacts {
    bool exists = false;
    int32_t width = 0;
    int32_t height = 0;
    int64_t fileBytes = 0;  // what the picture adds to the game's JAR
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
    EntranceInsideObstacle, // the hero starts inside a wall, whatever prov lets it do there
    HeapOverBudget,         // the phone throws OutOfMemoryError while the level starts
    JarOverBudget,          // the level leaves too little of the phone's JAR limit for the game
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

/// The share of the phone's heap the level may take at its start: the hero,
/// the sprites and the game's own state need the rest.
constexpr int64_t HeapPercentForLevel = 60;

/// Checks the level against what the game's init and TiledLayer demand, and
/// against the phone's heap and JAR limit. The tileset is the model's picture,
/// or, when the model has none, the game's own picture; gameImage is what was
/// found about res/<levelName>.png. The budgets' findings name the phone. An
/// empty result means the level is ready for the game.
std::vector<Finding> checkLevelForGame(const LevelModel& model, const PictureFacts& gameImage,
                                       const PhoneProfile& phone = defaultPhoneProfile(),
                                       const std::string& levelName = LevelName);

/// What the game check says of obstacle k alone: outside the field, without
/// area, drawn so that the game never sees it. Nothing for a good one.
std::vector<Finding> checkObstacleForGame(const LevelModel& model, int32_t k);

/// The game's picture below the project folder: res/ + levelName + ".png".
std::string gameImagePath(const std::string& projectDir, const std::string& levelName);

} // namespace kestrom
