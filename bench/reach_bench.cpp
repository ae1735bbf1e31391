// The reach on the largest field, 501 x 501 cells of 32 pixels (16032 pixels a side) with 500 obstacles,
// at steps 1, 3 and 32, on scattered rooms and on a maze of walls, warm and as a fresh process's
// first; the move map alone beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "model/move_map.h"
#include "model/reach_area.h"

namespace {

using namespace kestrom;

constexpr int64_t Side = int64_t{TableSize} * 32;

// 500 rectangles from 32 x 32 to 480 x 160 scattered over the field, none near the entrance.
ReachInput rooms(int32_t step)
{
    std::mt19937 rng(500);
    ReachInput input{{}, Side, Side, {20, 20}, step};
    while (input.obstacles.size() < 500) {
        const int32_t x = int32_t(rng() % Side), y = int32_t(rng() % Side);
        if (x < 600 && y < 600)
            continue;
        input.obstacles.push_back({x, y, x + 32 + int32_t(rng() % 449), y + 32 + int32_t(rng() % 129)});
    }
    return input;
}

// 500 walls across the field, 32 pixels apart, each open at the other end than the one
// before: the hero's way winds through the whole field, row band by row band.
ReachInput maze(int32_t step)
{
    ReachInput input{{}, Side, Side, {20, 0}, step};
    for (int32_t i = 1; i <= 500; ++i) {
        const int32_t y = i * 32 + 16;
        input.obstacles.push_back(i % 2 ? TRect{-10, y, int32_t(Side) - 60, y + 8} : TRect{60, y, int32_t(Side) + 10, y + 8});
    }
    return input;
}

ReachInput openField(int32_t step) { return ReachInput{{}, Side, Side, {20, 20}, step}; }

template <ReachInput (*Level)(int32_t)>
void Reach(benchmark::State& state)
{
    const ReachInput input = Level(int32_t(state.range(0)));
    ReachArea area;
    for (auto _ : state) {
        area = computeReach(input);
        benchmark::DoNotOptimize(area.bits.data());
    }
    if (area.status != ReachArea::Status::Done)
        std::abort();
    const int64_t points = area.lattice.pointCount();
    state.counters["points_M"] = double(points) / 1e6;
    state.counters["reached_pct"] = double(area.shareTenths()) / 10;
    state.counters["points_per_s"] = benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate);
}

using Level = ReachInput (*)(int32_t);

// The levels by name, for a run in a fresh process.
Level levelNamed(const std::string& name)
{
    return name == "rooms" ? rooms : name == "maze" ? maze : name == "open" ? openField : nullptr;
}

// One reach in this fresh process, its first: the seconds it took on the standard output.
int coldRun(const std::string& level, int32_t step)
{
    const Level make = levelNamed(level);
    if (!make)
        return 2;
    const ReachInput input = make(step);
    ReachArea area;
    const auto start = std::chrono::steady_clock::now();
    area = computeReach(input);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (area.status != ReachArea::Status::Done)
        return 1;
    std::printf("%.9f\n", took);
    return 0;
}

/// The first reach of a fresh process on fresh data, as the first R of a play-test
/// after the editor starts: each iteration starts this program anew to run one reach
/// (--cold-run=LEVEL:STEP) and takes the time it reports for it, its start not counted.
void ReachCold(benchmark::State& state, const std::string& level)
{
    const std::string argument = "--cold-run=" + level + ":" + std::to_string(state.range(0));
    for (auto _ : state) {
        const std::optional<double> took = bench::secondsOfFreshRun(argument);
        if (!took) {
            state.SkipWithError((std::string("the cold run failed: ") + argument).c_str());
            break;
        }
        state.SetIterationTime(*took);
    }
}

void MoveMapOfRooms(benchmark::State& state)
{
    const ReachInput input = rooms(int32_t(state.range(0)));
    const HeroLattice lattice = HeroLattice::through(input.entrance, input.step, input.fieldWidth, input.fieldHeight);
    int64_t blocks = 0;
    for (auto _ : state) {
        const MoveMap map(input.obstacles, lattice);
        blocks = int64_t{map.blockColumns()} * map.blockRows();
        benchmark::DoNotOptimize(blocks);
    }
    state.counters["blocks_M"] = double(blocks) / 1e6;
}

} // namespace

BENCHMARK(Reach<rooms>)->Name("Reach/rooms")->Arg(1)->Arg(3)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(Reach<maze>)->Name("Reach/maze")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Reach<openField>)->Name("Reach/open")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveMapOfRooms)->Arg(1)->Unit(benchmark::kMillisecond);

// Every cold case runs a fixed number of fresh processes, however short its reach.
BENCHMARK_CAPTURE(ReachCold, rooms, std::string("rooms"))->Name("ReachCold/rooms")->Arg(1)->Arg(3)->Arg(32)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(ReachCold, maze, std::string("maze"))->Name("ReachCold/maze")->Arg(1)->Arg(3)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(ReachCold, open, std::string("open"))->Name("ReachCold/open")->Arg(1)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

int main(int argc, char** argv)
{
    if (argc == 2 && std::strncmp(argv[1], "--cold-run=", 11) == 0) {
        const std::string run = argv[1] + 11;
        const size_t colon = run.find(':');
        if (colon == std::string::npos)
            return 2;
        return coldRun(run.substr(0, colon), int32_t(std::atoi(run.c_str() + colon + 1)));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
