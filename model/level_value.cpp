// Level values: one block each, filled by memcpy, from a few blocks kept faulted in.
#include "model/level_value.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace kestrom {

namespace {

// The blocks freed and kept; never destroyed, so no value outlives it at exit.
struct BlockPool {
    std::mutex mutex;
    std::vector<void*> blocks;
    size_t keep = 0;
};

BlockPool& pool()
{
    static BlockPool& kept = *new BlockPool;
    return kept;
}

void* newBlock()
{
    void* memory = std::malloc(sizeof(LevelData));
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void* takeBlock(bool zeroed)
{
    void* block = nullptr;
    {
        BlockPool& p = pool();
        const std::lock_guard lock(p.mutex);
        if (!p.blocks.empty()) {
            block = p.blocks.back();
            p.blocks.pop_back();
        }
    }
    if (!block) {
        if (zeroed) {
            // Fresh zero pages cost nothing until touched.
            if (void* memory = std::calloc(1, sizeof(LevelData)))
                return memory;
            throw std::bad_alloc();
        }
        block = newBlock();
    }
    if (zeroed)
        std::memset(block, 0, sizeof(LevelData));
    return block;
}

void giveBack(void* block)
{
    BlockPool& p = pool();
    {
        const std::lock_guard lock(p.mutex);
        if (p.blocks.size() < p.keep) {
            p.blocks.push_back(block);
            return;
        }
    }
    std::free(block);
}

} // namespace

// A derived type only to reach LevelData's protected constructors; it adds nothing.
struct BuiltLevel : LevelData {
    BuiltLevel() = default;
    explicit BuiltLevel(const LevelData& other) : LevelData(other) {}
};
static_assert(sizeof(BuiltLevel) == sizeof(LevelData));

void LevelValue::Free::operator()(LevelData* level) const
{
    static_cast<BuiltLevel*>(level)->~BuiltLevel();
    giveBack(level);
}

void LevelValue::keepBlocks(size_t count)
{
    BlockPool& p = pool();
    size_t missing;
    {
        const std::lock_guard lock(p.mutex);
        p.keep = std::max(p.keep, count);
        missing = p.keep > p.blocks.size() ? p.keep - p.blocks.size() : 0;
    }
    for (; missing > 0; --missing) {
        auto* block = static_cast<unsigned char*>(newBlock());
        // Faulted in here, not at the window's next copy; a memset of zeros
        // after malloc may become a calloc that touches nothing.
        volatile unsigned char* page = block;
        for (size_t i = 0; i < sizeof(LevelData); i += 4096)
            page[i] = 0;
        giveBack(block);
    }
}

size_t LevelValue::keptBlockCount()
{
    BlockPool& p = pool();
    const std::lock_guard lock(p.mutex);
    return p.blocks.size();
}

// The maps keep the zeros of the block; the constructor gives every other member its start value.
LevelValue::LevelValue() : data_(new (takeBlock(true)) BuiltLevel()) {}

// A plain copy of the bytes: the level has no pointers and no padding.
LevelValue::LevelValue(const LevelData& level) : data_(static_cast<LevelData*>(takeBlock(false)))
{
    std::memcpy(static_cast<void*>(data_.get()), static_cast<const void*>(&level), sizeof(LevelData));
}

LevelValue::LevelValue(const LevelValue& other) : data_(nullptr)
{
    if (other.valid())
        *this = LevelValue(*other);
}

LevelValue& LevelValue::operator=(const LevelValue& other)
{
    if (this == &other)
        return *this;
    if (other.valid())
        *this = LevelValue(*other);
    else
        data_.reset();
    return *this;
}

bool operator==(const LevelValue& a, const LevelValue& b)
{
    if (!a.valid() || !b.valid())
        return a.valid() == b.valid();
    return sameLevel(*a, *b);
}

} // namespace kestrom
