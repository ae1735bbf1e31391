// kestrom --reach: the share of the field the hero reaches from the entrance, and its picture, without a window.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kestrom {

/// Reads the level levelName of the project below projectDir as --check does and prints
/// "достижимо N % поля (шаг S пикс.)" for the area the hero reaches from the
/// entrance with steps of step pixels (1..32). With pngPath it writes the
/// field's picture there: the tiles and marks as the markup page draws them,
/// the reached points shaded and the hero at the entrance. Returns 0 when the
/// hero can move from the entrance, 1 when prov refuses every move there (the
/// check's finding follows the share), 2 (with the reason on err) when the
/// project cannot be read, the lattice is too large or the picture cannot be
/// written. Drawing the picture needs a QGuiApplication.
int runReach(const std::string& projectDir, const std::string& levelName, int32_t step,
             const std::string& pngPath, std::ostream& out, std::ostream& err);

} // namespace kestrom
