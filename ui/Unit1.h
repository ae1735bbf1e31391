// The main window: its four pages, their controls and every event handler.
#pragma once

#include <QPoint>
#include <QWidget>
#include <exception>
#include <memory>
#include <string>

#include "model/level_model.h"
#include "model/markup.h"
#include "model/undo_history.h"
#include "widgets/open_dialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kestrom {

class BitBtn;
class DrawGrid;
class Image;
class NumberBox;
class PageControl;
class SpeedButton;
class StatusBar;
class TabSheet;
class CrashRecovery;
class FieldStrokes;
class LevelFileCommands;
class PlayTest;
class KeyboardMarkup;
class TilePicking;
class UndoCommands;

/// The editor's one window. Handlers read their controls, call the model's
/// operations on the one LevelModel and paint the views they affect.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(LevelModel& model, QWidget* parent = nullptr);

    // Controls, under the names every handler uses.
    PageControl* PageControl1;
    StatusBar* StatusBar1;
    OpenDialog OpenDialog1;
    SpeedButton* SpeedButton19;
    SpeedButton* SpeedButton20;

    TabSheet* TabSheet1;
    Image* Image1;
    QGroupBox* GroupBox1;
    DrawGrid* DrawGrid1;
    Image* Image2;
    QLabel* Label1;
    NumberBox* SpinEdit1;
    QLabel* Label2;
    NumberBox* SpinEdit2;
    BitBtn* BitBtn1;
    BitBtn* BitBtn4;

    TabSheet* TabSheet2;
    QGroupBox* GroupBox2;
    DrawGrid* DrawGrid3;
    Image* Image4;
    Image* Image5;
    DrawGrid* DrawGrid2;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label3;
    NumberBox* SpinEdit3;
    QLabel* Label4;
    NumberBox* SpinEdit4;
    BitBtn* BitBtn3;
    BitBtn* BitBtn2;

    TabSheet* TabSheet3;
    Image* Image3;
    QGroupBox* GroupBox3;
    QLabel* Label9;
    SpeedButton* SpeedButton1;
    BitBtn* BitBtn5;
    QLabel* Label10;
    SpeedButton* SpeedButton11;
    SpeedButton* SpeedButton17;
    BitBtn* BitBtn7;
    QLabel* Label11;
    SpeedButton* SpeedButton4;
    SpeedButton* SpeedButton7;

    TabSheet* TabSheet4;
    QLabel* Label12;
    QLineEdit* Edit1;
    BitBtn* BitBtn6;
    QListWidget* ListBox1;  // what the game check found after the last generation

    // Handlers.
    void FormCreate();
    void TabSheet1Show();
    void TabSheet2Show();
    void TabSheet3Show();
    void BitBtn4Click();
    void BitBtn1Click();
    void DrawGrid1SelectCell(int col, int row);
    void DrawGrid2SelectCell(int col, int row);
    void BitBtn3Click();
    void BitBtn2Click();
    void Image3MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Image3MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void BitBtn5Click();
    void BitBtn7Click();
    void BitBtn6Click();

    /// Loads the level generated into the project folder dir: the tileset from
    /// its intermediate bitmap, the split that gives the generated tile size,
    /// the field, the obstacles, the entrance and the project folder.
    void openProject(const QString& dir);

    /// Redraws the whole markup picture from the model.
    void pereris();

    /// The palettes and the field, repainted from the model when their page shows.
    void refreshViews();
    void paintPalette(DrawGrid* grid);

    /// The markup tool in force: whichever tool button is down.
    MarkupTool markupTool() const;

    LevelModel& model() { return model_; }
    UndoHistory& history() { return history_; }
    /// Closes a stroke or a markup press whose release has not come yet, so that
    /// its step is whole before the history moves.
    void finishOpenSteps();
    /// What the sizing and the split show beside the level, for the history.
    ControlValues shownControls() const;
    /// Shows what a step's controls held: number boxes, sizing texts, picture size.
    void showControls(const ControlValues& values);

    /// The status bar's lasting line: what the last step did.
    void say(const QString& text);
    /// "фрагмент 7", or "пусто" for slot 0.
    QString tileName(int32_t slot) const;
    /// The pointer's hint over the field brought up to date after its cell changed.
    void refreshFieldHint();
    /// Whether the page refresh paints a cell holding slot.
    bool refreshPaintsSlot(int32_t slot) const;
    /// The two previews painted with the picked tile, as a palette pick paints them.
    void showPickedTile();
    /// A field cell painted with slot's tile, or with the empty cell's picture.
    void paintFieldCellTile(int col, int row, int32_t slot);
    void paintFieldCellEmpty(int col, int row);

    ~TForm1() override;

    LevelFileCommands& fileCommands() { return *fileCommands_; }
    PlayTest& playTest() { return *playTest_; }
    CrashRecovery& crashRecovery() { return *crashRecovery_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildDevelopmentPage();
    void buildCompositionPage();
    void buildMarkupPage();
    void buildGenerationPage();
    void bindEvents();
    void nameForReaders();
    void setMarkupStyle();

    // What the status bar says under the pointer.
    void showFieldCellUnderPointer(int x, int y);
    QString fieldCellName(int col, int row) const;
    QString fieldHint(int col, int row) const;
    void showSizingTextsFor(int width, int height);
    void showMarkupPointUnderPointer(int x, int y);
    void closeMarkupStep(const std::string& name);
    /// The informative text of an error report: the full path involved and what to do.
    QString adviceFor(const std::exception& error) const;

    LevelModel& model_;
    UndoHistory history_;
    bool markupStepOpen_ = false;  // a markup press whose release has not come
    QPoint pointerCell_{-1, -1};   // the field cell under the pointer
    int lastSplitColumns_ = 5;     // the number boxes the last split used
    int lastSplitRows_ = 5;
    std::unique_ptr<UndoCommands> undoCommands_;
    std::unique_ptr<FieldStrokes> strokes_;
    std::unique_ptr<TilePicking> picking_;
    std::unique_ptr<KeyboardMarkup> keyboardMarkup_;
    std::unique_ptr<LevelFileCommands> fileCommands_;
    std::unique_ptr<PlayTest> playTest_;
    std::unique_ptr<CrashRecovery> crashRecovery_;
};

} // namespace kestrom
