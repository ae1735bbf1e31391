// Snapshots through their JSON and back into a model: every kind of level, the older format, and damaged files.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/level_print.h"
#include "recovery/snapshot_error.h"
#include "recovery/snapshot_format.h"
#include "tests/recovery/recovery_fixture.h"

namespace kestrom::test {
namespace {

/// What a designer could leave behind, one level a row.
struct LevelCase {
    // Label passed to SCOPED_TRACE, so a failed expectation names the level case it came from.
    const char* name;
    // Fills a fresh model and a default-constructed window; the "fresh" case leaves both exactly
    // as they start.
    std::function<void(LevelModel&, WindowValues&)> make;
};

// Copies the sample level, built for the given project folder, into m and replaces w with the
// sample window; the out-of-field case starts from here too.
void makeSample(LevelModel& m, WindowValues& w)
{
    copyLevel(*sampleLevel("/home/anna/games/project1/"), m);
    w = sampleWindow();
}

// Each case is captured, written to JSON, read back and restored in EveryLevelComesBackWhole, so
// every shape here must survive that whole round trip unchanged.
const LevelCase cases[] = {
    {"fresh", [](LevelModel&, WindowValues&) {}},
    {"the sample's level", makeSample},
    {"a full 501 x 501 field, 400 tiles, 500 obstacles",
     [](LevelModel& m, WindowValues& w) {
         copyLevel(*largestLevel("/home/anna/games/big/"), m);
         // 20 columns and 20 rows are the top of the 1..20 range the reader enforces for
         // window.tileColumns, so the largest level is paired with the largest accepted window
         // values.
         w.tileColumns = 20;
         w.tileRows = 20;
     }},
    {"cells outside the field keep their tiles",
     [](LevelModel& m, WindowValues& w) {
         makeSample(m, w);
         // The field shrinks to 3 x 2, yet cells far outside it keep non-zero tiles; these must
         // come back, so the writer cannot stop at the field's bounds. The first index is the
         // column: fieldMap[500][0] is column 500, row 0.
         m.fieldColumns = 3;
         m.fieldRows = 2;
         m.fieldMap[400][300] = 9;
         m.fieldMap[500][500] = 15;
         m.fieldMap[500][0] = 2;
         // Palette cell holding tile 400, the highest tile count the reader accepts.
         m.paletteMap[26][14] = 400;
     }},
    {"deleted obstacles and guard posts stay in their slots",
     [](LevelModel& m, WindowValues&) {
         // Slots 1 to 6 are filled while the counts below are 2 and 0, so slots past the count, as
         // deleted entries leave them, must still be written and read back.
         for (int32_t k = 1; k <= 6; ++k) {
             m.obstacles[k] = {k, k * 10, k * 100, k * 1000};
             m.guardPosts[k] = {k * 5, k * 6, 0, 0};
         }
         m.obstacleCount = 2;
         m.guardCount = 0;
         m.exitZone = {300, 200, 100, 50};
     }},
    {"negative and extreme coordinates and sizes",
     [](LevelModel& m, WindowValues& w) {
         // Rectangles and sizes may hold any 32-bit value, including INT32_MIN and INT32_MAX; the
         // reader only refuses numbers that do not fit in 32 bits, as the damage "a number past 32
         // bits" shows.
         m.obstacles[1] = {INT32_MIN, INT32_MAX, -1, 0};
         m.obstacles[500] = {-7, -8, INT32_MIN, INT32_MIN};
         // 500 is the top of the 0..500 range the reader allows for obstacleCount.
         m.obstacleCount = 500;
         m.guardPosts[500] = {INT32_MAX, INT32_MIN, 0, 0};
         m.guardCount = 1;
         m.entrance = {-2147483647, 2147483647, 0, 0};
         m.exitZone = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
         m.tileWidth = INT32_MAX;
         m.tileHeight = -3;
         m.labelFontSize = INT32_MIN;
         w.fieldWidth = INT32_MIN;
         w.fieldHeight = INT32_MAX;
         // With both control flags false the related numbers still have to be kept, even ones as
         // odd as -4 columns or 0 rows.
         w.controls.hasSplitCounts = false;
         w.controls.tileColumns = -4;
         w.controls.tileRows = 0;
         w.controls.hasSizing = false;
         w.controls.markupWidth = -480;
         w.controls.markupHeight = INT32_MAX;
     }},
    {"tile slots up to 500",
     [](LevelModel& m, WindowValues&) {
         // tileCount 400 and tile values up to 500 each hit their limits: 0..400 for the count and
         // 0..500 for slots, cells and the selected tile.
         m.tileCount = 400;
         m.tileRects[500] = {1, 2, 3, 4};
         m.tileRects[0] = {5, 6, 7, 8};
         m.fieldMap[0][0] = 500;
         m.fieldMap[0][1] = 499;
         m.fieldMap[0][500] = 500;
         m.paletteMap[500][500] = 500;
         m.selectedTile = 500;
         m.fieldColumns = 1;
         // One column by 501 rows: both ends of the 1..501 range the reader allows for field
         // sizes.
         m.fieldRows = 501;
     }},
    {"texts JSON must escape, in the folder and the window",
     [](LevelModel& m, WindowValues& w) {
         // Quotes, a backslash, a tab and non-ASCII letters must all be escaped or passed through
         // so the text reads back byte for byte.
         m.projectDir = "/home/анна/\"кавычки\" \\ и\tтаб/";
         // The \x01 control character can only appear in JSON as an escape, and the newline has to
         // be escaped as well.
         w.controls.maximumText = "строка\nвторая «ёлка» \x01 конец";
         // A quote, a backslash and a slash, the characters that JSON escaping treats specially.
         w.controls.fieldText = "\"\\/";
     }},
};

// Writes the snapshot to text and parses it straight back, with no file in between.
LevelSnapshot throughJson(const LevelSnapshot& snapshot) { return readSnapshotJson(snapshotJson(snapshot)); }

// The "window" object as the writer writes it for the sample's window.
std::string windowJson()
{
    // Taken from a fresh model so that only the window differs from a default snapshot.
    const std::string json = snapshotJson(captureSnapshot(*freshModel(), sampleWindow()));
    // 10 is the length of "window": with its space, so at points at the opening brace of the
    // window object.
    const size_t at = json.find("\"window\": ") + 10;
    // Ends at the last '}', the closing brace of the whole snapshot. This only works while
    // "window" is the snapshot's last member.
    return json.substr(at, json.rfind('}') - at);
}

TEST(SnapshotFormat, EveryLevelComesBackWhole)
{
    // Each case starts from its own fresh model and default window, so no state carries over from
    // one case to the next.
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = freshModel();
        WindowValues window;
        c.make(*original, window);

        const LevelSnapshot captured = captureSnapshot(*original, window);
        const LevelSnapshot read = throughJson(captured);
        // Builds a document from the read snapshot, so the check covers restoring as well as
        // parsing.
        const auto restored = restoredFrom(read);
        const LevelModel& level = restored->level();

        // Compares the printable forms, so a mismatch shows the differing field in the failure
        // output.
        EXPECT_EQ(levelPrint(level), levelPrint(*original));
        EXPECT_EQ(level.selectedTile, original->selectedTile);
        EXPECT_EQ(level.projectDir, original->projectDir);
        EXPECT_EQ(level.labelFontSize, original->labelFontSize);
        EXPECT_EQ(read.window, window);
        // Whole-snapshot equality also covers any member the checks above leave out.
        EXPECT_TRUE(read == captured);
    }
}

TEST(SnapshotFormat, ARelativeProjectFolderIsKeptAbsolute)
{
    auto model = freshModel();
    // A relative folder; the expectation below shows it comes back resolved against the current
    // working directory.
    model->projectDir = "project1/";
    const LevelSnapshot read = throughJson(captureSnapshot(*model, {}));
    EXPECT_EQ(read.projectDir, fs::current_path().string() + "/project1/");
}

TEST(SnapshotFormat, ATypicalLevelTakesAFewKilobytesAndReadsAsText)
{
    const auto level = sampleLevel("/home/anna/games/project1/");
    const std::string json = snapshotJson(captureSnapshot(*level, sampleWindow()));
    // A typical level stays under 4096 bytes; the JSON is printed if it is bigger.
    EXPECT_LT(json.size(), 4096u) << json;
    // One field a line, one run of cells a line: what a person can read and diff.
    EXPECT_NE(json.find("\n    \"obstacleCount\": 2,\n"), std::string::npos) << json;
    // Field cells are written as runs of [column, first row, [cells]], one run per line at six
    // spaces: here column 0 from row 8 holds tile 1.
    EXPECT_NE(json.find("\n      [0, 8, [1]],\n      [1, 8, [2]],\n"), std::string::npos) << json;
    EXPECT_NE(json.find("\n      [3, 4, [7, 2]],\n"), std::string::npos) << json;
    // An obstacle is its slot followed by four numbers; with no comma after it, this is the list's
    // last entry.
    EXPECT_NE(json.find("\n      [2, 200, 100, 150, 40]\n"), std::string::npos) << json;
    EXPECT_NE(json.find("\"maximumText\": \"макс.: 868 × 486 пикс.\""), std::string::npos) << json;

    // The largest level stays within a few megabytes.
    const std::string largest = snapshotJson(captureSnapshot(*largestLevel("/p/"), {}));
    // 4 << 20 is 4194304 bytes, 4 MiB, for a 501 x 501 field with every table full.
    EXPECT_LT(largest.size(), size_t(4) << 20);
}

TEST(SnapshotFormat, AVersion1SnapshotReadsWithTheWindowAsAtStart)
{
    // A version 1 snapshot: no window and no levelName, plus sizing values and a dragStart that
    // the current model does not take.
    const std::string version1 = R"({
  "format": "kestrom level snapshot",
  "version": 1,
  "projectDir": "/home/anna/games/project1/",
  "level": {
    "tileCount": 15,
    "tileWidth": 32,
    "tileHeight": 32,
    "fieldColumns": 15,
    "fieldRows": 9,
    "sizingTileWidth": 32,
    "sizingTileHeight": 32,
    "maxFieldWidth": 868,
    "maxFieldHeight": 486,
    "fieldWidth": 480,
    "fieldHeight": 288,
    "obstacleCount": 1,
    "guardCount": 0,
    "entrance": [40, 200, 0, 0],
    "exitZone": [0, 0, 0, 0],
    "dragStart": [10, 20],
    "selectedTile": 3,
    "labelFontSize": 10,
    "tileRects": [
      [1, 0, 0, 32, 32],
      [3, 64, 0, 96, 32]
    ],
    "obstacles": [
      [1, 10, 20, 50, 60],
      [2, 1, 2, 3, 4]
    ],
    "guardPosts": [],
    "fieldMap": [
      [2, 0, [3, 3, 1]]
    ],
    "paletteMap": [
      [0, 0, [1, 2, 3]]
    ]
  }
}
)";
    const LevelSnapshot read = readSnapshotJson(version1);

    // With no window in the file, the reader gives default values; the lines below pin those
    // defaults.
    EXPECT_EQ(read.window, WindowValues{});
    EXPECT_EQ(read.window.tileColumns, 5);
    EXPECT_EQ(read.window.tileRows, 5);
    EXPECT_EQ(read.window.fieldWidth, 0);
    EXPECT_EQ(read.window.fieldHeight, 0);
    EXPECT_EQ(read.window.controls.maximumText, "");
    EXPECT_EQ(read.window.controls.markupWidth, 617);
    EXPECT_EQ(read.window.controls.markupHeight, 473);

    // The sizing's working values and the drag's start it kept are no part of the level: read past.
    const auto restored = restoredFrom(read);
    const LevelModel& model = restored->level();
    EXPECT_EQ(model.projectDir, "/home/anna/games/project1/");
    EXPECT_EQ(model.fieldColumns, 15);
    // The run [2, 0, [3, 3, 1]] fills column 2, rows 0 to 2, with 3, 3, 1; row 3 is not in the run
    // and stays 0.
    EXPECT_EQ(model.fieldMap[2][0], 3);
    EXPECT_EQ(model.fieldMap[2][2], 1);
    EXPECT_EQ(model.fieldMap[2][3], 0);
    // The palette run [0, 0, [1, 2, 3]] puts 3 at column 0, row 2.
    EXPECT_EQ(model.paletteMap[0][2], 3);
    // The tile entry [3, 64, 0, 96, 32] goes to slot 3, leaving slot 2 empty.
    EXPECT_EQ(model.tileRects[3], (TRect{64, 0, 96, 32}));
    EXPECT_EQ(model.obstacles[2], (TRect{1, 2, 3, 4})) << "a deleted obstacle's slot";
    // The count stays 1 although slot 2 holds an obstacle.
    EXPECT_EQ(model.obstacleCount, 1);
    EXPECT_EQ(model.selectedTile, 3);
    // Version 2 kept them too, and the window beside the level.
    std::string version2 = version1;
    // 12 is the length of "version": 1, replaced by the same-length text for version 2.
    version2.replace(version2.find("\"version\": 1"), 12, "\"version\": 2");
    // The text ends in "}\n", so rfind finds the outer closing brace and the window is added as
    // the last member.
    version2.replace(version2.rfind('}'), 1, ", \"window\": " + windowJson() + "}");
    const LevelSnapshot read2 = readSnapshotJson(version2);
    // Adding the window must leave the level exactly as version 1 read it.
    EXPECT_TRUE(read2.level == read.level);
    EXPECT_EQ(read2.window, sampleWindow());
}

