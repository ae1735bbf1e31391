// Picture-sized buffers that are quick to fill the first time.
#pragma once

#include <cstddef>
#include <vector>

namespace kestrom {

/// Asks the system to back [data, data + bytes) with huge pages, where it can.
/// Faulting a fresh buffer of many megabytes in small pages costs more than
/// filling it; one fault per huge page does not. Does nothing for small ranges.
void adviseHugePages(const void* data, size_t bytes);

/// A vector of count copies of value whose storage is advised before its
/// first touch, so that filling it faults huge pages in.
template <class T>
std::vector<T> largeVector(size_t count, const T& value)
{
    std::vector<T> result;
    result.reserve(count);
    adviseHugePages(result.data(), count * sizeof(T));
    result.assign(count, value);
    return result;
}

} // namespace kestrom
