// Start-up to the first painted window: the editor beside a minimal Qt Widgets window,
// each started as a child process on the offscreen screen, time and peak memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    double seconds = 0;    // fork to the first painted window
    double peakMb = 0;     // the child's peak resident memory
    bool painted = false;  // false when the child ended without a window
};

Start startUntilFirstPaint(const char* program)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        std::abort();
    const auto begin = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // Only the writing end goes through exec; Qt's warnings would break up the table.
        ::fcntl(pipeFds[1], F_SETFD, 0);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::setenv("KESTROM_FIRST_PAINT_FD", std::to_string(pipeFds[1]).c_str(), 1);
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    Start start;
    char shown = 0;
    ssize_t got;
    do {
        got = ::read(pipeFds[0], &shown, 1);
    } while (got < 0 && errno == EINTR);
    start.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    start.painted = got == 1;
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    start.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The editor's start-up timed against the minimal window's, both started in each
/// iteration. Every figure is a median, so one slow start on a busy machine does not
/// decide it; the library's own time column is the mean of the editor's starts.
void BM_StartupToFirstWindow(benchmark::State& state)
{
    // The first start of each warms the file cache and the font cache.
    for (const char* program : {KESTROM_MINIMAL_WINDOW, KESTROM_STARTUP_PROBE}) {
        if (!startUntilFirstPaint(program).painted) {
            state.SkipWithError((std::string(program) + " showed no window").c_str());
            return;
        }
    }
    std::vector<double> editorTime, minimalTime, editorPeak, minimalPeak;
    for (auto _ : state) {
        const Start minimal = startUntilFirstPaint(KESTROM_MINIMAL_WINDOW);
        const Start editor = startUntilFirstPaint(KESTROM_STARTUP_PROBE);
        if (!minimal.painted || !editor.painted) {
            state.SkipWithError("a child ended without showing its window");
            return;
        }
        state.SetIterationTime(editor.seconds);
        editorTime.push_back(editor.seconds);
        minimalTime.push_back(minimal.seconds);
        editorPeak.push_back(editor.peakMb);
        minimalPeak.push_back(minimal.peakMb);
    }
    state.counters["median_ms"] = median(editorTime) * 1e3;
    state.counters["floor_median_ms"] = median(minimalTime) * 1e3;
    state.counters["x_floor"] = median(editorTime) / median(minimalTime);
    state.counters["rss_mb"] = median(editorPeak);
    state.counters["floor_rss_mb"] = median(minimalPeak);
    state.counters["rss_over_mb"] = median(editorPeak) - median(minimalPeak);
}
BENCHMARK(BM_StartupToFirstWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

// Both children get the offscreen platform and views_bench's 1024 x 768 screen unless
// the environment names a platform of its own.
int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen:configfile=" KESTROM_BENCH_SCREENS "/screen-1024x768.json", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
