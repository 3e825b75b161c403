/// What the benchmark programs share: repeated runs summed up as median, min and max, the program run they happen in, and a host that presents.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "scripted_host.h"

// Collects the median, min and max of every benchmark, in microseconds.
class SummaryReporter : public benchmark::BenchmarkReporter {
public:
    struct Figure {
        double median = 0, min = 0, max = 0;
    };
    std::vector<std::string> names;  // in the order they ran
    std::map<std::string, Figure> figures;

    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override;
};

// A scripted host that copies every presented area into an image of its own,
// as the real window copies it into the widget's backing store.
class PresentingHost : public ScriptedHost {
public:
    void Present(HWND hwnd, const PresentedImage& image, RECT area) override;

private:
    std::vector<uint32_t> widgetImage_;
};

// Repeated runs in microseconds, reported as their median, min and max only.
benchmark::internal::Benchmark* Measured(benchmark::internal::Benchmark* bench);

// Keeps the settings the program reads and writes in a fresh folder of their
// own ($XDG_CONFIG_HOME); its path, or an empty text when it cannot be made.
std::string UsePrivateSettingsFolder();

// Runs the program under `host` on a screen of this setting (WIN16_SCREEN)
// and, inside its message loop, once `prepare` has set up the document, the
// benchmarks that `add` registers. The main window is closed afterwards.
void RunOnScreen(const char* screen, ScriptedHost& host, const std::function<void()>& prepare,
                 const std::function<void()>& add, SummaryReporter* reporter);

// A palette and a texture with every index in use, the logical palette built
// from them, a zoom block and a colour chosen: a repaint draws all four views.
void FillBenchDocument();

// One line per figure: name, median, min, max, unit.
void PrintFigures(const SummaryReporter& reporter);
