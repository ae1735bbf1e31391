// The file error's text: the path and what the system says about the error number.
#include "fileio/file_error.h"

#include <cerrno>
#include <cstring>

namespace kestrom {

FileError::FileError(FileStep step, const std::string& path, int errorNumber, bool notRegularFile)
    : std::runtime_error(path + ": " + (notRegularFile && errorNumber != EISDIR ? std::string("not a regular file")
                                                                          : std::string(std::strerror(errorNumber)))),
      step_(step), path_(path), errorNumber_(errorNumber), notRegularFile_(notRegularFile)
{
}

} // namespace kestrom
