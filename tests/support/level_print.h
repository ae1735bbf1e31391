// What judges two levels the same in the tests: the sources they generate and the snapshot they make.
#pragma once

#include <ostream>
#include <string>

#include "codegen/level_class_writer.h"
#include "codegen/obstacle_class_writer.h"
#include "model/level_model.h"
#include "model/level_value.h"
#include "recovery/level_snapshot.h"
#include "recovery/snapshot_format.h"

namespace kestrom::test {

/// The two generated texts and the level's part of a snapshot: a field left
/// out of the value that undo records would still show here, where it counts.
struct LevelPrint {
    std::string levelClass;
    std::string obstacleClass;
    std::string snapshot;
    friend bool operator==(const LevelPrint&, const LevelPrint&) = default;
    friend std::ostream& operator<<(std::ostream& os, const LevelPrint& p)
    {
        return os << p.levelClass << "\n---\n" << p.obstacleClass << "\n---\n" << p.snapshot;
    }
};

/// The print of a level; the picked tile, the label font and the project
/// folder, which are no part of it, are left out.
inline LevelPrint levelPrint(const LevelModel& level)
{
    LevelSnapshot snapshot{.projectDir = {}, .level = LevelValue(level), .selectedTile = 0, .labelFontSize = 0,
                           .window = WindowValues{}};
    return {std::string(levelClassText(level, "Etap0").view()), std::string(obstacleClassText(level).view()),
            snapshotJson(snapshot)};
}

} // namespace kestrom::test
