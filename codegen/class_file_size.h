// How large javac makes the two class files of a level, and how large they are deflated in a JAR.
#pragma once

#include <cstdint>

#include "model/level_model.h"

namespace kestrom {

/// The level class file as javac 17 writes it with its default options: the
/// bytes that do not depend on the level, init's code (levelInitCodeBytes) and
/// a constant pool entry for each distinct int init has to load with ldc.
int64_t levelClassFileBytes(const LevelModel& model);

/// The obstacle class file likewise: its fixed bytes, the array's row count in
/// the constructor and init's code, an assignment of four corners per obstacle.
int64_t obstacleClassFileBytes(const LevelModel& model);

/// The level class deflated as a JAR stores it: init's instructions that fill
/// pole, built as javac lays them out and deflated, plus the rest of the class
/// deflated along with them, a measured constant. Within 4 % of javac 17's
/// class deflated by zlib on the levels the tests compile (3.2 % at most).
int64_t levelClassDeflatedBytes(const LevelModel& model);

/// The obstacle class deflated likewise: the corner assignments and the
/// entrance built and deflated, the rest a measured constant.
int64_t obstacleClassDeflatedBytes(const LevelModel& model);

} // namespace kestrom
