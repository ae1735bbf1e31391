// The error of a snapshot that cannot be read: damaged, or written by a newer editor.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrom {

/// A snapshot refused by the reader. what() says why, in the editor's words.
/// newerFormat() marks a snapshot that is whole but was written by a newer
/// editor: it is to be left alone, not set aside as damaged.
class SnapshotError : public std::runtime_error {
public:
    explicit SnapshotError(const std::string& reason, bool newerFormat = false);
    bool newerFormat() const { return newerFormat_; }

private:
    bool newerFormat_;
};

} // namespace kestrom
