// The level document: the one door through which the level changes, with its history and its change notice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/field_composition.h"
#include "model/field_tools.h"
#include "model/level_change.h"
#include "model/level_content.h"
#include "model/level_model.h"
#include "model/level_name.h"
#include "model/level_value.h"
#include "model/markup.h"
#include "model/tile_block.h"
#include "model/undo_history.h"

namespace kestrom {

/// Where a level brought in whole comes from: the sources it stands as on
/// disk, or a map imported that nothing generated yet.
enum class OpenedFrom { Sources, Import };

/// Owns the one LevelModel, its undo history and the window's values the
/// history keeps beside it. Every change of the level is a method here: it
/// opens its step, runs the editing operation of the same name unchanged,
/// announces what changed to every listener, and closes the step. Undo, redo,
/// an open and a restore announce the same way. While a level is put back or
/// brought in whole, edits asked for meanwhile (a grid's signal as it takes the
/// new size) are refused: they cannot reach the level.
class LevelDocument {
public:
    explicit LevelDocument(size_t historyBytes = UndoHistory::DefaultByteLimit);
    ~LevelDocument();
    LevelDocument(const LevelDocument&) = delete;
    LevelDocument& operator=(const LevelDocument&) = delete;

    const LevelModel& level() const { return *model_; }
    const UndoHistory& history() const { return history_; }
    bool isClean() const { return history_.isClean(); }
    /// The window's values of the level as it stands: the last split's counts,
    /// the sizing's texts and the markup picture's size.
    const ControlValues& shownControls() const { return shown_; }
    /// The level's name, which its class, its two files and the game's picture
    /// take: LevelName until a level of another name is opened or restored, or
    /// the level is named anew.
    const std::string& levelName() const { return levelName_; }

    using Listener = std::function<void(const LevelChange&)>;
    /// Called for every change, in the order the listeners came; owner names
    /// them for forget().
    void listen(const void* owner, Listener listener);
    /// Called whenever the history moves: a step kept, an undo, a redo, a new
    /// history, a new clean point.
    void listenHistory(const void* owner, std::function<void()> listener);
    /// Drops every listener of owner (a window that closes).
    void forget(const void* owner);

    // ---- The editing operations, each one step ----

    void setLabelFontSize(int32_t size);
    int32_t pickTile(int32_t column, int32_t row);
    /// A pick outside the palettes: a tile of the tileset view, a field cell's.
    int32_t selectTile(int32_t slot);
    ToggleResult toggleFieldCell(int32_t column, int32_t row);
    void clearField();
    SizingResult sizeField(int32_t tilesetWidth, int32_t tilesetHeight, int32_t tileColumns, int32_t tileRows,
                           int32_t gridWidth, int32_t gridHeight, int32_t requestedWidth, int32_t requestedHeight);
    void splitTileset(int32_t tilesetWidth, int32_t tilesetHeight, int32_t tileColumns, int32_t tileRows,
                      int32_t paletteRows);
    /// A press on the markup picture under tool; its step stays open until the
    /// release, so an obstacle is one step with its first corner. Returns what
    /// it did, with the number of the mark it added.
    MarkupEffect markupPress(MarkupTool tool, int32_t x, int32_t y);
    MarkupEffect markupRelease(MarkupTool tool, int32_t x, int32_t y);
    void deleteLastObstacle();
    void deleteLastGuardPost();

    // ---- The map editor's tools, each one step (a stamp within a stroke joins it) ----

