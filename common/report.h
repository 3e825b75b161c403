/// Error reporting: a string-table text, formatted with one detail, in a box over the main window.
#pragma once

#include "win16.h"

// Functions in common/report.cpp
void ReportError(const char* caption, UINT stringId, const char* detail);
void ReportOpenError(const char* caption, const OFSTRUCT* of);  // string 13 with nErrCode
