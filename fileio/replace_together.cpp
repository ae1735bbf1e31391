// Renaming held files over their targets in order, swapping the old ones back when a later rename fails.
#include "fileio/replace_together.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileio/file_error.h"

namespace kestrom {

namespace {

thread_local ReplaceTogether* current = nullptr;

/// How a target was replaced, and so how it is put back.
enum class Replaced {
    Swapped,     // the old file now lies under the temporary name
    Created,     // there was no old file
    Overwritten  // the old file is gone
};

bool exchangeNames(const std::string& a, const std::string& b)
{
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// Puts the new file in place and says how, or gives the errno of the failure.
int replace(const std::string& temporary, const std::string& target, Replaced& how)
{
    struct stat status {};
    const bool oldFile = ::lstat(target.c_str(), &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode));
    if (oldFile) {
        if (exchangeNames(temporary, target)) {
            how = Replaced::Swapped;
            return 0;
        }
        // Only a file system that cannot exchange names goes on to a plain rename.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return errno;
    how = oldFile ? Replaced::Overwritten : Replaced::Created;
    return 0;
}

} // namespace

ReplaceTogether::ReplaceTogether() : outer_(current)
{
    current = this;
}

ReplaceTogether::~ReplaceTogether()
{
    for (const Held& file : held_)
        ::unlink(file.temporary.c_str());
    if (current == this)
        current = outer_;
}

ReplaceTogether* ReplaceTogether::inForce()
{
    return current;
}

void ReplaceTogether::hold(std::string temporary, std::string target)
{
    held_.push_back({std::move(temporary), std::move(target)});
}

void ReplaceTogether::commit()
{
    if (current == this)
        current = outer_;
    std::vector<Held> files = std::move(held_);
    held_.clear();
    std::vector<Replaced> done;
    for (size_t i = 0; i < files.size(); ++i) {
        Replaced how{};
        const int error = replace(files[i].temporary, files[i].target, how);
        if (error == 0) {
            done.push_back(how);
            continue;
        }
        for (size_t j = i; j < files.size(); ++j)
            ::unlink(files[j].temporary.c_str());
        // The earlier targets go back to what they were, the last replaced first.
        for (size_t j = done.size(); j-- > 0;) {
            const Held& file = files[j];
            if (done[j] == Replaced::Swapped && exchangeNames(file.temporary, file.target))
                ::unlink(file.temporary.c_str());  // now the new file
            else if (done[j] == Replaced::Created)
                ::unlink(file.target.c_str());
        }
        throw FileError(FileStep::Replace, files[i].target, error);
    }
    // The temporary names now hold the old files.
    for (size_t j = 0; j < files.size(); ++j)
        if (done[j] == Replaced::Swapped)
            ::unlink(files[j].temporary.c_str());
}

} // namespace kestrom
