// The levels the generation tests write, in one table, for tests that must hold for every one of them.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/level_model.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {

// Gathers in one table the level layouts that every round-trip test runs over, and, by the comment
// below, those the javac tests compile. Each entry pairs a name with a lay function that edits a
// fresh model; the name is printed by PrintTo and used as the test name. layOf fetches a single
// layout by that name. The entries repeat the field and markup cases of the level and obstacle
// class tests, plus a few found only here, such as FullTableBothWays, ExtremeCellValuesAndTileSize
// and TallFieldWithLargeSlots.
struct NamedLevel {
    std::string name;
    std::function<void(LevelModel&)> lay;
};

inline void PrintTo(const NamedLevel& level, std::ostream* os) { *os << level.name; }

/// Obstacles 1..n with corners that tell obstacle and corner apart.
inline std::vector<TRect> numberedObstacles(int n)
{
    // Obstacle i gets corners i*10+1 to i*10+4, so obstacle 3 is {31,32,33,34}. A value landing in
    // the wrong slot or corner shows where it came from.
    std::vector<TRect> obstacles;
    for (int i = 1; i <= n; ++i)
        obstacles.push_back({i * 10 + 1, i * 10 + 2, i * 10 + 3, i * 10 + 4});
    return obstacles;
}

/// Fields, markups and extremes of the level and obstacle class tests, and
/// the levels the javac tests compile.
inline std::vector<NamedLevel> generatedLevels()
{
    return {
        {"WorkedExample",
         [](LevelModel& m) {
             layField(m, {{1, 2, 3}, {0, 4, 4}});
             m.tileWidth = 24;
             m.tileHeight = 16;
             setObstacles(m, {{10, 20, 50, 60}, {100, 0, 130, 40}});
             m.entrance = {200, 150, 0, 0};
         }},
        {"NeverSizedBeforeAnySplit", [](LevelModel&) {}},
        {"TallFieldRowsFirst",
         [](LevelModel& m) {
             layField(m, {{1, 2}, {3, 4}, {5, 6}});
             m.tileWidth = 32;
             m.tileHeight = 8;
         }},
        {"LargeSlotsAndCellsOutsideTheFieldLeftOut",
         [](LevelModel& m) {
             // Set before layField, these cells lie outside the 2 by 1 field it lays and must not
             // reach the written files.
             m.fieldMap[2][0] = 7;
             m.fieldMap[0][1] = 9;
             layField(m, {{100, 500}});
             m.tileWidth = 12;
             m.tileHeight = 120;
         }},
        {"FullTableWidth",
         [](LevelModel& m) {
             m.fieldColumns = TableSize;
             m.fieldRows = 1;
             m.fieldMap[0][0] = 3;
             m.fieldMap[TableSize - 1][0] = 401;
         }},
        {"FullTableBothWays",
         [](LevelModel& m) {
             m.fieldColumns = TableSize;
             m.fieldRows = TableSize;
             for (int32_t c = 0; c < TableSize; ++c)
                 for (int32_t r = 0; r < TableSize; ++r)
                     m.fieldMap[c][r] = (c * 7 + r * 13) % 401;
             m.tileWidth = 2;
             m.tileHeight = 3;
         }},
        {"ExtremeCellValuesAndTileSize",
         [](LevelModel& m) {
             layField(m, {{500, 499, 1, 0}});
             // The largest int as the width and a negative height must come back unchanged through
             // writing and reading.
             m.tileWidth = 2147483647;
             m.tileHeight = -7;
         }},
        {"DeletedObstaclesLeftOut",
         [](LevelModel& m) {
             setObstacles(m, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 9, 9, 9}});
             // Three obstacles stay stored but only the first is counted, so the files hold one
             // and the round trip reads back one.
             m.obstacleCount = 1;
             m.entrance = {7, 8, 0, 0};
         }},
        {"NegativeAndReversedAsStored",
         [](LevelModel& m) {
             // Corners are kept as stored, reversed and negative. INT32_MIN is spelled -2147483647
             // - 1 because the literal 2147483648 does not fit an int.
             setObstacles(m, {{50, 60, 10, 20}, {-5, -7, -1, -2147483647 - 1}});
             m.entrance = {-3, -40, 0, 0};
         }},
        {"NineteenFillTheCustomaryRows",
         [](LevelModel& m) {
             // Nineteen obstacles still fit the 20 rows the array gets by default.
             setObstacles(m, numberedObstacles(19));
             m.entrance = {1, 2, 0, 0};
         }},
        {"TwentyGetARowEach",
         [](LevelModel& m) {
             // Twenty obstacles pass the customary size, giving an array of 21 rows.
             setObstacles(m, numberedObstacles(20));
             m.entrance = {1, 2, 0, 0};
         }},
        {"FullObstacleTable", [](LevelModel& m) { setObstacles(m, numberedObstacles(TableSize - 1)); }},
        {"NeverSizedWithManyObstacles",
         [](LevelModel& m) {
             // Twenty-five obstacles on a field never laid out.
             std::vector<TRect> obstacles;
             for (int i = 1; i <= 25; ++i)
                 obstacles.push_back({i * 40, 0, i * 40 + 20, 100});
             setObstacles(m, obstacles);
             m.entrance = {5, -6, 0, 0};
         }},
        {"TallFieldWithLargeSlots",
         [](LevelModel& m) {
             layField(m, {{400, 0}, {7, 123}, {0, 0}, {1, 2}});
             m.tileWidth = 8;
             m.tileHeight = 9;
         }},
    };
}

/// How the table lays the level of that name; an unknown name is a fault in the test itself.
inline std::function<void(LevelModel&)> layOf(const std::string& name)
{
    for (NamedLevel& level : generatedLevels())
        if (level.name == name)
            return level.lay;
    // Throwing makes a mistyped name fail the test loudly instead of laying nothing.
    throw std::logic_error("no level named " + name + " in the table");
}

} // namespace kestrom::test
