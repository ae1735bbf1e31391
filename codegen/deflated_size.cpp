// zlib's deflate run over the bytes, its output thrown away a buffer at a time.
#include "codegen/deflated_size.h"

#include <new>
#include <stdexcept>
#include <zlib.h>

namespace kestrom {

// The zlib stream with a 32 KiB output buffer; produced counts each byte deflate writes, which is
// the only result kept, since the buffer is reused and overwritten.
struct DeflatedSize::Stream {
    z_stream z{};
    unsigned char out[1 << 15];
    int64_t produced = 0;

    // Calls deflate until a pass leaves output space unused, because a full buffer means deflate
    // may have more output pending.
    void run(int flush)
    {
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            const int status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR)
                throw std::logic_error("deflate: stream error");
            produced += int64_t(sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    }
};

// -MAX_WBITS selects raw deflate with no zlib header or checksum.
DeflatedSize::DeflatedSize() : stream_(std::make_unique<Stream>())
{
    // java.util.zip.Deflater as JarOutputStream uses it: DEFAULT_COMPRESSION, nowrap, memLevel 8.
    if (deflateInit2(&stream_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

DeflatedSize::~DeflatedSize() { deflateEnd(&stream_->z); }

void DeflatedSize::add(const uint8_t* data, size_t size)
{
    while (size > 0) {
        // Feeds at most 2^30 bytes per pass so the count fits avail_in's uInt.
        const uInt piece = size > (1u << 30) ? (1u << 30) : uInt(size);
        stream_->z.next_in = const_cast<Bytef*>(data);
        stream_->z.avail_in = piece;
        stream_->run(Z_NO_FLUSH);
        data += piece;
        size -= piece;
    }
}

// Z_FINISH flushes pending output and the final block, so call this once, after the last add.
int64_t DeflatedSize::finish()
{
    stream_->z.next_in = nullptr;
    stream_->z.avail_in = 0;
    stream_->run(Z_FINISH);
    return stream_->produced;
}

} // namespace kestrom
