// The generation run and the paths of its two files.
#include "codegen/generation_run.h"

#include "codegen/level_class_writer.h"
#include "codegen/obstacle_class_writer.h"
#include "codegen/text_file.h"
#include "fileio/replace_together.h"

namespace kestrom {

// Folders are separated by '/' here; projectDir already ends in one, so the
// pieces are joined as they are.
constexpr const char* sourceFolder = "src/";

std::string lowerCaseAscii(const std::string& text)
{
    std::string lower = text;
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return lower;
}

std::string levelClassPath(const std::string& projectDir, const std::string& levelName)
{
    return projectDir + sourceFolder + levelName + ".java";
}

std::string obstacleClassPath(const std::string& projectDir, const std::string& levelName)
{
    return projectDir + sourceFolder + "Og" + lowerCaseAscii(levelName) + ".java";
}

void generateLevelSources(const LevelModel& model, const std::string& levelName)
{
    // Neither file is replaced until both are written, so the pair always belongs together.
    ReplaceTogether bothFiles;
    writeLevelClass(model, levelClassPath(model.projectDir, levelName), levelName);
    writeObstacleClass(model, obstacleClassPath(model.projectDir, levelName), levelName);
    withFileErrors([&] { bothFiles.commit(); });
}

} // namespace kestrom
