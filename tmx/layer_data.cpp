// CSV numbers, base64 and the three compressions of a TMX layer, each bounded by the field's size.
#include "tmx/layer_data.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include "tmx/tmx_error.h"

namespace kestrom {

namespace {

// These four ASCII characters are the only whitespace skipped, in CSV and in base64 alike.
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

std::string count(size_t n) { return std::to_string(n); }

// Reads comma-separated unsigned gids, with whitespace allowed around numbers and commas. A
// trailing comma passes, because the loop ends once the text runs out after it. The count must
// equal cellCount exactly.
std::vector<uint32_t> decodeCsv(std::string_view text, size_t cellCount, const std::string& where)
{
    std::vector<uint32_t> cells;
    cells.reserve(cellCount);
    size_t at = 0;
    auto skipSpace = [&] {
        while (at < text.size() && isSpace(text[at]))
            ++at;
    };
    skipSpace();
    while (at < text.size()) {
        // Checked before each number is parsed, so surplus input is refused at its first number
        // and never stored.
        if (cells.size() == cellCount)
            throw ETmxError(where + ": чисел в CSV больше, чем клеток в слое (" + count(cellCount) + ")");
        uint32_t gid = 0;
        // from_chars into uint32_t takes no sign and reports values above 4294967295 as out of
        // range, so either fails here.
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), gid);
        // The error quotes up to 12 characters from the bad place and gives the 1-based number of
        // the value.
        if (error != std::errc() || end == text.data() + at)
            throw ETmxError(where + ": в CSV не число «" + std::string(text.substr(at, 12)) + "» (число " +
                            count(cells.size() + 1) + ")");
        cells.push_back(gid);
        at = static_cast<size_t>(end - text.data());
        skipSpace();
        // After a number, anything other than whitespace must be a comma.
        if (at < text.size()) {
            if (text[at] != ',')
                throw ETmxError(where + ": в CSV после числа " + count(cells.size()) + " ожидалась запятая");
            ++at;
            skipSpace();
        }
    }
    // Too few numbers are refused here; an empty or blank text gives 0.
    if (cells.size() != cellCount)
        throw ETmxError(where + ": чисел в CSV " + count(cells.size()) + ", а клеток в слое " + count(cellCount));
    return cells;
}

// Only the standard alphabet maps to values; any other character, the URL-safe '-' and '_'
// included, gives -1.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Inflates in one call with Z_FINISH into a buffer of exactly size bytes, so the output can never
// grow past the layer.
std::string inflateInto(const std::string& packed, size_t size, bool gzip, const std::string& where)
{
    std::string bytes(size, '\0');
    z_stream stream{};
    // 15 bits of window; 16 more ask zlib for the gzip wrapper instead of its own.
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK)
        throw ETmxError(where + ": распаковщик zlib не запустился");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(bytes.size());
    const int status = inflate(&stream, Z_FINISH);
    // The output count and the message are taken before inflateEnd ends the stream.
    const size_t produced = bytes.size() - stream.avail_out;
    const std::string reason = stream.msg ? stream.msg : "";
    inflateEnd(&stream);
    const char* name = gzip ? "gzip" : "zlib";
    // Success is only a finished stream that filled the buffer exactly.
    if (status == Z_STREAM_END && produced == size)
        return bytes;
    // The stream ended early; the counts are given in cells, bytes / 4.
    if (status == Z_STREAM_END)
        throw ETmxError(where + ": клеток в данных " + name + " " + count(produced / 4) + ", а в слое " +
                        count(size / 4));
    // Z_BUF_ERROR with no room left means the data would go on past the layer's size.
    if (status == Z_BUF_ERROR && stream.avail_out == 0)
        throw ETmxError(where + ": в данных " + name + " больше клеток, чем в слое (" + count(size / 4) + ")");
    // Any other status counts as damaged data, with zlib's reason when it gives one.
    throw ETmxError(where + ": данные " + name + " повреждены" + (reason.empty() ? "" : " (" + reason + ")"));
}

