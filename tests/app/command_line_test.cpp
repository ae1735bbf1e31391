// The program run as a build script runs it: --check on projects ready, failing and unreadable; help, version, refusals.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "codegen/generation_run.h"
#include "imageio/bmp_file.h"
#include "tests/codegen/codegen_fixture.h"
#include "tests/levelfolder/special_files.h"

namespace kestrom::test {
namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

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
    image.pixels.assign(size_t(width) * size_t(height), 0xFF336699u);
    return image;
}

class Program : public ProjectFolder {
protected:
    void SetUp() override
    {
        ProjectFolder::SetUp();
        fs::create_directory(root / "res");
        fs::create_directory(root / "bmp");
        // The worked level on a 160 x 96 tileset cut into 24 x 16 tiles would not
        // divide; make it a ready one: 32 x 32 tiles, markup inside 96 x 64.
        model->tileWidth = 32;
        model->tileHeight = 32;
        setObstacles(*model, {{10, 20, 50, 60}});
        model->entrance = {40, 40, 0, 0};
    }

    void writeProject(bool withBmp = true, bool withPng = true, int pngWidth = 160)
    {
        generateLevelSources(*model, "Etap0");
        if (withBmp)
            writeBmpFile((root / "bmp" / "qwer.bmp").string(), picture(160, 96));
        if (withPng) {
            QImage png(pngWidth, 96, QImage::Format_RGB32);
            png.fill(Qt::darkGreen);
            ASSERT_TRUE(png.save(QString::fromStdString((root / "res" / "Etap0.png").string()), "PNG"));
        }
    }

    /// Runs the program in a child with an alarm, which exec keeps: a run that
    /// hangs is killed and gives the exit code -1.
    ProgramRun run(const std::string& arguments)
    {
        const fs::path out = root / "out.txt";
        const fs::path err = root / "err.txt";
        const std::string command = "QT_QPA_PLATFORM=offscreen exec " + quoted(KESTROM_PROGRAM) + " " + arguments +
                                    " >" + quoted(out.string()) + " 2>" + quoted(err.string());
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(20);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(out), readBytes(err)};
    }

    std::string checkArgument() const { return "--check " + quoted(root.string()); }
};

TEST_F(Program, CheckOfAReadyLevelExitsZero)
{
    writeProject();
    const ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Уровень готов для игры.\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Program, CheckAcceptsTheFolderWithItsSlash)
{
    writeProject();
    const ProgramRun r = run("--check=" + quoted(root.string() + "/"));
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

/// A project the game would fail on, and a piece of each line the check prints.
struct FailingCase {
    const char* name;
    std::function<void(LevelModel&)> change;
    bool withBmp, withPng;
    int pngWidth;
    std::vector<std::string> lines;
};

void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }

class FailingLevel : public Program, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(FailingLevel, CheckPrintsOneLineAFindingAndExitsOne)
{
    const FailingCase& level = GetParam();
    level.change(*model);
    writeProject(level.withBmp, level.withPng, level.pngWidth);
    const ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> printed = [&] {
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }();
    ASSERT_EQ(printed.size(), level.lines.size()) << r.out;
    for (size_t i = 0; i < printed.size(); ++i)
        EXPECT_NE(printed[i].find(level.lines[i]), std::string::npos) << printed[i];
}

INSTANTIATE_TEST_SUITE_P(
    Projects, FailingLevel,
    ::testing::Values(
        FailingCase{"GamePictureMissing", [](LevelModel&) {}, true, false, 160, {"нет картинки res/Etap0.png"}},
        FailingCase{"GamePictureOfAnotherSize", [](LevelModel&) {}, true, true, 128, {"128×96"}},
        FailingCase{"CellBeyondTheTilesAndEntranceOutside",
                    [](LevelModel& m) {
                        m.fieldMap[1][1] = 16;
                        m.entrance = {100, 0, 0, 0};
                    },
                    true, true, 160, {"плитку 16", "Вход (100, 0)"}},
        FailingCase{"NoImportTheGamePictureIsCut",
                    [](LevelModel& m) { m.fieldMap[0][1] = 10; },
                    false, true, 96, {"плитку 10, а в наборе целых плиток 9"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Program, CheckOfUnreadableSourcesExitsTwoNamingTheFile)
{
    writeProject();
    std::string bytes = readBytes(levelFile());
    bytes.replace(bytes.find("pole={1,"), 8, "pole={x,");
    writeBytes(levelFile(), bytes);
    ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(levelFile().string() + ", строка 4: "), std::string::npos) << r.err;

    generateLevelSources(*model, "Etap0");
    fs::remove(obstacleFile());
    r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Ogetap0.java"), std::string::npos) << r.err;
}

TEST_F(Program, CheckOfADamagedTilesetExitsTwo)
{
    writeProject();
    writeBytes(root / "bmp" / "qwer.bmp", "BM not really");
    const ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("qwer.bmp"), std::string::npos) << r.err;
}

class CheckSpecialFile : public Program, public ::testing::WithParamInterface<SpecialFileCase> {};

TEST_P(CheckSpecialFile, ExitsTwoAtOnceNamingTheFile)
{
    writeProject();
    const fs::path path = root / GetParam().file;
    putSpecialFile(path, GetParam().kind);
    const ProgramRun r = run(checkArgument());
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(path.string()), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Files, CheckSpecialFile, ::testing::ValuesIn(readSideSpecialFiles()),
                         [](const auto& testCase) { return specialCaseName(testCase.param); });

/// Command lines that never reach a level, with their exit code and what they print.
struct LineCase {
    const char* name;
    std::string arguments;
    int exitCode;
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
    if (line.exitCode == 0)
        EXPECT_EQ(r.err, "");
    else
        EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRun,
    ::testing::Values(LineCase{"Help", "--help", 0, "--check <PROJECT_DIR>", ""},
                      LineCase{"HelpNamesOpen", "-h", 0, "--open <PROJECT_DIR>", ""},
                      LineCase{"Version", "--version", 0, "Kestrom 1.0", ""},
                      LineCase{"UnknownOption", "--chek /tmp", 2, "", "chek"},
                      LineCase{"UnknownOptionBesideCheck", "--check /tmp --fast", 2, "", "fast"},
                      LineCase{"CheckWithoutFolder", "--check", 2, "", "check"},
                      LineCase{"StrayArgument", "--check /tmp extra", 2, "", "лишние аргументы"},
                      LineCase{"CheckWithOpen", "--check /tmp --open /tmp", 2, "", "лишние аргументы"},
                      LineCase{"OpenWithCheck", "--open /tmp --check /tmp", 2, "", "лишние аргументы"},
                      LineCase{"UnknownOptionForTheEditor", "--bogus", 2, "", "bogus"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace kestrom::test