// Declared here because the test below uses it before its definition.
std::string replaced(const std::string& text, const std::string& from, const std::string& to);

TEST(SnapshotFormat, ANewerVersionIsRefusedAsNewerNotDamaged)
{
    std::string json = snapshotJson(captureSnapshot(*freshModel(), {}));
    // Relies on the writer putting out format 4; the five-digit bump is the only change made to
    // the text.
    json.replace(json.find("\"version\": 4"), 12, "\"version\": 5");
    try {
        readSnapshotJson(json);
        FAIL() << "a version 5 snapshot was read";
    } catch (const SnapshotError& error) {
        // newerFormat separates this refusal from damage, so a caller can say an update is needed
        // instead of calling the file broken.
        EXPECT_TRUE(error.newerFormat());
        // The message names both the file's format and the highest format this build reads.
        EXPECT_STREQ(error.what(), "снимок записан более новой версией редактора (формат 5), эта версия читает "
                                   "форматы до 4");
    }
}

TEST(SnapshotFormat, TheLevelsNameComesBackAndOneOfAnOlderVersionIsTheFirstLevel)
{
    const auto sample = sampleLevel("/home/anna/games/project1/");
    // The third argument becomes the snapshot's levelName.
    const std::string named = snapshotJson(captureSnapshot(*sample, sampleWindow(), "Forest2"));
    EXPECT_NE(named.find("\"levelName\": \"Forest2\""), std::string::npos) << named.substr(0, 200);
    EXPECT_EQ(readSnapshotJson(named).levelName, "Forest2");

    // Version 3 had no name: every snapshot was of the one level there was.
    std::string version3 = replaced(named, "\"version\": 4", "\"version\": 3");
    version3 = replaced(version3, "  \"levelName\": \"Forest2\",\n", "");
    const LevelSnapshot read = readSnapshotJson(version3);
    // A snapshot without a name is read as the first level, "Etap0".
    EXPECT_EQ(read.levelName, "Etap0");
    EXPECT_TRUE(read.level == LevelValue(*sample));
    EXPECT_EQ(read.window, sampleWindow());
}

