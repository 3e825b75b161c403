/// The first-frame trace: when the program's first picture reached the screen, for timing the start.
#pragma once

// Writes "first-frame <ms since process start> <wall clock in µs since the
// epoch>" to stderr the first time a presented image reaches the screen, when
// WIN16_TRACE_PAINT=1.
void TraceFirstFrame();
