/// The settings file: its one section and the path-valued keys in it (formats.h).
#include <cstring>

#include "document.h"
#include "editor_state.h"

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
    int length = GetPrivateProfileString(settingsSection, key, "", value, sizeof(value), settingsFileName);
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
    return WritePrivateProfileString(settingsSection, key, value, settingsFileName) ? 1 : 0;
}
