// Local time, so the names read as the designer's clock shows them.
#include "fileio/time_stamp.h"

#include <ctime>

namespace kestrom {

std::string localTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

} // namespace kestrom
