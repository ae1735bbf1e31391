// How long the page refresh and the markup redraw take on the largest field the model holds.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

#include "model/tile_slicing.h"
#include "ui/Unit1.h"
#include "widgets/image.h"

namespace {

// 501 x 501 cells of 4 x 4 pixel tiles, every cell filled.
struct LargestLevel {
    LargestLevel() : model(std::make_unique<kestrom::LevelModel>()), form(*model)
    {
        kestrom::splitTileset(*model, 80, 80, 20, 20, 15);
        model->fieldColumns = kestrom::TableSize;
        model->fieldRows = kestrom::TableSize;
        for (int c = 0; c < kestrom::TableSize; ++c)
            for (int r = 0; r < kestrom::TableSize; ++r)
                model->fieldMap[c][r] = 1 + (c + r) % 75;
        for (int k = 0; k < 500; ++k)
            model->obstacles[++model->obstacleCount] = kestrom::TRect{k * 4, k * 4, k * 4 + 40, k * 4 + 30};
    }
    std::unique_ptr<kestrom::LevelModel> model;
    kestrom::TForm1 form;
};

void BM_RefreshViews(benchmark::State& state)
{
    LargestLevel level;
    for (auto _ : state)
        level.form.refreshViews();
}
BENCHMARK(BM_RefreshViews)->Unit(benchmark::kMillisecond);

void BM_FullMarkupRedraw(benchmark::State& state)
{
    LargestLevel level;
    level.form.Image3->setSize(2004, 2004);
    for (auto _ : state)
        level.form.pereris();
}
BENCHMARK(BM_FullMarkupRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
