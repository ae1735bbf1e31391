// The field's brush: one tile or a block.
#include "ui/field_brush.h"

#include "model/level_document.h"

namespace kestrom {

FieldBrush::FieldBrush(const LevelDocument& document) : document_(document) {}

// Without a block this builds a 1 x 1 block from selectedTile each time it is called, so the brush
// follows every later pick without being told.
TileBlock FieldBrush::current() const { return block_ ? *block_ : TileBlock::single(document_.level().selectedTile); }

void FieldBrush::setBlock(TileBlock block, std::optional<CellArea> source)
{
    block_ = std::move(block);
    source_ = source;
}

void FieldBrush::toOneTile()
{
    block_.reset();
    source_.reset();
}

void FieldBrush::changed(const LevelChange& change)
{
    // Any change that carries Picked drops both the block and its source field area.
    if (change.has(LevelChange::Picked))
        toOneTile();
}

} // namespace kestrom
