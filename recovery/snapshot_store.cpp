// The snapshots folder: keys, claims, the listing of left snapshots, reading, removing and setting aside.
#include "recovery/snapshot_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "codegen/generation_run.h"
#include "codegen/level_names.h"
#include "fileio/file_error.h"
#include "fileio/private_folders.h"
#include "fileio/time_stamp.h"
#include "fileio/readable_file.h"
#include "levelfolder/folder_session.h"
#include "codegen/level_name.h"
#include "levelfolder/source_backups.h"
#include "recovery/snapshot_error.h"
#include "recovery/snapshot_format.h"

namespace kestrom {

namespace {

// A full 501 x 501 field and palette take a few megabytes; anything far past that is no snapshot.
constexpr uint64_t largestSnapshot = uint64_t(64) << 20;
// Every snapshot file ends in this. Temporaries (".<key>.json.XXXXXX") and set-aside names are
// built around it, and leftSnapshots strips it before testing whether the rest is a key.
constexpr const char* snapshotEnd = ".json";
// Caps how many names setAside tries for one time stamp: the bare name first, then "_02" through
// "_99", so the suffix never needs more than two digits.
constexpr int mostAsidePerSecond = 99;

// NoProjectKey, or a project's name and its eight hex digits.
bool isProjectKey(const std::string& name)
{
    if (name == NoProjectKey)
        return true;
    // For example, "p-3f09a2c4" has size 10, so name[1] must be the dash and at least one
    // character comes before it. A leading dot is refused, so temporaries never pass as keys.
    if (name.size() < 10 || name[0] == '.' || name[name.size() - 9] != '-')
        return false;
    // Only lowercase hex counts, so a name whose last eight characters include uppercase letters
    // is no key.
    return std::all_of(name.end() - 8, name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A project's key, with a level's name after a dot for any level but the first: never a set-aside name or a temporary.
bool isKey(const std::string& name)
{
    if (isProjectKey(name))
        return true;
    // Splits at the last dot, so "project1-3f09a2c4.Etap2" gives the project key
    // "project1-3f09a2c4" and the level "Etap2".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string level = name.substr(dot + 1);
    // LevelName's snapshot goes by the bare project key (see snapshotKey), so a "." + LevelName
    // suffix is refused and each level keeps one key.
    return level != LevelName && isValidLevelName(level) && isProjectKey(name.substr(0, dot));
}

bool later(const timespec& a, const timespec& b)
{
    // Strictly later: equal seconds and nanoseconds count as not later, so a source touched in the
    // same instant makes the snapshot not newer.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Newer than each source of the level that exists.
bool newerThanSources(const timespec& written, const std::string& projectDir, const std::string& levelName)
{
    // With no project folder there are no sources to compare against, so the snapshot counts as
    // newer.
    if (projectDir.empty())
        return true;
    for (const std::string& source : {levelClassPath(projectDir, levelName), obstacleClassPath(projectDir, levelName)}) {
        struct stat status {};
        // A source that stat cannot find is skipped. When neither source exists, the result is
        // true.
        if (::stat(source.c_str(), &status) == 0 && !later(written, status.st_mtim))
            return false;
    }
    return true;
}

// What ReplacingFile leaves when the editor dies while writing: ".<key>.json.XXXXXX".
void removeTemporaries(const std::string& folder, const std::string& key)
{
    // With key "p-3f09a2c4" this is ".p-3f09a2c4.json.", and only names exactly six characters
    // longer are removed.
    const std::string start = "." + key + snapshotEnd + ".";
    std::error_code error;
    // Errors from listing or removing land in error and are ignored, so claim() still succeeds
    // when no temporary can be cleared.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == start.size() + 6 && name.rfind(start, 0) == 0)
            std::filesystem::remove(entry.path(), error);
    }
}

std::string snapshotText(const std::string& path)
{
    try {
        return readWholeFile(path, largestSnapshot);
    } catch (const FileError& error) {
        // Turned into SnapshotError so that inspect records unreadable files as damage and read
        // raises one kind of error for them.
        throw SnapshotError(error.what());
    }
}

} // namespace

std::string snapshotsFolder()
{
    const std::string backups = backupsFolder();
    // Replaces the last component of the backups path, so "snapshots" sits beside it under the
    // same parent.
    return backups.substr(0, backups.rfind('/')) + "/snapshots";
}

std::string snapshotKey(const std::string& projectDir, const std::string& levelName)
{
    // The path is made canonical first, so different spellings of one folder share one key.
    const std::string project = projectDir.empty() ? NoProjectKey : projectBackupsName(canonicalProjectPath(projectDir));
    return levelName == LevelName ? project : project + "." + levelName;
}

SnapshotStore::SnapshotStore(std::string folder) : folder_(std::move(folder)) {}

SnapshotStore::~SnapshotStore() = default;

bool SnapshotStore::claim(const std::string& projectDir, const std::string& levelName)
{
    // Made absolute before the key is formed. SnapshotWriter::claimOf compares captured folders
    // against the claim's projectDir as text.
    const std::string absolute = absoluteFolder(projectDir);
    const std::string key = snapshotKey(absolute, levelName);
    // Claiming the same key again keeps the lock already held instead of taking a second one.
    if (claimed_ && claimed_->key() == key)
        return true;
    // The old claim is dropped before the new one is taken. Queued writer jobs still holding it
    // keep its lock until they finish. If take fails, nothing stays claimed.
    claimed_.reset();
    makePrivateFolders(folder_);
    claimed_ = SnapshotClaim::take(folder_, key, absolute, levelName);
    // Temporaries are cleared only once the key is held, so a live editor's file in mid-write is
    // never removed.
    if (claimed_)
        removeTemporaries(folder_, key);
    return claimed_ != nullptr;
}

void SnapshotStore::release() { claimed_.reset(); }

std::shared_ptr<const SnapshotClaim> SnapshotStore::lockFor(const std::string& key) const
{
    if (claimed_ && claimed_->key() == key)
        return claimed_;
    struct stat status {};
    // With no folder yet there is nothing to lock and nothing is created. Callers get null, as for
    // a lock another editor holds.
    if (::stat(folder_.c_str(), &status) != 0)
        return nullptr;
    // The fresh lock carries no project or level. Callers here use only its snapshot path and
    // removeSnapshot.
    return SnapshotClaim::take(folder_, key, "", "");
}

std::optional<LeftSnapshot> SnapshotStore::inspect(const std::string& key) const
{
    const std::string path = folder_ + "/" + key + snapshotEnd;
    struct stat status {};
    // The claimed key is this editor's own, never a left snapshot, so it is skipped before any
    // lock is tried.
    if ((claimed_ && claimed_->key() == key) || ::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    // A lock that cannot even be tried may be a live editor's: its snapshot is left alone.
    std::shared_ptr<const SnapshotClaim> lock;
    try {
        lock = lockFor(key);
    } catch (const FileError&) {
        return std::nullopt;
    }
    // Looked at again under the lock: the file is now what the dead editor left.
    if (!lock || ::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    LeftSnapshot left;
    left.key = key;
    left.writtenAt = status.st_mtim.tv_sec;
    try {
        std::string text = snapshotText(path);
        // Parsed without the lock: an editor starting now need not wait for it.
        lock.reset();
        const LevelSnapshot snapshot = readSnapshotJson(text);
        left.projectDir = snapshot.projectDir;
        left.levelName = snapshot.levelName;
        left.newerThanSources = newerThanSources(status.st_mtim, snapshot.projectDir, snapshot.levelName);
    } catch (const SnapshotError& error) {
        left.damage = error.what();
        left.newerFormat = error.newerFormat();
    }
    return left;
}

std::vector<LeftSnapshot> SnapshotStore::leftSnapshots() const
{
    std::vector<std::string> keys;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        // Clamped at zero: for a name shorter than ".json", such as "a.js", stem is 0, and the
        // compare below fails instead of underflowing.
        const size_t stem = name.size() - std::min(name.size(), std::char_traits<char>::length(snapshotEnd));
        if (name.compare(stem, std::string::npos, snapshotEnd) == 0 && isKey(name.substr(0, stem)))
            keys.push_back(name.substr(0, stem));
    }
    std::vector<LeftSnapshot> left;
    // inspect drops keys held by live editors, this editor's own claim, and files gone since the
    // listing.
    for (const std::string& key : keys)
        if (std::optional<LeftSnapshot> found = inspect(key))
            left.push_back(std::move(*found));
    // Sorted by whole seconds, newest first. Ties keep the order the directory gave.
    std::stable_sort(left.begin(), left.end(),
                     [](const LeftSnapshot& a, const LeftSnapshot& b) { return a.writtenAt > b.writtenAt; });
    return left;
}

std::optional<LeftSnapshot> SnapshotStore::leftSnapshotOf(const std::string& projectDir,
                                                          const std::string& levelName) const
{
    return inspect(snapshotKey(absoluteFolder(projectDir), levelName));
}

std::optional<LevelSnapshot> SnapshotStore::read(const std::string& key) const
{
    const std::string path = folder_ + "/" + key + snapshotEnd;
    struct stat status {};
    // A missing file gives none without creating a lock file.
    if (::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    std::shared_ptr<const SnapshotClaim> lock;
    try {
        lock = lockFor(key);
    } catch (const FileError& error) {
        // Unlike inspect, which skips an untried lock, read raises it, as SnapshotError.
        throw SnapshotError(error.what());
    }
    // Checked again under the lock, since the file may have gone while the lock was being taken.
    if (!lock || ::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    const std::string text = snapshotText(path);
    lock.reset();
    return readSnapshotJson(text);
}

bool SnapshotStore::remove(const std::string& key) const
{
    const std::shared_ptr<const SnapshotClaim> lock = lockFor(key);
    if (!lock)
        return false;
    lock->removeSnapshot();
    return true;
}

std::optional<std::string> SnapshotStore::setAside(const std::string& key) const
{
    const std::shared_ptr<const SnapshotClaim> lock = lockFor(key);
    struct stat status {};
    if (!lock || ::lstat(lock->snapshotPath().c_str(), &status) != 0)
        return std::nullopt;
    const std::string stamp = localTimeStamp();
    // An existing name is skipped, so snapshots set aside earlier in the same second are kept.
    for (int n = 1; n <= mostAsidePerSecond; ++n) {
        char suffix[8] = "";
        if (n > 1)
            std::snprintf(suffix, sizeof suffix, "_%02d", n);
        const std::string aside = folder_ + "/" + key + ".damaged-" + stamp + suffix + snapshotEnd;
        if (::lstat(aside.c_str(), &status) == 0)
            continue;
        // Renamed within the same folder. A failure is raised with the path it was aimed at and
        // errno.
        if (::rename(lock->snapshotPath().c_str(), aside.c_str()) != 0)
            throw FileError(FileStep::Replace, aside, errno);
        return aside;
    }
    // Reached only when all 99 names for this second are taken. Reported as EEXIST on the bare
    // name.
    throw FileError(FileStep::Replace, folder_ + "/" + key + ".damaged-" + stamp + snapshotEnd, EEXIST);
}

} // namespace kestrom
