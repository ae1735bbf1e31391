// Which moves prov refuses over a lattice of hero points, as a grid of blocks that share their flags.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/hero_moves.h"
#include "model/level_model.h"

namespace kestrom {

/// Hero points originX + i * step, originY + j * step for 0 <= i < columns and
/// 0 <= j < rows: the points of a field reachable by steps from one point.
struct HeroLattice {
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t step = 1;
    int64_t columns = 0;
    int64_t rows = 0;

    /// The lattice through point with the given step (at least 1), limited to
    /// 0 <= x < fieldWidth and 0 <= y < fieldHeight, and to what a Java int holds.
    static HeroLattice through(TPoint point, int32_t step, int64_t fieldWidth, int64_t fieldHeight);

    int64_t pointCount() const { return columns * rows; }
    int64_t xOf(int64_t column) const { return originX + column * step; }
    int64_t yOf(int64_t row) const { return originY + row * step; }
};

/// Bit m (m a Move) set: prov refuses that move.
using MoveMask = uint8_t;
inline constexpr MoveMask maskOf(Move move) { return MoveMask(1u << static_cast<unsigned>(move)); }

/// prov's refusals at every point of a lattice. Each obstacle refuses a move on a
/// few rectangles of points; their edges cut the lattice into blocks whose
/// points all get the same flags, so a row of points is walked block by block
/// instead of testing every obstacle at every point.
class MoveMap {
public:
    MoveMap(std::span<const TRect> obstacles, const HeroLattice& lattice);

    const HeroLattice& lattice() const { return lattice_; }

    /// Block columns and rows, and the first lattice column or row of each;
    /// block c holds columns columnStart(c) .. columnStart(c + 1) - 1.
    int32_t blockColumns() const { return int32_t(xEdges_.size()) - 1; }
    int32_t blockRows() const { return int32_t(yEdges_.size()) - 1; }
    int64_t columnStart(int32_t block) const { return xEdges_[size_t(block)]; }
    int64_t rowStart(int32_t block) const { return yEdges_[size_t(block)]; }
    int32_t blockOfColumn(int64_t column) const;
    int32_t blockOfRow(int64_t row) const;

    MoveMask refused(int32_t blockRow, int32_t blockColumn) const
    {
        return masks_[size_t(blockRow) * size_t(blockColumns()) + size_t(blockColumn)];
    }
    /// The moves prov refuses at lattice point (column, row).
    MoveMask refusedAt(int64_t column, int64_t row) const
    {
        return refused(blockOfRow(row), blockOfColumn(column));
    }

private:
    HeroLattice lattice_;
    std::vector<int64_t> xEdges_;  // ascending, from 0 to columns
    std::vector<int64_t> yEdges_;  // ascending, from 0 to rows
    std::vector<MoveMask> masks_;  // blockRows x blockColumns, row by row
};

} // namespace kestrom
