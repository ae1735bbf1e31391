// The class-size model against javac: each class compiled, then deflated with zlib as the jar tool stores it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <zlib.h>

#include "codegen/class_file_size.h"
#include "codegen/generation_run.h"
#include "codegen/init_code_size.h"
#include "tests/codegen/codegen_fixture.h"
#include "tests/codegen/java_tool.h"

namespace kestrom::test {
namespace {

// Directory of Java stub sources, given by the build through this macro.
const fs::path stubs = KESTROM_JAVA_STUBS_DIR;

/// Bytes of data deflated raw at zlib's default level, as java.util.zip's
/// Deflater does for a JAR entry.
int64_t deflatedSize(const std::string& data)
{
    // Zero-initialised, so the allocator fields are null and zlib uses its own.
    z_stream z{};
    // Negative window bits give raw deflate with no zlib header or checksum, as in a ZIP entry; 8
    // is zlib's default memory level.
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound is an upper bound for this input, so one Z_FINISH call must finish the stream
    // with Z_STREAM_END.
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Read before deflateEnd, which frees the stream's state.
    const int64_t size = int64_t(z.total_out);
    deflateEnd(&z);
    return size;
}

struct SizeCase {
    std::string name;
    std::function<void(LevelModel&)> lay;
};

// Lets gtest print a failing case by its name instead of the struct's raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class ClassSize : public ProjectFolder, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ClassSize, ModelIsWithinFivePercentOfJavac)
{
    auto level = freshModel();
    level->projectDir = model->projectDir;
    GetParam().lay(*level);
    // A precondition: the level's init code has to fit MaxMethodCodeBytes, or the compile below
    // would not stand for a real level.
    ASSERT_LE(levelInitCodeBytes(*level), MaxMethodCodeBytes) << "a level javac compiles";
    generateLevelSources(*level, "Etap0");

    const fs::path classes = root / "classes";
    const fs::path javacOutput = root / "javac.txt";
    // Compiles the stubs and both generated files into classes/; javac's output goes to javac.txt
    // and is shown if it fails.
    ASSERT_EQ(javacInto(classes, stubSources(stubs, false) + " " + quoted(levelFile()) + " " + quoted(obstacleFile()),
                        javacOutput),
              0)
        << readBytes(javacOutput);

    const std::string levelClass = readBytes(classes / "Etap0.class");
    const std::string obstacleClass = readBytes(classes / "Ogetap0.class");
    // A tolerance relative to the real size: with real 1000 and share 0.01, modelled values from
    // 990 to 1010 pass.
    const auto within = [](int64_t modelled, int64_t real, double share) {
        return std::abs(double(modelled - real)) <= share * double(real);
    };
    const int64_t levelRaw = int64_t(levelClass.size()), obstacleRaw = int64_t(obstacleClass.size());
    const int64_t levelDeflated = deflatedSize(levelClass), obstacleDeflated = deflatedSize(obstacleClass);
    // The class files themselves only differ where pool slots decide between ldc and ldc_w.
    EXPECT_TRUE(within(levelClassFileBytes(*level), levelRaw, 0.01))
        << levelClassFileBytes(*level) << " modelled, javac " << levelRaw;
    EXPECT_TRUE(within(obstacleClassFileBytes(*level), obstacleRaw, 0.01))
        << obstacleClassFileBytes(*level) << " modelled, javac " << obstacleRaw;
    // Deflated sizes get 5 percent, five times the 1 percent allowed for raw class files.
    EXPECT_TRUE(within(levelClassDeflatedBytes(*level), levelDeflated, 0.05))
        << levelClassDeflatedBytes(*level) << " modelled, deflated javac " << levelDeflated;
    EXPECT_TRUE(within(obstacleClassDeflatedBytes(*level), obstacleDeflated, 0.05))
        << obstacleClassDeflatedBytes(*level) << " modelled, deflated javac " << obstacleDeflated;
}

/// Cells of a columns x rows field from value(column, row), tiles of 16 pixels.
std::function<void(LevelModel&)> field(int32_t columns, int32_t rows, std::function<int32_t(int32_t, int32_t)> value)
{
    // Captures by copy, so the value function stays valid after sizeCases returns.
    return [=](LevelModel& m) {
        m.fieldColumns = columns;
        m.fieldRows = rows;
        m.tileWidth = 16;
        m.tileHeight = 16;
        for (int32_t c = 0; c < columns; ++c)
            for (int32_t r = 0; r < rows; ++r)
                m.fieldMap[c][r] = value(c, r);
        m.entrance = {40, 30, 0, 0};
    };
}

std::vector<SizeCase> sizeCases()
{
    // A fixed seed; mt19937's sequence is set by the C++ standard, so the cases are the same on
    // every run.
    std::mt19937 rng(26);
    // 14400 values from 0 to 400; the 20 x 20 case reads indices up to 399 and the 50 x 50 case up
    // to 2499.
    std::vector<int32_t> noise(120 * 120);
    for (int32_t& v : noise)
        v = int32_t(rng() % 401);
    std::vector<TRect> rooms;
    // 100 rooms with corners from 0 to 2999 and sides up to 299.
    for (int i = 0; i < 100; ++i) {
        const int32_t x = int32_t(rng() % 3000), y = int32_t(rng() % 3000);
        rooms.push_back({x, y, x + int32_t(rng() % 300), y + int32_t(rng() % 300)});
    }
    std::vector<TRect> walls;
    // TableSize - 1 walls, each 32 wide and shifted 16 to the right per step; i = 1 gives {16, -1,
    // 48, 7999}.
    for (int32_t i = 1; i < TableSize; ++i)
        walls.push_back({i * 16, -i, i * 16 + 32, 8000 - i});

    return {
        {"NeverSized", [](LevelModel&) {}},
        {"WorkedExample",
         [](LevelModel& m) {
             layField(m, {{1, 2, 3}, {0, 4, 4}});
             m.tileWidth = 24;
             m.tileHeight = 16;
             setObstacles(m, {{10, 20, 50, 60}, {100, 0, 130, 40}});
             m.entrance = {200, 150, 0, 0};
         }},
        {"TwentyByTwentyOfFewTiles", field(20, 20, [noise](int32_t c, int32_t r) { return noise[size_t(r * 20 + c)] % 16; })},
        {"FiftyByFiftyOfManyTiles", field(50, 50, [noise](int32_t c, int32_t r) { return noise[size_t(r * 50 + c)]; })},
        {"SixtyBySixtyInStripes", field(60, 60, [](int32_t c, int32_t) { return c / 3 % 5 + 1; })},
        {"BlocksOfTenCells", field(100, 60, [](int32_t c, int32_t r) { return (r / 10 * 10 + c / 10) % 20; })},
        {"AtTheInitLimit", field(101, 108, [](int32_t c, int32_t r) { return r == 0 && c < 26 ? 6 : 0; })},
        {"HundredObstacles",
         [=](LevelModel& m) {
             field(10, 10, [](int32_t c, int32_t r) { return (c + r) % 7; })(m);
             setObstacles(m, rooms);
         }},
        {"FiveHundredObstaclesAndFarCorners",
         [=](LevelModel& m) {
             setObstacles(m, walls);
             // Coordinates of six and seven digits, positive and negative, in one obstacle and the
             // entrance.
             m.obstacles[7] = {-70000, 40000, 90000, 2000000};
             m.entrance = {123456, -654321, 0, 0};
         }},
    };
}

// One test per case, named by its name field.
INSTANTIATE_TEST_SUITE_P(Levels, ClassSize, ::testing::ValuesIn(sizeCases()),
                         [](const auto& testCase) { return testCase.param.name; });

} // namespace
} // namespace kestrom::test
