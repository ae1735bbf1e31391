// Small TMX maps for the tests: a map's text from its parts, layer data in every encoding, files in a scratch folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>
#include <zstd.h>

#include "tests/fileio/file_test_support.h"

namespace kestrom::test {

inline std::string base64(const std::string& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            group |= uint32_t(uint8_t(bytes[i + 2]));
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        text += i + 1 < bytes.size() ? alphabet[group >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

/// The numbers as TMX's binary layer: 32-bit little-endian words.
inline std::string littleEndian(const std::vector<uint32_t>& gids)
{
    std::string bytes;
    for (const uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char(gid >> shift & 0xFF);
    return bytes;
}

/// zlib's own stream, or with gzip's wrapper.
inline std::string deflated(const std::string& bytes, bool gzip)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline std::string zstdPacked(const std::string& bytes)
{
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
    return out;
}

/// A <data> element holding gids in the given encoding ("csv", "base64", "zlib",
/// "gzip", "zstd", or "xml" for <tile> elements).
inline std::string dataElement(const std::vector<uint32_t>& gids, const std::string& how)
{
    if (how == "csv") {
        std::string csv;
        for (size_t i = 0; i < gids.size(); ++i)
            csv += std::to_string(gids[i]) + (i + 1 < gids.size() ? ",\n" : "\n");
        return "<data encoding=\"csv\">\n" + csv + "</data>";
    }
    if (how == "xml") {
        std::string tiles;
        for (const uint32_t gid : gids)
            tiles += gid ? "<tile gid=\"" + std::to_string(gid) + "\"/>" : "<tile/>";
        return "<data>" + tiles + "</data>";
    }
    const std::string raw = littleEndian(gids);
    if (how == "base64")
        return "<data encoding=\"base64\">\n   " + base64(raw) + "\n  </data>";
    const std::string packed = how == "zstd" ? zstdPacked(raw) : deflated(raw, how == "gzip");
    return "<data encoding=\"base64\" compression=\"" + how + "\">\n   " + base64(packed) + "\n  </data>";
}

/// The parts of a small map: 3 x 2 cells of 32 x 32, a tileset of tiles.png.
struct MapParts {
    std::string mapAttributes = "version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"3\" "
                                "height=\"2\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\"";
    std::string tileset = "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"15\" "
                          "columns=\"5\"><image source=\"tiles.png\" width=\"160\" height=\"96\"/></tileset>";
    std::string layerAttributes = "id=\"1\" name=\"Фон\" width=\"3\" height=\"2\"";
    std::string data = dataElement({1, 2, 3, 0, 4, 4}, "csv");
    std::string extra;    // more layers or elements after the tile layer
    std::string objects;  // the objects of one object layer

    std::string text() const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map " + mapAttributes + ">\n " + tileset + "\n <layer " +
               layerAttributes + ">\n  " + data + "\n </layer>\n" + extra +
               (objects.empty() ? "" : " <objectgroup id=\"2\" name=\"m\">\n" + objects + " </objectgroup>\n") +
               "</map>\n";
    }
};

} // namespace kestrom::test
