// Reading the generated pair for the backups, a missing file being no error.
#include "levelfolder/source_pair.h"

#include <cerrno>

#include "codegen/generation_run.h"
#include "fileio/file_error.h"
#include "fileio/readable_file.h"

namespace kestrom {

namespace {

// Far more than the largest level's class file; more is no source of the editor's.
constexpr uint64_t largestSourceBytes = uint64_t(64) << 20;

std::optional<std::string> readIfThere(const std::string& path)
{
    try {
        return readWholeFile(path, largestSourceBytes);
    } catch (const FileError& error) {
        if (error.step() == FileStep::Open && (error.errorNumber() == ENOENT || error.errorNumber() == ENOTDIR))
            return std::nullopt;
        throw;
    }
}

} // namespace

SourcePair readSourcePair(const std::string& projectDir, const std::string& levelName)
{
    SourcePair pair;
    pair.levelClass = readIfThere(levelClassPath(projectDir, levelName));
    pair.obstacleClass = readIfThere(obstacleClassPath(projectDir, levelName));
    return pair;
}

} // namespace kestrom
