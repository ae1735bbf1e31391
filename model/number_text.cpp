// Number text and the two float-to-integer conversions.
#include "model/number_text.h"

#include <cmath>
#include <limits>

#include "model/errors.h"

namespace kestrom {

namespace {
constexpr double kMin32 = std::numeric_limits<int32_t>::min();
constexpr double kMax32 = std::numeric_limits<int32_t>::max();

// Expects a whole value, as both callers pass one. NaN gives 0, and anything at or past either end
// of the 32-bit range clamps to that end. kMax32 is exactly representable as a double, so a value
// of exactly 2147483647 takes the clamping branch and gives the same number.
int32_t saturate(double whole)
{
    if (std::isnan(whole))
        return 0;
    if (whole <= kMin32)
        return std::numeric_limits<int32_t>::min();
    if (whole >= kMax32)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(whole);
}
} // namespace

std::string numberText(int64_t value) { return std::to_string(value); }

std::string sizeText(int64_t width, int64_t height) { return numberText(width) + " × " + numberText(height); }

std::string sizeText(const std::string& width, const std::string& height) { return width + " × " + height; }

std::string quotientText(int64_t numerator, int64_t denominator)
{
    if (denominator <= 0)
        return "0";
    const bool negative = numerator < 0;
    const int64_t magnitude = negative ? -numerator : numerator;
    // Whole part in hundredths, plus the remainder rounded half up: (r*200 + d) / (2d) is
    // floor(r*100/d + 0.5). For 96 / 5 the magnitude gives 19*100 = 1900, and remainder 1 gives
    // 205 / 10 = 20, so 1920 in all.
    const int64_t hundredths = (magnitude / denominator) * 100 + ((magnitude % denominator) * 200 + denominator) / (2 * denominator);
    // A negative quotient that rounds to zero loses its sign: -1 / 1000 gives "0", not "-0".
    std::string text = (negative && hundredths != 0 ? "-" : "") + std::to_string(hundredths / 100);
    const int64_t fraction = hundredths % 100;
    if (fraction != 0) {
        text += ',';
        text += char('0' + fraction / 10);
        // A trailing zero is dropped, so 1920 hundredths is written "19,2", not "19,20".
        if (fraction % 10 != 0)
            text += char('0' + fraction % 10);
    }
    return text;
}

std::string memoryText(int64_t bytes)
{
    if (bytes < 1024)
        return countText(bytes, "байт", "байта", "байт");
    // Tenths of a unit, rounded half up; a size that rounds to 1024 units is the next unit.
    const auto tenths = [](int64_t value, int64_t unit) { return (value * 10 + unit / 2) / unit; };
    // 12800 bytes gives (128000 + 512) / 1024 = 125 tenths, written "12,5 КБ". 10240 tenths or
    // more means 1024,0 КБ or above, so the size is recomputed in MB. For example, 1048575 bytes
    // rounds to 10240 tenths of a КБ and becomes 10 tenths, "1 МБ".
    int64_t amount = tenths(bytes, 1024);
    const char* unit = "КБ";
    if (amount >= 10240) {
        amount = tenths(bytes, 1024 * 1024);
        unit = "МБ";
    }
    // quotientText drops ",0", so whole amounts show no decimal.
    return quotientText(amount, 10) + " " + unit;
}

std::string numberText(double wholeValue)
{
    if (std::isnan(wholeValue))
        return "0";
    const double t = std::trunc(wholeValue);
    // The int64 limits as doubles are -2^63 and 2^63. The comparisons clamp every value that would
    // not convert, the upper one included because 2^63 itself does not fit.
    if (t <= static_cast<double>(std::numeric_limits<int64_t>::min()))
        return numberText(std::numeric_limits<int64_t>::min());
    if (t >= static_cast<double>(std::numeric_limits<int64_t>::max()))
        return numberText(std::numeric_limits<int64_t>::max());
    return numberText(static_cast<int64_t>(t));  // -0.0 becomes 0, without a sign
}

int32_t roundToInt32(double value)
{
    // std::nearbyint follows the current rounding mode, which is to-nearest-even
    // unless someone changed it; compute the tie by hand so it never depends on that.
    const double floor = std::floor(value);
    const double diff = value - floor;
    double result = floor;
    // Ties go up only from an odd floor, so each tie lands on the even neighbour: -2.5 has floor
    // -3, and fmod(-3, 2) = -1 moves it to -2. NaN fails both tests and stays NaN, which saturate
    // turns into 0. For an infinity, diff is NaN and the infinity passes through to clamp.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0))
        result = floor + 1.0;
    return saturate(result);
}

int32_t truncToInt32(double value) { return saturate(std::trunc(value)); }

double checkedDivide(double a, double b)
{
    // -0.0 also compares equal here. 0/0 and NaN/0 raise EInvalidOp. Any other dividend over zero,
    // infinities included, raises EZeroDivide.
    if (b == 0.0) {
        if (a == 0.0 || std::isnan(a))
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return a / b;
}

const char* countNoun(int64_t count, const char* one, const char* few, const char* many)
{
    // Only the last two digits decide. C++ % keeps the dividend's sign, so negating the remainder
    // gives 0..99 without negating count itself, which would overflow at INT64_MIN. 112 gives 12,
    // so many; 21 gives 1, so one.
    const int64_t n = count < 0 ? -(count % 100) : count % 100;
    if (n >= 11 && n <= 14)
        return many;
    switch (n % 10) {
    case 1: return one;
    case 2:
    case 3:
    case 4: return few;
    default: return many;
    }
}

std::string countText(int64_t count, const char* one, const char* few, const char* many)
{
    return numberText(count) + " " + countNoun(count, one, few, many);
}

std::string countedSize(int64_t width, int64_t height, const char* one, const char* few, const char* many)
{
    // The noun agrees with the height only, the number written next to it.
    return sizeText(width, height) + " " + countNoun(height, one, few, many);
}

} // namespace kestrom
