/// Benchmarks of painting: a full repaint on a 24-bit and a 4-bit screen, the dither build, a framebuffer copy.
///
/// The program runs for real under the scripted host; the benchmarks run as
/// one step of its message loop, once per screen. Prints one line per figure
/// (name, median, min, max, unit) and the ratios that the goals are set in.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "display.h"
#include "editor_state.h"

namespace {

void FullRepaint(benchmark::State& state) {
    for (auto _ : state) {
        InvalidateRect(editor.hwndMain, NULL, FALSE);
        UpdateWindow(editor.hwndMain);
    }
}

// What a repaint must at least cost: copying the client area's pixels once.
void FramebufferCopy(benchmark::State& state) {
    RECT client;
    GetClientRect(editor.hwndMain, &client);
    const size_t bytes = (size_t)(client.right * client.bottom) * sizeof(uint32_t);
    std::vector<uint8_t> from(bytes, 0x5a), to(bytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

void DitherBuild(benchmark::State& state) {
    const PALETTEENTRY* system = &editor.systemColours->palPalEntry[0];
    for (auto _ : state) {
        for (short k = 0; k < 256; k++)
            FindDitherPair(k, system, &editor.ditherColourA[k], &editor.ditherColourB[k],
                           &editor.ditherLevel[k]);
        benchmark::ClobberMemory();
    }
}

// The ratio of the medians, and of the minimums, which a busy machine disturbs least.
void PrintRatio(const SummaryReporter& reporter, const char* name, const char* base, const char* goal) {
    if (!reporter.figures.count(name) || !reporter.figures.count(base)) return;
    const SummaryReporter::Figure& figure = reporter.figures.at(name);
    const SummaryReporter::Figure& baseFigure = reporter.figures.at(base);
    printf("ratio %s / %s: median %.2f, min %.2f (goal %s)\n", name, base, figure.median / baseFigure.median,
           figure.min / baseFigure.min, goal);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (UsePrivateSettingsFolder().empty()) return 1;

    SummaryReporter reporter;
    ScriptedHost deepScreenHost, sixteenColourHost;
    RunOnScreen(
        "1024x768x24", deepScreenHost, FillBenchDocument,
        [] {
            Measured(benchmark::RegisterBenchmark("Paint/24bit/large", FullRepaint));
            Measured(benchmark::RegisterBenchmark("FramebufferCopy", FramebufferCopy));
        },
        &reporter);
    RunOnScreen(
        "1024x768x4", sixteenColourHost, FillBenchDocument,
        [] {
            Measured(benchmark::RegisterBenchmark("Paint/4bit/large", FullRepaint));
            Measured(benchmark::RegisterBenchmark("DitherBuild", DitherBuild));
        },
        &reporter);

    PrintFigures(reporter);
    PrintRatio(reporter, "Paint/24bit/large", "FramebufferCopy", "at most 2");
    PrintRatio(reporter, "Paint/4bit/large", "FramebufferCopy", "at most 4");
    if (reporter.figures.count("DitherBuild"))
        printf("DitherBuild median %.3f ms (goal under 1 ms)\n",
               reporter.figures.at("DitherBuild").median / 1000.0);
    benchmark::Shutdown();
    return 0;
}
