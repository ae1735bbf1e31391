// Files replaced together: all or none, and a failed later rename puts the earlier targets back.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "fileio/file_error.h"
#include "fileio/replace_together.h"
#include "fileio/replacing_file.h"
#include "tests/fileio/file_test_support.h"

namespace kestrom::test {
namespace {

/// Two targets as the generation has them, each old or missing before.
struct Pair {
    fs::path first, second;
};

// Gives "(none)" only when nothing, not even a link, is at the path. A missing target therefore
// differs from an empty file.
std::string contentOf(const fs::path& path)
{
    if (fs::symlink_status(path).type() == fs::file_type::not_found)
        return "(none)";
    return readBytes(path);
}

/// The hidden temporary file held back for target.
fs::path temporaryOf(const fs::path& target)
{
    // Held-back temporaries are named "." + the target's name + "."; for Etap0.java any name
    // starting ".Etap0.java." matches.
    for (const auto& entry : fs::directory_iterator(target.parent_path()))
        if (entry.path().filename().string().rfind("." + target.filename().string() + ".", 0) == 0)
            return entry.path();
    // An empty path means no temporary is held back for target.
    return {};
}

/// Writes "new 1" and "new 2", holds both back, lets spoil break the second
/// rename, then commits; gives the commit's errno (0 when it succeeded).
int replaceBoth(const Pair& p, const std::function<void()>& spoil)
{
    // The group must exist before the commits below: while it lives, a file's commit only holds
    // its temporary back, and the target stays untouched.
    ReplaceTogether both;
    ReplacingFile first(p.first.string());
    first.write("new 1");
    first.commit();
    ReplacingFile second(p.second.string());
    second.write("new 2");
    second.commit();
    // Runs after both files are held back and before the group commits, so only the second rename
    // can fail.
    spoil();
    try {
        both.commit();
    } catch (const FileError& error) {
        // The error names the replace step and the second path, so the first rename had already
        // gone through.
        EXPECT_EQ(error.step(), FileStep::Replace);
        EXPECT_EQ(error.path(), p.second.string());
        return error.errorNumber();
    }
    return 0;
}

struct SecondRenameCase {
    const char* name;
    // When false, putting the first target back means removing it again.
    bool firstExisted;
    std::function<void(const Pair&)> spoil;  // breaks only the second rename
    int error;
    // Root passes folder permissions, so the read-only case must drop that right to fail at all.
    bool dropRights;
    bool secondTemporaryStays;  // in a folder nobody may change, nothing can be removed either
};

void PrintTo(const SecondRenameCase& c, std::ostream* os) { *os << c.name; }

class SecondRename : public ::testing::TestWithParam<SecondRenameCase> {};

TEST_P(SecondRename, FailingPutsTheFirstTargetBackSoThePairIsNeverMixed)
{
    const SecondRenameCase& c = GetParam();
    TemporaryFolder folder;
    fs::create_directory(folder / "a");
    fs::create_directory(folder / "b");
    const Pair pair{folder / "a" / "Etap0.java", folder / "b" / "Ogetap0.java"};
    if (c.firstExisted)
        writeBytes(pair.first, "old 1");
    writeBytes(pair.second, "old 2");

    // Rights are dropped only in the child, so this process can still restore and remove the
    // folders afterwards.
    const std::string outcome = inChild([&] {
        if (c.dropRights && !dropPermissionOverride())
            return std::string("(rights not dropped)");
        const int error = replaceBoth(pair, [&] { c.spoil(pair); });
        // On success this gives strerror(0), which never equals the expected error's text.
        return std::string(std::strerror(error));
    });
    // Restores write access to b after the read-only case, so the checks and the folder's removal
    // can proceed.
    fs::permissions(folder / "b", fs::perms::owner_all, fs::perm_options::add);

    EXPECT_EQ(outcome, std::strerror(c.error));
    EXPECT_EQ(contentOf(pair.first), c.firstExisted ? "old 1" : "(none)");
    // Folder a holds only its target, or nothing at all: the first file's temporary was removed or
    // renamed away.
    EXPECT_EQ(namesIn(folder / "a"), c.firstExisted ? std::vector<std::string>{"Etap0.java"}
                                                     : std::vector<std::string>{})
        << "a temporary file was left behind";
    EXPECT_EQ(temporaryOf(pair.second) != fs::path(), c.secondTemporaryStays);
    // In the folder case the second target is a directory, so only a regular file is checked for
    // its old bytes.
    if (fs::is_regular_file(pair.second)) {
        EXPECT_EQ(readBytes(pair.second), "old 2");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SecondRename,
    ::testing::Values(
        SecondRenameCase{"TemporaryGone", true, [](const Pair& p) { fs::remove(temporaryOf(p.second)); }, ENOENT,
                         false, false},
        SecondRenameCase{"TemporaryGoneFirstTargetNew", false,
                         [](const Pair& p) { fs::remove(temporaryOf(p.second)); }, ENOENT, false, false},
        SecondRenameCase{"FolderAtTheSecondTarget", true,
                         [](const Pair& p) {
                             // A directory at the second target makes that rename fail with
                             // EISDIR.
                             fs::remove(p.second);
                             fs::create_directory(p.second);
                         },
                         EISDIR, false, false},
        SecondRenameCase{"SecondFolderMadeReadOnly", true,
                         [](const Pair& p) { fs::permissions(p.second.parent_path(), fs::perms(0555)); }, EACCES,
                         true, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ReplaceTogether, CommitPutsEveryFileInPlaceAndLeavesNothingElse)
{
    TemporaryFolder folder;
    const Pair pair{folder / "Etap0.java", folder / "Ogetap0.java"};
    writeBytes(pair.first, "old 1");
    // A link at a target is replaced, and what it points to kept.
    writeBytes(folder / "precious", "keep me");
    fs::create_symlink(folder / "precious", pair.second);
    EXPECT_EQ(replaceBoth(pair, [] {}), 0);
    EXPECT_EQ(readBytes(pair.first), "new 1");
    // The rename replaces the link itself, so the target becomes a regular file and precious keeps
    // its bytes.
    EXPECT_EQ(fs::symlink_status(pair.second).type(), fs::file_type::regular);
    EXPECT_EQ(readBytes(pair.second), "new 2");
    EXPECT_EQ(readBytes(folder / "precious"), "keep me");
    // Only the three names remain: no temporary file is left behind after a successful commit.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"Etap0.java", "Ogetap0.java", "precious"}));
}

TEST(ReplaceTogether, EndingUncommittedReplacesNothing)
{
    TemporaryFolder folder;
    writeBytes(folder / "Etap0.java", "old 1");
    {
        // The block ends the group without a commit, which must undo everything held back.
        ReplaceTogether both;
        for (const char* name : {"Etap0.java", "Ogetap0.java"}) {
            ReplacingFile file((folder / name).string());
            file.write("new");
            file.commit();
        }
        EXPECT_EQ(readBytes(folder / "Etap0.java"), "old 1") << "a file went in place before the commit";
    }
    // Ending the group removed both temporaries, and Ogetap0.java was never created.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"Etap0.java"});
    EXPECT_EQ(readBytes(folder / "Etap0.java"), "old 1");
    // Once it has ended, a commit replaces at once again.
    replaceFileWith((folder / "Etap0.java").string(), "alone");
    EXPECT_EQ(readBytes(folder / "Etap0.java"), "alone");
}

} // namespace
} // namespace kestrom::test
