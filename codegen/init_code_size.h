// How many bytes of bytecode javac gives the level class's init method.
#pragma once

#include <cstdint>

#include "model/level_model.h"

namespace kestrom {

/// The most bytecode one Java method may hold.
constexpr int64_t MaxMethodCodeBytes = 65535;

/// The code length of the generated init, laid out as javac does: the fixed
/// statements, the constants of the layer and the loops, and per map value
/// dup, index push, value push and iastore.
int64_t levelInitCodeBytes(const LevelModel& model);

} // namespace kestrom
