// What a right click or stroke lays on the field: the picked tile, or a block of cells picked up.
#pragma once

#include <optional>

#include "model/level_change.h"
#include "model/tile_block.h"

namespace kestrom {

class LevelDocument;

/// The brush of the field's right button. It is the tile last picked, until a
/// block of cells is picked up (the middle button dragged, or Ctrl+V); a pick
/// in a palette, the tileset view or a field cell, or Escape, makes it the one
/// tile again. Not part of the level: no step, no snapshot.
class FieldBrush {
public:
    explicit FieldBrush(const LevelDocument& document);

    /// The block, or the picked tile as a 1 x 1 block.
    TileBlock current() const;
    bool isBlock() const { return block_.has_value(); }
    const std::optional<TileBlock>& block() const { return block_; }
    /// Where the block came from in the field (columns and rows), when it did.
    const std::optional<CellArea>& source() const { return source_; }

    void setBlock(TileBlock block, std::optional<CellArea> source = std::nullopt);
    void toOneTile();

    /// A pick of a tile anywhere ends the block.
    void changed(const LevelChange& change);

private:
    const LevelDocument& document_;
    std::optional<TileBlock> block_;
    std::optional<CellArea> source_;
};

} // namespace kestrom
