// Backups written into a hidden folder first and renamed to their date and time once complete; the oldest pruned.
#include "levelfolder/source_backups.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "codegen/generation_run.h"
#include "fileio/file_error.h"
#include "fileio/private_folders.h"
#include "fileio/time_stamp.h"
#include "fileio/readable_file.h"
#include "fileio/replacing_file.h"
#include "imageio/tileset_import.h"

namespace kestrom {

namespace {

// At most this many bytes of the project folder's own name go into its backup folder's name,
// before the hash is added.
constexpr size_t longestProjectName = 64;
// How many names one second can give: the bare stamp, then _02 to _99. Past that, putInPlace gives
// up with EEXIST.
constexpr int mostPerSecond = 99;

// HOME counts only when it is absolute. Otherwise the user's passwd entry is asked, with a 16 KiB
// buffer for its strings, and its home is used only when that is absolute too.
std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    // Neither source gives a home, so the state folder has no place.
    throw FileError(FileStep::Create, "~/.local/state", ENOENT);
}

// Each byte of the text is mixed in turn, xor then multiply. projectBackupsName keeps the top 32
// bits, so same-named projects at different paths get different folder names unless their hashes
// collide.
uint64_t fnv1a(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A name cut to at most size bytes without splitting a UTF-8 character.
std::string cutName(const std::string& name, size_t size)
{
    if (name.size() <= size)
        return name;
    // When the byte at size is a UTF-8 continuation byte, the cut moves back to that character's
    // lead byte and drops the whole character. For example, a two-byte letter at bytes 63 and 64
    // of a 70-byte name leaves 63 bytes.
    size_t end = size;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

// "2026-01-31_14-05-09" or "2026-01-31_14-05-09_02": names that sort by time.
bool isBackupName(const std::string& name)
{
    // A backup name has 19 or 22 bytes: '-' at 4, 7, 13 and 16, '_' at 10 (and at 19 in the longer
    // form), digits elsewhere. The dot-prefixed .partial- folders never match, so pruning skips
    // them.
    if (name.size() != 19 && name.size() != 22)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool separator = i == 4 || i == 7 || i == 13 || i == 16;
        const bool wanted = separator ? c == '-' : (i == 10 || i == 19) ? c == '_' : c >= '0' && c <= '9';
        if (!wanted)
            return false;
    }
    return true;
}

void copyFile(ReadableFile& from, const std::string& to)
{
    ReplacingFile file(to);
    // The copy goes in 1 MiB blocks until read gives 0. commit is reached only after every block
    // is written; an exception on the way skips it.
    std::vector<char> block(size_t(1) << 20);
    for (size_t got; (got = from.read(block.data(), block.size())) > 0;)
        file.write(block.data(), got);
    file.commit();
}

// Copies the file at relative below projectDir into the backup, when it is there.
void keepIfThere(const std::string& projectDir, const std::string& backup, const std::string& relative)
{
    std::optional<ReadableFile> file;
    try {
        file.emplace(projectDir + relative);
    } catch (const FileError& error) {
        // Only a missing file or folder (ENOENT, ENOTDIR) means nothing to keep. Any other failure
        // to open, such as no permission, fails the whole backup.
        if (error.errorNumber() != ENOENT && error.errorNumber() != ENOTDIR)
            throw;
    }
    if (!file)
        return;
    const std::string target = backup + relative;
    // Only the file's immediate folder is made, with owner-only rights. One that already exists,
    // like bmp/ made by writeBackup, is accepted.
    const std::string folder = target.substr(0, target.rfind('/'));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError(FileStep::Create, folder, errno);
    copyFile(*file, target);
}

void writeBackup(const std::string& folder, const std::string& projectDir, const std::string& levelName,
                 const SourcePair& pair, const std::vector<std::string>& alsoKept)
{
    // The folder was just made by mkdtemp, so src and bmp must be new; even EEXIST here fails the
    // backup.
    for (const char* sub : {"/src", "/bmp"})
        if (::mkdir((folder + sub).c_str(), 0700) != 0)
            throw FileError(FileStep::Create, folder + sub, errno);
    const std::string backup = folder + "/";
    // A file missing from the pair is simply absent from the backup.
    if (pair.levelClass)
        replaceFileWith(levelClassPath(backup, levelName), *pair.levelClass);
    if (pair.obstacleClass)
        replaceFileWith(obstacleClassPath(backup, levelName), *pair.obstacleClass);
    keepIfThere(projectDir, backup, IntermediateBmpName);
    for (const std::string& relative : alsoKept)
        keepIfThere(projectDir, backup, relative);
}

// The complete backup takes its date-and-time name; a name already taken gets a number.
std::string putInPlace(const std::string& partial, const std::string& projectBackups)
{
    // One stamp serves every try, so each suffix belongs to the same second's name.
    const std::string stamp = localTimeStamp();
    for (int n = 1; n <= mostPerSecond; ++n) {
        char suffix[8] = "";
        if (n > 1)
            std::snprintf(suffix, sizeof suffix, "_%02d", n);
        const std::string name = projectBackups + "/" + stamp + suffix;
        struct stat status {};
        // A name already present is skipped before renaming, because renaming a folder can replace
        // an empty folder of that name. EEXIST or ENOTEMPTY from rename means another backup took
        // the name in between, and the next number is tried.
        if (::lstat(name.c_str(), &status) == 0)
            continue;
        if (::rename(partial.c_str(), name.c_str()) == 0)
            return name + "/";
        if (errno != EEXIST && errno != ENOTEMPTY)
            throw FileError(FileStep::Replace, name, errno);
    }
    throw FileError(FileStep::Replace, projectBackups + "/" + stamp, EEXIST);
}

void keepNewest(const std::string& projectBackups)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(projectBackups, error))
        if (isBackupName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    // If the folder can't be listed, or there are no more than BackupsKept backups, everything
    // stays as it is.
    if (error || names.size() <= BackupsKept)
        return;
    // Backup names sort by time, so the first are the oldest. With 23 backups and BackupsKept at
    // 20, the loop removes names 0 to 2.
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i + BackupsKept < names.size(); ++i)
        std::filesystem::remove_all(projectBackups + "/" + names[i], error);
}

} // namespace

