// The editor killed with SIGKILL after changes and started again: "Да" brings the level back, and generating
// writes the bytes a generation just before the kill would have written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/program_body.h"
#include "codegen/level_class_writer.h"
#include "codegen/obstacle_class_writer.h"
#include "tests/levelfolder/level_folder_fixture.h"
#include "ui/Unit1.h"
#include "ui/crash_recovery.h"
#include "widgets/bit_btn.h"
#include "widgets/error_report.h"
#include "widgets/number_box.h"
#include "widgets/page_control.h"
#include "widgets/question_box.h"
#include "widgets/speed_button.h"

namespace kestrom::test {
namespace {

/// What the killed editor did to the level it opened, through its own handlers.
struct KilledLevel {
    const char* name;
    // Called in the child process on the form that startEditor opened, before the expected bytes
    // and the recovery file are written, so every change goes through the editor's own handlers.
    std::function<void(TForm1&)> change;
};

// A function-local static, so the child, which picks an entry by the index in
// KESTROM_KILLED_LEVEL, and the parent, which instantiates one test per index, see the same list
// in the same order; reordering or inserting entries changes which index means which case.
const std::vector<KilledLevel>& killedLevels()
{
    static const std::vector<KilledLevel> levels = {
        {"CellsLaidAndEmptied",
         [](TForm1& f) {
             // Cell (1, 0) is the one the fixture's SetUp filled with tile 4, so this case covers
             // a cell that held a tile as well as empty cells.
             f.document().selectTile(7);
             f.DrawGrid2SelectCell(0, 0);
             f.DrawGrid2SelectCell(1, 0);  // held tile 4: emptied
             f.DrawGrid2SelectCell(2, 1);
         }},
        {"AnObstacleAndTheEntranceMoved",
         [](TForm1& f) {
             f.SpeedButton1->click();
             f.Image3MouseDown(Qt::LeftButton, {}, 70, 5);
             f.Image3MouseUp(Qt::LeftButton, {}, 20, 50);
             // A press and release at the same point, (33, 44), with no drag between them.
             f.SpeedButton4->click();
             f.Image3MouseDown(Qt::LeftButton, {}, 33, 44);
             f.Image3MouseUp(Qt::LeftButton, {}, 33, 44);
             f.BitBtn5Click();  // and the first obstacle taken away again: its slot stays
             f.BitBtn5Click();
         }},
        {"ALargerFieldAfterANewSplit",
         [](TForm1& f) {
             // The field is set to 10 x 6 and split with BitBtn1Click before SpinEdit3 and
             // SpinEdit4 are set and BitBtn3Click runs; the last cell, (19, 9), lies beyond that
             // first 10 x 6 field.
             f.SpinEdit1->setValue(10);
             f.SpinEdit2->setValue(6);
             f.BitBtn1Click();
             f.SpinEdit3->setValue(320);
             f.SpinEdit4->setValue(160);
             f.BitBtn3Click();
             f.document().selectTile(60);
             f.DrawGrid2SelectCell(19, 9);
         }},
    };
    return levels;
}

// Binary mode, so the bytes reach the file exactly as given, with no newline translation; the
// temporary stream truncates any old file and closes it at the end of the statement.
void writeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The killed editor: started by the test below in a process of its own, never by ctest.
TEST(KilledEditor, DISABLED_ChangesTheLevelAndWaitsForItsEnd)
{
    // runAndKill sets all three variables before exec; run without them the test fails at once,
    // which is why it stays disabled in an ordinary run.
    const char* project = std::getenv("KESTROM_KILLED_PROJECT");
    const char* out = std::getenv("KESTROM_KILLED_OUT");
    const char* which = std::getenv("KESTROM_KILLED_LEVEL");
    ASSERT_TRUE(project && out && which);
    CommandLine command;
    command.mode = CommandLine::Mode::Open;
    command.projectDir = QString::fromLocal8Bit(project);
    const EditorWindows editor = startEditor(*qobject_cast<QApplication*>(QCoreApplication::instance()), command);
    // at() throws on an index beyond the list instead of reading past it.
    killedLevels().at(size_t(std::atoi(which))).change(*editor.form1);
    // What a generation now would write, without writing it.
    writeFile(std::string(out) + "/level", levelClassText(editor.document->level(), "Etap0").view());
    writeFile(std::string(out) + "/obstacles", obstacleClassText(editor.document->level()).view());
    // The recovery state is forced out before the marker is written, so by the time the parent
    // sees "ready" there is something for the restarted editor to offer.
    editor.form1->crashRecovery().writeNow();
    // An empty marker file, written last; the parent polls for it and only then kills.
    writeFile(std::string(out) + "/ready", "");
    // Keeps the event loop running for 120 seconds, twice the parent's 60-second deadline, so the
    // process is still alive when SIGKILL arrives.
    QTest::qWait(120000);
}

// The parameter is an index into killedLevels(), passed to the child as text and read back with
// atoi.
class KilledAndStartedAgain : public LevelFolderTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override
    {
        LevelFolderTest::SetUp();
        // Tile 4 at (1, 0) is written into the project before the child opens it, so the first
        // case has a filled cell to change.
        model->fieldMap[1][0] = 4;
        writeProject();
        // Collects every error report, so each step can assert that none occurred and print them
        // if any did.
        ErrorReport::setSink([this](const ErrorReport::Report& r) { reported << r.message; });
    }
    void TearDown() override
    {
        // Sink and question runner are reset so later tests do not call lambdas that capture this
        // fixture after it is gone.
        ErrorReport::setSink({});
        QuestionBox::setRunner({});
        LevelFolderTest::TearDown();
    }

