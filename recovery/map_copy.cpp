// Map copies: one malloc'd block, filled by memcpy.
#include "recovery/map_copy.h"

#include <cstring>
#include <new>

namespace kestrom {

namespace {

static_assert(sizeof(LevelMap) == MapCopy::CellCount * sizeof(int32_t));

int32_t* allocateCells(bool zeroed)
{
    void* memory = zeroed ? std::calloc(MapCopy::CellCount, sizeof(int32_t))
                          : std::malloc(MapCopy::CellCount * sizeof(int32_t));
    if (!memory)
        throw std::bad_alloc();
    return static_cast<int32_t*>(memory);
}

} // namespace

MapCopy::MapCopy() : cells_(allocateCells(true)) {}

MapCopy::MapCopy(const LevelMap& map) : cells_(allocateCells(false))
{
    std::memcpy(cells_.get(), &map[0][0], sizeof(LevelMap));
}

MapCopy::MapCopy(const MapCopy& other) : cells_(other.valid() ? allocateCells(false) : nullptr)
{
    if (valid())
        std::memcpy(cells_.get(), other.cells_.get(), sizeof(LevelMap));
}

MapCopy& MapCopy::operator=(const MapCopy& other)
{
    if (this != &other)
        *this = MapCopy(other);
    return *this;
}

void MapCopy::copyTo(LevelMap& map) const
{
    std::memcpy(&map[0][0], cells_.get(), sizeof(LevelMap));
}

bool operator==(const MapCopy& a, const MapCopy& b)
{
    if (!a.valid() || !b.valid())
        return a.valid() == b.valid();
    return std::memcmp(a.cells_.get(), b.cells_.get(), sizeof(LevelMap)) == 0;
}

} // namespace kestrom