std::string backupsFolder()
{
    // XDG_STATE_HOME is used only when it is set to an absolute path.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/kestrom/backups";
    return homeFolder() + "/.local/state/kestrom/backups";
}

std::string projectBackupsName(const std::string& projectPath)
{
    // Only the last path component names the folder. A path ending in '/' gives an empty name,
    // which becomes "project", as "." and ".." do.
    const size_t slash = projectPath.rfind('/');
    std::string name = cutName(slash == std::string::npos ? projectPath : projectPath.substr(slash + 1),
                               longestProjectName);
    if (name.empty() || name == "." || name == "..")
        name = "project";
    char hash[17];
    // The top 32 bits of the hash are written as 8 hex digits, so /home/u/project1 gives
    // "project1-" followed by those digits.
    std::snprintf(hash, sizeof hash, "%08llx", static_cast<unsigned long long>(fnv1a(projectPath) >> 32));
    return name + "-" + hash;
}

std::string levelBackupsFolder(const std::string& projectPath, const std::string& levelName)
{
    return backupsFolder() + "/" + projectBackupsName(projectPath) + "/" + levelName;
}

std::string backUpSources(const std::string& projectDir, const std::string& projectPath,
                          const std::string& levelName, const SourcePair& pair,
                          const std::vector<std::string>& alsoKept)
{
    const std::string projectBackups = levelBackupsFolder(projectPath, levelName);
    makePrivateFolders(projectBackups);
    // The dot-prefixed name keeps the unfinished backup from matching isBackupName, and mkdtemp
    // fills in XXXXXX to make the folder unique.
    std::string partial = projectBackups + "/.partial-XXXXXX";
    if (!::mkdtemp(partial.data()))
        throw FileError(FileStep::Create, projectBackups, errno);
    std::string folder;
    try {
        writeBackup(partial, projectDir, levelName, pair, alsoKept);
        folder = putInPlace(partial, projectBackups);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(partial, ignored);
        throw;
    }
    // Pruning is housekeeping: a failure there leaves one backup too many, nothing worse.
    keepNewest(projectBackups);
    return folder;
}

} // namespace kestrom
