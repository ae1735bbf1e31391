// The program run as a build script runs it: --check on projects ready, failing and unreadable, against phones; --reach and its picture; --phones, --screen; help, version, refusals.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "codegen/generation_run.h"
#include "imageio/bmp_file.h"
#include "tests/codegen/codegen_fixture.h"
#include "tests/fileio/non_regular_files.h"
#include "tests/model/screen_painting.h"

namespace kestrom::test {
namespace {

// Tests the built program as a build script would run it, each time in a forked child whose exit
// code, stdout and stderr are captured through files in the project folder. The Program fixture
// lays out a level that passes the check: 32 x 32 tiles, one obstacle, and the entrance beside it.
// writeProject writes that level's sources, the imported bitmap and the game PNG, and a test may
// change the model first to make the project fail. Parameterised suites cover failing projects,
// reach fields, phone budgets, screen shots and refused command lines. The expected exit codes are
// 0 for ready, 1 for findings, and 2 for refused lines or unreadable input.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Outcome of one run. exitCode is -1 when the child did not exit normally, for example when the
// alarm killed it. out and err hold the whole captured files.
struct ProgramRun {
    int exitCode;
    std::string out, err;
};

/// A solid picture of the given size, as the program reads it.
PixelImage picture(int32_t width, int32_t height)
{
    PixelImage image;
    image.width = width;
    image.height = height;
    // The product is taken in size_t so a large width times height does not overflow int32_t.
    // Every pixel gets the same opaque colour, which the reach picture test later reads back as
    // the unshaded tile.
    image.pixels.assign(size_t(width) * size_t(height), 0xFF336699u);
    return image;
}

// Fixture over ProjectFolder, whose root is the project folder each run points at. Subclasses
// change the model before writing sources, or lay out their own level.
class Program : public ProjectFolder {
protected:
    void SetUp() override
    {
        ProjectFolder::SetUp();
        // res holds the game picture and bmp holds the imported tileset qwer.bmp. Both folders
        // exist in every test, even when nothing is written into them.
        fs::create_directory(root / "res");
        fs::create_directory(root / "bmp");
        // The worked level on a 160 x 96 tileset cut into 24 x 16 tiles would not
        // divide; make it a ready one: 32 x 32 tiles, markup inside 96 x 64.
        model->tileWidth = 32;
        model->tileHeight = 32;
        // The single obstacle spans x 10..50 and y 20..60. The entrance at (70, 40) lies to its
        // right.
        setObstacles(*model, {{10, 20, 50, 60}});
        model->entrance = {70, 40, 0, 0};  // beside the obstacle: inside it the hero would stand in a wall
    }

    // With no arguments this writes a ready project: sources, a 160 x 96 bitmap and a 160 x 96
    // PNG. withPng false leaves the game picture out, and a pngWidth other than 160 makes the PNG
    // disagree with the bitmap.
    void writeProject(bool withBmp = true, bool withPng = true, int pngWidth = 160)
    {
        // Sources come first, so they reflect any model change the test made before calling.
        generateLevelSources(*model, "Etap0");
        if (withBmp)
            writeBmpFile((root / "bmp" / "qwer.bmp").string(), picture(160, 96));
        if (withPng) {
            // The PNG keeps the bitmap's height of 96, so only its width can make it disagree.
            QImage png(pngWidth, 96, QImage::Format_RGB32);
            png.fill(Qt::darkGreen);
            ASSERT_TRUE(png.save(QString::fromStdString((root / "res" / "Etap0.png").string()), "PNG"));
        }
    }

    /// Runs the program in a child with an alarm, which exec keeps: a run that
    /// hangs is killed and gives the exit code -1. `environment` is an env(1)
    /// command line the program runs under.
    ProgramRun run(const std::string& arguments, const std::string& environment = "env QT_QPA_PLATFORM=offscreen")
    {
        // Both capture files are overwritten by the shell redirection on every run, so a test that
        // runs twice reads only the latest output.
        const fs::path out = root / "out.txt";
        const fs::path err = root / "err.txt";
        // Arguments go in unquoted so tests can pass several words and '='-forms. Paths are
        // wrapped by quoted so a root with spaces survives the shell.
        const std::string command = "exec " + environment + " " + quoted(KESTROM_PROGRAM) + " " + arguments + " >" +
                                    quoted(out.string()) + " 2>" + quoted(err.string());
        // exec in the command makes the program replace the shell in this child, so waitpid below
        // waits on the program itself.
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(20);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // The files are read only after waitpid returns, so they hold everything the program
        // wrote. A signal death, such as the alarm's, maps to -1 and fails any expected code.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
    }

