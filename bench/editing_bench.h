/// The editing and document benchmarks, registered into a program run of the benchmark program.
#pragma once

#include <benchmark/benchmark.h>

// Functions in bench/editing_bench.cpp
void PrepareEditing();                   // a texture, a palette, a zoom block and a colour, painted once
void AddEditingBenchmarks();             // DragStep/24bit, ColourReplacement
void DragStep(benchmark::State& state);  // one painting move of a drag, on the current screen

// Functions in bench/document_bench.cpp
void AddDocumentBenchmarks();  // TextureLoad, TextureSave