/// A change to the sample's snapshot text that damages it, and what the error names.
struct Damage {
    // Shown by SCOPED_TRACE when a damage is not refused as expected.
    const char* name;
    // Turns the sample's whole snapshot text into the damaged text.
    std::function<std::string(const std::string&)> damage;
    // A piece of the expected error message, matched as a substring of what().
    const char* says;
};

/// text with its one occurrence of from replaced by to.
std::string replaced(const std::string& text, const std::string& from, const std::string& to)
{
    // A second search from at + 1 also catches overlapping occurrences, so from must stand in the
    // text exactly once.
    const size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos)
        throw std::logic_error("not in the text once: " + from);
    // Keeps everything before and after the single occurrence and puts to in its place.
    return text.substr(0, at) + to + text.substr(at + from.size());
}

std::function<std::string(const std::string&)> replacing(std::string from, std::string to)
{
    // from and to are captured by value, so the returned function can outlive the arguments.
    return [from, to](const std::string& text) { return replaced(text, from, to); };
}

// Every replacement matches the sample snapshot's exact text, such as tileCount 15, selectedTile
// 7, obstacleCount 2 and the run [3, 4, [7, 2]]; if the sample changes, replaced throws.
const Damage damages[] = {
    {"truncated", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "не разбирается как JSON"},
    {"empty", [](const std::string&) { return std::string(); }, "не разбирается как JSON"},
    {"not JSON", [](const std::string&) { return std::string("Найден уровень\n"); }, "не разбирается как JSON"},
    {"a list, not an object", [](const std::string&) { return std::string("[1, 2]"); }, "не объект JSON"},
    {"another program's JSON", replacing("kestrom level snapshot", "tiled map"), "не снимок уровня Kestrom"},
    {"version 0", replacing("\"version\": 4", "\"version\": 0"), "«version»: 0 вне пределов"},
    {"version as text", replacing("\"version\": 4", "\"version\": \"4\""), "«version»: ожидается целое число"},
    {"version 4 without the level's name", replacing("  \"levelName\": \"Etap0\",\n", ""), "«levelName»: поля нет"},
    {"the level's name as a number", replacing("\"levelName\": \"Etap0\"", "\"levelName\": 0"),
     "«levelName»: ожидается строка"},
    {"a level's name with a path in it", replacing("\"levelName\": \"Etap0\"", "\"levelName\": \"../Etap0\""),
     "«levelName»: Знак «.»"},
    {"a level's name that is a Java word", replacing("\"levelName\": \"Etap0\"", "\"levelName\": \"class\""),
     "«levelName»: «class» — слово языка Java"},
    {"a field missing", replacing("    \"tileWidth\": 32,\n", ""), "«level.tileWidth»: поля нет"},
    {"a number as text", replacing("\"tileHeight\": 32", "\"tileHeight\": \"32\""),
     "«level.tileHeight»: ожидается целое число"},
    {"a fraction for a count", replacing("\"selectedTile\": 7", "\"selectedTile\": 7.5"),
     "«level.selectedTile»: ожидается целое число"},
    {"a number past 32 bits", replacing("\"tileWidth\": 32", "\"tileWidth\": 2147483648"),
     "«level.tileWidth»: 2147483648 вне пределов"},
    {"null for a rectangle", replacing("\"entrance\": [40, 200, 0, 0]", "\"entrance\": null"),
     "«level.entrance»: ожидается список из 4 чисел"},
    {"the folder as a number", replacing("\"projectDir\": \"/home/anna/games/project1/\"", "\"projectDir\": 1"),
     "«projectDir»: ожидается строка"},
    {"a rectangle of five", replacing("\"entrance\": [40, 200, 0, 0]", "\"entrance\": [40, 200, 0, 0, 0]"),
     "«level.entrance»: ожидается список из 4 чисел"},
    {"a table as an object", replacing("\"guardPosts\": []", "\"guardPosts\": {}"), "«level.guardPosts»: ожидается список"},
    {"obstacle count 501", replacing("\"obstacleCount\": 2", "\"obstacleCount\": 501"),
     "«level.obstacleCount»: 501 вне пределов 0..500"},
    {"guard count -1", replacing("\"guardCount\": 0", "\"guardCount\": -1"), "«level.guardCount»: -1 вне пределов"},
    {"tile count 401", replacing("\"tileCount\": 15", "\"tileCount\": 401"), "«level.tileCount»: 401 вне пределов 0..400"},
    {"no field columns", replacing("\"fieldColumns\": 15", "\"fieldColumns\": 0"),
     "«level.fieldColumns»: 0 вне пределов 1..501"},
    {"502 field rows", replacing("\"fieldRows\": 9", "\"fieldRows\": 502"), "«level.fieldRows»: 502 вне пределов 1..501"},
    {"picked tile 501", replacing("\"selectedTile\": 7", "\"selectedTile\": 501"),
     "«level.selectedTile»: 501 вне пределов 0..500"},
    {"obstacle slot 501", replacing("[2, 200, 100, 150, 40]", "[501, 200, 100, 150, 40]"),
     "«level.obstacles[1]»: 501 вне пределов 0..500"},
    {"tile slot -1", replacing("[1, 0, 0, 32, 32]", "[-1, 0, 0, 32, 32]"), "«level.tileRects[0]»: -1 вне пределов"},
    {"a field cell holding tile 501", replacing("[3, 4, [7, 2]]", "[3, 4, [7, 501]]"),
     "«level.fieldMap[3]»: 501 вне пределов 0..500"},
    {"a cell past the last column", replacing("[3, 4, [7, 2]]", "[501, 4, [7, 2]]"),
     "«level.fieldMap[3]»: 501 вне пределов 0..500"},
    {"a run past the last row", replacing("[3, 4, [7, 2]]", "[3, 500, [7, 2]]"),
     "«level.fieldMap[3]»: столбец 3 со строки 500 не вмещает 2 клетки"},
    {"a run of five past the last row", replacing("[3, 4, [7, 2]]", "[3, 497, [7, 2, 1, 1, 1]]"),
     "не вмещает 5 клеток"},
    {"a run without its cells", replacing("[3, 4, [7, 2]]", "[3, 4, 7]"), "ожидается [столбец, первая строка"},
    {"a cell given twice", replacing("[3, 4, [7, 2]]", "[3, 4, [7, 2]],\n      [3, 5, [1]]"),
     "«level.fieldMap»: клетка 3, 5 дана дважды"},
    {"a palette cell given twice", replacing("[0, 0, [1, 2, 3", "[0, 14, [9]],\n      [0, 0, [1, 2, 3"),
     "«level.paletteMap»: клетка 0, 14 дана дважды"},
    {"an obstacle slot given twice", replacing("[2, 200, 100, 150, 40]", "[2, 200, 100, 150, 40],\n[2, 0, 0, 1, 1]"),
     "«level.obstacles»: ячейка 2 дана дважды"},
    {"a tile rectangle of three", replacing("[1, 0, 0, 32, 32]", "[1, 0, 0, 32]"),
     "«level.tileRects[0]»: ожидается список из 5 чисел"},
    {"21 tile columns in the box", replacing("\"tileColumns\": 5,\n    \"tileRows\"", "\"tileColumns\": 21,\n    \"tileRows\""),
     "«window.tileColumns»: 21 вне пределов 1..20"},
    {"a split of no rows", replacing("\"tileRows\": 3,\n      \"hasSizing\"", "\"tileRows\": 0,\n      \"hasSizing\""),
     "«window.controls.tileRows»: 0 вне пределов 1..20"},
    {"a flag as a number", replacing("\"hasSizing\": true", "\"hasSizing\": 1"),
     "«window.controls.hasSizing»: ожидается true или false"},
    {"version 4 without the window", [](const std::string& t) { return t.substr(0, t.find(",\n  \"window\"")) + "\n}\n"; },
     "«window»: поля нет"},
};

