// Full paths and system texts for the file errors of the picture files.
#include "imageio/file_errors.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace kestrom {

std::string expandFileName(const std::string& path)
{
    if (path.empty())
        return path;
    std::filesystem::path full(path);
    if (full.is_relative()) {
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error);
        // Without a current folder (it was deleted) the path is shown as given.
        if (error)
            return path;
        full = here / full;
    }
    return full.lexically_normal().string();
}

namespace {

std::string fileMessage(const char* what, const std::string& path, int errorCode)
{
    return std::string(what) + " \"" + expandFileName(path) + "\". " + std::strerror(errorCode);
}

} // namespace

EFOpenError::EFOpenError(const std::string& path, int errorCode, bool notRegularFile)
    : Exception(fileMessage("Cannot open file", path, errorCode)), ErrorCode(errorCode), NotRegularFile(notRegularFile)
{
}

EFCreateError::EFCreateError(const std::string& path, int errorCode, bool notRegularFile)
    : Exception(fileMessage("Cannot create file", path, errorCode)), ErrorCode(errorCode), NotRegularFile(notRegularFile)
{
}

EFReadError::EFReadError(const std::string& path, int errorCode)
    : Exception(fileMessage("Cannot read file", path, errorCode)), ErrorCode(errorCode)
{
}

} // namespace kestrom
