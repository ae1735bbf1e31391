// The error types that the editor's operations raise and the window reports.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace kestrom {

/// Base of every error the editor raises; its message is what the error report shows.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A failed file step, carrying the error number that chose its message, and
/// whether the name was taken by something that is not a regular file (a
/// FIFO, device or folder), which the number alone cannot tell.
class EInOutError : public Exception {
public:
    EInOutError(int errorCode, const std::string& message, bool notRegularFile = false, std::string path = {})
        : Exception(message), ErrorCode(errorCode), NotRegularFile(notRegularFile), Path(std::move(path)) {}
    int ErrorCode;
    bool NotRegularFile;
    std::string Path;  // the file the step was about, when known
};

/// A floating-point division of a non-zero number by zero.
class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};

/// A floating-point operation without a result, such as zero divided by zero.
class EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

/// A call that breaks an operation's precondition (an index outside a table).
class EOutOfBounds : public Exception {
public:
    using Exception::Exception;
};

} // namespace kestrom