// Each damaged text must be refused with its own message, and a document restored earlier must
// stay exactly as it was.
TEST(SnapshotFormat, ADamagedSnapshotIsRefusedAndTheLevelStaysAsItWas)
{
    const auto sample = sampleLevel("/home/anna/games/project1/");
    const std::string whole = snapshotJson(captureSnapshot(*sample, sampleWindow()));
    // The undamaged text has to read, so any error below comes from the damage alone.
    ASSERT_NO_THROW(readSnapshotJson(whole));
    // A different level and folder, so an accidental restore would change what is compared after
    // each damage.
    auto elsewhere = freshModel();
    elsewhere->fieldMap[1][1] = 3;
    elsewhere->projectDir = "/elsewhere/";
    const auto document = restoredFrom(captureSnapshot(*elsewhere, {}));
    const LevelPrint before = levelPrint(document->level());
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const std::string damaged = d.damage(whole);
        // A damage that changes nothing would make its case pass for the wrong reason.
        ASSERT_NE(damaged, whole) << "the damage did not apply";
        try {
            const LevelSnapshot read = readSnapshotJson(damaged);
            // restore is reached only if reading did not throw, which is itself the failure.
            document->restore(read.level, read.selectedTile, read.labelFontSize, {}, read.projectDir,
                              read.window.controls);
            // ADD_FAILURE, not FAIL, so the loop goes on to the remaining damages.
            ADD_FAILURE() << "read: " << damaged;
        } catch (const SnapshotError& error) {
            EXPECT_NE(std::string(error.what()).find(d.says), std::string::npos) << error.what();
            // None of these damages is a newer format; they must all be reported as damage.
            EXPECT_FALSE(error.newerFormat());
        }
        EXPECT_EQ(levelPrint(document->level()), before);
        EXPECT_EQ(document->level().projectDir, "/elsewhere/");
    }
}

} // namespace
} // namespace kestrom::test
