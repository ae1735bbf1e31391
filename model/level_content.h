// A level as a file holds it: what opening a project or a map hands to the level.
#pragma once

#include <cstdint>
#include <vector>

#include "model/level_model.h"

namespace kestrom {

/// The field, its tile size and the markup of one level, as read from the
/// generated sources or a map file, before it becomes the editor's level.
struct LevelContent {
    int32_t fieldColumns = 1;
    int32_t fieldRows = 1;
    std::vector<int32_t> cells = std::vector<int32_t>(1, 0);  // row by row, fieldColumns * fieldRows values
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    std::vector<TRect> obstacles;   // obstacle k at index k - 1
    TRect entrance{};
    std::vector<TRect> guardPosts;  // guard post k at index k - 1, points as (X, Y, 0, 0)
    TRect exitZone{};
    friend bool operator==(const LevelContent&, const LevelContent&) = default;
};

/// The level as its files would hold it: the field's cells row by row, the
/// tile size, the obstacles and guard posts in use, the entrance and the exit zone.
LevelContent levelContentOf(const LevelData& level);

} // namespace kestrom
