// The model's zeroed allocation and the field count's one setter, which keeps the field inside fieldMap.
#include "model/level_model.h"

#include <cstdlib>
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

} // namespace kestrom
