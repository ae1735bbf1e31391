// The level's start heap and JAR share against two phones, on a table of levels from tiny to the largest.
#include <gtest/gtest.h>

#include <functional>

#include "codegen/game_check.h"
#include "codegen/init_code_size.h"
#include "codegen/jar_share.h"
#include "codegen/start_heap.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {
namespace {

PhoneProfile phoneNamed(const char* name) { return std::get<PhoneProfile>(readPhoneProfile(name)); }

/// Every cell of a columns x rows field holding tile, tiles of tileSide pixels,
/// the entrance inside the field and free.
void layFilled(LevelModel& m, int32_t columns, int32_t rows, int32_t tileSide, int32_t tile)
{
    m.fieldColumns = columns;
    m.fieldRows = rows;
    m.tileWidth = tileSide;
    m.tileHeight = tileSide;
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            m.fieldMap[c][r] = tile;
    m.entrance = {5, 5, 0, 0};
}

/// A level, its picture, a phone, the heap worked out by hand and what the check says.
struct BudgetCase {
    const char* name;
    std::function<void(LevelModel&)> lay;
    PictureFacts picture;
    const char* phone;
    StartHeap heap;
    std::string heapFinding;  // the whole text; empty when the level fits
    const char* jarLargest;   // the part the JAR finding names, or nullptr when it fits
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

class PhoneBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(PhoneBudget, HeapAndJarAgainstThePhone)
{
    const BudgetCase& level = GetParam();
    auto model = freshModel();
    level.lay(*model);
    const PhoneProfile phone = phoneNamed(level.phone);

    const StartHeap heap = levelStartHeap(*model, level.picture.width, level.picture.height, phone.bitsPerPixel);
    EXPECT_EQ(heap.tileset, level.heap.tileset);
    EXPECT_EQ(heap.cells, level.heap.cells);
    EXPECT_EQ(heap.pole, level.heap.pole);
    EXPECT_EQ(heap.tileTables, level.heap.tileTables);