    // The project folder as --check's separate argument, quoted for the shell.
    std::string checkArgument() const { return "--check " + quoted(root.string()); }
};

TEST_F(Program, CheckOfAReadyLevelExitsZero)
{
    writeProject();
    const ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // A ready level prints exactly one line on stdout and nothing on stderr.
    EXPECT_EQ(r.out, "Уровень готов для игры.\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Program, CheckOfAnEntranceBesideAnObstacleButFreeExitsZero)
{
    // x 50 is the obstacle's right edge. The level is still expected to pass the check with exit
    // 0.
    model->entrance = {50, 0, 0, 0};  // prov refuses the left only
    writeProject();
    const ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Уровень готов для игры.\n");
}

TEST_F(Program, CheckAcceptsTheFolderWithItsSlash)
{
    writeProject();
    // Both the '=' form and a trailing slash on the folder must be accepted.
    const ProgramRun r = run("--check=" + quoted(root.string() + "/"));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

/// A project the game would fail on, and a piece of each line the check prints.
struct FailingCase {
    // name becomes the gtest case name, both through PrintTo and through the name generator below.
    const char* name;
    // Applied to the fixture's ready model before the project is written.
    std::function<void(LevelModel&)> change;
    bool withBmp, withPng;
    int pngWidth;
    // One substring per printed line, in print order. The count must match the number of findings
    // exactly.
    std::vector<std::string> lines;
};

// Makes gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }

class FailingLevel : public Program, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(FailingLevel, CheckPrintsOneLineAFindingAndExitsOne)
{
    const FailingCase& level = GetParam();
    // The change must come before writeProject, since the generated sources are what the program
    // reads.
    level.change(*model);
    writeProject(level.withBmp, level.withPng, level.pngWidth);
    const ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "");
    // getline splits stdout on newlines. A final newline yields no empty last line, so one finding
    // gives exactly one element.
    const std::vector<std::string> printed = [&] {
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }();
    // ASSERT stops the test here, so the loop below never indexes past either vector.
    ASSERT_EQ(printed.size(), level.lines.size()) << r.out;
    for (size_t i = 0; i < printed.size(); ++i)
        EXPECT_NE(printed[i].find(level.lines[i]), std::string::npos) << printed[i];
}

INSTANTIATE_TEST_SUITE_P(
    Projects, FailingLevel,
    ::testing::Values(
        FailingCase{"GamePictureMissing", [](LevelModel&) {}, true, false, 160, {"нет картинки res/Etap0.png"}},
        FailingCase{"GamePictureOfAnotherSize", [](LevelModel&) {}, true, true, 128, {"128 × 96"}},
        FailingCase{"CellBeyondTheTilesAndEntranceOutside",
                    [](LevelModel& m) {
                        // The 160 x 96 bitmap cut into 32 x 32 tiles holds 5 x 3 = 15 tiles, so a
                        // cell holding 16 lies past the set.
                        m.fieldMap[1][1] = 16;
                        m.entrance = {100, 0, 0, 0};
                    },
                    true, true, 160, {"фрагмент 16", "Вход (100, 0)"}},
        FailingCase{"NoImportTheGamePictureIsCut",
                    [](LevelModel& m) { m.fieldMap[0][1] = 10; },
                    false, true, 96, {"держит фрагмент 10, а целых фрагментов в наборе 9"}},
        FailingCase{"EntranceNeverSet", [](LevelModel& m) { m.entrance = {0, 0, 0, 0}; }, true, true, 160,
                    {"Вход не задан и стоит в (0, 0): поставьте его кнопкой «входа» на странице «разметка»"}},
        // The hero point (30, 10) stands over the top of obstacle 1 (10, 20)-(50, 60).
        FailingCase{"EntranceInsideAnObstacle", [](LevelModel& m) { m.entrance = {30, 10, 0, 0}; }, true, true, 160,
                    {"Вход (30, 10) стоит в преграде 1, и игра не даст герою шагнуть ни в одну сторону"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Program, CheckOfUnreadableSourcesExitsTwoNamingTheFile)
{
    writeProject();
    std::string bytes = readBytes(levelFile());
    // The first field value becomes a letter, so the level file no longer parses. The error must
    // name the file and the line.
    bytes.replace(bytes.find("pole={1,"), 8, "pole={x,");
    writeBytes(levelFile(), bytes);
    ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(levelFile().string() + ", строка 4: "), std::string::npos) << r.err;

    // Regenerating restores a parsable level file, so the second half tests only the missing
    // obstacle file.
    generateLevelSources(*model, "Etap0");
    fs::remove(obstacleFile());
    r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Ogetap0.java"), std::string::npos) << r.err;
}

TEST_F(Program, CheckAndReachWorkOnTheLevelNamedTheOnlyOneOrEtap0)
{
    writeProject();
    // A second level, Forest, with sources but no res/Forest.png. Both --level forms are then
    // checked against it.
    generateLevelSources(*model, "Forest");
    const std::string project = quoted(root.string());
    ProgramRun r = run(checkArgument() + " --level Forest");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.out.find("нет картинки res/Forest.png"), std::string::npos) << r.out;
    fs::copy_file(root / "res" / "Etap0.png", root / "res" / "Forest.png");
    r = run(checkArgument() + " --level=Forest");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // --reach accepts the same --level choice and prints a reach share on success.
    r = run("--reach " + project + " --level Forest");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("достижимо"), std::string::npos) << r.out;

    // Two levels and none named: Etap0; a file of a pair names its level.
    setObstacles(*model, {});
    model->entrance = {0, 0, 0, 0};
    generateLevelSources(*model, "Forest");
    EXPECT_EQ(run(checkArgument()).exitCode, 0);
    // A source file where a folder is expected is refused with 2 by both --check and --reach.
    r = run("--check " + quoted((root / "src" / "Ogforest.java").string()));
    EXPECT_EQ(r.exitCode, 2) << "--check takes a folder, not a file";
    r = run("--reach " + quoted((root / "src" / "Ogforest.java").string()));
    EXPECT_EQ(r.exitCode, 2);

    // One level left: it is the one without --level.
    fs::remove(levelFile());
    r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.out.find("Вход не задан"), std::string::npos) << r.out;
}

TEST_F(Program, ALevelThatIsInvalidOrNotInTheProjectIsRefused)
{
    writeProject();
    struct Case {
        std::string arguments, said;
    };
    // Each refusal exits 2 with nothing on stdout. Names are refused for a leading digit, a Java
    // keyword, a non-Latin letter, or absence from the project. --level is also refused outside a
    // mode that reads a level.
    for (const Case& c :
         {Case{checkArgument() + " --level 2etap", "kestrom: Имя уровня не может начинаться с цифры «2»"},
          Case{checkArgument() + " --level class", "kestrom: «class» — слово языка Java"},
          Case{"--reach " + quoted(root.string()) + " --level Этап", "kestrom: Буква «Э» не латинская"},
          Case{checkArgument() + " --level Forest",
               "kestrom: В проекте " + root.string() + "/ нет уровня «Forest»: нет пары src/Forest.java и "
               "src/Ogforest.java; уровни проекта: Etap0\n"},
          Case{"--open " + quoted(root.string()) + " --level Forest", "нет уровня «Forest»"},
          Case{quoted(root.string()) + " --level 9", "не может начинаться с цифры «9»"},
          Case{"--level Etap0", "kestrom: --level бывает только с --open, --check, --reach, --screen, "
                                "--export-tmx или --import-tmx\n"}}) {
        const ProgramRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.arguments << "\n" << r.err;
    }
}

// The batch a release build runs: no display, no platform named.
const std::string batchEnvironment = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";

TEST_F(Program, ExportTmxThenImportTmxIntoAFreshFolderWithoutADisplay)
{
    writeProject();
    fs::create_directory(root / "tmx");
    const std::string map = (root / "tmx" / "Etap0.tmx").string();
    // The map goes into a tmx folder, so the exported tileset path is relative: ../res/Etap0.png.
    ProgramRun r = run("--export-tmx " + quoted(root.string()) + " " + quoted(map), batchEnvironment);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "уровень Etap0 записан в " + map + "; набор фрагментов — ../res/Etap0.png\n");

    // A fresh folder has no sources to overwrite, so the import is expected to report the level
    // ready with nothing saved aside.
    TemporaryFolder fresh;
    r = run("--import-tmx " + quoted(map) + " " + quoted(fresh.path().string()), batchEnvironment);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Etap0.tmx: уровень Etap0 записан в " + fresh.path().string() +
                         "/, картинка игры res/Etap0.png положена; готов для игры.\n");
    EXPECT_EQ(r.err, "");
    // The import must rebuild byte-identical sources and the same game picture from the map alone.
    for (const char* file : {"src/Etap0.java", "src/Ogetap0.java", "res/Etap0.png"})
        EXPECT_TRUE(readBytes(fresh / file) == readBytes(root / file)) << file;
    EXPECT_TRUE(fs::exists(fresh / "bmp" / "qwer.bmp"));

