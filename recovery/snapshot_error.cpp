// The snapshot reader's error.
#include "recovery/snapshot_error.h"

namespace kestrom {

SnapshotError::SnapshotError(const std::string& reason, bool newerFormat)
    : std::runtime_error(reason), newerFormat_(newerFormat)
{
}

} // namespace kestrom
