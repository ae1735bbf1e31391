// The field count's one setter, which keeps the field inside fieldMap.
#include "model/level_model.h"

namespace kestrom {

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