    // Named on the command line; a level with findings exits 1 and prints them as --check does.
    r = run("--import-tmx " + quoted(map) + " " + quoted(fresh.path().string()) + " --level Forest", batchEnvironment);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(fresh / "src" / "Ogforest.java"));
    // Re-exporting with an unset entrance makes the map's level fail. Importing it over the
    // existing Etap0 then exits 1, saves the earlier sources aside, and prints the single finding
    // as --check does.
    model->entrance = {0, 0, 0, 0};
    generateLevelSources(*model, "Etap0");
    run("--export-tmx " + quoted(root.string()) + " " + quoted(map), batchEnvironment);
    r = run("--import-tmx " + quoted(map) + " " + quoted(fresh.path().string()), batchEnvironment);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.out.find("прежние исходники сохранены в "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("; замечаний: 1\nВход не задан и стоит в (0, 0)"), std::string::npos) << r.out;
}

TEST_F(Program, SeveralMapsMakeALevelEachAndTheWorstExitCodeWins)
{
    writeProject();
    const std::string etap2 = (root / "Etap2.tmx").string();
    ASSERT_EQ(run("--export-tmx " + quoted(root.string()) + " " + quoted(etap2), batchEnvironment).exitCode, 0);
    // Copies under two more names. 2nd.tmx is refused, since a level name taken from a file name
    // may not start with a digit.
    fs::copy_file(etap2, root / "2nd.tmx");
    fs::copy_file(etap2, root / "Cave.tmx");
    TemporaryFolder fresh;
    const ProgramRun r = run("--import-tmx " + quoted(etap2) + " " + quoted((root / "2nd.tmx").string()) + " " +
                                 quoted((root / "Cave.tmx").string()) + " " + quoted(fresh.path().string()),
                             batchEnvironment);
    // One refused map makes the whole run exit 2. The other two are still written, in argument
    // order, and the refusal goes to stderr.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "Etap2.tmx: уровень Etap2 записан в " + fresh.path().string() +
                         "/, картинка игры res/Etap2.png положена; готов для игры.\n"
                         "Cave.tmx: уровень Cave записан в " + fresh.path().string() +
                         "/, картинка игры res/Cave.png положена; готов для игры.\n");
    EXPECT_EQ(r.err, "kestrom: 2nd.tmx не записан: Имя уровня не может начинаться с цифры «2»: первой должна быть "
                     "латинская буква\n");
    // Only the Cave and Etap2 pairs exist: the refused map left no sources.
    EXPECT_EQ(namesIn(fresh / "src"), (std::vector<std::string>{"Cave.java", "Etap2.java", "Ogcave.java", "Ogetap2.java"}));
}

TEST_F(Program, TmxCommandLinesItCannotFollowAreRefused)
{
    writeProject();
    const std::string dir = quoted(root.string());
    struct Case {
        std::string arguments, said;
    };
    // Each case is refused with 2 before anything is written. The import needs a folder last,
    // --level with one map, and export exactly one map file and no other mode.
    for (const Case& c : {Case{"--import-tmx " + dir + "/a.tmx", "последней нужна папка проекта"},
                          Case{"--import-tmx a.tmx b.tmx " + dir + " --level Forest", "--level бывает только с одной картой"},
                          Case{"--export-tmx " + dir, "нужен один файл карты"},
                          Case{"--export-tmx " + dir + " a.tmx b.tmx", "нужен один файл карты"},
                          Case{"--export-tmx " + dir + " a.tmx --check " + dir, "лишние аргументы"},
                          Case{"--export-tmx " + dir + " " + dir + "/a.tmx --level Nothing", "нет уровня «Nothing»"},
                          Case{"--import-tmx " + dir + "/missing.tmx " + dir, "missing.tmx не записан: missing.tmx: файл не прочитать"}}) {
        const ProgramRun r = run(c.arguments, batchEnvironment);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.arguments << "\n" << r.err;
    }
    // The export refused for an unknown level left no map file behind.
    EXPECT_FALSE(fs::exists(root / "a.tmx"));
}