    /// Fills the cells that hold the same tile as (column, row) and touch it by a
    /// side, inside the field, with brush repeated from there. The cells changed;
    /// 0, and no step, when nothing would change.
    int64_t fillRegion(int32_t column, int32_t row, const TileBlock& brush);
    /// Fills the rectangle between two cells, both included, with brush repeated
    /// from the first.
    int64_t fillRectangle(int32_t column1, int32_t row1, int32_t column2, int32_t row2, const TileBlock& brush);
    /// Lays block with its top-left corner at (column, row).
    int64_t stampBlock(int32_t column, int32_t row, const TileBlock& block);
    /// Every cell of the field holding from gets to.
    int64_t replaceTile(int32_t from, int32_t to);
    /// The field becomes columns x rows cells, keeping the cells that stay inside;
    /// the markup picture and "реал." follow its size in pixels.
    void resizeField(int32_t columns, int32_t rows);
    /// Removes obstacle k; the later ones move down one number. False when there is none.
    bool deleteObstacle(int32_t k);
    bool moveObstacle(int32_t k, int32_t dx, int32_t dy);
    void moveEntrance(int32_t dx, int32_t dy);

    // ---- Strokes: cells set one by one, one step from begin to end ----

    void beginStroke();
    bool strokeOpen() const { return stroke_; }
    /// Sets one cell; true when it changed. Outside a stroke it is a step of its own.
    bool setFieldCell(int32_t column, int32_t row, int32_t slot);
    void endStroke(const std::string& name);

    /// Closes a stroke or a markup press whose end has not come, so that its
    /// step is whole before the history moves.
    void finishOpenSteps();

    // ---- Whole levels ----

    /// A new tileset and project folder (an import): a new history, not clean,
    /// since the steps before were made with a picture that is gone.
    void importTileset(PixelImage tileset, std::string projectDir);

    /// A level read from a project: a fresh level with the split that gives the
    /// tile size (when splitColumns and splitRows are not 0, its palette laid out
    /// in paletteRows), then the field, tile size and markup of content, the
    /// tileset, the project folder and the level's name. The window shows
    /// `shown`. A new history, clean when the level is as its sources stand on
    /// disk, changed when it was imported and never generated.
    void open(const LevelContent& content, PixelImage tileset, std::string projectDir, int32_t splitColumns,
              int32_t splitRows, int32_t paletteRows, const ControlValues& shown,
              const std::string& levelName = LevelName, OpenedFrom from = OpenedFrom::Sources);

    /// A level a snapshot kept: the level itself, the picked tile, the label
    /// font, the tileset, the project folder and the level's name, and the
    /// window's values. A new history, not clean: the level was never generated.
    void restore(const LevelValue& value, int32_t selectedTile, int32_t labelFontSize, PixelImage tileset,
                 std::string projectDir, const ControlValues& shown, const std::string& levelName = LevelName);

    /// Names the level anew, as a generation under another name does: no step,
    /// the history stays as it is. Announced as Name.
    void rename(std::string levelName);

    /// Puts the level back as it was before the newest done step, or forward
    /// again; the step moved through, or nullptr when there is none.
    const UndoStep* undo();
    const UndoStep* redo();

    /// The level as it stands is the generated one.
    void markClean();

    /// True while a level is put back or brought in whole.
    bool loading() const { return loading_; }

private:
    class Scope;
    void announce(LevelChange change);
    void announceMarkup(MarkupMark mark, uint32_t parts);
    int64_t fillSpans(const std::vector<CellSpan>& spans, const TileBlock& brush, int32_t originColumn,
                      int32_t originRow, const std::string& name);
    void closeMarkupStep(const std::string& name);
    const UndoStep* move(bool forward);
    void resetLevel();

    std::unique_ptr<LevelModel> model_;
    UndoHistory history_;
    ControlValues shown_;
    std::string levelName_ = LevelName;
    std::vector<std::pair<const void*, Listener>> listeners_;
    std::vector<std::pair<const void*, std::function<void()>>> historyListeners_;
    bool loading_ = false;
    bool stroke_ = false;
    bool markupStepOpen_ = false;
    std::string markupStepName_;  // what the open press did
};

/// The window's values at the editor's start: the split boxes' 5 x 5, no sizing
/// texts, the markup picture at its laid-out 617 x 473.
ControlValues startControls();

/// The name of a field cell's step: "клетка 3, 4".
std::string cellStepName(int32_t column, int32_t row);

} // namespace kestrom
