// The C++ movement test against the generated prov compiled and run by the JDK, point by point, on a table of levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <random>
#include <sstream>

#include "codegen/generation_run.h"
#include "codegen/obstacle_class_writer.h"
#include "model/hero_moves.h"
#include "tests/codegen/codegen_fixture.h"
#include "tests/codegen/java_tool.h"

namespace kestrom::test {
namespace {

// name becomes the level's folder under root and labels every failure message.
struct ProvLevel {
    std::string name;
    std::vector<TRect> obstacles;
};

// Java's int of a sum that may leave the 32-bit range.
int32_t asInt(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The generator is seeded, so the same levels and points come out on every run, and a failure can
// be repeated.
class Random {
public:
    explicit Random(uint32_t seed) : rng_(seed) {}
    /// lo..hi, both brought into the int range first.
    int32_t in(int64_t lo, int64_t hi)
    {
        // Bounds arrive as int64 because callers compute them, for example Top - 40 near
        // INT32_MIN. They are clamped into the int range before drawing, and lo must still not
        // exceed hi.
        return std::uniform_int_distribution<int32_t>(clampInt(lo), clampInt(hi))(rng_);
    }
    // The raw 32-bit draw is read as signed, so any int, negative ones included, can come out.
    int32_t anyInt() { return static_cast<int32_t>(rng_()); }

    // Corners fall in -30..extent. Width is at least 1 and height at least 2, so Right > Left and
    // Bottom > Top + 1.
    TRect ordinary(int32_t extent, int32_t largest)
    {
        const int32_t x = in(-30, extent), y = in(-30, extent);
        return {x, y, x + in(1, largest), y + in(2, largest)};
    }

private:
    static int32_t clampInt(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
    std::mt19937 rng_;
};

// All draws come from r in this fixed order. Adding or reordering a level changes every later
// random value.
std::vector<ProvLevel> provLevels(Random& r)
{
    auto ordinaries = [&](int count, int32_t extent, int32_t largest) {
        std::vector<TRect> o;
        for (int k = 0; k < count; ++k)
            o.push_back(r.ordinary(extent, largest));
        return o;
    };
    // NegativeCorners uses extent 0, so its corners lie in -30..0.
    std::vector<ProvLevel> levels{
        {"WorkedExample", {{10, 20, 50, 60}, {100, 0, 130, 40}}},
        {"FewLarge", ordinaries(8, 500, 200)},
        {"ManySmall", ordinaries(19, 600, 40)},
        {"Crowded", ordinaries(30, 200, 60)},
        {"MoreThanNineteen", ordinaries(45, 600, 80)},
        {"FiveHundred", ordinaries(500, 600, 50)},
        {"NegativeCorners", ordinaries(12, 0, 100)},
    };
    // Dragged upwards, leftwards or both, by a little (prov still sees part of
    // a rectangle drawn right to left by up to 11 pixels) or by a lot.
    std::vector<TRect> backwards;
    // Odd k moves back by 1..12 and even k by 13..80. k % 3 == 0 moves only Right, 1 moves only
    // Bottom, and 2 moves both. For example, k = 4 moves only Bottom, by 13..80.
    for (int k = 0; k < 24; ++k) {
        TRect o = r.ordinary(500, 80);
        const int32_t back = k % 2 ? r.in(1, 12) : r.in(13, 80);
        if (k % 3 != 1)
            o.Right = o.Left - back;
        if (k % 3 != 0)
            o.Bottom = o.Top - back;
        backwards.push_back(o);
    }
    levels.push_back({"DrawnBackwards", backwards});
    // A click without a drag, no width, no height, one and two pixels high.
    std::vector<TRect> flat;
    for (int k = 0; k < 25; ++k) {
        TRect o = r.ordinary(500, 60);
        switch (k % 5) {
        case 0: o.Right = o.Left; o.Bottom = o.Top; break;
        case 1: o.Right = o.Left; break;
        case 2: o.Bottom = o.Top; break;
        case 3: o.Bottom = o.Top + 1; break;
        default: o.Bottom = o.Top + 2;
        }
        flat.push_back(o);
    }
    levels.push_back({"ZeroSizeAndThin", flat});
    // Corners near the ends of the int range and anywhere in it: prov's sums wrap.
    std::vector<TRect> ends;
    // Each draw lands within 50 of INT32_MIN or of INT32_MAX, picked evenly.
    auto nearEnd = [&] { return r.in(0, 1) ? INT32_MIN + r.in(0, 50) : INT32_MAX - r.in(0, 50); };
    for (int k = 0; k < 20; ++k) {
        TRect o = r.ordinary(300, 100);
        // The cases cover one wrapped edge, two wrapped edges, all four corners near the ends, and
        // four arbitrary ints.
        switch (k % 4) {
        case 0: o.Right = nearEnd(); break;
        case 1: o.Left = nearEnd(); o.Bottom = nearEnd(); break;
        case 2: o = {nearEnd(), nearEnd(), nearEnd(), nearEnd()}; break;
        default: o = {r.anyInt(), r.anyInt(), r.anyInt(), r.anyInt()};
        }
        ends.push_back(o);
    }
    levels.push_back({"IntEnds", ends});
    // With no obstacles, pointsFor skips the edge points and fills the remainder with points near
    // the int ends.
    levels.push_back({"NoObstacles", {}});
    return levels;
}

// A thousand points: over the area, on and around each edge of prov's bands
// for one of the obstacles, and at the ends of the int range.
std::vector<TPoint> pointsFor(const ProvLevel& level, Random& r)
{
    std::vector<TPoint> points;
    for (int k = 0; k < 350; ++k)
        points.push_back({r.in(-100, 700), r.in(-100, 700)});
    // These points go on and just beside the band edges of one randomly chosen obstacle. The sums
    // are made in int64 and wrapped by asInt the way Java's int arithmetic wraps.
    for (int k = 0; k < 550 && !level.obstacles.empty(); ++k) {
        const TRect& o = level.obstacles[size_t(r.in(0, int32_t(level.obstacles.size()) - 1))];
        const int64_t x = (r.in(0, 1) ? int64_t{o.Left} - 12 : int64_t{o.Right}) + r.in(-3, 4);
        const int64_t y = (r.in(0, 1) ? int64_t{o.Top} - 33 : int64_t{o.Bottom} - 36) + r.in(-3, 5);
        switch (k % 3) {
        case 0: points.push_back({asInt(x), asInt(y)}); break;
        // min and max take the real span, because DrawnBackwards rectangles have Left > Right or
        // Top > Bottom.
        case 1: points.push_back({asInt(x), r.in(int64_t{std::min(o.Top, o.Bottom)} - 40, std::max(o.Top, o.Bottom))}); break;
        default: points.push_back({r.in(int64_t{std::min(o.Left, o.Right)} - 15, int64_t{std::max(o.Left, o.Right)} + 5), asInt(y)});
        }
    }
    // Whatever is left of the thousand goes near an int end on one axis, with the other coordinate
    // small.
    while (points.size() < 1000) {
        const int32_t end = r.in(0, 1) ? INT32_MIN + r.in(0, 60) : INT32_MAX - r.in(0, 60);
        points.push_back(r.in(0, 1) ? TPoint{end, r.in(-50, 150)} : TPoint{r.in(-50, 150), end});
    }
    return points;
}

class GeneratedProv : public ProjectFolder {};

TEST_F(GeneratedProv, GivesTheFlagsOfTheCppRuleAtEveryPoint)
{
    Random r(1905);
    const std::vector<ProvLevel> levels = provLevels(r);
    std::vector<std::vector<TPoint>> points;
    std::string folders;
    // Each level gets its own folder holding src with the generated obstacle class and points.txt,
    // one "X Y" per line. The list of points is kept to check the driver's answers in the same
    // order.
    for (const ProvLevel& level : levels) {
        const fs::path dir = root / level.name;
        fs::create_directories(dir / "src");
        auto m = freshModel();
        setObstacles(*m, level.obstacles);
        m->projectDir = dir.string() + "/";
        writeObstacleClass(*m, obstacleClassPath(m->projectDir, "Etap0"));
        points.push_back(pointsFor(level, r));
        std::ofstream out(dir / "points.txt");
        for (const TPoint& p : points.back())
            out << p.X << ' ' << p.Y << '\n';
        // All folders are passed to one run of the Java driver, so the JVM starts only once.
        folders += " " + quoted(dir);
    }

    const fs::path driver = root / "driver";
    fs::create_directory(driver);
    const fs::path javacOutput = root / "javac.txt";
    // The driver is compiled first, and its compiler output is shown if javac fails.
    ASSERT_EQ(run(std::string(KESTROM_JAVAC) + " -d " + quoted(driver) + " " +
                      quoted(fs::path(KESTROM_PROV_DRIVER_DIR) / "ProvFlags.java"),
                  javacOutput),
              0)
        << readBytes(javacOutput);
    const fs::path javaOutput = root / "java.txt";
    // The driver gets the stubs directory and then every level folder. Each folder's flags.txt is
    // read below.
    ASSERT_EQ(run(std::string(KESTROM_JAVA) + " -cp " + quoted(driver) + " ProvFlags " +
                      quoted(KESTROM_JAVA_STUBS_DIR) + folders,
                  javaOutput),
              0)
        << readBytes(javaOutput);

    for (size_t l = 0; l < levels.size(); ++l) {
        // flags.txt is read as five whitespace-separated ints per point, in the order of
        // points.txt.
        std::istringstream flags(readBytes(root / levels[l].name / "flags.txt"));
        for (const TPoint& p : points[l]) {
            // The -1 starting values never match the 0 or 1 flags from the C++ side.
            int left = -1, right = -1, up = -1, down = -1, dvbond = -1;
            flags >> left >> right >> up >> down >> dvbond;
            ASSERT_TRUE(flags) << levels[l].name << ": no flags for " << p.X << ", " << p.Y;
            const HeroMoves m = heroMoves(levels[l].obstacles, p.X, p.Y);
            const std::array<int, 5> java{left, right, up, down, dvbond};
            // The C++ flags are bool and converted to int, so both arrays compare as 0s and 1s.
            const std::array<int, 5> cpp{m.allows(Move::Left), m.allows(Move::Right), m.allows(Move::Up),
                                         m.allows(Move::Down), m.free()};
            ASSERT_EQ(cpp, java) << levels[l].name << " at " << p.X << ", " << p.Y;
        }
        int extra;
        // Any value left after the last point means the driver wrote more lines than there were
        // points.
        EXPECT_FALSE(flags >> extra) << levels[l].name << ": more flags than points";
    }
}

} // namespace
} // namespace kestrom::test
