// Output text files through the safe write, with this system's causes mapped onto the file error numbers.
#include "codegen/text_file.h"

#include <cerrno>

namespace kestrom {

std::string ioErrorMessage(int errorCode)
{
    switch (errorCode) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(errorCode);
    }
}

EInOutError ioErrorFromSystem(int systemError)
{
    switch (systemError) {
    // O_CREAT only reports ENOENT for a missing folder on the path.
    case ENOENT:
    case ENOTDIR:
        return EInOutError(ioPathNotFound, ioErrorMessage(ioPathNotFound));
    case EMFILE:
    case ENFILE:
        return EInOutError(ioTooManyOpenFiles, ioErrorMessage(ioTooManyOpenFiles));
    case EACCES:
    case EPERM:   // immutable or append-only file
    case EROFS:
    case EISDIR:  // a folder where the file should be
        return EInOutError(ioAccessDenied, ioErrorMessage(ioAccessDenied));
    default:
        // EIO is 5 here: it must not read as "File access denied".
        return EInOutError(systemError, "I/O error " + std::to_string(systemError));
    }
}

TextFile::~TextFile() = default;

void TextFile::rewrite(const std::string& path)
{
    file_.reset();
    withFileErrors([&] { file_.emplace(path); });
}

void TextFile::write(std::string_view text)
{
    withFileErrors([&] { file_->write(text); });
}

void TextFile::close()
{
    // The file is done with whether its commit succeeds or not.
    struct Done {
        std::optional<ReplacingFile>& file;
        ~Done() { file.reset(); }
    } done{file_};
    withFileErrors([&] { file_->commit(); });
}

} // namespace kestrom
