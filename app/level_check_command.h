// kestrom --check: the game check of a project's generated level, without a window.
#pragma once

#include <iosfwd>
#include <string>

namespace kestrom {

/// Reads the generated sources below projectDir, the tileset (bmp/qwer.bmp,
/// which the last import wrote) and the size of res/Etap0.png, and writes the
/// findings one a line to out. Returns 0 when the level is ready for the game,
/// 1 when the game would fail, 2 (with the reason on err) when the sources or
/// the tileset cannot be read.
int runLevelCheck(const std::string& projectDir, std::ostream& out, std::ostream& err);

} // namespace kestrom
