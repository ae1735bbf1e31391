// The main window: its four pages, their controls and every event handler.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "model/level_document.h"
#include "model/markup.h"
#include "ui/editor_pages.h"
#include "widgets/open_dialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kestrom {

class BitBtn;
class CrashRecovery;
class DrawGrid;
class ErrorAdvice;
class FieldBrush;
class FieldStrokes;
class FieldTools;
class FieldView;
class GenerateAs;
class Image;
class KeyboardMarkup;
class LevelFileCommands;
class MapExport;
class MarkupTools;
class ViewZoom;
class MarkupView;
class NumberBox;
class PageControl;
class PaletteView;
class PlayTest;
class PointerHints;
class ProjectOpening;
class ShownControls;
class SpeedButton;
class StatusBar;
class TabSheet;
class TilePicking;
class TilesetView;
class UndoCommands;

/// The editor's one window. Handlers read their controls and call the level
/// document; the views repaint from what the document announces.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(LevelDocument& document, QWidget* parent = nullptr);
    ~TForm1() override;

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

    /// Redraws the whole markup picture from the level.
    void pereris();
    /// The palettes and the field, repainted from the level when their page shows.
    void refreshViews();
    void paintPalette(DrawGrid* grid);
    /// The markup tool in force: whichever tool button is down.
    MarkupTool markupTool() const;

    /// Loads the level levelName generated into the project folder path (or the
    /// folder of a file inside it), or the Tiled map at path, as Ctrl+O does
    /// once the question is answered; without levelName a project of several
    /// levels asks which one.
    void openProject(const QString& path, const std::optional<std::string>& levelName = std::nullopt);

    LevelDocument& document() { return document_; }
    const LevelModel& level() const { return document_.level(); }
    EditorPages& pages() { return pages_; }
    /// The status bar's lasting line: what the last step did.
    void say(const QString& text);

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
    void gatherPages();
    void nameForReaders();
    void listenToTheLevel();
    /// "сгенерировать код" under levelName: the files, what the check finds, the status line.
    void generateUnder(const std::string& levelName);

    LevelDocument& document_;
    EditorPages pages_;
    std::unique_ptr<ShownControls> shownControls_;
    std::unique_ptr<TilesetView> tilesetView_;
    std::unique_ptr<PaletteView> paletteView_;
    std::unique_ptr<FieldView> fieldView_;
    std::unique_ptr<MarkupView> markupView_;
    std::unique_ptr<PointerHints> pointerHints_;
    std::unique_ptr<ErrorAdvice> errorAdvice_;
    std::unique_ptr<ProjectOpening> projectOpening_;
    std::unique_ptr<UndoCommands> undoCommands_;
    std::unique_ptr<FieldBrush> brush_;
    std::unique_ptr<FieldStrokes> strokes_;
    std::unique_ptr<FieldTools> fieldTools_;
    std::unique_ptr<TilePicking> picking_;
    std::unique_ptr<KeyboardMarkup> keyboardMarkup_;
    std::unique_ptr<MarkupTools> markupTools_;
    std::unique_ptr<ViewZoom> viewZoom_;
    std::unique_ptr<LevelFileCommands> fileCommands_;
    std::unique_ptr<GenerateAs> generateAs_;
    std::unique_ptr<MapExport> mapExport_;
    std::unique_ptr<PlayTest> playTest_;
    std::unique_ptr<CrashRecovery> crashRecovery_;
    std::string levelInWork_;  // the level the last open or generation was for, which an error's advice names
};

} // namespace kestrom
