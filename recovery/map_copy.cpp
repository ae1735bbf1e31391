// Map copies: one block each, filled by memcpy, from a few blocks kept faulted in.
#include "recovery/map_copy.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace kestrom {

namespace {

static_assert(sizeof(LevelMap) == MapCopy::CellCount * sizeof(int32_t));

// The blocks freed and kept; never destroyed, so no copy outlives it at exit.
struct BlockPool {
    std::mutex mutex;
    std::vector<int32_t*> blocks;
    size_t keep = 0;
};

BlockPool& pool()
{
    static BlockPool& kept = *new BlockPool;
    return kept;
}

int32_t* newBlock()
{
    void* memory = std::malloc(sizeof(LevelMap));
    if (!memory)
        throw std::bad_alloc();
    return static_cast<int32_t*>(memory);
}

int32_t* allocateCells(bool zeroed)
{
    int32_t* cells = nullptr;
    {
        BlockPool& p = pool();
        const std::lock_guard lock(p.mutex);
        if (!p.blocks.empty()) {
            cells = p.blocks.back();
            p.blocks.pop_back();
        }
    }
    if (!cells) {
        if (zeroed) {
            // Fresh zero pages cost nothing until touched.
            if (void* memory = std::calloc(MapCopy::CellCount, sizeof(int32_t)))
                return static_cast<int32_t*>(memory);
            throw std::bad_alloc();
        }
        cells = newBlock();
    }
    if (zeroed)
        std::memset(cells, 0, sizeof(LevelMap));
    return cells;
}

} // namespace

void MapCopy::Free::operator()(int32_t* cells) const
{
    BlockPool& p = pool();
    {
        const std::lock_guard lock(p.mutex);
        if (p.blocks.size() < p.keep) {
            p.blocks.push_back(cells);
            return;
        }
    }
    std::free(cells);
}

void MapCopy::keepBlocks(size_t count)
{
    BlockPool& p = pool();
    size_t missing;
    {
        const std::lock_guard lock(p.mutex);
        p.keep = std::max(p.keep, count);
        missing = p.keep > p.blocks.size() ? p.keep - p.blocks.size() : 0;
    }
    for (; missing > 0; --missing) {
        int32_t* cells = newBlock();
        // Faulted in here, not at the window's next copy; a memset of zeros
        // after malloc may become a calloc that touches nothing.
        volatile int32_t* page = cells;
        for (size_t i = 0; i < MapCopy::CellCount; i += 1024)
            page[i] = 0;
        MapCopy::Free()(cells);
    }
}

size_t MapCopy::keptBlockCount()
{
    BlockPool& p = pool();
    const std::lock_guard lock(p.mutex);
    return p.blocks.size();
}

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