    std::vector<Finding> heapFindings, jarFindings;
    for (const Finding& f : checkLevelForGame(*model, level.picture, phone)) {
        if (f.kind == FindingKind::HeapOverBudget)
            heapFindings.push_back(f);
        else if (f.kind == FindingKind::JarOverBudget)
            jarFindings.push_back(f);
    }
    if (level.heapFinding.empty()) {
        EXPECT_TRUE(heapFindings.empty()) << heapFindings.front().text;
    } else {
        ASSERT_EQ(heapFindings.size(), 1u);
        EXPECT_EQ(heapFindings[0].text, level.heapFinding);
    }
    if (!level.jarLargest) {
        EXPECT_TRUE(jarFindings.empty()) << jarFindings.front().text;
    } else {
        ASSERT_EQ(jarFindings.size(), 1u);
        const std::string& text = jarFindings[0].text;
        EXPECT_EQ(text.rfind("Классы и картинка уровня займут в JAR ", 0), 0u) << text;
        EXPECT_NE(text.find(std::string("(из них ") + level.jarLargest), std::string::npos) << text;
        EXPECT_NE(text.find("а телефон " + phone.name + " примет JAR не больше "), std::string::npos) << text;
    }
}

constexpr int64_t MiB = 1024 * 1024;

void tiny(LevelModel& m) { layFilled(m, 1, 1, 32, 1); }
void onLargeTileset(LevelModel& m) { layFilled(m, 100, 100, 16, 1); }
void fullTable(LevelModel& m)
{
    layFilled(m, TableSize, TableSize, 32, 1);
    for (int32_t c = 0; c < TableSize; ++c)
        for (int32_t r = 0; r < TableSize; ++r)
            m.fieldMap[c][r] = (c * 7 + r * 13) % 15 + 1;
}
// 101 x 108 cells, 26 of them holding 6: init's code is 65535 bytes, the most javac takes.
void atInitLimit(LevelModel& m)
{
    layFilled(m, 101, 108, 16, 0);
    for (int32_t k = 0; k < 26; ++k)
        m.fieldMap[k % 101][k / 101] = 6;
}

// The sample tileset, 160 x 96, as a small PNG.
const PictureFacts sample{true, 160, 96, 3000};

// Headers of 12 bytes: int[1][1] is 12 + 4 and one row of 12 + 4; the tile
// tables hold 5 x 3 + 1 entries each.
const StartHeap tinyHeap{160 * 96 * 2, 32, 16, 2 * (12 + 4 * 16)};
// 8 MB of pixels; 100 rows of 100 ints and their table; 128 x 128 tiles.
const StartHeap largeTilesetHeap{8 * MiB, 12 + 4 * 100 + 100 * (12 + 4 * 100), 12 + 4 * 10000,
                                 2 * (12 + 4 * (128 * 128 + 1))};
const StartHeap fullTableHeap{160 * 96 * 2, 12 + 4 * 501 + 501 * (12 + 4 * 501), 12 + 4 * 501 * 501,
                              2 * (12 + 4 * 16)};
const StartHeap initLimitHeap{160 * 96 * 2, 12 + 4 * 108 + 108 * (12 + 4 * 101), 12 + 4 * 101 * 108,
                              2 * (12 + 4 * (10 * 6 + 1))};

INSTANTIATE_TEST_SUITE_P(
    Levels, PhoneBudget,
    ::testing::Values(
        BudgetCase{"TinyOnTheSmallest", tiny, sample, "128x128", tinyHeap, "", nullptr},
        BudgetCase{"TinyOnTheDefault", tiny, sample, "176x208", tinyHeap, "", nullptr},
        // Its PNG alone is more than half of 64 KB.
        BudgetCase{"TinyWithALargePngOnTheSmallest", tiny, PictureFacts{true, 160, 96, 40000}, "128x128", tinyHeap,
                   "", "картинка res/Etap0.png 39,2 КБ"},
        BudgetCase{"TinyWithALargePngOnTheDefault", tiny, PictureFacts{true, 160, 96, 40000}, "176x208", tinyHeap,
                   "", nullptr},
        BudgetCase{"LargeTilesetOnTheDefault", onLargeTileset, PictureFacts{true, 2048, 2048, 100000}, "176x208",
                   largeTilesetHeap,
                   "Уровню нужно 8,2 МБ памяти при запуске (из них картинка фрагментов 8 МБ), а у телефона 176x208 "
                   "всего 1 МБ (уровню можно не больше 60 %, а нужно 820,3 %): уменьшите картинку фрагментов или "
                   "разбейте уровень",
                   nullptr},
        BudgetCase{"LargeTilesetOnTheSmallest", onLargeTileset, PictureFacts{true, 2048, 2048, 100000}, "128x128",
                   largeTilesetHeap,
                   "Уровню нужно 8,2 МБ памяти при запуске (из них картинка фрагментов 8 МБ), а у телефона 128x128 "
                   "всего 512 КБ (уровню можно не больше 60 %, а нужно 1640,6 %): уменьшите картинку фрагментов или "
                   "разбейте уровень",
                   "картинка res/Etap0.png"},
        // javac refuses its init, so no JAR is counted; the cells alone pass both heaps.
        BudgetCase{"FullTableOnTheDefault", fullTable, sample, "176x208", fullTableHeap,
                   "Уровню нужно 2 МБ памяти при запуске (из них клетки слоя 988,3 КБ), а у телефона 176x208 всего "
                   "1 МБ (уровню можно не больше 60 %, а нужно 195,3 %): уменьшите поле или разбейте уровень",
                   nullptr},
        BudgetCase{"FullTableOnTheLargest", fullTable, sample, "240x320", fullTableHeap,
                   "Уровню нужно 2 МБ памяти при запуске (из них клетки слоя 988,3 КБ), а у телефона 240x320 всего "
                   "2 МБ (уровню можно не больше 60 %, а нужно 97,7 %): уменьшите поле или разбейте уровень",
                   nullptr},
        // About 24 KB of deflated class: more than half of 64 KB with a 12 KB picture.
        BudgetCase{"AtTheInitLimitOnTheSmallest", atInitLimit, PictureFacts{true, 160, 96, 12000}, "128x128",
                   initLimitHeap, "", "класс Etap0"},
        BudgetCase{"AtTheInitLimitOnTheDefault", atInitLimit, PictureFacts{true, 160, 96, 12000}, "176x208",
                   initLimitHeap, "", nullptr}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PhoneBudget, HeapFindingStartsJustPastSixtyPercent)
{
    // A picture of w x 1 pixels at 16 bits is 2w bytes; with a 1 x 1 field of
    // 1 x 1 tiles the cells, pole and the tables of w tiles add 32 + 16 + 2 x (12 + 4 (w + 1)) bytes.
    auto model = freshModel();
    layFilled(*model, 1, 1, 1, 1);
    const PhoneProfile phone{"test", 100, 100, 100000, 1000000, 16};
    const auto heapFindings = [&](int32_t width) {
        std::vector<Finding> found;
        for (const Finding& f : checkLevelForGame(*model, PictureFacts{true, width, 1, 0}, phone))
            if (f.kind == FindingKind::HeapOverBudget)
                found.push_back(f);
        return found;
    };
    // 2w + 32 + 16 + 8w + 32 = 10w + 80: 60000 at w = 5992, ten bytes more past it.
    EXPECT_EQ(levelStartHeap(*model, 5992, 1, 16).total(), 60000);
    EXPECT_TRUE(heapFindings(5992).empty());
    const std::vector<Finding> over = heapFindings(5993);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_NE(over[0].text.find("а нужно 60,1 %"), std::string::npos) << over[0].text;
}

TEST(PhoneBudget, DecodedDepthCountsAndThePhonesPictureWinsOverTheImport)
{
    auto model = freshModel();
    layFilled(*model, 1, 1, 8, 1);
    model->tileset.width = 8;  // the imported tileset; the phone cuts res/Etap0.png
    model->tileset.height = 8;
    EXPECT_EQ(levelStartHeap(*model, 3, 3, 12).tileset, 14);  // 108 bits, rounded up to whole bytes
    EXPECT_EQ(levelStartHeap(*model, 640, 480, 32).tileset, 640 * 480 * 4);
    EXPECT_EQ(levelStartHeap(*model, 0, 0, 16).tileTables, 2 * (12 + 4));  // no picture: no tiles

    const PhoneProfile phone{"test", 100, 100, 1000, 1000000, 16};  // 600 bytes for the level
    const auto heapFindings = [&](const PictureFacts& picture) {
        int count = 0;
        for (const Finding& f : checkLevelForGame(*model, picture, phone))
            count += f.kind == FindingKind::HeapOverBudget;
        return count;
    };
    EXPECT_EQ(heapFindings(PictureFacts{}), 0);                 // 8 x 8 imported: 128 bytes
    EXPECT_EQ(heapFindings(PictureFacts{true, 8, 40, 100}), 1);  // 8 x 40 on the phone: 640 bytes
}

TEST(PhoneBudget, JarEntriesCountTheirHeadersAndNames)
{
    auto model = freshModel();
    layFilled(*model, 3, 2, 16, 1);
    const JarShare without = levelJarShare(*model, 0);
    const JarShare with = levelJarShare(*model, 5000);
    EXPECT_EQ(without.picture, 0);
    EXPECT_EQ(with.picture, 5000 + 30 + 16 + 46 + 2 * int64_t(sizeof "Etap0.png" - 1));
    EXPECT_EQ(with.levelClass, without.levelClass);
    EXPECT_EQ(with.total(), without.total() + with.picture);
}

} // namespace
} // namespace kestrom::test
