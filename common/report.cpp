/// ReportError and ReportOpenError: a string-table text, formatted with one detail, in a box over the main window.
#include <cstdio>

#include "editor_state.h"
#include "report.h"
#include "resource_ids.h"

// Both buffers hold 79 characters and the terminating zero; a longer message is cut.
void ReportError(const char* caption, UINT stringId, const char* detail) {
    char format[80] = "";  // stays empty for an unknown string
    char message[80];
    LoadString(editor.hInstance, stringId, format, sizeof format);
    // Only string 13 has a placeholder; the other texts come with no detail.
    snprintf(message, sizeof message, format, detail != nullptr ? detail : "");
    MessageBox(editor.hwndMain, message, caption, MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------------------
// ReportOpenError: a failed OpenFile, with its DOS error number as the detail.
// ---------------------------------------------------------------------------
void ReportOpenError(const char* caption, const OFSTRUCT* of) {
    char errorNumber[8];
    snprintf(errorNumber, sizeof(errorNumber), "%d", (int)of->nErrCode);
    ReportError(caption, IDS_OPENERROR, errorNumber);
}
