// A FIFO, a device or a folder at each file the editor reads: --check, opening and generating end at once with their message.
#include <gtest/gtest.h>

#include <sstream>

#include "codegen/generation_run.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_check.h"
#include "levelfolder/level_generation.h"
#include "levelfolder/level_opening.h"
#include "model/errors.h"
#include "tests/levelfolder/level_folder_fixture.h"
#include "tests/fileio/non_regular_files.h"

namespace kestrom::test {
namespace {

// Each parameter puts one non-regular kind (FIFO, device or folder) at one path the editor reads.
// The rest of the project is a complete one, so the failure can only come from that path.
class NonRegularRead : public LevelFolderTest, public ::testing::WithParamInterface<NonRegularCase> {
protected:
    void SetUp() override
    {
        LevelFolderTest::SetUp();
        writeProject();
        // This runs after writeProject, so the non-regular entry takes the place of the regular
        // file that writeProject put at the same path.
        putNonRegularFile(file(GetParam().file), GetParam().kind);
        path = file(GetParam().file).string();
    }

    // rfind with position 0 matches only at the start, so only paths beginning with "src/" count
    // as sources.
    bool readsSource() const { return std::string(GetParam().file).rfind("src/", 0) == 0; }
    bool readsPicture() const { return std::string(GetParam().file) == "res/Etap0.png"; }

    LevelFolderSession session;  // new, so a generation backs the pair on disk up first
    std::string path;
};

// Each run is a forked child: a read that waits for a writer fails the case as soon
// as it waits, one that reads a device for ever at the hang alarm.
TEST_P(NonRegularRead, CheckExitsTwoNamingTheFile)
{
    // The child returns everything as one string of exit code, standard output and standard error,
    // joined by '|'.
    const std::string outcome = inChild([&] {
        std::ostringstream out, err;
        const int code = checkLevelFolder(dir(), out, err);
        return std::to_string(code) + "|" + out.str() + "|" + err.str();
    });
    // A prefix of "2||" means exit code 2 and nothing on standard output. The error stream is
    // checked only for naming the path.
    EXPECT_EQ(outcome.substr(0, 3), "2||") << outcome;
    EXPECT_NE(outcome.find(path), std::string::npos) << outcome;
}

TEST_P(NonRegularRead, OpeningRefusesTheFileItNeedsAndIgnoresThePicture)
{
    const std::string outcome = inChild([&] {
        try {
            const ProjectLevel opened = readProjectLevel(dir(), TilesetNeed::Required);
            return "opened " + std::to_string(opened.content.fieldColumns) + "x" + std::to_string(opened.content.fieldRows);
        } catch (const Exception& error) {
            return std::string(error.what());
        }
    });
    // The game picture is the one path opening does not fail on, so a non-regular picture still
    // gives the 3 x 2 field that SetUp set. Any other path must be named in the message.
    if (readsPicture())
        EXPECT_EQ(outcome, "opened 3x2");
    else
        EXPECT_NE(outcome.find(path), std::string::npos) << outcome;
}

TEST_P(NonRegularRead, GeneratingRefusesASourceOrGoesOnSayingWhatItCouldNotRead)
{
    const std::string outcome = inChild([&] {
        try {
            // The session is new, so the generation first tries to back up the pair already on
            // disk, and that backup reads the other files.
            const GenerationOutcome generated = generateLevel(*model, "Etap0", session);
            std::string text = "generated; backup " + (generated.backupFolder.empty() ? "none" : std::string("made")) +
                               "; failure " + generated.backupFailure + "; findings:";
            for (const Finding& finding : checkGeneratedLevel(*model, "Etap0"))
                text += " " + finding.text;
            return text;
        } catch (const EInOutError& error) {
            return "error " + std::to_string(error.ErrorCode) + " " + error.what();
        }
    });
    // There are three outcomes. A non-regular source throws EInOutError with code 5. A non-regular
    // picture lets generation and backup succeed, and the check reports the picture as a finding.
    // Any other path leaves no backup, and the failure text starts with the path.
    if (readsSource()) {
        EXPECT_EQ(outcome, "error 5 File access denied");
    } else if (readsPicture()) {
        EXPECT_EQ(outcome.rfind("generated; backup made; failure ; findings: Картинку res/Etap0.png не прочитать (Cannot "
                                "open file \"" + path + "\". ",
                                0),
                  0u)
            << outcome;
    } else {
        EXPECT_EQ(outcome.rfind("generated; backup none; failure " + path + ": ", 0), 0u) << outcome;
    }
    // symlink_status does not follow links, so this checks that the entry itself kept its kind and
    // was not swapped for a regular file.
    EXPECT_EQ(fs::symlink_status(path).type(), GetParam().kind == NonRegularKind::Fifo     ? fs::file_type::fifo
                                                : GetParam().kind == NonRegularKind::Device ? fs::file_type::character
                                                                                         : fs::file_type::directory)
        << "what lay at the path was replaced";
}

INSTANTIATE_TEST_SUITE_P(Files, NonRegularRead, ::testing::ValuesIn(readSideNonRegularFiles()),
                         [](const auto& testCase) { return nonRegularCaseName(testCase.param); });

} // namespace
} // namespace kestrom::test
