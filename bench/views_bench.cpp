// The editor's views on a shown window: redraws, page refreshes, clicks and page switches,
// each from the event to the painted backing store, the redraws beside their copy floor.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "model/level_document.h"
#include "model/level_value.h"
#include "model/markup.h"
#include "ui/Unit1.h"
#include "ui/play_test.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/page_control.h"
#include "widgets/speed_button.h"

namespace {

using namespace kestrom;
using bench::seconds;
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The editor on the whole screen with a 10 x 10 tileset of `tile`-pixel tiles, the
// largest field the screen holds, every cell filled, and `obstacles` obstacles.
struct Editor {
    Editor(int tile, int obstacles)
        : document(std::make_unique<LevelDocument>()), model(&document->level()),
          form(std::make_unique<TForm1>(*document))
    {
        form->show();
        settle();
        PixelImage tiles{10 * tile, 10 * tile, {}};
        tiles.pixels.resize(size_t(tiles.width) * size_t(tiles.height));
        for (int y = 0; y < tiles.height; ++y)
            for (int x = 0; x < tiles.width; ++x)
                tiles.pixels[size_t(y) * size_t(tiles.width) + size_t(x)] =
                    qRgb((x * 7) & 255, (y * 5) & 255, ((x / tile + y / tile) * 29) & 255);
        document->importTileset(std::move(tiles), "");
        form->SpinEdit1->setValue(10);
        form->SpinEdit2->setValue(10);
        form->BitBtn1Click();
        form->PageControl1->setActivePage(form->TabSheet2);
        settle();
        form->SpinEdit3->setRange(0, INT_MAX);
        form->SpinEdit4->setRange(0, INT_MAX);
        form->SpinEdit3->setValue(INT_MAX);
        form->SpinEdit4->setValue(INT_MAX);
        form->BitBtn3Click();
        LevelValue filled(*model);
        LevelData& level = filled.edit();
        for (int c = 0; c < level.fieldColumns; ++c)
            for (int r = 0; r < level.fieldRows; ++r)
                level.fieldMap[c][r] = 1 + (c * 3 + r) % 100;
        const int w = std::max(1, level.fieldColumns * tile), h = std::max(1, level.fieldRows * tile);
        for (int k = 0; k < obstacles; ++k) {
            const int x = (k * 97) % w, y = (k * 61) % h;
            level.obstacles[++level.obstacleCount] = TRect{x, y, x + 40, y + 30};
        }
        document->restore(filled, model->selectedTile, model->labelFontSize, PixelImage(model->tileset),
                          model->projectDir, document->shownControls());
        form->refreshViews();
        settle();
    }
    void show(TabSheet* page)
    {
        form->PageControl1->setActivePage(page);
        settle();
    }
    std::string label() const
    {
        return std::to_string(model->fieldColumns) + "x" + std::to_string(model->fieldRows) + " cells of " +
               std::to_string(model->tileWidth) + "px";
    }
    /// The largest field, 501 x 501 cells, each filled: far more than any screen shows.
    void largestField()
    {
        LevelValue value(*model);
        LevelData& level = value.edit();
        level.fieldColumns = TableSize;
        level.fieldRows = TableSize;
        for (int c = 0; c < TableSize; ++c)
            for (int r = 0; r < TableSize; ++r)
                level.fieldMap[c][r] = 1 + (c * 3 + r) % 100;
        document->restore(value, model->selectedTile, model->labelFontSize, PixelImage(model->tileset),
                          model->projectDir, document->shownControls());
        settle();
    }
    std::unique_ptr<LevelDocument> document;
    const LevelModel* model;
    std::unique_ptr<TForm1> form;
};

void send(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

/// Times `op` in each iteration and, beside it, the memory traffic no redraw can
/// avoid; reports the floor and the ratio.
template <class Op, class Floor>
void againstFloor(benchmark::State& state, Op&& op, Floor&& floor)
{
    double opTotal = 0, floorTotal = 0;
    for (auto _ : state) {
        const double t = seconds(op);
        opTotal += t;
        floorTotal += seconds(floor);
        state.SetIterationTime(t);
    }
    state.counters["floor_ms"] = floorTotal / double(state.iterations()) * 1e3;
    state.counters["x_floor"] = opTotal / floorTotal;
}

// Bytes for the floors, written through so no call is optimised away.
struct Buffers {
    void copy(std::vector<char>& to, size_t bytes)
    {
        if (from.size() < bytes)
            from.assign(bytes, 1);
        if (to.size() < bytes)
            to.assign(bytes, 0);
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    void fill(std::vector<char>& to, size_t bytes)
    {
        if (to.size() < bytes)
            to.assign(bytes, 0);
        std::memset(to.data(), 0x5a, bytes);
        benchmark::DoNotOptimize(to.data());
    }
    std::vector<char> from, picture, field;
};

size_t fieldBytes(const LevelModel& m)
{
    return size_t(m.fieldColumns) * size_t(m.fieldRows) * size_t(m.tileWidth) * size_t(m.tileHeight) * 4;
}

void BM_Pereris(benchmark::State& state, int tile, bool repaint)
{
    Editor ed(tile, 500);
    ed.show(ed.form->TabSheet3);
    Buffers b;
    const QImage* picture = ed.form->Image3->canvas().picture();
    const size_t pictureBytes = size_t(picture->sizeInBytes());
    againstFloor(
        state,
        [&] {
            ed.form->pereris();
            if (repaint)
                QApplication::processEvents();
        },
        [&] {
            b.fill(b.picture, pictureBytes);
            b.copy(b.field, fieldBytes(*ed.model));
        });
    state.SetLabel(ed.label());
}

void BM_RefreshViews(benchmark::State& state, int tile, bool repaint)
{
    Editor ed(tile, 0);
    Buffers b;
    againstFloor(
        state,
        [&] {
            ed.form->refreshViews();
            if (repaint)
                QApplication::processEvents();
        },
        [&] { b.copy(b.field, fieldBytes(*ed.model)); });
    state.SetLabel(ed.label());
}

// A press and release on a field cell, on a palette cell: the event to the painted window.
void BM_FieldCellClick(benchmark::State& state, bool palette)
{
    Editor ed(32, 0);
    DrawGrid* grid = palette ? ed.form->DrawGrid3 : ed.form->DrawGrid2;
    const int columns = palette ? 5 : ed.model->fieldColumns, rows = palette ? 15 : ed.model->fieldRows;
    int k = 0;
    for (auto _ : state) {
        const int c = (k * 7) % columns, r = (k * 3) % rows;
        ++k;
        const TRect cell = grid->CellRect(c, r);
        const QPoint at = grid->clientOrigin() + QPoint(cell.Left + 1, cell.Top + 1);
        state.SetIterationTime(seconds([&] {
            send(grid, QEvent::MouseButtonPress, at);
            send(grid, QEvent::MouseButtonRelease, at);
            QApplication::processEvents();
        }));
    }
    state.SetLabel(ed.label());
}

// Marking an obstacle: the press redraws the markup, the release adds and draws the obstacle.
void BM_ObstacleMark(benchmark::State& state, bool release)
{
    Editor ed(32, 499);
    ed.form->SpeedButton1->setDown(true);
    ed.show(ed.form->TabSheet3);
    Image* view = ed.form->Image3;
    int k = 0;
    for (auto _ : state) {
        const QPoint from(10 + (k * 37) % 500, 10 + (k * 23) % 400), to = from + QPoint(60, 40);
        ++k;
        const double press = seconds([&] {
            send(view, QEvent::MouseButtonPress, from);
            QApplication::processEvents();
        });
        const double up = seconds([&] {
            send(view, QEvent::MouseButtonRelease, to);
            QApplication::processEvents();
        });
        ed.document->deleteLastObstacle();  // keeps the count, and so the picture, as it was
        state.SetIterationTime(release ? up : press);
    }
    state.SetLabel(ed.label());
}

void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// A step of the play-test's hero on the largest field, from the key to the painted window:
// the hero, the bounds of the phone's old and new screens; with bands, all four of 500 obstacles.
// bandsKey times B instead, which repaints the whole picture shown.
void BM_PlayTestStep(benchmark::State& state, int bandsPresses, bool bandsKey)
{
    Editor ed(32, 500);
    ed.show(ed.form->TabSheet3);
    ed.form->activateWindow();
    PlayTest& play = ed.form->playTest();
    play.start();
    for (int i = 0; i < bandsPresses; ++i)
        key(ed.form.get(), Qt::Key_B);
    settle();
    int k = 0;
    for (auto _ : state) {
        const int pressed = bandsKey ? int(Qt::Key_B) : (k++ % 2 == 0 ? int(Qt::Key_Right) : int(Qt::Key_Left));
        state.SetIterationTime(seconds([&] {
            key(ed.form.get(), pressed);
            QApplication::processEvents();
        }));
    }
    if (!play.running())
        state.SkipWithError("the play-test did not run");
    state.SetLabel(ed.label());
}

void wheel(QWidget* w, QPoint at, int notches, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
}

// Ctrl + wheel over the grid's middle, a notch down at a time from 100 % to percent.
bool zoomOut(DrawGrid* grid, int percent)
{
    for (int z = 100; z > percent; z /= 2)
        wheel(grid, QPoint(grid->width() / 2, grid->height() / 2), -1, Qt::ControlModifier);
    settle();
    return grid->zoom() == percent;
}

// One zoom step of the 501 x 501 field of 32-pixel tiles, Ctrl + wheel over the field's
// middle, in and out in turn between `from` % and the next step: the event to the painted window.
void BM_ZoomStep(benchmark::State& state, int from)
{
    Editor ed(32, 0);
    ed.largestField();
    DrawGrid* grid = ed.form->DrawGrid2;
    const QPoint middle(grid->width() / 2, grid->height() / 2);
    if (!zoomOut(grid, from)) {
        state.SkipWithError("the wheel did not zoom the field");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        const int notches = k++ % 2 == 0 ? 1 : -1;
        state.SetIterationTime(seconds([&] {
            wheel(grid, middle, notches, Qt::ControlModifier);
            QApplication::processEvents();
        }));
    }
    state.SetLabel(ed.label() + ", " + std::to_string(from) + " <-> " + std::to_string(from * 2) + " %");
}

// The whole field view repainted at 25 %, every cell in view a scaled tile, beside
// the floor of writing each of the view's pixels once.
void BM_ZoomedOutRepaint(benchmark::State& state)
{
    Editor ed(32, 0);
    ed.largestField();
    DrawGrid* grid = ed.form->DrawGrid2;
    if (!zoomOut(grid, 25)) {
        state.SkipWithError("the wheel did not zoom the field to 25 %");
        return;
    }
    Buffers b;
    const size_t viewBytes = size_t(grid->width()) * size_t(grid->height()) * 4;
    againstFloor(
        state,
        [&] {
            grid->update();
            QApplication::processEvents();
        },
        [&] { b.fill(b.field, viewBytes); });
    state.SetLabel(ed.label() + " at 25 %, " + std::to_string(grid->width()) + "x" + std::to_string(grid->height()) +
                   " px of view");
}

// A click on the far corner of the 501 x 501 field of 32-pixel tiles, scrolled there:
// the corner cell and its neighbour in turn, each laid or emptied, to the painted window.
void BM_FarCornerClick(benchmark::State& state)
{
    Editor ed(32, 0);
    ed.largestField();
    DrawGrid* grid = ed.form->DrawGrid2;
    grid->scrollToCell(TableSize - 1, TableSize - 1);
    settle();
    if (grid->LeftCol() == 0 || grid->TopRow() == 0) {
        state.SkipWithError("the field did not scroll to its far corner");
        return;
    }
    const auto click = [&](int c) {
        const TRect cell = grid->CellRect(c, TableSize - 1);
        const QPoint at = grid->clientOrigin() + QPoint(cell.Left + 1, cell.Top + 1);
        send(grid, QEvent::MouseButtonPress, at);
        send(grid, QEvent::MouseButtonRelease, at);
        QApplication::processEvents();
    };
    const int32_t before = ed.model->fieldMap[TableSize - 1][TableSize - 1];
    click(TableSize - 1);
    if (ed.model->fieldMap[TableSize - 1][TableSize - 1] == before) {
        state.SkipWithError("the click did not reach the corner cell");
        return;
    }
    int k = 0;
    for (auto _ : state)
        state.SetIterationTime(seconds([&] { click(TableSize - 1 - k++ % 2); }));
    state.SetLabel(ed.label() + ", scrolled to the far corner");
}

void BM_PageSwitch(benchmark::State& state, bool back)
{
    Editor ed(32, 500);
    for (auto _ : state) {
        const double there = seconds([&] { ed.show(ed.form->TabSheet3); });
        const double home = seconds([&] { ed.show(ed.form->TabSheet2); });
        state.SetIterationTime(back ? home : there);
    }
    state.SetLabel(ed.label());
}

void registerAll()
{
    using benchmark::RegisterBenchmark;
    auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseManualTime(); };
    for (int tile : {32, 2}) {
        const std::string t = "/tile" + std::to_string(tile);
        ms(RegisterBenchmark(("Pereris" + t).c_str(), BM_Pereris, tile, false));
        ms(RegisterBenchmark(("PererisShown" + t).c_str(), BM_Pereris, tile, true));
        ms(RegisterBenchmark(("RefreshViews" + t).c_str(), BM_RefreshViews, tile, false));
        ms(RegisterBenchmark(("RefreshViewsShown" + t).c_str(), BM_RefreshViews, tile, true));
    }
    ms(RegisterBenchmark("FieldCellClick", BM_FieldCellClick, false));
    ms(RegisterBenchmark("PalettePick", BM_FieldCellClick, true));
    ms(RegisterBenchmark("ObstaclePress", BM_ObstacleMark, false));
    ms(RegisterBenchmark("ObstacleRelease", BM_ObstacleMark, true));
    ms(RegisterBenchmark("PlayTestStep", BM_PlayTestStep, 0, false));
    ms(RegisterBenchmark("PlayTestStepAllBands", BM_PlayTestStep, 2, false));
    ms(RegisterBenchmark("PlayTestBandsKey", BM_PlayTestStep, 0, true));
    ms(RegisterBenchmark("ZoomStep/from100", BM_ZoomStep, 100));
    ms(RegisterBenchmark("ZoomStep/from25", BM_ZoomStep, 25));
    ms(RegisterBenchmark("ZoomedOutRepaint", BM_ZoomedOutRepaint));
    ms(RegisterBenchmark("FarCornerClick", BM_FarCornerClick));
    ms(RegisterBenchmark("SwitchToMarkup", BM_PageSwitch, false));
    ms(RegisterBenchmark("SwitchBack", BM_PageSwitch, true));
}

} // namespace

// --screen=WxH picks one of the offscreen screens in bench/screens (1024x768 by default).
// A platform named in QT_QPA_PLATFORM brings its own screen, so it cannot be combined
// with --screen=; the run is labelled with the screen it really got.
int main(int argc, char** argv)
{
    std::string screen;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screen=", 9) == 0)
            screen = argv[i] + 9;
        else
            args.push_back(argv[i]);
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !screen.empty()) {
        std::fprintf(stderr,
                     "views_bench: --screen=%s cannot be honoured: QT_QPA_PLATFORM=%s picks the screen. "
                     "Unset QT_QPA_PLATFORM or leave out --screen=.\n",
                     screen.c_str(), platform.constData());
        return 2;
    }
    if (platform.isEmpty()) {
        if (screen.empty())
            screen = "1024x768";
        const std::string config = KESTROM_BENCH_SCREENS "/screen-" + screen + ".json";
        if (!std::filesystem::is_regular_file(config)) {
            std::fprintf(stderr, "views_bench: no screen %s: %s does not exist\n", screen.c_str(), config.c_str());
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
    }
    int count = int(args.size());
    QApplication app(count, args.data());
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 8));
    const QSize got = QGuiApplication::primaryScreen()->size();
    const std::string gotScreen = std::to_string(got.width()) + "x" + std::to_string(got.height());
    if (!screen.empty() && gotScreen != screen) {
        std::fprintf(stderr, "views_bench: asked for screen %s, the platform gave %s\n", screen.c_str(),
                     gotScreen.c_str());
        return 2;
    }
    registerAll();
    benchmark::AddCustomContext("screen", gotScreen);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
