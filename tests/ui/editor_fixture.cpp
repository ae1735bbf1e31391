// The window test fixture.
#include "tests/ui/editor_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "codegen/generation_run.h"
#include "imageio/bmp_file.h"
#include "recovery/snapshot_store.h"
#include "recovery/snapshot_writer.h"
#include "ui/level_chooser.h"
#include "ui/level_name_dialog.h"
#include "widgets/draw_grid.h"
#include "widgets/error_report.h"
#include "widgets/folder_dialog.h"
#include "widgets/question_box.h"
#include "widgets/open_dialog.h"
#include "widgets/page_control.h"

namespace kestrom::test {

// The scratch folder gets res, bmp and src subfolders, which res(), bmp() and src() build paths
// into.
ScratchProject::ScratchProject()
{
    QDir d(tmp_.path());
    d.mkdir(QStringLiteral("res"));
    d.mkdir(QStringLiteral("bmp"));
    d.mkdir(QStringLiteral("src"));
}

// The trailing slash lets callers append a file name directly.
QString ScratchProject::dir() const { return tmp_.path() + QLatin1Char('/'); }

// A failed save is recorded as a test failure, but the path is still returned so the test can go
// on.
QString ScratchProject::addPng(const QString& name, const QImage& picture) const
{
    const QString path = res(name);
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    return path;
}

QString ScratchProject::addSampleTileset() const
{
    const QString path = res(QStringLiteral("Etap0.png"));
    // QFile::copy does not overwrite an existing file, so a second call on the same project fails
    // the expectation.
    EXPECT_TRUE(QFile::copy(QStringLiteral(KESTROM_SOURCE_DIR "/project1/res/Etap0.png"), path));
    return path;
}

// If the file cannot be opened, the failure is recorded and an empty array comes back.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// One colour per tile number. Worked example: tile 1 gives (53, 253, 137) and tile 5 gives (265 %
// 256 = 9, 245, 525 % 256 = 13).
QRgb tileColour(int k) { return qRgb((k * 53) % 256, (255 - k * 2) % 256, (k * 97 + 40) % 256); }

// Tiles are numbered from 1 in row-major order, so a 5 x 3 sheet has tile 6 at row 1, column 0.
// Each tile is one solid colour.
QImage solidTileset(int columns, int rows, int size)
{
    QImage img(columns * size, rows * size, QImage::Format_RGB32);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    img.setPixel(c * size + x, r * size + y, tileColour(1 + r * columns + c));
    return img;
}

// Alpha is forced to opaque on every pixel, whatever the picture's format holds.
PixelImage pixelsOf(const QImage& picture)
{
    PixelImage image;
    image.width = picture.width();
    image.height = picture.height();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            image.pixels.push_back(picture.pixel(x, y) | 0xFF000000u);
    return image;
}

// Generates the level's sources for Etap0 from a second model, apart from the window: a 6 x 4
// field of 32-pixel tiles with the entrance at 100, 80. compose runs before generation. A 160 x 96
// bitmap of 5 x 3 solid tiles is then written into the project.
void generateElsewhere(const ScratchProject& project, const std::function<void(LevelModel&)>& compose)
{
    auto other = std::make_unique<LevelModel>();
    other->projectDir = project.dir().toStdString();
    other->tileWidth = 32;
    other->tileHeight = 32;
    other->fieldColumns = 6;
    other->fieldRows = 4;
    other->entrance = {100, 80, 0, 0};
    compose(*other);
    generateLevelSources(*other, "Etap0");
    writeBmpFile(project.bmp().toStdString(), pixelsOf(solidTileset(5, 3, 32)));
}

// The store has to be claimed for the project and level before writing. flush makes the snapshot
// land before returning, and any write failure becomes a test failure.
void leaveSnapshot(const LevelModel& level, const WindowValues& window, const std::string& levelName)
{
    SnapshotStore store;
    ASSERT_TRUE(store.claim(level.projectDir, levelName));
    SnapshotWriter writer(store, [](const SnapshotFailure& f) { ADD_FAILURE() << f.reason; });
    ASSERT_TRUE(writer.submit(captureSnapshot(level, window, levelName)));
    writer.flush();
}

// Sets the modification time of both generated Java files back by one minute.
void ageSources(const ScratchProject& project)
{
    namespace fs = std::filesystem;
    const auto minuteAgo = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (const char* name : {"Etap0.java", "Ogetap0.java"})
        fs::last_write_time(project.src(QString::fromLatin1(name)).toStdString(), minuteAgo);
}

// The state folder is pointed at a temporary one, and every dialog runner is replaced, before the
// window exists. Reports are collected into reported and informed for the tests to check.
void EditorTest::SetUp()
{
    qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());
    ErrorReport::setSink([this](const ErrorReport::Report& r) {
        reported << r.message;
        informed << r.informative;
    });
    // A question or a folder dialog nobody expected would wait for ever: it fails the test instead.
    QuestionBox::setRunner([](const QString& text) {
        ADD_FAILURE() << "an unexpected question: " << text.toStdString();
        return QuestionBox::Answer::Cancel;
    });
    FolderDialog::setRunner([](const FolderDialog&) -> std::optional<QString> {
        ADD_FAILURE() << "an unexpected folder dialog";
        return std::nullopt;
    });
    LevelNameDialog::setRunner([](LevelNameDialog&) { ADD_FAILURE() << "an unexpected name question"; });
    LevelChooser::setRunner([](LevelChooser&) { ADD_FAILURE() << "an unexpected level list"; });
    // model points into document, and the form keeps the document, so the document must outlive
    // the form.
    document = std::make_unique<LevelDocument>();
    model = &document->level();
    form = std::make_unique<TForm1>(*document);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

// Edits a copy of the level, then restores it. Restoring keeps the selected tile, label font size,
// tileset, project folder and shown controls as they were.
void EditorTest::setLevel(const std::function<void(LevelData&)>& edit)
{
    LevelValue value(document->level());
    edit(value.edit());
    document->restore(value, model->selectedTile, model->labelFontSize, PixelImage(model->tileset), model->projectDir,
                      document->shownControls());
}

// The form goes first because it refers to the document. The runners and sink are cleared so that
// no lambda capturing this fixture outlives it.
void EditorTest::TearDown()
{
    form.reset();
    document.reset();
    ErrorReport::setSink({});
    OpenDialog::setRunner({});
    QuestionBox::setRunner({});
    FolderDialog::setRunner({});
    LevelNameDialog::setRunner({});
    LevelChooser::setRunner({});
}

void EditorTest::importThroughButton(const QString& path)
{
    // Each time the button opens the dialog, this runner counts the run and answers with the path.
    OpenDialog::setRunner([this, path](const OpenDialog&) -> std::optional<QString> {
        ++dialogRuns;
        return path;
    });
    click(form->BitBtn4);
}

void EditorTest::importAndSplit(const QString& path, int columns, int rows)
{
    importThroughButton(path);
    typeInto(form->SpinEdit1, QString::number(columns));
    typeInto(form->SpinEdit2, QString::number(rows));
    click(form->BitBtn1);
}

void EditorTest::click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

// Clicks the tab, as a user would, rather than setting the index; the ASSERT checks the click
// landed.
void EditorTest::showPage(int index)
{
    auto* bar = form->PageControl1->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(form->PageControl1->currentIndex(), index);
}

// Ctrl+A then Delete clears what the box held, so the typed text replaces it.
void EditorTest::typeInto(QWidget* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// The window must be active for it to have a focus widget. Keys go to that widget, or to the
// window when none has focus.
void EditorTest::pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(target, key, modifiers);
}

void EditorTest::tabInto(QWidget* target)
{
    // At least once: a focus the target had already may have come with a page switch.
    for (int i = 0; i < 200 && (i == 0 || QApplication::focusWidget() != target); ++i)
        pressKeys(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), target) << "Tab never reached " << target->objectName().toStdString();
}

