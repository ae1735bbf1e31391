// A fresh level model on the heap, as the editor holds it.
#pragma once

#include <memory>

#include "model/level_model.h"

namespace kestrom::test {

inline std::unique_ptr<LevelModel> freshModel() { return std::make_unique<LevelModel>(); }

} // namespace kestrom::test
