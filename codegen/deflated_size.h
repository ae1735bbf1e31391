// How many bytes a JAR's deflate makes of a stream of bytes, counted without keeping them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrom {

/// Deflates what it is given as the jar tool stores a class (raw deflate,
/// zlib's default level 6, 32 KB window) and counts the compressed bytes.
class DeflatedSize {
public:
    DeflatedSize();
    ~DeflatedSize();
    DeflatedSize(const DeflatedSize&) = delete;
    DeflatedSize& operator=(const DeflatedSize&) = delete;

    void add(const uint8_t* data, size_t size);
    /// Ends the stream and gives the compressed size; add may not follow.
    int64_t finish();

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

} // namespace kestrom