// Reads the pixel at the cell's centre from the grid's drawn picture, with alpha forced opaque.
QRgb EditorTest::cellCentre(DrawGrid* grid, int col, int row) const
{
    const TRect r = grid->CellRect(col, row);
    return grid->canvas().picture()->pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) | 0xFF000000u;
}

// Adds the client origin so the cell's centre is in the grid widget's own coordinates, as QTest
// clicks need.
QPoint EditorTest::cellPoint(DrawGrid* grid, int col, int row) const
{
    const TRect r = grid->CellRect(col, row);
    return grid->clientOrigin() + QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Tiles are 8 x 8 here, 15 of them. The tile grid lists one tile per row in column 0, so row 4
// selects tile 5.
void FieldWithTilesTest::SetUp()
{
    EditorTest::SetUp();
    importAndSplit(project.addPng("t.png", solidTileset(5, 3, 8)), 5, 3);
    showPage(1);
    QTest::mouseClick(form->DrawGrid3, Qt::LeftButton, {}, cellPoint(form->DrawGrid3, 0, 4));  // tile 5
    ASSERT_EQ(model->selectedTile, 5);
}

// Types the field's width and height into their spin boxes, then presses BitBtn3 to apply them.
void FieldWithTilesTest::sizeTo(int width, int height)
{
    typeInto(form->SpinEdit3, QString::number(width));
    typeInto(form->SpinEdit4, QString::number(height));
    click(form->BitBtn3);
}

void FieldWithTilesTest::clickCell(int c, int r)
{
    QTest::mouseClick(form->DrawGrid2, Qt::LeftButton, {}, cellPoint(form->DrawGrid2, c, r));
}

} // namespace kestrom::test
