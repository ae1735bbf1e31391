// The errors of a picture file that cannot be opened, read or created, named by its full path.
#pragma once

#include <string>

#include "model/errors.h"

namespace kestrom {

/// The path made absolute against the current folder, with "." and ".." folded
/// and doubled separators merged; symbolic links are left as they are. An empty
/// path stays empty: there is no file name to expand.
std::string expandFileName(const std::string& path);

/// A file that could not be opened for reading:
/// "Cannot open file "<full path>". <system text>".
class EFOpenError : public Exception {
public:
    EFOpenError(const std::string& path, int errorCode, bool notRegularFile = false);
    int ErrorCode;
    bool NotRegularFile;  // refused before reading: a FIFO, device, socket or folder
};

/// A file that could not be created or written:
/// "Cannot create file "<full path>". <system text>".
class EFCreateError : public Exception {
public:
    EFCreateError(const std::string& path, int errorCode, bool notRegularFile = false);
    int ErrorCode;
    bool NotRegularFile;  // the name is taken by a FIFO, device, socket or folder
};

/// A file that was opened but failed while being read.
class EFReadError : public Exception {
public:
    EFReadError(const std::string& path, int errorCode);
    int ErrorCode;
};

} // namespace kestrom
