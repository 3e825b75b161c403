/// The settings file VELTRIK.INI: its one section "Veltrik" and the path-valued keys in it.
#include <cstring>

#include "document.h"
#include "editor_state.h"

static const char settingsSection[] = "Veltrik";
static const char settingsFile[] = "VELTRIK.INI";

// ---------------------------------------------------------------------------
// ReadSetting: copies the value of `key` into the 100-byte `buffer`.
// Returns its length, 0 when the key is missing or empty, and -1 when the
// value is too long for a path buffer. In both of the last cases the buffer is
// left empty: a path cut short could name another file.
// ---------------------------------------------------------------------------
int ReadSetting(const char* key, char* buffer) {
    // One byte more than the path buffer, so that a value of 99 characters
    // and a longer one come back with different lengths.
    char value[pathBufferSize + 1];
    int length = GetPrivateProfileString(settingsSection, key, "", value, sizeof(value), settingsFile);
    if (length >= pathBufferSize) {
        buffer[0] = '\0';
        return -1;
    }
    memcpy(buffer, value, length + 1);
    return length;
}

// ---------------------------------------------------------------------------
// WriteSetting: stores `value` under `key`; 1, or 0 when the write failed.
// The callers decide whether a failure is worth reporting.
// ---------------------------------------------------------------------------
int WriteSetting(const char* key, const char* value) {
    return WritePrivateProfileString(settingsSection, key, value, settingsFile) ? 1 : 0;
}
