/// The benchmark program of editing and files: the real program under a presenting scripted host.
///
/// Prints one line per figure (name, median, min, max, unit) and the goals.
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "editing_bench.h"

namespace {

void PrintGoal(const SummaryReporter& reporter, const char* name, double goalMicros) {
    if (reporter.figures.count(name))
        printf("%s median %.3f ms (goal at most %.1f ms)\n", name, reporter.figures.at(name).median / 1000.0,
               goalMicros / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string settingsFolder = UsePrivateSettingsFolder();
    if (settingsFolder.empty()) return 1;

    SummaryReporter reporter;
    {
        PresentingHost host;
        RunOnScreen(
            "1024x768x24", host, PrepareEditing,
            [] {
                AddEditingBenchmarks();
                AddDocumentBenchmarks();
            },
            &reporter);
    }
    {
        PresentingHost host;
        RunOnScreen(
            "1024x768x4", host, PrepareEditing,
            [] { Measured(benchmark::RegisterBenchmark("DragStep/4bit", DragStep)); }, &reporter);
    }

    PrintFigures(reporter);
    PrintGoal(reporter, "DragStep/24bit", 200);
    PrintGoal(reporter, "ColourReplacement", 100);
    PrintGoal(reporter, "DragStep/4bit", 200);
    benchmark::Shutdown();
    std::filesystem::remove_all(settingsFolder);
    return 0;
}
