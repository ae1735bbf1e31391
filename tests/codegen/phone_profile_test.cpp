// The phone table and --phone's value: names, numbers, and every way a value is refused.
#include <gtest/gtest.h>

#include "codegen/phone_profile.h"

namespace kestrom::test {
namespace {

// Profiles keep heap and JAR limits in bytes, while the table and --phone give them in KB.
// Multiplying by KB converts, for example 512 * KB = 524288.
constexpr int64_t KB = 1024;

TEST(PhoneProfiles, TheTableHoldsTheTypicalPhonesAndDefaultsTo176x208)
{
    // The fields are name, screen width, screen height, heap bytes, JAR bytes and bits per pixel.
    // The comparison is of whole vectors, so order and count both matter.
    const std::vector<PhoneProfile> expected{
        {"128x128", 128, 128, 512 * KB, 64 * KB, 16},   {"128x160", 128, 160, 1024 * KB, 128 * KB, 16},
        {"176x208", 176, 208, 1024 * KB, 300 * KB, 16}, {"208x176", 208, 176, 2048 * KB, 512 * KB, 16},
        {"240x320", 240, 320, 2048 * KB, 1024 * KB, 16},
    };
    // The span is copied into a vector only so it can be compared with operator== against the
    // expected list.
    const std::span<const PhoneProfile> table = phoneProfiles();
    EXPECT_EQ(std::vector<PhoneProfile>(table.begin(), table.end()), expected);
    EXPECT_EQ(defaultPhoneProfile().name, "176x208");
}

TEST(PhoneProfiles, ListedOneALineWithTheDefaultMarked)
{
    // Sizes of a whole number of MB are shown in МБ and the rest in КБ: 1024 KB prints "1 МБ", but
    // 300 KB stays "300 КБ". Only the default row carries the "(по умолчанию)" mark.
    EXPECT_EQ(phoneProfilesText(),
              "телефон   экран       память   JAR      бит на пиксель\n"
              "128x128   128 × 128   512 КБ   64 КБ    16\n"
              "128x160   128 × 160   1 МБ     128 КБ   16\n"
              "176x208   176 × 208   1 МБ     300 КБ   16  (по умолчанию)\n"
              "208x176   208 × 176   2 МБ     512 КБ   16\n"
              "240x320   240 × 320   2 МБ     1 МБ     16\n");
}

// text is what --phone receives, and profile is the exact result, including the name the parser
// builds.
struct GoodCase {
    const char* text;
    PhoneProfile profile;
};

class PhoneValue : public ::testing::TestWithParam<GoodCase> {};

TEST_P(PhoneValue, GivesTheProfile)
{
    // The result holds either a profile or a refusal sentence. On refusal, the sentence is printed
    // so the failing input is visible.
    const auto read = readPhoneProfile(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<PhoneProfile>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<PhoneProfile>(read), GetParam().profile);
}

// Table names give table entries. Numeric values give a name rebuilt in the fixed order heap, jar,
// bpp without leading zeros. Both ends of each range are accepted: 1 to 4096 for sides, 1 to
// 1048576 KB for heap and JAR, 1 to 32 for bpp. Cases are named by index because the texts hold
// commas and equals signs.
INSTANTIATE_TEST_SUITE_P(
    Values, PhoneValue,
    ::testing::Values(
        GoodCase{"128x128", {"128x128", 128, 128, 512 * KB, 64 * KB, 16}},
        GoodCase{"240x320", {"240x320", 240, 320, 2048 * KB, 1024 * KB, 16}},
        GoodCase{"240x400,heap=4096,jar=2048,bpp=24", {"240x400,heap=4096,jar=2048,bpp=24", 240, 400, 4096 * KB, 2048 * KB, 24}},
        // The three numbers in any order; the name always lists them in one.
        GoodCase{"101x80,bpp=12,jar=64,heap=300", {"101x80,heap=300,jar=64,bpp=12", 101, 80, 300 * KB, 64 * KB, 12}},
        GoodCase{"1x1,heap=1,jar=1,bpp=1", {"1x1,heap=1,jar=1,bpp=1", 1, 1, KB, KB, 1}},
        GoodCase{"4096x4096,heap=1048576,jar=1048576,bpp=32",
                 {"4096x4096,heap=1048576,jar=1048576,bpp=32", 4096, 4096, 1024 * 1024 * KB, 1024 * 1024 * KB, 32}},
        // Numbers are read as numbers: a leading zero does not make another phone.
        GoodCase{"0176x0208,heap=01024,jar=0300,bpp=016", {"176x208,heap=1024,jar=300,bpp=16", 176, 208, 1024 * KB, 300 * KB, 16}}),
    [](const auto& testCase) { return "Case" + std::to_string(testCase.index); });

// name only labels the test; the reason is compared in full, word for word.
struct BadCase {
    const char* name;
    const char* text;
    const char* reason;  // the whole sentence
};

// PrintTo makes gtest show the case name in failure output instead of the struct's raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class RefusedPhoneValue : public ::testing::TestWithParam<BadCase> {};

TEST_P(RefusedPhoneValue, SaysWhy)
{
    const auto read = readPhoneProfile(GetParam().text);
    // If the value is wrongly accepted, the name of the profile produced is printed.
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << std::get<PhoneProfile>(read).name;
    EXPECT_EQ(std::get<std::string>(read), GetParam().reason);
}

// A bare size not in the table is refused with the table hint, like any unknown name. Only a
// lowercase x separates the sides. Numbers must be plain digits, with no sign, unit or fraction,
// and overflow is reported with the given text. Every key is needed once and no more. Parts are
// split at each comma with no trimming, so an empty part or one with a leading space is reported
// as an unknown part.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedPhoneValue,
    ::testing::Values(
        BadCase{"UnknownName", "nokia",
                "телефона «nokia» нет в списке kestrom --phones; задайте его числами: ШxВ,heap=КБ,jar=КБ,bpp=N"},
        BadCase{"SizeAlone", "240x400",
                "телефона «240x400» нет в списке kestrom --phones; задайте его числами: ШxВ,heap=КБ,jar=КБ,bpp=N"},
        BadCase{"Empty", "", "телефона «» нет в списке kestrom --phones; задайте его числами: ШxВ,heap=КБ,jar=КБ,bpp=N"},
        BadCase{"NoSize", "heap=1,jar=1,bpp=1", "размер экрана «heap=1» не в виде ШxВ; задайте телефон так: ШxВ,heap=КБ,jar=КБ,bpp=N"},
        BadCase{"CapitalX", "240X320,heap=1,jar=1,bpp=1", "размер экрана «240X320» не в виде ШxВ; задайте телефон так: ШxВ,heap=КБ,jar=КБ,bpp=N"},
        BadCase{"ZeroWidth", "0x320,heap=1,jar=1,bpp=1", "ширина экрана: нужно целое от 1 до 4096, а не «0»"},
        BadCase{"WidthTooLarge", "4097x320,heap=1,jar=1,bpp=1", "ширина экрана: нужно целое от 1 до 4096, а не «4097»"},
        BadCase{"NegativeHeight", "240x-320,heap=1,jar=1,bpp=1", "высота экрана: нужно целое от 1 до 4096, а не «-320»"},
        BadCase{"HeightMissing", "240x,heap=1,jar=1,bpp=1", "высота экрана: нужно целое от 1 до 4096, а не «»"},
        BadCase{"FractionalHeap", "240x320,heap=1.5,jar=1,bpp=1", "память heap в КБ: нужно целое от 1 до 1048576, а не «1.5»"},
        BadCase{"HeapWithUnit", "240x320,heap=1MB,jar=1,bpp=1", "память heap в КБ: нужно целое от 1 до 1048576, а не «1MB»"},
        BadCase{"HugeJar", "240x320,heap=1,jar=99999999999999999999,bpp=1",
                "предел JAR в КБ: нужно целое от 1 до 1048576, а не «99999999999999999999»"},
        BadCase{"PlusSign", "240x320,heap=1,jar=+5,bpp=1", "предел JAR в КБ: нужно целое от 1 до 1048576, а не «+5»"},
        BadCase{"DepthTooLarge", "240x320,heap=1,jar=1,bpp=33", "глубина bpp в битах на пиксель: нужно целое от 1 до 32, а не «33»"},
        BadCase{"DepthMissing", "240x320,heap=1,jar=1", "не задан bpp; задайте телефон так: ШxВ,heap=КБ,jar=КБ,bpp=N"},
        BadCase{"HeapTwice", "240x320,heap=1,heap=2,jar=1,bpp=1", "heap задан дважды; задайте телефон так: ШxВ,heap=КБ,jar=КБ,bpp=N"},
        BadCase{"UnknownPart", "240x320,heap=1,jar=1,bpp=1,fps=15",
                "в описании телефона нет части «fps=15»; задайте телефон так: ШxВ,heap=КБ,jar=КБ,bpp=N"},
        BadCase{"PartWithoutValue", "240x320,heap,jar=1,bpp=1",
                "в описании телефона нет части «heap»; задайте телефон так: ШxВ,heap=КБ,jar=КБ,bpp=N"},
        BadCase{"TrailingComma", "240x320,heap=1,jar=1,bpp=1,",
                "в описании телефона нет части «»; задайте телефон так: ШxВ,heap=КБ,jar=КБ,bpp=N"},
        BadCase{"Spaces", "240x320, heap=1,jar=1,bpp=1",
                "в описании телефона нет части « heap=1»; задайте телефон так: ШxВ,heap=КБ,jar=КБ,bpp=N"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace kestrom::test
