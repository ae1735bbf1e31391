// Finds the level pairs in src/, their sizes and times, and which level a chosen path or a --level means.
#include "levelfolder/level_discovery.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "codegen/generation_run.h"
#include "codegen/level_name.h"
#include "codegen/level_names.h"
#include "codegen/level_sources_reader.h"
#include "levelfolder/level_opening.h"
#include "model/errors.h"
#include "model/level_content.h"

namespace kestrom {

namespace {

constexpr std::string_view javaSuffix = ".java";

// The modification time of a regular file (links followed), or nothing.
std::optional<int64_t> modifiedNs(const std::string& path)
{
    struct stat status {};
    // A missing file, or anything but a regular file, gives nothing, so the level it belongs to is
    // left out of the list.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds in one count: 2 s and 5 ns give 2000000005.
    return int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
}

std::string levelList(const std::vector<FoundLevel>& levels)
{
    std::string names;
    for (const FoundLevel& level : levels)
        names += (names.empty() ? "" : ", ") + level.name;
    return names;
}

} // namespace

std::vector<FoundLevel> findProjectLevels(const std::string& projectDir)
{
    std::vector<FoundLevel> levels;
    std::error_code error;
    // projectDir is joined to "src" with no separator, so it must end in '/' or be empty (src
    // below the working folder). The error_code form makes a missing src/ an empty list rather
    // than an exception.
    for (const auto& entry : std::filesystem::directory_iterator(projectDir + "src", error)) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(javaSuffix))
            continue;
        // "Level1.java" gives "Level1"; names that isValidLevelName refuses are skipped.
        const std::string name = file.substr(0, file.size() - javaSuffix.size());
        if (!isValidLevelName(name))
            continue;
        const std::optional<int64_t> levelTime = modifiedNs(levelClassPath(projectDir, name));
        const std::optional<int64_t> obstacleTime = modifiedNs(obstacleClassPath(projectDir, name));
        // A level is listed only when both files of its pair are regular files.
        if (!levelTime || !obstacleTime)
            continue;
        // The pair's time is the later of its two files' times; the field size starts at 0 × 0.
        FoundLevel level{name, 0, 0, std::max(*levelTime, *obstacleTime)};
        // A level class that cannot be read or parsed keeps the 0 × 0 size.
        try {
            const std::string path = levelClassPath(projectDir, name);
            LevelContent content;
            readLevelClassText(readSourceFile(path), path, name, content);
            level.fieldColumns = content.fieldColumns;
            level.fieldRows = content.fieldRows;
        } catch (const Exception&) {
            // Listed all the same: opening it says what is wrong.
        }
        levels.push_back(std::move(level));
    }
    // Newest first; levels with the same time are ordered by name, A before B.
    std::sort(levels.begin(), levels.end(), [](const FoundLevel& a, const FoundLevel& b) {
        return a.modifiedNs != b.modifiedNs ? a.modifiedNs > b.modifiedNs : a.name < b.name;
    });
    return levels;
}

std::optional<std::string> levelNamedByFile(const std::string& path)
{
    const std::filesystem::path file = std::filesystem::path(path).lexically_normal();
    // Only a .java file directly in a folder named src qualifies, such as "/p/src/Level1.java";
    // the path is folded first so "/p/x/../src/Level1.java" counts too.
    if (file.parent_path().filename() != "src" || file.extension() != javaSuffix)
        return std::nullopt;
    const std::string stem = file.stem().string();
    // Choosing either file of a pair, the level class or its obstacle class, names the level.
    for (const FoundLevel& level : findProjectLevels(projectFolderForChoice(path)))
        if (level.name == stem || obstacleClassName(level.name) == stem)
            return level.name;
    return std::nullopt;
}

std::string levelForCommand(const std::string& path, const std::optional<std::string>& requested)
{
    const std::string projectDir = projectFolderForChoice(path);
    const std::vector<FoundLevel> levels = findProjectLevels(projectDir);
    // A requested name wins but must pass levelNameProblem and be one of the project's found
    // levels, else the error names the missing pair and lists the levels there are.
    if (requested) {
        if (const std::string problem = levelNameProblem(*requested); !problem.empty())
            throw Exception(problem);
        if (std::none_of(levels.begin(), levels.end(), [&](const FoundLevel& l) { return l.name == *requested; }))
            throw Exception("В проекте " + projectDir + " нет уровня «" + *requested + "»: нет пары " +
                            levelClassPath("", *requested) + " и " + obstacleClassPath("", *requested) +
                            (levels.empty() ? "" : "; уровни проекта: " + levelList(levels)));
        return *requested;
    }
    if (std::optional<std::string> named = levelNamedByFile(path))
        return *named;
    // With no --level and no chosen level file, a project with one level opens that one; otherwise
    // LevelName is used, even when it is not among the found levels.
    if (levels.size() == 1)
        return levels.front().name;
    return LevelName;
}

} // namespace kestrom
