// Whole numbers as the editor shows and writes them, and the two float-to-integer conversions.
#pragma once

#include <cstdint>
#include <string>

namespace kestrom {

/// Plain decimal, a minus sign when negative, no grouping: "-32", "0", "868".
std::string numberText(int64_t value);

/// Two sizes as the messages give them: "160 × 96", "32 × 19,2".
std::string sizeText(int64_t width, int64_t height);
std::string sizeText(const std::string& width, const std::string& height);

/// numerator / denominator (denominator above 0) with a decimal comma and at
/// most two decimals, rounded half up, none when whole: "19,2", "33,33", "32".
std::string quotientText(int64_t numerator, int64_t denominator);

/// A count with its noun in Russian agreement: countText(1, "клетка", "клетки",
/// "клеток") is "1 клетка", 3 gives "3 клетки", 5, 11 and 112 "… клеток".
std::string countText(int64_t count, const char* one, const char* few, const char* many);

/// "клетка", "клетки" or "клеток", as countText agrees it with count.
const char* countNoun(int64_t count, const char* one, const char* few, const char* many);

/// A size with its noun agreed with the nearer number, the height:
/// "15 × 9 клеток", "160 × 21 пиксель", "64 × 32 пикселя".
std::string countedSize(int64_t width, int64_t height, const char* one, const char* few, const char* many);

/// A size in memory as the messages give it, in binary units with a decimal
/// comma and one decimal at most, rounded half up: "700 байт", "12,5 КБ",
/// "8,2 МБ", "1 МБ".
std::string memoryText(int64_t bytes);

/// The text of a whole floating-point number; -0 is "0".
std::string numberText(double wholeValue);

/// Nearest integer, a tie going to the even neighbour (52.5 -> 52, 53.5 -> 54),
/// saturated to the 32-bit range (NaN gives 0).
int32_t roundToInt32(double value);

/// Cut toward zero, saturated to the 32-bit range (NaN gives 0).
int32_t truncToInt32(double value);

/// a / b in floating point, raising EZeroDivide (or EInvalidOp for 0 / 0)
/// where the division has no finite result.
double checkedDivide(double a, double b);

} // namespace kestrom
