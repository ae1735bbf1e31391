// Undo and redo of a clear of the largest field, beside the clear itself: in the model, and through the window's keys.
#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

#include "bench/bench_support.h"
#include "model/field_composition.h"
#include "model/level_document.h"
#include "model/level_value.h"
#include "ui/Unit1.h"
#include "widgets/draw_grid.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/page_control.h"
#include "widgets/bit_btn.h"

namespace {

using namespace kestrom;
using bench::seconds;

void fill(LevelData& m)
{
    m.fieldColumns = TableSize;
    m.fieldRows = TableSize;
    for (int c = 0; c < TableSize; ++c)
        for (int r = 0; r < TableSize; ++r)
            m.fieldMap[c][r] = 1 + (c * 3 + r) % 100;
}

// The document's level filled, brought in as a restore brings a level: outside any step.
void fill(LevelDocument& document)
{
    LevelValue filled(document.level());
    fill(filled.edit());
    const LevelModel& level = document.level();
    document.restore(filled, level.selectedTile, level.labelFontSize, PixelImage(level.tileset), level.projectDir,
                     document.shownControls());
}

// Each iteration: the plain clear of a filled 501 x 501 field, then in a level
// document the same clear as a step, its undo and its redo. The undo's time is
// the benchmark's; the others are counters, with the undo and redo as multiples
// of the plain clear.
void BM_ModelUndoOfClear(benchmark::State& state)
{
    auto plain = std::make_unique<LevelModel>();
    LevelDocument edited;
    const UndoHistory& history = edited.history();
    double clear = 0, recorded = 0, undo = 0, redo = 0;
    for (auto _ : state) {
        fill(*plain);
        fill(edited);
        clear += seconds([&] { clearField(*plain); });
        recorded += seconds([&] { edited.clearField(); });
        const double u = seconds([&] { edited.undo(); });
        undo += u;
        redo += seconds([&] { edited.redo(); });
        state.SetIterationTime(u);
        benchmark::DoNotOptimize(edited.level().fieldMap[500][500]);
    }
    const double n = double(state.iterations());
    state.counters["clear_ms"] = clear / n * 1e3;
    state.counters["recorded_clear_ms"] = recorded / n * 1e3;
    state.counters["redo_ms"] = redo / n * 1e3;
    state.counters["x_clear_undo"] = undo / clear;
    state.counters["x_clear_redo"] = redo / clear;
    state.counters["step_mb"] = double(history.nextUndo() ? history.nextUndo()->bytes() : 0) / (1 << 20);
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The same through the window: "очистить" pressed, then Ctrl+Z and Ctrl+Y as the
// designer types them, each up to the painted backing store, on the largest field,
// 501 x 501 cells of 2-pixel tiles, which the 3840 x 2160 screen holds, every cell filled.
void BM_WindowUndoOfClear(benchmark::State& state)
{
    LevelDocument document;
    const LevelModel* model = &document.level();
    auto form = std::make_unique<TForm1>(document);
    form->show();
    settle();
    PixelImage tiles{20, 20, std::vector<uint32_t>(400)};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            tiles.pixels[size_t(y) * 20 + size_t(x)] = qRgb((x * 37) & 255, (y * 23) & 255, ((x / 2 + y / 2) * 29) & 255);
    document.importTileset(std::move(tiles), "");
    form->SpinEdit1->setValue(10);
    form->SpinEdit2->setValue(10);
    form->BitBtn1Click();
    form->PageControl1->setActivePage(form->TabSheet2);
    form->SpinEdit3->setRange(0, INT_MAX);
    form->SpinEdit4->setRange(0, INT_MAX);
    form->SpinEdit3->setValue(INT_MAX);
    form->SpinEdit4->setValue(INT_MAX);
    form->BitBtn3Click();
    if (model->fieldColumns != TableSize || model->fieldRows != TableSize) {
        state.SkipWithError("the screen does not hold the largest field");
        return;
    }
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get())) {
        state.SkipWithError("the window did not become active, so its keys reach nothing");
        return;
    }
    // Where a click on "очистить" leaves it; in a number box the keys would undo the typing there.
    form->BitBtn2->setFocus();
    settle();
    if (QApplication::focusWidget() != form->BitBtn2) {
        state.SkipWithError("the button did not take the focus");
        return;
    }
    auto keys = [&](Qt::Key key) {
        QTest::keyClick(form->BitBtn2, key, Qt::ControlModifier);
        settle();
    };

    double clear = 0, undo = 0, redo = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LevelValue filled(*model);
        for (int c = 0; c < model->fieldColumns; ++c)
            for (int r = 0; r < model->fieldRows; ++r)
                filled.edit().fieldMap[c][r] = 1 + (c * 3 + r) % 100;
        document.restore(filled, model->selectedTile, model->labelFontSize, PixelImage(model->tileset),
                         model->projectDir, document.shownControls());
        settle();
        state.ResumeTiming();
        clear += seconds([&] {
            form->BitBtn2Click();
            settle();
        });
        const double u = seconds([&] { keys(Qt::Key_Z); });
        if (model->fieldMap[0][0] == 0) {
            state.SkipWithError("Ctrl+Z did not bring the field back");
            break;
        }
        undo += u;
        redo += seconds([&] { keys(Qt::Key_Y); });
        state.SetIterationTime(u);
    }
    const double n = double(state.iterations());
    state.counters["clear_ms"] = clear / n * 1e3;
    state.counters["redo_ms"] = redo / n * 1e3;
    state.counters["x_clear_undo"] = undo / clear;
    state.counters["x_clear_redo"] = redo / clear;
    state.SetLabel(std::to_string(model->fieldColumns) + "x" + std::to_string(model->fieldRows) + " cells");
}

} // namespace

BENCHMARK(BM_ModelUndoOfClear)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowUndoOfClear)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KESTROM_BENCH_SCREENS "/screen-3840x2160.json");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