TEST_F(Program, CheckOfADamagedTilesetExitsTwo)
{
    writeProject();
    // The file starts like a BMP but holds no picture. Reading it is an error that names the file,
    // not a finding.
    writeBytes(root / "bmp" / "qwer.bmp", "BM not really");
    const ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("qwer.bmp"), std::string::npos) << r.err;
}

class CheckNonRegularFile : public Program, public ::testing::WithParamInterface<NonRegularCase> {};

TEST_P(CheckNonRegularFile, ExitsTwoAtOnceNamingTheFile)
{
    writeProject();
    const fs::path path = root / GetParam().file;
    // A run that blocked on such a file would be killed by the alarm and return -1, so the
    // expected 2 also shows the program did not hang.
    putNonRegularFile(path, GetParam().kind);
    const ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(path.string()), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Files, CheckNonRegularFile, ::testing::ValuesIn(readSideNonRegularFiles()),
                         [](const auto& testCase) { return nonRegularCaseName(testCase.param); });

/// What a build script runs, on a machine with no window system at all.
struct ScriptCase {
    const char* name;
    // Only the first PROJECT is replaced, and 7 is that word's length.
    std::string arguments;  // PROJECT stands for the project folder
    std::string out;
    // false compares only a substring, for long outputs like --help.
    bool whole;  // the whole output, or a piece of it
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class WithoutWindowSystem : public Program, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(WithoutWindowSystem, RunsAndPrintsWhatItPrintsWithADisplay)
{
    const ScriptCase& line = GetParam();
    writeProject();
    std::string arguments = line.arguments;
    if (const size_t at = arguments.find("PROJECT"); at != std::string::npos)
        arguments.replace(at, 7, quoted(root.string()));
    // The same environment as batchEnvironment: no display and no platform variable.
    const ProgramRun r = run(arguments, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    if (line.whole)
        EXPECT_EQ(r.out, line.out);
    else
        EXPECT_NE(r.out.find(line.out), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, WithoutWindowSystem,
    ::testing::Values(ScriptCase{"Check", "--check PROJECT", "Уровень готов для игры.\n", true},
                      ScriptCase{"CheckWithEquals", "--check=PROJECT", "Уровень готов для игры.\n", true},
                      ScriptCase{"Help", "--help", "--check <PROJECT_DIR>", false},
                      ScriptCase{"Phones", "--phones", "176x208   176 × 208   1 МБ     300 КБ   16  (по умолчанию)\n", false},
                      ScriptCase{"CheckOnAPhone", "--check PROJECT --phone 128x128", "Уровень готов для игры.\n", true},
                      ScriptCase{"Version", "--version", "Kestrom 1.0\n", true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

/// Command lines that never reach a level, with their exit code and what they print.
struct LineCase {
    const char* name;
    std::string arguments;
    int exitCode;
    // An empty string is always found by std::string::find, so an empty outSays or errSays checks
    // nothing.
    std::string outSays, errSays;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineRun : public Program, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CommandLineRun, ExitsAndSays)
{
    const LineCase& line = GetParam();
    const ProgramRun r = run(line.arguments);
    EXPECT_EQ(r.exitCode, line.exitCode) << r.out << r.err;
    EXPECT_NE(r.out.find(line.outSays), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(line.errSays), std::string::npos) << r.err;
    // A success writes nothing to stderr, and a refusal writes nothing to stdout.
    if (line.exitCode == 0)
        EXPECT_EQ(r.err, "");
    else
        EXPECT_EQ(r.out, "");
}

// /tmp and /var stand in only as folders. Every line here is refused or answered before a project
// would be read.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRun,
    ::testing::Values(LineCase{"Help", "--help", 0, "--check <PROJECT_DIR>", ""},
                      LineCase{"HelpNamesOpen", "-h", 0, "--open <PROJECT_DIR>", ""},
                      LineCase{"Version", "--version", 0, "Kestrom 1.0", ""},
                      LineCase{"UnknownOption", "--chek /tmp", 2, "", "chek"},
                      LineCase{"UnknownOptionBesideCheck", "--check /tmp --fast", 2, "", "fast"},
                      LineCase{"CheckWithoutFolder", "--check", 2, "", "check"},
                      LineCase{"StrayArgument", "--check /tmp extra", 2, "", "лишние аргументы"},
                      LineCase{"TwoFoldersToOpen", "/tmp /var", 2, "", "лишние аргументы"},
                      LineCase{"AFolderBesideOpen", "--open /tmp /var", 2, "", "лишние аргументы"},
                      LineCase{"HelpNamesTheFolder", "--help", 0, "[DIR]", ""},
                      LineCase{"UnknownOptionForTheEditor", "--bogus", 2, "", "bogus"},
                      LineCase{"CheckWithOpen", "--check /tmp --open /tmp", 2, "", "лишние аргументы"},
                      LineCase{"OpenWithCheck", "--open /tmp --check /tmp", 2, "", "лишние аргументы"},
                      LineCase{"HelpNamesReach", "--help", 0, "--reach <PROJECT_DIR>", ""},
                      LineCase{"ReachWithoutFolder", "--reach", 2, "", "reach"},
                      LineCase{"StepWithoutReach", "--step 3", 2, "", "только с --reach"},
                      LineCase{"PictureWithoutReach", "--check /tmp --png /tmp/x.png", 2, "", "только с --reach"},
                      LineCase{"ReachBesideCheck", "--reach /tmp --check /tmp", 2, "", "лишние аргументы"},
                      LineCase{"StepZero", "--reach /tmp --step 0", 2, "", "от 1 до 32, а не «0»"},
                      LineCase{"StepTooLarge", "--reach /tmp --step 33", 2, "", "«33»"},
                      LineCase{"StepNotANumber", "--reach /tmp --step=три", 2, "", "«три»"},
                      LineCase{"Phones", "--phones", 0, "240x320   240 × 320   2 МБ     1 МБ     16\n", ""},
                      LineCase{"HelpNamesPhones", "--help", 0, "--phones", ""},
                      LineCase{"HelpNamesScreen", "--help", 0, "--screen <PROJECT_DIR>", ""},
                      LineCase{"HelpNamesPhone", "--help", 0, "--phone <NAME>", ""},
                      LineCase{"PhonesBesideCheck", "--phones --check /tmp", 2, "", "лишние аргументы"},
                      LineCase{"ScreenBesideReach", "--screen /tmp --reach /tmp --at 1,1 --png /tmp/x.png", 2, "",
                               "лишние аргументы"},
                      LineCase{"PhoneAlone", "--phone 128x128", 2, "", "--phone бывает только с --check и --screen"},
                      LineCase{"PhoneBesideReach", "--reach /tmp --phone 128x128", 2, "", "только с --check и --screen"},
                      LineCase{"PhoneWithoutName", "--check /tmp --phone", 2, "", "phone"},
                      LineCase{"UnknownPhone", "--check /tmp --phone nokia", 2, "",
                               "kestrom: телефона «nokia» нет в списке kestrom --phones"},
                      LineCase{"PhoneOfBadNumbers", "--check /tmp --phone 240x320,heap=0,jar=1,bpp=16", 2, "",
                               "kestrom: память heap в КБ: нужно целое от 1 до 1048576, а не «0»\n"},
                      LineCase{"PhoneMissingANumber", "--screen /tmp --at 1,1 --png /tmp/x.png --phone=240x320,heap=1,jar=1",
                               2, "", "не задан bpp"},
                      LineCase{"ScreenWithoutPoint", "--screen /tmp --png /tmp/x.png", 2, "", "--screen нужны --at X,Y и --png FILE"},
                      LineCase{"ScreenWithoutPicture", "--screen /tmp --at 1,2", 2, "", "--screen нужны --at X,Y и --png FILE"},
                      LineCase{"PointWithoutScreen", "--check /tmp --at 1,2", 2, "", "--at бывает только с --screen"},
                      LineCase{"PointNotAPoint", "--screen /tmp --at=1x2 --png /tmp/x.png", 2, "", "а не «1x2»"},
                      LineCase{"PointOfThreeNumbers", "--screen /tmp --at 1,2,3 --png /tmp/x.png", 2, "", "«1,2,3»"},
                      LineCase{"PictureBesideCheck", "--check /tmp --png /tmp/x.png", 2, "", "--png бывает только с --reach и --screen"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The manual page's synopsis names every form the program takes, and its options section
// every option: what --help prints is the list to check against.
TEST_F(Program, TheManualPageListsEveryFormAndOption)
{
    // The help output is the list of options. The manual is checked against it, so adding an
    // option to the help without the manual fails here.
    const ProgramRun help = run("--help");
    ASSERT_EQ(help.exitCode, 0);
    const std::string manual = readBytes(KESTROM_MANUAL_PAGE);
    // Sections are found by their roff headers. The synopsis runs from its header up to the
    // description header.
    const size_t synopsis = manual.find(".SH СИНТАКСИС"), description = manual.find(".SH ОПИСАНИЕ");
    const size_t options = manual.find(".SH ОПЦИИ");
    ASSERT_NE(synopsis, std::string::npos);
    ASSERT_NE(options, std::string::npos);
    const std::string synopsisText = manual.substr(synopsis, description - synopsis);
    const std::string optionsText = manual.substr(options);
    std::set<std::string> named;
    // Captures each option name after its two dashes. The set drops duplicates, since --help names
    // some options more than once.
    const std::regex option("--([a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option); it != std::sregex_iterator(); ++it)
        named.insert((*it)[1].str());
    named.erase("help-all");  // Qt's own options, not the editor's
    // At least seven names guards against an empty or truncated help, which would make the loop
    // pass vacuously.
    ASSERT_GE(named.size(), 7u) << help.out;
    for (const std::string& name : named) {
        // Roff escapes hyphens, so the manual spells --check as \-\-check.
        const std::string roff = "\\-\\-" + name;
        EXPECT_NE(synopsisText.find(roff), std::string::npos) << "synopsis lacks --" << name;
        EXPECT_NE(optionsText.find(roff), std::string::npos) << "options lack --" << name;
    }
    // The folder alone, as the desktop entry passes it.
    EXPECT_NE(help.out.find("[DIR]"), std::string::npos);
    // The synopsis form of the program followed by a bare DIR.
    EXPECT_NE(synopsisText.find(".B kestrom\n.I DIR"), std::string::npos);
}

// Where no window can be shown the program never aborts: what it refuses it refuses as
// anywhere, and the editor itself says why it cannot open.
TEST_F(Program, WithoutAWindowSystemTheEditorExitsTwoSayingWhy)
{
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
    const struct {
        std::string arguments, errSays;
    } cases[] = {
        {"--chek " + quoted(root.string()), "chek"},
        {"", "нет дисплея"},
        {quoted(root.string()), "нет дисплея"},
        {"--open " + quoted(root.string()), "нет дисплея"},
    };
    for (const auto& c : cases) {
        const ProgramRun r = run(c.arguments, noDisplay);
        EXPECT_EQ(r.exitCode, 2) << c.arguments << ": " << r.err;
        EXPECT_NE(r.err.find(c.errSays), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

/// A small field for --reach: cells of 10 x 10 pixels, each holding tile 1, the
/// level's obstacles and entrance, the step asked for and what the run says.
struct ReachCase {
    const char* name;
    // The field in cells of 10 x 10 pixels, so 9 x 15 cells make a 90 x 150 pixel field.
    int32_t columns, rows;
    std::vector<TRect> obstacles;
    TRect entrance;
    // Empty leaves --step out, and the program then uses step 3, as the expected lines show.
    std::string stepArgument;
    int exitCode;
    std::vector<std::string> lines;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class ReachRun : public Program, public ::testing::WithParamInterface<ReachCase> {
protected:
    // Replaces the fixture's level with a field where every cell holds tile 1. It writes the
    // sources and a 50 x 30 bitmap but no game PNG.
    void layLevel(const ReachCase& level)
    {
        model->fieldColumns = level.columns;
        model->fieldRows = level.rows;
        // fieldMap is indexed column first, then row.
        for (int32_t c = 0; c < level.columns; ++c)
            for (int32_t r = 0; r < level.rows; ++r)
                model->fieldMap[c][r] = 1;
        model->tileWidth = 10;
        model->tileHeight = 10;
        setObstacles(*model, level.obstacles);
        model->entrance = level.entrance;
        generateLevelSources(*model, "Etap0");
        writeBmpFile((root / "bmp" / "qwer.bmp").string(), picture(50, 30));  // 5 x 3 tiles of 10
    }

    std::string reachArgument(const ReachCase& level) const
    {
        return "--reach " + quoted(root.string()) + (level.stepArgument.empty() ? "" : " " + level.stepArgument);
    }
};

// Same splitting as in the failing-level test: one element per newline-ended line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_P(ReachRun, PrintsTheShareAndExitsByTheEntrance)
{
    const ReachCase& level = GetParam();
    layLevel(level);
    const ProgramRun r = run(reachArgument(level));
    EXPECT_EQ(r.exitCode, level.exitCode) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole output is compared line for line, not by pieces.
    EXPECT_EQ(linesOf(r.out), level.lines);
}

// The fields the reach's own tests work out by hand.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReachRun,
    ::testing::Values(
        ReachCase{"OpenFieldStepOne", 5, 4, {}, {4, 7, 0, 0}, "--step 1", 0, {"достижимо 100,0 % поля (шаг 1 пикс.)"}},
        ReachCase{"Ring",
                  9,
                  15,
                  {{0, 0, 20, 150}, {50, 0, 90, 150}, {0, 0, 90, 50}, {0, 100, 90, 150}},
                  {29, 41, 0, 0},
                  "",
                  0,
                  {"достижимо 10,1 % поля (шаг 3 пикс.)"}},
        ReachCase{"GapOnePixelNarrowerThanTheHero", 6, 12, {{-20, 50, 20, 70}, {28, 50, 100, 70}}, {20, 5, 0, 0},
                  "--step=3", 0, {"достижимо 17,5 % поля (шаг 3 пикс.)"}},
        ReachCase{"GapOfTheHerosWidth", 6, 12, {{-20, 50, 20, 70}, {29, 50, 100, 70}}, {20, 5, 0, 0}, "", 0,
                  {"достижимо 90,5 % поля (шаг 3 пикс.)"}},
        ReachCase{"EntranceOutsideTheField", 5, 4, {}, {50, 7, 0, 0}, "--step 32", 0,
                  {"достижимо 0,0 % поля (шаг 32 пикс.)"}},
        ReachCase{"EntranceTrapped",
                  9,
                  9,
                  {{10, 20, 50, 60}},
                  {30, 0, 0, 0},
                  "",
                  1,
                  {"достижимо 0,1 % поля (шаг 3 пикс.)",
                   "Вход (30, 0) стоит в преграде 1, и игра не даст герою шагнуть ни в одну сторону: перенесите вход "
                   "или перерисуйте эту преграду"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

class ReachPicture : public ReachRun {};

// The picture needs no window system: a build script runs it with no display and no platform named.
TEST_F(ReachPicture, IsTheFieldWithTheReachShadedAndTheHeroAtTheEntrance)
{
    // The ring field of 90 x 150 pixels, whose share the Fields suite already expects to be 10.1
    // %.
    const ReachCase ring{"Ring", 9, 15, {{0, 0, 20, 150}, {50, 0, 90, 150}, {0, 0, 90, 50}, {0, 100, 90, 150}},
                         {29, 41, 0, 0}, "", 0, {}};
    layLevel(ring);
    const struct {
        const char* name;
        std::string environment;
    } environments[] = {
        {"a platform named", "env QT_QPA_PLATFORM=offscreen"},
        {"neither DISPLAY nor QT_QPA_PLATFORM", batchEnvironment},
        {"an empty environment", "env -i"},
    };
    for (const auto& e : environments) {
        SCOPED_TRACE(e.name);
        const fs::path png = root / "reach.png";
        // Removed first, so a successful load below proves this run wrote the file.
        fs::remove(png);
        const ProgramRun r = run(reachArgument(ring) + " --png " + quoted(png.string()), e.environment);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "достижимо 10,1 % поля (шаг 3 пикс.)\n");
        EXPECT_EQ(r.err, "");

        QImage picture;
        ASSERT_TRUE(picture.load(QString::fromStdString(png.string()), "PNG"));
        // One picture pixel per field pixel.
        EXPECT_EQ(picture.size(), QSize(90, 150));
        const QRgb tile = 0xFF336699u;
        // Forces full alpha, so the comparisons ignore whatever alpha the loaded format carries.
        const auto at = [&](int x, int y) { return picture.pixel(x, y) | 0xFF000000u; };
        // Reached: x 20..43, y 14..70, the squares of step 3 from each point, half shaded.
        EXPECT_EQ(at(24, 50), qRgb(0x33 / 2, (0x66 + 190) / 2, (0x99 + 90) / 2));
        EXPECT_EQ(at(43, 70), at(24, 50));
        EXPECT_EQ(at(20, 14), at(24, 50));
        EXPECT_EQ(at(44, 50), tile);  // just past the last reached square, between hatch lines
        EXPECT_EQ(at(24, 71), tile);
        // The hero's box over the entrance.
        EXPECT_EQ(at(29, 41), qRgb(235, 40, 160));
        EXPECT_EQ(at(37, 73), qRgb(235, 40, 160));
        EXPECT_NE(at(38, 74), qRgb(235, 40, 160));
    }
}

TEST_F(ReachPicture, ThatCannotBeWrittenExitsTwo)
{
    const ReachCase open{"Open", 5, 4, {}, {4, 7, 0, 0}, "", 0, {}};
    layLevel(open);
    // The parent folder does not exist. The run must fail naming the path and must not create the
    // folder.
    const ProgramRun r = run(reachArgument(open) + " --png " + quoted((root / "no-such-folder" / "x.png").string()));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("no-such-folder/x.png"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(root / "no-such-folder"));
}

TEST_F(Program, ReachOfUnreadableSourcesExitsTwo)
{
    writeProject();
    fs::remove(obstacleFile());
    const ProgramRun r = run("--reach " + quoted(root.string()));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Ogetap0.java"), std::string::npos) << r.err;
}


/// The ready level on a picture of width x 480 pixels of 32-pixel tiles, with no
/// bitmap: the phone decodes it to 2 bytes a pixel; noisy, its PNG hardly shrinks.
struct PhoneCheckCase {
    const char* name;
    int pngWidth;
    bool noisy;
    std::string phoneArgument;
    int exitCode;
    std::vector<std::string> lines;  // a piece of each line
};

void PrintTo(const PhoneCheckCase& c, std::ostream* os) { *os << c.name; }

class CheckAgainstAPhone : public Program, public ::testing::WithParamInterface<PhoneCheckCase> {};

TEST_P(CheckAgainstAPhone, JudgesTheBudgetsOfThatPhone)
{
    const PhoneCheckCase& level = GetParam();
    // Only the sources are written. The game PNG below replaces the usual one, and with no bitmap
    // the PNG alone is the tileset.
    writeProject(false, false);
    QImage png(level.pngWidth, 480, QImage::Format_RGB32);
    png.fill(Qt::darkGreen);
    // A linear congruential sequence from a fixed seed gives each pixel a pseudo-random colour.
    // PNG compression finds little to shrink, and the file is the same on every run.
    uint32_t noise = 26;
    for (int y = 0; level.noisy && y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            png.setPixel(x, y, 0xFF000000u | ((noise = noise * 1664525u + 1013904223u) >> 8));
    ASSERT_TRUE(png.save(QString::fromStdString((root / "res" / "Etap0.png").string()), "PNG"));

    const ProgramRun r = run(checkArgument() + " " + level.phoneArgument);
    EXPECT_EQ(r.exitCode, level.exitCode) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> printed = linesOf(r.out);
    ASSERT_EQ(printed.size(), level.lines.size()) << r.out;
    for (size_t i = 0; i < printed.size(); ++i)
        EXPECT_NE(printed[i].find(level.lines[i]), std::string::npos) << printed[i];
}

// 800 x 480 decodes to 750 KB: past 60 % of 1 MB, within 60 % of 2 MB.
INSTANTIATE_TEST_SUITE_P(
    Phones, CheckAgainstAPhone,
    ::testing::Values(
        PhoneCheckCase{"DefaultPhone", 800, false, "", 1,
                       {"Уровню нужно 753,1 КБ памяти при запуске (из них картинка фрагментов 750 КБ), а у телефона "
                        "176x208 всего 1 МБ"}},
        PhoneCheckCase{"NamedPhoneWithMoreMemory", 800, false, "--phone 240x320", 0, {"Уровень готов для игры."}},
        // At 8 bits a pixel 375 KB, past 60 % of 600 KB.
        PhoneCheckCase{"PhoneGivenByItsNumbers", 800, false, "--phone=800x480,heap=600,jar=1000,bpp=8", 1,
                       {"а у телефона 800x480,heap=600,jar=1000,bpp=8 всего 600 КБ (уровню можно не больше 60 %, а "
                        "нужно 63,1 %)"}},
        PhoneCheckCase{"SmallPictureOnTheSmallest", 96, false, "--phone 128x128", 0, {"Уровень готов для игры."}},
        // 96 x 480 noisy pixels: a PNG of some 130 KB, past half of 64 KB.
        PhoneCheckCase{"LargePngOnTheSmallest", 96, true, "--phone 128x128", 1,
                       {"(из них картинка res/Etap0.png 13"}},
        PhoneCheckCase{"LargePngOnTheDefault", 96, true, "", 0, {"Уровень готов для игры."}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

/// A 20 x 15 field of 16-pixel cells: every tile of a 64 x 48 picture of
/// distinct pixels, empty cells and numbers the picture lacks.
class ScreenPicture : public Program {
protected:
    void SetUp() override
    {
        Program::SetUp();
        model->fieldColumns = 20;
        model->fieldRows = 15;
        model->tileWidth = 16;
        model->tileHeight = 16;
        for (int32_t c = 0; c < 20; ++c)
            for (int32_t r = 0; r < 15; ++r)
                model->fieldMap[c][r] = (c + 3 * r) % 16;  // 0 empty, 13 to 15 beyond the picture's 12 tiles
        generateLevelSources(*model, "Etap0");
    }

    // Copies each pixel into an RGB32 PNG at res/Etap0.png, the game picture the screen is cut
    // from.
    void writeGamePicture(const PixelImage& picture)
    {
        QImage png(picture.width, picture.height, QImage::Format_RGB32);
        for (int32_t y = 0; y < picture.height; ++y)
            for (int32_t x = 0; x < picture.width; ++x)
                png.setPixel(x, y, picture.pixel(x, y));
        ASSERT_TRUE(png.save(QString::fromStdString((root / "res" / "Etap0.png").string()), "PNG"));
    }

    std::string screenArguments(const std::string& at, const std::string& phone) const
    {
        // An empty phone leaves --phone out, so the program uses its default phone.
        return "--screen " + quoted(root.string()) + " --at " + at + (phone.empty() ? "" : " --phone " + phone) +
               " --png " + quoted(shot().string());
    }

    fs::path shot() const { return root / "shot.png"; }

    /// The written picture, or an empty one.
    PixelImage written() const
    {
        QImage png;
        if (!png.load(QString::fromStdString(shot().string()), "PNG"))
            return {};
        png = png.convertToFormat(QImage::Format_RGB32);
        PixelImage image;
        image.width = png.width();
        image.height = png.height();
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                image.pixels.push_back(png.pixel(x, y));
        return image;
    }

    // Every pixel differs, so a tile cut from the wrong place or drawn at the wrong offset shows
    // up as a difference.
    const PixelImage tiles = distinctPixels(64, 48);
};

struct ShotCase {
    const char* name;
    std::string phone;
    // Expected screen width and height, and the hero's point in field pixels.
    int32_t width, height, x, y;
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class ScreenShot : public ScreenPicture, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ScreenShot, IsTheFieldAsTheGamePaintsItAroundTheHero)
{
    const ShotCase& want = GetParam();
    writeGamePicture(tiles);
    const ProgramRun r = run(screenArguments(std::to_string(want.x) + "," + std::to_string(want.y), want.phone));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const PixelImage picture = written();
    ASSERT_EQ(picture.width, want.width);
    ASSERT_EQ(picture.height, want.height);
    // paintScreen is the reference painting of the field around the hero. firstDifference returns
    // an empty string when the two pictures agree.
    EXPECT_EQ(firstDifference(picture, paintScreen(*model, tiles, want.width, want.height, want.x, want.y)), "");
}

// (319, 239) is the field's last pixel. The default phone gives 176 x 208, and a spec's WxH sets
// the screen size directly, here 33 x 17.
INSTANTIATE_TEST_SUITE_P(HeroAtCornersAndMiddle, ScreenShot,
                         ::testing::Values(ShotCase{"TopLeftOn128x128", "128x128", 128, 128, 0, 0},
                                           ShotCase{"BottomRightOn128x128", "128x128", 128, 128, 319, 239},
                                           ShotCase{"MiddleOn128x128", "128x128", 128, 128, 160, 120},
                                           ShotCase{"TopLeftOn240x320", "240x320", 240, 320, 0, 0},
                                           ShotCase{"BottomRightOn240x320", "240x320", 240, 320, 319, 239},
                                           ShotCase{"MiddleOn240x320", "240x320", 240, 320, 160, 120},
                                           ShotCase{"DefaultPhone", "", 176, 208, 100, 37},
                                           ShotCase{"PhoneByItsNumbers", "33x17,heap=1,jar=1,bpp=1", 33, 17, 64, 40}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ScreenPicture, WithoutTheGamesPictureTheImportedOneIsCut)
{
    // Only the bitmap exists, so the screen is cut from it, and it matches the same reference
    // painting.
    writeBmpFile((root / "bmp" / "qwer.bmp").string(), tiles);
    const ProgramRun r = run(screenArguments("40,30", "128x128"), "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(firstDifference(written(), paintScreen(*model, tiles, 128, 128, 40, 30)), "");
}

TEST_F(ScreenPicture, OfAPointOffTheFieldIsRefused)
{
    writeGamePicture(tiles);
    // 320 and 240 are one past the last column and row. The negative points and the largest int32
    // are refused too, and no picture is written for any of them.
    for (const char* at : {"320,0", "0,240", "-1,5", "5,-1", "2147483647,0"}) {
        const ProgramRun r = run(screenArguments(at, ""));
        EXPECT_EQ(r.exitCode, 2) << at;
        EXPECT_NE(r.err.find("вне поля 320 × 240 пикселей"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(shot())) << at;
    }
}

TEST_F(ScreenPicture, WithNothingToCutOrNowhereToWriteExitsTwo)
{
    // No PNG and no bitmap yet: the error names both missing pictures.
    ProgramRun r = run(screenArguments("1,1", ""));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("нет ни res/Etap0.png, ни bmp/qwer.bmp"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(shot()));

    writeGamePicture(tiles);
    r = run("--screen " + quoted(root.string()) + " --at 1,1 --png " + quoted((root / "no-such-folder/x.png").string()));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("no-such-folder/x.png"), std::string::npos) << r.err;

    // The game picture exists now, so the error comes only from the missing obstacle file.
    fs::remove(obstacleFile());
    r = run(screenArguments("1,1", ""));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Ogetap0.java"), std::string::npos) << r.err;
}

TEST_F(ScreenPicture, ReplacesALinkAtTheOutputLeavingItsTargetAlone)
{
    writeGamePicture(tiles);
    writeBytes(root / "target.txt", "keep");
    // The output path is a link to another file. The run must replace the link with a picture and
    // leave the link's target unchanged.
    fs::create_symlink(root / "target.txt", shot());
    const ProgramRun r = run(screenArguments("1,1", "128x128"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::is_symlink(shot()));
    EXPECT_EQ(readBytes(root / "target.txt"), "keep");
    EXPECT_EQ(written().width, 128);
}

} // namespace
} // namespace kestrom::test
