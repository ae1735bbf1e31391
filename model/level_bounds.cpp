// Checking a level, or what a reader hands over, against the level's limits.
#include "model/level_bounds.h"

#include <type_traits>

#include <cstddef>
#include <string>

#include "model/errors.h"
#include "model/number_text.h"

namespace kestrom {

namespace {

[[noreturn]] void refuse(const std::string& what) { throw EOutOfBounds(what); }

void requireIn(int64_t value, ValueRange range, const char* name)
{
    if (!range.holds(value))
        refuse(std::string(name) + " " + numberText(value) + " is outside " + numberText(range.low) + ".." +
               numberText(range.high));
}

constexpr ValueRange slots{0, TableSize - 1};

// A quarter of a million cells a map, checked at every restore: kept out of a
// fuzzer's coverage tracing, which would otherwise take most of its run.
#if defined(__clang__)
__attribute__((no_sanitize("coverage"), noinline))
#endif
bool anyCellOutside(const LevelMap& map)
{
    const int32_t* cells = &map[0][0];
    bool outside = false;
    for (size_t i = 0; i < size_t(TableSize) * size_t(TableSize); ++i)
        outside |= uint32_t(cells[i]) >= uint32_t(TableSize);
    return outside;
}

} // namespace

void checkLevel(const LevelData& level)
{
    LevelScalars::eachValue([&](const char* name, auto member, ValueRange range) {
        const auto& value = level.*member;
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, TRect>)
            (void)range;  // a rectangle may lie anywhere
        else
            requireIn(int32_t(value), range, name);
    });
    LevelData::eachMap([&](int, const char* name, auto member) {
        const LevelMap& map = level.*member;
        // One pass without a branch; the culprit is looked for only when there is one.
        if (!anyCellOutside(map))
            return;
        for (int32_t c = 0; c < TableSize; ++c)
            for (int32_t r = 0; r < TableSize; ++r)
                if (!slots.holds(map[c][r]))
                    refuse(std::string(name) + " cell (" + numberText(int64_t{c}) + ", " + numberText(int64_t{r}) +
                           ") holds " + numberText(int64_t{map[c][r]}));
    });
}

void checkContent(const LevelContent& content)
{
    requireIn(content.fieldColumns, {1, TableSize}, "fieldColumns");
    requireIn(content.fieldRows, {1, TableSize}, "fieldRows");
    const int64_t cells = int64_t{content.fieldColumns} * content.fieldRows;
    if (int64_t(content.cells.size()) != cells)
        refuse("A field of " + numberText(cells) + " cells comes with " + numberText(int64_t(content.cells.size())));
    for (int32_t slot : content.cells)
        requireIn(slot, slots, "A field cell's tile");
    requireIn(int64_t(content.obstacles.size()), {0, TableSize - 1}, "obstacleCount");
    requireIn(int64_t(content.guardPosts.size()), {0, TableSize - 1}, "guardCount");
}

} // namespace kestrom
