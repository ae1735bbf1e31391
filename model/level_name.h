// The default level's name: the one place it is written.
#pragma once

namespace kestrom {

/// The name of the level the editor starts with and always wrote: its
/// class, its source files src/Etap0.java and src/Ogetap0.java, and the game's
/// picture res/Etap0.png.
inline constexpr const char* LevelName = "Etap0";

} // namespace kestrom
