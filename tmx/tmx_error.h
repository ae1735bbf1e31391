// The error of a TMX map or tileset the editor cannot take.
#pragma once

#include "model/errors.h"

namespace kestrom {

/// A map, tileset file or layer the editor refuses; the message names the file
/// and the element ("Etap2.tmx, <layer name="Фон">: …"), in Russian.
class ETmxError : public Exception {
public:
    using Exception::Exception;
};

} // namespace kestrom
