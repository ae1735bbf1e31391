// A main window on a fresh model, a recorder for the error report, and a scratch game project.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "model/pixel_image.h"
#include "model/level_document.h"
#include "model/level_model.h"
#include "recovery/level_snapshot.h"
#include "ui/Unit1.h"
#include "widgets/bit_btn.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/page_control.h"
#include "widgets/speed_button.h"
#include "widgets/status_bar.h"

namespace kestrom::test {

/// A game project folder with res/, bmp/ and src/ in a temporary folder.
class ScratchProject {
public:
    ScratchProject();
    QString dir() const;  // ends in '/'
    QString res(const QString& name) const { return dir() + QStringLiteral("res/") + name; }
    QString src(const QString& name) const { return dir() + QStringLiteral("src/") + name; }
    QString bmp() const { return dir() + QStringLiteral("bmp/qwer.bmp"); }
    /// Saves a PNG into res/ and returns its path.
    QString addPng(const QString& name, const QImage& picture) const;
    /// Copies the repository's sample tileset into res/.
    QString addSampleTileset() const;

private:
    QTemporaryDir tmp_;
};

/// A tileset of columns x rows solid tiles of size x size pixels, tile k in tileColour(k).
QImage solidTileset(int columns, int rows, int size);
QRgb tileColour(int k);

/// The picture as the opaque pixels the bitmap writer takes.
PixelImage pixelsOf(const QImage& picture);

/// Writes into project what another session's generation leaves: the sources of a 6 x 4 field
/// of 32-pixel tiles with the entrance at 100, 80, after compose has added its cells and
/// obstacles, and a bitmap of a 5 x 3 split of solidTileset's tiles.
void generateElsewhere(const ScratchProject& project, const std::function<void(LevelModel&)>& compose);

/// What an editor that died with level open leaves behind: the level's snapshot,
/// claimed and written as the editor's writer writes one.
void leaveSnapshot(const LevelModel& level, const WindowValues& window = {}, const std::string& levelName = LevelName);

/// The project's sources of Etap0 made a minute older than any snapshot made now.
void ageSources(const ScratchProject& project);

/// The whole file, failing the test when it cannot be read.
QByteArray readAll(const QString& path);

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Imports path through the window's "загрузить" button with the dialog answering path.
    void importThroughButton(const QString& path);
    /// Imports a tileset and splits it through the buttons.
    void importAndSplit(const QString& path, int columns, int rows);
    void click(QWidget* w);
    void showPage(int index);  // by clicking its tab
    void typeInto(QWidget* box, const QString& text);
    /// A key pressed and released where the focus is, the window active, as a
    /// designer's keys reach the window's shortcuts.
    void pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    /// Tab pressed until target has the focus, as a designer reaches it by keyboard.
    void tabInto(QWidget* target);
    QRgb cellCentre(DrawGrid* grid, int col, int row) const;
    QPoint cellPoint(DrawGrid* grid, int col, int row) const;  // widget coordinates
    /// Puts a level made by edit from the current one into the window, as a
    /// restore brings a level back: a fixture's shortcut past the editing.
    void setLevel(const std::function<void(LevelData&)>& edit);

    // Backups of replaced sources go here, never into the real home.
    QTemporaryDir stateHome;
    std::unique_ptr<LevelDocument> document;
    const LevelModel* model = nullptr;  // the document's level, to read
    std::unique_ptr<TForm1> form;
    QStringList reported;  // each error report's message
    QStringList informed;  // and its informative text
    int dialogRuns = 0;
};

/// The field page after a 5 x 3 split of 8-pixel tiles with tile 5 picked; the field is sized by each test.
class FieldWithTilesTest : public EditorTest {
protected:
    void SetUp() override;
    /// Types the request into "ширина поля" and "высота поля" and presses "определить".
    void sizeTo(int width, int height);
    void clickCell(int c, int r);

    ScratchProject project;
};

} // namespace kestrom::test
