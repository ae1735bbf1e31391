// What one change of the level touched: the notice every view repaints from.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/level_delta.h"
#include "model/level_model.h"

namespace kestrom {

struct ControlValues;

/// Why the level changed. The views paint a designer's edit as the window always
/// painted it, and a level put back whole (undo, redo, an open, a restore) from
/// the level alone.
enum class ChangeCause {
    Edit,    // one of the editing operations
    Clear,   // "очистить": the field shows the background again
    Sizing,  // "определить": the grid takes its new counts, and its current cell follows them
    Undo,
    Redo,
    Load,    // an open, a restore
};

/// A rectangle of field cells: columns column..column+columns-1, rows likewise.
struct CellArea {
    int32_t column = 0;
    int32_t row = 0;
    int32_t columns = 0;
    int32_t rows = 0;

    bool empty() const { return columns <= 0 || rows <= 0; }
    int64_t size() const { return empty() ? 0 : int64_t{columns} * rows; }
    bool contains(int32_t c, int32_t r) const
    {
        return c >= column && r >= row && c < column + columns && r < row + rows;
    }
    /// The smallest area holding this one and cell (c, r).
    void add(int32_t c, int32_t r)
    {
        if (empty()) {
            *this = {c, r, 1, 1};
            return;
        }
        const int32_t right = std::max(column + columns, c + 1);
        const int32_t bottom = std::max(row + rows, r + 1);
        column = std::min(column, c);
        row = std::min(row, r);
        columns = right - column;
        rows = bottom - row;
    }
    friend bool operator==(const CellArea&, const CellArea&) = default;
};

/// What a markup edit adds to the markup picture, which draws it straight over
/// what it shows, as the markup page always has, instead of drawing anew.
struct MarkupMark {
    enum Kind {
        Redraw,          // the picture is drawn anew from the level
        DragBegun,       // drawn anew, then the press marker at (x, y)
        GuardPostAdded,  // drawn anew without post `number`, then the post at (x, y) and its label
        ObstacleAdded,   // obstacle `number` from `from` to (x, y) and its number, over the picture
        ExitZoneSet,     // its rectangle from `from` to (x, y), then drawn anew
    };
    Kind kind = Redraw;
    int32_t x = 0;
    int32_t y = 0;
    TPoint from{};
    int32_t number = 0;  // the mark added; 0 when its table was full

    MarkupMark() = default;
    MarkupMark(Kind k, int32_t atX = 0, int32_t atY = 0, TPoint start = {}, int32_t added = 0)
        : kind(k), x(atX), y(atY), from(start), number(added)
    {
    }
};

/// One change of the level, announced after it is made and before its undo
/// step closes: what a view shows of the parts named here may be out of date.
struct LevelChange {
    enum Part : uint32_t {
        Cells = 1 << 0,    // field cells, in `cells` (and exactly which in `cellList`, when known)
        Palette = 1 << 1,  // paletteMap
        Tiles = 1 << 2,    // tileCount, the tile size, tileRects
        Markup = 1 << 3,   // obstacles, guard posts, the entrance, the exit zone
        Sizes = 1 << 4,    // fieldColumns, fieldRows
        Project = 1 << 5,  // the tileset and the project folder
        Picked = 1 << 6,   // selectedTile
        Name = 1 << 7,     // the level's name, which its class, files and picture take
    };
    static constexpr uint32_t Everything = Cells | Palette | Tiles | Markup | Sizes | Project | Picked | Name;

    uint32_t parts = 0;
    ChangeCause cause = ChangeCause::Edit;
    CellArea cells;
    const MapDelta* cellList = nullptr;
    MarkupMark mark;
    /// The window's values to show with the level (a split's counts, a sizing's
    /// texts and picture size), when the change brings them.
    const ControlValues* controls = nullptr;

    LevelChange() = default;
    explicit LevelChange(uint32_t changed, ChangeCause why = ChangeCause::Edit, const ControlValues* shown = nullptr)
        : parts(changed), cause(why), controls(shown)
    {
    }

    bool has(Part part) const { return (parts & part) != 0; }
    /// A level put back or brought in whole, not edited.
    bool wholeLevel() const
    {
        return cause == ChangeCause::Undo || cause == ChangeCause::Redo || cause == ChangeCause::Load;
    }
};

} // namespace kestrom
