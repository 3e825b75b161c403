/// The benchmark programs' shared reporter and program run.
#include "bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display.h"
#include "editor_state.h"

// Why a run gave no figure, or null when it gave one. Google Benchmark 1.8 renamed the fields
// (error_occurred and error_message became skipped and skip_message); both forms build.
template <class BenchmarkRun>
static const std::string* FailureOf(const BenchmarkRun& run) {
    // The choice sits in a template because only there does if constexpr drop the branch that
    // names fields the installed library lacks; in a plain function both would have to compile.
    if constexpr (requires { run.skip_message; }) return run.skipped ? &run.skip_message : nullptr;
    else return run.error_occurred ? &run.error_message : nullptr;
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (const std::string* failure = FailureOf(run)) {
            fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), failure->c_str());
            continue;
        }
        // Single repetitions are passed over; of the aggregates, those other than median, min and
        // max match no name below and leave the figure as it is.
        if (run.run_type != Run::RT_Aggregate) continue;
        const std::string name = run.run_name.function_name;
        // The multiplier is the number of units in a second, so a time in milliseconds is scaled
        // by 1e6 / 1e3 = 1000 and one in microseconds by 1.
        const double micros =
            run.GetAdjustedRealTime() * (1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit));
        // The look-up must come before figures[name], which creates the entry; the other way round
        // no name would ever be listed.
        if (!figures.count(name)) names.push_back(name);
        Figure& figure = figures[name];
        if (run.aggregate_name == "median") figure.median = micros;
        else if (run.aggregate_name == "min") figure.min = micros;
        else if (run.aggregate_name == "max") figure.max = micros;
    }
}

void PresentingHost::Present(HWND hwnd, const PresentedImage& image, RECT area) {
    widgetImage_.resize((size_t)image.width * image.height);
    const int left = std::max(0, (int)area.left), right = std::min(image.width, (int)area.right);
    const int top = std::max(0, (int)area.top), bottom = std::min(image.height, (int)area.bottom);
    // An area wholly outside the image gives left >= right, and the negative width would turn into
    // a huge size_t in memcpy.
    for (int y = top; y < bottom && left < right; y++)
        memcpy(&widgetImage_[(size_t)y * image.width + left], image.pixels + (size_t)y * image.stride + left,
               (size_t)(right - left) * 4);
}

static double Smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

static double Largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// The names "min" and "max" must match those ReportRuns looks for; the library adds the median
// itself.
benchmark::internal::Benchmark* Measured(benchmark::internal::Benchmark* bench) {
    return bench->Unit(benchmark::kMicrosecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", Smallest)
        ->ComputeStatistics("max", Largest);
}

std::string UsePrivateSettingsFolder() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/veltrik-bench-XXXXXX";
    if (mkdtemp(folder) == NULL) {
        perror("mkdtemp");
        return "";
    }
    setenv("XDG_CONFIG_HOME", folder, 1);
    return folder;
}

void RunOnScreen(const char* screen, ScriptedHost& host, const std::function<void()>& prepare,
                 const std::function<void()>& add, SummaryReporter* reporter) {
    setenv("WIN16_SCREEN", screen, 1);
    editor = EditorState();
    layout = ScreenLayout();
    HINSTANCE instance = PlatformStart(&host, TheProgram);
    // Capturing by reference holds because the step runs inside WinMain's message loop, before
    // this function returns.
    host.steps.push_back([&] {
        prepare();
        add();
        benchmark::RunSpecifiedBenchmarks(reporter);
        // Without this, a second run in the same process would repeat the first screen's
        // benchmarks.
        benchmark::ClearRegisteredBenchmarks();
        SendMessage(editor.hwndMain, WM_CLOSE, 0, 0);
    });
    char commandLine[] = "";
    WinMain(instance, NULL, commandLine, SW_SHOWNORMAL);
    PlatformStop();
    unsetenv("WIN16_SCREEN");
}

// Needs the main window, since OnCreate allocates TextureBits.
void FillBenchDocument() {
    for (int k = 0; k < paletteColours; k++) {
        editor.PaletteRGB[3 * k] = (BYTE)(k * 37);
        editor.PaletteRGB[3 * k + 1] = (BYTE)(k * 91 + 40);
        editor.PaletteRGB[3 * k + 2] = (BYTE)(255 - k);
    }
    // Column 5 of row 2 gets 5 ^ 6 = 3.
    for (UINT offset = 0; offset < textureBytes; offset++)
        editor.TextureBits[offset] = (BYTE)((offset % textureSide) ^ (offset / textureSide * 3));
    InitPalette();
    editor.zoomOriginX = 64;
    editor.zoomOriginY = 128;
    editor.currentColour = 77;
}

void PrintFigures(const SummaryReporter& reporter) {
    printf("%-20s %10s %10s %10s  unit\n", "name", "median", "min", "max");
    for (const std::string& name : reporter.names) {
        // ReportRuns adds each name together with its figure, so at() finds every one.
        const SummaryReporter::Figure& figure = reporter.figures.at(name);
        printf("%-20s %10.2f %10.2f %10.2f  us\n", name.c_str(), figure.median, figure.min, figure.max);
    }
}
