// What a choice or a drop opens: the project folder of a folder or of a file inside one.
#include <gtest/gtest.h>

#include "levelfolder/level_opening.h"
#include "tests/levelfolder/level_folder_fixture.h"

namespace kestrom::test {
namespace {

using ChoiceOfProject = LevelFolderTest;

TEST_F(ChoiceOfProject, AFolderOrAFileInsideItOpensTheProject)
{
    writeProject();
    fs::create_directories(file("levels/src"));  // a project of its own inside this one
    fs::create_directories(file("art/res"));     // a res folder of no project: its parent is taken
    const std::string project = dir();
    const struct {
        std::string chosen;
        std::string opens;
    } cases[] = {
        {project, project},
        {projectFolder.path().string(), project},
        {project + "src", project},
        {project + "src/", project},
        {project + "src/Etap0.java", project},
        {project + "res/Etap0.png", project},
        {project + "bmp/qwer.bmp", project},
        {project + "bmp", project},
        {project + "./src/../res/Etap0.png", project},
        {project + "notes.txt", project},  // a file beside the folders, there or not
        {project + "levels/src", project + "levels/"},
        {project + "levels", project + "levels/"},
        {project + "art/res/x.png", project + "art/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(projectFolderForChoice(c.chosen), c.opens) << c.chosen;
}

} // namespace
} // namespace kestrom::test
