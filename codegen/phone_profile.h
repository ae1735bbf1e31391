// The phones a level is judged against: their screens, heaps and JAR limits, one table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kestrom {

/// A MIDP 2.0 phone as the game's budgets see it.
struct PhoneProfile {
    std::string name;             // "176x208", or the numbers of one given by them
    int32_t canvasWidth = 0;      // the game's width and height, in pixels
    int32_t canvasHeight = 0;
    int64_t heapBytes = 0;        // the Java heap
    int64_t jarBytes = 0;         // the largest JAR the phone installs
    int32_t bitsPerPixel = 0;     // of an image once Image.createImage has decoded it
    friend bool operator==(const PhoneProfile&, const PhoneProfile&) = default;
};

/// Typical phones of the game's time, smallest first.
std::span<const PhoneProfile> phoneProfiles();

/// The profile a level is judged against unless another is chosen: 176x208.
const PhoneProfile& defaultPhoneProfile();

/// The largest numbers a profile given by its numbers may hold.
constexpr int32_t MaxCanvasSide = 4096;
constexpr int64_t MaxProfileKilobytes = 1024 * 1024;
constexpr int32_t MaxBitsPerPixel = 32;

/// Reads --phone's value: a name from the table, or "WxH,heap=KB,jar=KB,bpp=N"
/// (the size first, the other three in any order, each once). Gives the
/// profile, or a Russian sentence saying what is wrong with text.
std::variant<PhoneProfile, std::string> readPhoneProfile(std::string_view text);

/// The table as kestrom --phones prints it: a heading, then one line a phone,
/// the default marked.
std::string phoneProfilesText();

} // namespace kestrom
