/// Benchmarks of painting: a full repaint on a 24-bit and a 4-bit screen, the dither build, a framebuffer copy.
///
/// The program runs for real under the scripted host; the benchmarks run as
/// one step of its message loop, once per screen. Prints one line per figure
/// (name, median, min, max, unit) and the ratios that the goals are set in.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "display.h"
#include "editor_state.h"
#include "scripted_host.h"

namespace {

// Collects the median, min and max of every benchmark, in microseconds.
class SummaryReporter : public benchmark::BenchmarkReporter {
public:
    struct Figure {
        double median = 0, min = 0, max = 0;
    };
    std::vector<std::string> names;  // in the order they ran
    std::map<std::string, Figure> figures;

    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                continue;
            }
            if (run.run_type != Run::RT_Aggregate)
                continue;
            const std::string name = run.run_name.function_name;
            const double micros = run.GetAdjustedRealTime() *
                                  (1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit));
            if (!figures.count(name))
                names.push_back(name);
            Figure& figure = figures[name];
            if (run.aggregate_name == "median")
                figure.median = micros;
            else if (run.aggregate_name == "min")
                figure.min = micros;
            else if (run.aggregate_name == "max")
                figure.max = micros;
        }
    }
};

double Smallest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double Largest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

benchmark::internal::Benchmark* Measured(benchmark::internal::Benchmark* bench)
{
    return bench->Unit(benchmark::kMicrosecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", Smallest)
        ->ComputeStatistics("max", Largest);
}

// A texture and a palette with every index in use, a zoom block and a colour,
// so that a repaint draws all four views.
void PrepareDocument()
{
    for (int k = 0; k < 256; k++) {
        editor.PaletteRGB[3 * k] = (BYTE)(k * 37);
        editor.PaletteRGB[3 * k + 1] = (BYTE)(k * 91 + 40);
        editor.PaletteRGB[3 * k + 2] = (BYTE)(255 - k);
    }
    for (int offset = 0; offset < 65536; offset++)
        editor.TextureBits[offset] = (BYTE)((offset % 256) ^ (offset / 256 * 3));
    InitPalette();
    editor.zoomOriginX = 64;
    editor.zoomOriginY = 128;
    editor.currentColour = 77;
}

void FullRepaint(benchmark::State& state)
{
    for (auto _ : state) {
        InvalidateRect(editor.hwndMain, NULL, FALSE);
        UpdateWindow(editor.hwndMain);
    }
}

// What a repaint must at least cost: copying the client area's pixels once.
void FramebufferCopy(benchmark::State& state)
{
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

void DitherBuild(benchmark::State& state)
{
    const PALETTEENTRY* system = &editor.systemColours->palPalEntry[0];
    for (auto _ : state) {
        for (short k = 0; k < 256; k++)
            FindDitherPair(k, system, &editor.ditherColourA[k], &editor.ditherColourB[k],
                           &editor.ditherLevel[k]);
        benchmark::ClobberMemory();
    }
}

// Runs the program on a screen of this setting and, inside its message loop,
// the benchmarks that `add` registers.
void RunOnScreen(const char* screen, const std::function<void()>& add, SummaryReporter* reporter)
{
    setenv("WIN16_SCREEN", screen, 1);
    editor = EditorState();
    ScriptedHost host;
    HINSTANCE instance = PlatformStart(&host);
    host.steps.push_back([&] {
        PrepareDocument();
        add();
        benchmark::RunSpecifiedBenchmarks(reporter);
        benchmark::ClearRegisteredBenchmarks();
        SendMessage(editor.hwndMain, WM_CLOSE, 0, 0);
    });
    char commandLine[] = "";
    WinMain(instance, NULL, commandLine, SW_SHOWNORMAL);
    PlatformStop();
    unsetenv("WIN16_SCREEN");
}

void PrintRatio(SummaryReporter& reporter, const char* name, const char* base, const char* goal)
{
    if (!reporter.figures.count(name) || !reporter.figures.count(base))
        return;
    printf("ratio %s / %s: %.2f (goal %s)\n", name, base,
           reporter.figures[name].median / reporter.figures[base].median, goal);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);

    // Settings the program reads or writes stay in a folder of their own.
    char settingsDir[] = "/tmp/veltrik-bench-XXXXXX";
    if (mkdtemp(settingsDir) == NULL) {
        perror("mkdtemp");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", settingsDir, 1);

    SummaryReporter reporter;
    RunOnScreen("1024x768x24", [] {
        Measured(benchmark::RegisterBenchmark("Paint/24bit/large", FullRepaint));
        Measured(benchmark::RegisterBenchmark("FramebufferCopy", FramebufferCopy));
    }, &reporter);
    RunOnScreen("1024x768x4", [] {
        Measured(benchmark::RegisterBenchmark("Paint/4bit/large", FullRepaint));
        Measured(benchmark::RegisterBenchmark("DitherBuild", DitherBuild));
    }, &reporter);

    printf("%-20s %10s %10s %10s  unit\n", "name", "median", "min", "max");
    for (const std::string& name : reporter.names) {
        const SummaryReporter::Figure& figure = reporter.figures[name];
        printf("%-20s %10.2f %10.2f %10.2f  us\n", name.c_str(), figure.median, figure.min,
               figure.max);
    }
    PrintRatio(reporter, "Paint/24bit/large", "FramebufferCopy", "at most 2");
    PrintRatio(reporter, "Paint/4bit/large", "FramebufferCopy", "at most 4");
    if (reporter.figures.count("DitherBuild"))
        printf("DitherBuild median %.3f ms (goal under 1 ms)\n",
               reporter.figures["DitherBuild"].median / 1000.0);
    benchmark::Shutdown();
    return 0;
}
