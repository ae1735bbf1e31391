// The tile numbers of a TMX layer's data, in any of the encodings Tiled writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrom {

/// Decodes a layer's data text into exactly cellCount tile numbers (global
/// tile ids with their flag bits), row by row: encoding "csv", or "base64"
/// with compression "" (none), "zlib", "gzip" or "zstd". Raises ETmxError
/// with `where` (the file and element) and what is wrong: an unknown encoding
/// or compression, a broken text or stream, or more or fewer numbers than
/// cells. Compressed data never expands past the cells' size.
std::vector<uint32_t> decodeLayerData(std::string_view text, std::string_view encoding, std::string_view compression,
                                      size_t cellCount, const std::string& where);

/// The bytes of a base64 text; spaces and line ends inside are skipped. Raises
/// ETmxError with where for any other character or a cut text.
std::string decodeBase64(std::string_view text, const std::string& where);

} // namespace kestrom
