// The model's zeroed allocation, the field count's one setter, and comparing levels through their one list.
#include "model/level_model.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace kestrom {

// calloc hands large blocks over as fresh zero pages from the system without
// writing them, which is what spares the maps their start-up cost.
void* LevelModel::operator new(std::size_t size)
{
    if (void* memory = std::calloc(1, size))
        return memory;
    throw std::bad_alloc();
}

void LevelModel::operator delete(void* memory) noexcept
{
    std::free(memory);
}

// Defined here, not defaulted in the class, so that make_unique does not zero
// the whole model once more before the members get their values.
LevelModel::LevelModel() = default;

FieldCount& FieldCount::operator=(int64_t value)
{
    if (value < 1)
        value = 1;
    if (value > TableSize)
        value = TableSize;
    value_ = static_cast<int32_t>(value);
    return *this;
}

LevelTable& LevelData::table(int index)
{
    LevelTable* found = &tileRects;
    eachTable([&](int i, const char*, auto member) {
        if (i == index)
            found = &(this->*member);
    });
    return *found;
}

const LevelTable& LevelData::table(int index) const { return const_cast<LevelData*>(this)->table(index); }

bool sameLevel(const LevelData& a, const LevelData& b)
{
    // The lists cover every byte of a level (level_model.h checks it), and no
    // member has padding or a value with two spellings: equal bytes, equal levels.
    return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(LevelData)) == 0;
}

} // namespace kestrom
