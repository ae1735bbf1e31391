// The words the window's additions name tiles, cells, counts and phones with.
#pragma once

#include <QString>
#include <cstdint>

namespace kestrom {

struct PhoneProfile;

/// "фрагмент 7", or "пусто" for slot 0.
QString tileName(int32_t slot);

/// "Клетка 3, 4".
QString cellName(int32_t column, int32_t row);

/// A count with its noun agreed: counted(5, "клетка", "клетки", "клеток") is "5 клеток".
QString counted(int64_t count, const char* one, const char* few, const char* many);

/// "5 клеток", "1 клетка".
QString cellsCounted(int64_t count);

/// "160 × 96".
QString dimensions(int64_t width, int64_t height);

/// The last line of the findings: the phone they were judged against, its
/// numbers, and where another is chosen.
QString checkedPhoneText(const PhoneProfile& phone);

} // namespace kestrom
