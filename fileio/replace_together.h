// Several complete files renamed over their targets together, or none of them.
#pragma once

#include <string>
#include <vector>

namespace kestrom {

class ReplacingFile;

/// Holds back the files committed on this thread while it is in force: they go
/// into their places together on commit(), in the order they were committed,
/// or are thrown away if it ends uncommitted. One at a time per thread; the
/// generation run uses it so its two sources always belong together.
///
/// When a rename fails after earlier ones succeeded, the earlier targets are
/// put back as they were before commit(): an old file is swapped back into its
/// place (renameat2 with RENAME_EXCHANGE), a target that did not exist is
/// removed again, and commit() raises the failed rename's FileError (step
/// Replace). Two cases remain where the targets can end up mixed, new files
/// beside old ones:
/// - the file system cannot exchange two names (FAT, some network file
///   systems): the old file is then renamed over at once and cannot be put back;
/// - putting an old file back fails as well (the disk fails, the folder was
///   made read-only in between): the old file then stays beside its target
///   under the temporary name ".<name>.XXXXXX" for the designer to take back.
/// A crash between two renames also leaves the later targets old. A new file
/// whose folder was made read-only after it was written cannot be removed and
/// stays there under its temporary name.
class ReplaceTogether {
public:
    ReplaceTogether();
    ~ReplaceTogether();
    ReplaceTogether(const ReplaceTogether&) = delete;
    ReplaceTogether& operator=(const ReplaceTogether&) = delete;

    /// Renames every held file over its target, and ends holding files back.
    void commit();

private:
    friend class ReplacingFile;
    /// The one in force on the calling thread, or null.
    static ReplaceTogether* inForce();
    void hold(std::string temporary, std::string target);

    struct Held {
        std::string temporary;
        std::string target;
    };
    std::vector<Held> held_;
    ReplaceTogether* outer_;
};

} // namespace kestrom