std::string zstdInto(const std::string& packed, size_t size, const std::string& where)
{
    std::string bytes(size, '\0');
    // The unique_ptr frees the context on every way out, the throws included.
    const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (!context)
        throw ETmxError(where + ": распаковщик zstd не запустился");
    // The output buffer is the layer's size exactly: a frame that would grow past it is refused.
    const size_t produced = ZSTD_decompressDCtx(context.get(), bytes.data(), bytes.size(), packed.data(), packed.size());
    // dstSize_tooSmall is told apart so that surplus cells get the same kind of message as in
    // zlib.
    if (ZSTD_isError(produced)) {
        if (ZSTD_getErrorCode(produced) == ZSTD_error_dstSize_tooSmall)
            throw ETmxError(where + ": в данных zstd больше клеток, чем в слое (" + count(size / 4) + ")");
        throw ETmxError(where + ": данные zstd повреждены (" + ZSTD_getErrorName(produced) + ")");
    }
    // A frame that decodes to fewer bytes than the layer needs is refused.
    if (produced != size)
        throw ETmxError(where + ": клеток в данных zstd " + count(produced / 4) + ", а в слое " + count(size / 4));
    return bytes;
}

} // namespace

// Skips whitespace and counts '=' as padding; any data character after padding is refused. Every
// four 6-bit values give three bytes.
std::string decodeBase64(std::string_view text, const std::string& where)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int held = 0;
    size_t padding = 0;
    for (const char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = base64Value(c);
        if (value < 0 || padding > 0)
            throw ETmxError(where + ": в base64 недопустимый знак «" + std::string(1, c) + "»");
        // group gathers up to 24 bits, the first character in the highest bits.
        group = group << 6 | static_cast<uint32_t>(value);
        if (++held == 4) {
            bytes.push_back(static_cast<char>(group >> 16));
            bytes.push_back(static_cast<char>(group >> 8));
            bytes.push_back(static_cast<char>(group));
            group = 0;
            held = 0;
        }
    }
    // One leftover character holds only 6 bits, less than a byte. Padding, when present, must
    // bring the last group to four characters, so "QQ" and "QQ==" pass while "QQ=" is refused.
    if (held == 1 || padding > 2 || (padding > 0 && held + padding != 4))
        throw ETmxError(where + ": текст base64 обрезан");
    // Two leftover characters carry 12 bits: one byte from the top 8, with the low 4 dropped.
    // Three carry 18: two bytes, with 2 dropped.
    if (held == 2) {
        bytes.push_back(static_cast<char>(group >> 4));
    } else if (held == 3) {
        bytes.push_back(static_cast<char>(group >> 10));
        bytes.push_back(static_cast<char>(group >> 2));
    }
    return bytes;
}

std::vector<uint32_t> decodeLayerData(std::string_view text, std::string_view encoding, std::string_view compression,
                                      size_t cellCount, const std::string& where)
{
    if (encoding == "csv") {
        // A CSV layer with any compression attribute is refused.
        if (!compression.empty())
            throw ETmxError(where + ": CSV не бывает сжатым (compression=\"" + std::string(compression) + "\")");
        return decodeCsv(text, cellCount, where);
    }
    if (encoding != "base64")
        throw ETmxError(where + ": кодировка данных «" + std::string(encoding) +
                        "» неизвестна; редактор читает csv и base64");
    const std::string packed = decodeBase64(text, where);
    // Each cell is a 4-byte gid, so the layer needs cellCount * 4 bytes.
    const size_t size = cellCount * 4;
    std::string bytes;
    if (compression.empty()) {
        // Uncompressed data must have exactly that many bytes.
        if (packed.size() != size)
            throw ETmxError(where + ": байтов в данных base64 " + count(packed.size()) + ", а слою нужно " +
                            count(size));
        bytes = packed;
    } else if (compression == "zlib" || compression == "gzip") {
        bytes = inflateInto(packed, size, compression == "gzip", where);
    } else if (compression == "zstd") {
        bytes = zstdInto(packed, size, where);
    } else {
        throw ETmxError(where + ": сжатие «" + std::string(compression) + "» неизвестно; редактор читает zlib, gzip и zstd");
    }
    std::vector<uint32_t> cells(cellCount);
    for (size_t i = 0; i < cellCount; ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + 4 * i);
        // Gids are little-endian: the bytes 01 00 00 80 give 0x80000001.
        cells[i] = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
    return cells;
}

} // namespace kestrom
