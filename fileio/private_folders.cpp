// Folders made one part at a time, so a missing state folder of a fresh account is no error.
#include "fileio/private_folders.h"

#include <cerrno>
#include <sys/stat.h>

#include "fileio/file_error.h"

namespace kestrom {

void makePrivateFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw FileError(FileStep::Create, part, errno);
        if (slash == std::string::npos)
            break;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        throw FileError(FileStep::Create, path, ENOTDIR);
}

} // namespace kestrom
