// An owned copy of a level: what a snapshot keeps, a reader builds, and a restore hands back.
#pragma once

#include <cstddef>
#include <memory>

#include "model/level_model.h"

namespace kestrom {

/// A LevelData of its own, in one block: a fresh level (every value as at
/// start, both maps empty) or a copy of one. Copies are deep; a moved-from value
/// holds nothing (valid() is false) until assigned again. Blocks freed are kept
/// for the next copies, up to the count keepBlocks() asked for, so that the
/// window's thread can take a snapshot without faulting in fresh memory.
class LevelValue {
public:
    LevelValue();
    explicit LevelValue(const LevelData& level);
    LevelValue(const LevelValue& other);
    LevelValue& operator=(const LevelValue& other);
    LevelValue(LevelValue&&) noexcept = default;
    LevelValue& operator=(LevelValue&&) noexcept = default;

    bool valid() const { return data_ != nullptr; }
    const LevelData& operator*() const { return *data_; }
    const LevelData* operator->() const { return data_.get(); }
    /// For a reader filling a value it builds; the document's level is never reached this way.
    LevelData& edit() { return *data_; }

    /// Keeps up to count blocks for values to come, the missing ones made and
    /// faulted in now. Safe from any thread.
    static void keepBlocks(size_t count);
    /// The blocks waiting for values this moment.
    static size_t keptBlockCount();

    friend bool operator==(const LevelValue& a, const LevelValue& b);

private:
    struct Free {
        void operator()(LevelData* level) const;
    };
    std::unique_ptr<LevelData, Free> data_;
};

} // namespace kestrom
