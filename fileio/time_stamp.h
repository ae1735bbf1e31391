// The local date and time as file names that sort by time.
#pragma once

#include <string>

namespace kestrom {

/// "2026-01-31_14-05-09": now, in local time, with no character a file name cannot hold.
std::string localTimeStamp();

} // namespace kestrom
