// The phone table and --phone's reading of a name or of a phone's numbers.
#include "codegen/phone_profile.h"

#include <array>
#include <charconv>
#include <optional>

#include "model/number_text.h"

namespace kestrom {

namespace {

constexpr int64_t KB = 1024;
constexpr int64_t MB = 1024 * KB;

// Built on the first call. The table's order is the order of the listing, and DefaultIndex selects
// its third entry, "176x208".
const std::array<PhoneProfile, 5>& table()
{
    static const std::array<PhoneProfile, 5> profiles{{
        {"128x128", 128, 128, 512 * KB, 64 * KB, 16},
        {"128x160", 128, 160, 1 * MB, 128 * KB, 16},
        {"176x208", 176, 208, 1 * MB, 300 * KB, 16},
        {"208x176", 208, 176, 2 * MB, 512 * KB, 16},
        {"240x320", 240, 320, 2 * MB, 1 * MB, 16},
    }};
    return profiles;
}

constexpr size_t DefaultIndex = 2;

std::string quote(std::string_view text) { return "«" + std::string(text) + "»"; }

/// Plain decimal digits from 1 to max; nothing for a sign, a fraction or another character.
std::optional<int64_t> wholeIn(std::string_view text, int64_t max)
{
    // At most 12 digits, so the value always fits in int64_t before the range check. from_chars
    // accepts a leading '-' for a signed type, so it is refused separately.
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-' || value < 1 || value > max)
        return std::nullopt;
    return value;
}

std::string rangeError(const char* what, int64_t max, std::string_view given)
{
    return std::string(what) + ": нужно целое от 1 до " + numberText(max) + ", а не " + quote(given);
}

// The form is "WxH,heap=K,jar=K,bpp=N", with the three parts in any order. For example,
// "240x320,heap=2048,jar=1024,bpp=16" gives a 2048 × 1024-byte heap and a 1024 × 1024-byte JAR
// limit. Each part must appear once.
std::variant<PhoneProfile, std::string> readNumbers(std::string_view text)
{
    const std::string form = "задайте телефон так: ШxВ,heap=КБ,jar=КБ,bpp=N";
    const size_t comma = text.find(',');
    const std::string_view size = text.substr(0, comma);
    // Only a lowercase 'x' separates width from height, so "240X320" is refused.
    const size_t x = size.find('x');
    if (x == std::string_view::npos)
        return "размер экрана " + quote(size) + " не в виде ШxВ; " + form;
    const std::optional<int64_t> width = wholeIn(size.substr(0, x), MaxCanvasSide);
    if (!width)
        return rangeError("ширина экрана", MaxCanvasSide, size.substr(0, x));
    const std::optional<int64_t> height = wholeIn(size.substr(x + 1), MaxCanvasSide);
    if (!height)
        return rangeError("высота экрана", MaxCanvasSide, size.substr(x + 1));

    struct Part {
        const char* key;
        const char* what;
        int64_t max;
        std::optional<int64_t> value;
    };
    std::array<Part, 3> parts{{{"heap", "память heap в КБ", MaxProfileKilobytes, {}},
                               {"jar", "предел JAR в КБ", MaxProfileKilobytes, {}},
                               {"bpp", "глубина bpp в битах на пиксель", MaxBitsPerPixel, {}}}};
    // Starts at the first comma and takes each item up to the next comma or the end. An empty
    // item, as in ",," or a trailing comma, matches no key and is refused.
    for (size_t start = comma; start != std::string_view::npos;) {
        const size_t next = text.find(',', start + 1);
        const std::string_view item = text.substr(start + 1, next == std::string_view::npos ? next : next - start - 1);
        start = next;
        const size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        Part* part = nullptr;
        for (Part& p : parts)
            if (key == p.key)
                part = &p;
        // A known key without '=', such as "heap", gets the same message as an unknown part.
        if (part == nullptr || equals == std::string_view::npos)
            return "в описании телефона нет части " + quote(item) + "; " + form;
        if (part->value)
            return std::string(part->key) + " задан дважды; " + form;
        const std::string_view given = item.substr(equals + 1);
        part->value = wholeIn(given, part->max);
        if (!part->value)
            return rangeError(part->what, part->max, given);
    }
    for (const Part& p : parts)
        if (!p.value)
            return std::string("не задан ") + p.key + "; " + form;

    PhoneProfile profile{"", int32_t(*width), int32_t(*height), *parts[0].value * KB, *parts[1].value * KB,
                         int32_t(*parts[2].value)};
    // The name is rebuilt from the parsed numbers in the canonical order, whatever order the parts
    // were given in.
    profile.name = numberText(*width) + "x" + numberText(*height) + ",heap=" + numberText(*parts[0].value) +
                   ",jar=" + numberText(*parts[1].value) + ",bpp=" + numberText(*parts[2].value);
    return profile;
}

/// Pads text to columns characters (not bytes: the units are Cyrillic).
std::string padded(const std::string& text, size_t columns)
{
    // Counts only bytes that do not continue a UTF-8 sequence. "экран" is 10 bytes but 5
    // characters, so it gets 7 spaces to reach 12 columns.
    size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    return text + std::string(columns > characters ? columns - characters : 0, ' ');
}

} // namespace

std::span<const PhoneProfile> phoneProfiles() { return table(); }

const PhoneProfile& defaultPhoneProfile() { return table()[DefaultIndex]; }

// A listed name matches exactly and wins. Text with no comma that is no listed name is refused.
// Only text with a comma is read as numbers.
std::variant<PhoneProfile, std::string> readPhoneProfile(std::string_view text)
{
    for (const PhoneProfile& profile : table())
        if (text == profile.name)
            return profile;
    if (text.find(',') == std::string_view::npos)
        return "телефона " + quote(text) + " нет в списке kestrom --phones; задайте его числами: ШxВ,heap=КБ,jar=КБ,bpp=N";
    return readNumbers(text);
}

std::string phoneProfilesText()
{
    // Column widths are 10, 12, 9 and 9 characters; the bits-per-pixel column comes last and is
    // not padded.
    std::string text = padded("телефон", 10) + padded("экран", 12) + padded("память", 9) + padded("JAR", 9) +
                       "бит на пиксель\n";
    for (const PhoneProfile& p : table()) {
        text += padded(p.name, 10) + padded(sizeText(p.canvasWidth, p.canvasHeight), 12) +
                padded(memoryText(p.heapBytes), 9) + padded(memoryText(p.jarBytes), 9) + numberText(int64_t{p.bitsPerPixel});
        // Compared by address, since the default is the table's own element.
        if (&p == &defaultPhoneProfile())
            text += "  (по умолчанию)";
        text += '\n';
    }
    return text;
}

} // namespace kestrom