    /// Runs the killed editor on the project until it is ready, then kills it.
    void runAndKill(const fs::path& out)
    {
        // The child re-executes this same binary through /proc/self/exe, filtered to the disabled
        // KilledEditor test; _exit(127) is reached only if execl fails, and it skips the exit
        // handlers and destructors inherited from the parent.
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("KESTROM_KILLED_PROJECT", dir().c_str(), 1);
            ::setenv("KESTROM_KILLED_OUT", out.c_str(), 1);
            ::setenv("KESTROM_KILLED_LEVEL", std::to_string(GetParam()).c_str(), 1);
            ::execl("/proc/self/exe", "app_window_tests", "--gtest_also_run_disabled_tests",
                    "--gtest_filter=KilledEditor.*", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Polls every 50 ms for the marker, for at most 60 seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(out / "ready") && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // A child that has already ended never writes the marker; FAIL returns from runAndKill
            // at once, and that waitpid has already reaped the child.
            if (::waitpid(child, &status, WNOHANG) == child)
                FAIL() << "the editor ended before it was ready";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(child, SIGKILL);
        // The blocking waitpid reaps the child and gives the status that the next assertions
        // check.
        int status = 0;
        ::waitpid(child, &status, 0);
        // The loop also stops at the deadline, so a missing marker here means the child was killed
        // before it was ready.
        ASSERT_TRUE(fs::exists(out / "ready"));
        // The child must have died from the SIGKILL itself, not from a normal exit after a failed
        // assertion.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    QStringList reported;
};

TEST_P(KilledAndStartedAgain, YesRestoresTheLevelAndGeneratingWritesWhatItWouldHaveWritten)
{
    // Receives the child's expected class bytes and its ready marker; it is removed when the test
    // ends.
    TemporaryFolder out;
    runAndKill(out.path());
    QStringList asked;
    // Answers Yes to every question and records its text; exactly one question is expected, the
    // offer to restore the unsaved level.
    QuestionBox::setRunner([&](const QString& text) {
        asked << text;
        return QuestionBox::Answer::Yes;
    });
    CommandLine command;
    command.mode = CommandLine::Mode::Open;
    command.projectDir = QString::fromStdString(dir());
    const EditorWindows editor = startEditor(*qobject_cast<QApplication*>(QCoreApplication::instance()), command);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith(QStringLiteral("Найден несохранённый уровень Etap0 проекта ")));
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();

    // Generating through BitBtn6 on TabSheet4 overwrites the project's two class files, which must
    // then equal what the child computed from its level just before the kill.
    editor.form1->PageControl1->setActivePage(editor.form1->TabSheet4);
    QTest::mouseClick(editor.form1->BitBtn6, Qt::LeftButton);
    ASSERT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
    EXPECT_EQ(readBytes(file("src/Etap0.java")), readBytes(out.path() / "level"));
    EXPECT_EQ(readBytes(file("src/Ogetap0.java")), readBytes(out.path() / "obstacles"));
}

// Range is half-open, [0, size), so each entry gives one test, named by its name field.
INSTANTIATE_TEST_SUITE_P(Levels, KilledAndStartedAgain, ::testing::Range(size_t{0}, killedLevels().size()),
                         [](const auto& testCase) { return std::string(killedLevels()[testCase.param].name); });

} // namespace
} // namespace kestrom::test
