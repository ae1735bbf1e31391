// What the import of a Tiled map says about it: what was flattened, and what was left out.
#pragma once

#include <string>

#include "tmx/map_flattening.h"
#include "tmx/tiled_map.h"

namespace kestrom {

/// "3 слоя и 2 набора сведены в один слой: 212 разных клеток из 1200,
/// картинка res/Forest.png 480 × 448", picturePath being the game's picture as
/// the line names it.
std::string flatteningSummary(const FlatMap& flat, const std::string& picturePath);

/// "пропущено: скрытый слой «Старое», слой-картинка «Небо», 2 эллипса,
/// 1 многоугольник": the layers not drawn and the objects the level has no
/// place for; empty when there are none.
std::string skippedSummary(const TiledMap& map);

} // namespace kestrom
