// The generation run's paths: joining, the lower-case obstacle file name, a relative project.
#include <gtest/gtest.h>

#include <unistd.h>

#include "codegen/generation_run.h"
#include "tests/codegen/codegen_fixture.h"

namespace kestrom::test {
namespace {

TEST(GenerationPaths, JoinedAsTheyAre)
{
    struct Case {
        std::string projectDir, levelName, levelPath, obstaclePath;
    };
    const Case cases[] = {
        {"/home/me/proj/", "Etap0", "/home/me/proj/src/Etap0.java", "/home/me/proj/src/Ogetap0.java"},
        {"", "Etap0", "src/Etap0.java", "src/Ogetap0.java"},
        // No separator is added: the project folder ends in one.
        {"/p", "Etap0", "/psrc/Etap0.java", "/psrc/Ogetap0.java"},
        {"/p/", "AZaz09_@[`{", "/p/src/AZaz09_@[`{.java", "/p/src/Ogazaz09_@[`{.java"},
        // Only ASCII capitals change: the UTF-8 bytes of "ÄЖ" stay as they are.
        {"/p/", "L\xC3\x84\xD0\x96", "/p/src/L\xC3\x84\xD0\x96.java", "/p/src/Ogl\xC3\x84\xD0\x96.java"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(levelClassPath(c.projectDir, c.levelName), c.levelPath);
        EXPECT_EQ(obstacleClassPath(c.projectDir, c.levelName), c.obstaclePath);
    }
}

/// Runs a test with the project folder as the current folder of the process.
class RelativeProject : public ProjectFolder {
protected:
    void SetUp() override
    {
        ProjectFolder::SetUp();
        previous = fs::current_path();
        fs::current_path(root);
    }
    void TearDown() override
    {
        fs::current_path(previous);
        ProjectFolder::TearDown();
    }
    fs::path previous;
};

TEST_F(RelativeProject, EmptyProjectFolderWritesBelowTheCurrentFolder)
{
    model->projectDir.clear();
    generateLevelSources(*model, "Etap0");
    EXPECT_EQ(readBytes(levelFile()).size(), 1270u);
    EXPECT_EQ(readBytes(obstacleFile()).size(), 926u);
}

} // namespace
} // namespace kestrom::test
