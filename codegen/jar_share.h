// The level's share of the game's JAR: its two classes and its picture, as the jar tool stores them.
#pragma once

#include <cstdint>

#include "model/level_model.h"

namespace kestrom {

/// Bytes a JAR spends on an entry besides its data: the local header (30), the
/// data descriptor the jar tool writes after deflated data (16) and the
/// central directory's header (46), and the entry's name twice.
constexpr int64_t JarEntryBytesBesideName = 30 + 16 + 46;

/// The level's entries of the game's JAR, in bytes, headers included.
struct JarShare {
    int64_t levelClass = 0;     // Etap0.class, deflated
    int64_t obstacleClass = 0;  // Ogetap0.class, deflated
    int64_t picture = 0;        // Etap0.png as it is: a PNG hardly deflates further

    int64_t total() const { return levelClass + obstacleClass + picture; }
};

/// The share for model's level with a picture of pictureFileBytes (0 when there
/// is none).
JarShare levelJarShare(const LevelModel& model, int64_t pictureFileBytes);

} // namespace kestrom
