// Appending whole numbers to generated source text without temporaries.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace kestrom {

/// Appends value in plain decimal with a minus sign when negative, the same
/// text numberText gives, straight into out.
inline void appendNumber(std::string& out, int64_t value)
{
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // 24 characters hold every 64-bit value
    out.append(digits, end);
}

} // namespace kestrom
