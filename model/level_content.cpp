// The level's content taken from the model, as a file would hold it.
#include "model/level_content.h"

namespace kestrom {

LevelContent levelContentOf(const LevelData& level)
{
    LevelContent content;
    content.fieldColumns = level.fieldColumns;
    content.fieldRows = level.fieldRows;
    // The file's order is row by row, while fieldMap is indexed [column][row]. With 3 columns,
    // cell (2, 1) goes to index 1 * 3 + 2 = 5.
    content.cells.assign(size_t(level.fieldColumns) * size_t(level.fieldRows), 0);
    for (int32_t r = 0; r < level.fieldRows; ++r)
        for (int32_t c = 0; c < level.fieldColumns; ++c)
            content.cells[size_t(r) * size_t(level.fieldColumns) + size_t(c)] = level.fieldMap[c][r];
    content.tileWidth = level.tileWidth;
    content.tileHeight = level.tileHeight;
    // Slot 0 is unused, so slots 1..obstacleCount are taken; obstacleCount must lie within the
    // table.
    content.obstacles.assign(level.obstacles + 1, level.obstacles + 1 + level.obstacleCount);
    // The entrance keeps only its top-left point, with the other two fields 0, as guard posts are
    // kept.
    content.entrance = {level.entrance.Left, level.entrance.Top, 0, 0};
    content.guardPosts.assign(level.guardPosts + 1, level.guardPosts + 1 + level.guardCount);
    content.exitZone = level.exitZone;
    return content;
}

} // namespace kestrom
