/// KERNEL private profiles: GetPrivateProfileString and WritePrivateProfileString on INI text.
///
/// The text is read whole at every call and, for a write, written whole the
/// way OF_CREATE replaces a file (file.cpp), so a failed write leaves the
/// previous settings in place. Everything the write does not change is kept
/// byte for byte: other sections and keys, comments, lines we cannot make
/// sense of, and the file's line ends. Sections and keys are
/// matched without case; where a section or key occurs twice, the first wins.
/// Each read-modify-write holds a lock on the settings folder, so two programs
/// writing the same settings at once keep each other's keys; a write whose
/// lock is held for half a second by a writer that does nothing fails.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "file_replace.h"
#include "kernel_files.h"

namespace {

// Far beyond any settings file; a larger one is neither read nor rewritten.
constexpr size_t kMaxProfileBytes = 16u << 20;

// How long a write waits for a writer that holds the lock and does nothing
// with it (a stopped or hung program), and how often it looks again.
constexpr int kLockWaitMilliseconds = 500;
constexpr int kLockPollMilliseconds = 1;

// An advisory lock on the folder that holds the settings file: the file itself
// is replaced by rename, and a lock on it would go with its old inode. The
// folder is no file of anyone's choosing (a lock file could be a symbolic
// link put there), and no lock file is left beside the settings.
class ProfileLock {
public:
    ~ProfileLock() {
        if (fd_ >= 0) close(fd_);  // releases the lock
    }

    // False when the lock's holder made no change to the settings for the
    // whole wait. A holder that keeps writing is getting on, and is waited
    // for: a lock taken without waiting in a queue can go to the same writer
    // many times in a row. A folder that cannot be locked at all (not
    // readable to us, a file system without locks) is written without the
    // lock: two writers at once may then lose a key, where failing would
    // lose every one.
    bool Take(const std::string& profilePath) {
        fd_ = open(FolderOf(profilePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return true;
        FileIdentity seen = SettingsNow(profilePath);
        for (int idle = 0;; idle += kLockPollMilliseconds) {
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno != EWOULDBLOCK && errno != EINTR) return true;
            FileIdentity now = SettingsNow(profilePath);
            if (!(now == seen)) {
                seen = now;
                idle = 0;
            }
            if (idle >= kLockWaitMilliseconds) return false;
            usleep(kLockPollMilliseconds * 1000);
        }
    }

private:
    static FileIdentity SettingsNow(const std::string& profilePath) {
        struct stat info;
        return stat(profilePath.c_str(), &info) == 0 ? IdentityFrom(info) : FileIdentity{};
    }

    int fd_ = -1;
};

struct ProfileLine {
    std::string text;    // without its line end
    std::string ending;  // "\n", "\r\n", or "" for a last line without one
};

std::vector<ProfileLine> SplitLines(const std::string& text) {
    std::vector<ProfileLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back({text.substr(start), ""});
            break;
        }
        bool crlf = end > start && text[end - 1] == '\r';
        lines.push_back({text.substr(start, end - start - (crlf ? 1 : 0)), crlf ? "\r\n" : "\n"});
        start = end + 1;
    }
    return lines;
}

bool SameName(const std::string& a, const char* b) {
    std::string other = Trim(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// A value with blanks at either end, or one that looks quoted, is stored in
// double quotes so that it reads back exactly as it was written.
bool IsQuoted(const std::string& value) {
    return value.size() >= 2 && value.front() == value.back() &&
           (value.front() == '"' || value.front() == '\'');
}

std::string Quote(const std::string& value) {
    bool needsQuotes = IsQuoted(value) || (!value.empty() && Trim(value) != value);
    return needsQuotes ? "\"" + value + "\"" : value;
}

std::string Unquote(const std::string& value) {
    return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// "[name]": a section header.
bool SectionLine(const std::string& line, std::string* name) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != '[') return false;
    size_t close = trimmed.find(']');
    if (close == std::string::npos) return false;
    *name = Trim(std::string_view(trimmed).substr(1, close - 1));
    return true;
}

// "key=value": not a comment, not a section, and a key before the '='.
bool KeyLine(const std::string& line, std::string* key, std::string* value) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '[') return false;
    size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    *key = Trim(std::string_view(line).substr(0, equals));
    *value = Unquote(Trim(std::string_view(line).substr(equals + 1)));
    return !key->empty();
}

struct KeyPlace {
    long keyLine = -1;     // the line holding the key, or -1
    std::string key;       // the key as the file spells it
    std::string value;     // its value
    long sectionEnd = -1;  // where a new key of the first matching section goes, or -1
};

KeyPlace FindKey(const std::vector<ProfileLine>& lines, const char* section, const char* key) {
    KeyPlace place;
    bool inSection = false;
    bool inFirstSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name, lineKey, value;
        if (SectionLine(lines[i].text, &name)) {
            inSection = SameName(name, section);
            inFirstSection = inSection && place.sectionEnd < 0;
            if (inFirstSection) place.sectionEnd = (long)i + 1;
            continue;
        }
        if (!inSection) continue;
        if (KeyLine(lines[i].text, &lineKey, &value) && SameName(lineKey, key)) {
            place.keyLine = (long)i;
            place.key = lineKey;
            place.value = value;
            return place;
        }
        // New keys go after the section's last line that is not blank.
        if (inFirstSection && !Trim(lines[i].text).empty()) place.sectionEnd = (long)i + 1;
    }
    return place;
}

std::string ProfilePath(const char* fileName) {
    return strchr(fileName, '/') ? std::string(fileName) : WindowsDirectory() + "/" + fileName;
}

bool HasAny(const char* text, const char* characters) { return strpbrk(text, characters) != nullptr; }

// Names and values that would change the file's structure are refused.
bool WritableEntry(const char* section, const char* key, const char* value) {
    std::string trimmedKey = Trim(key);
    return !HasAny(section, "]\r\n") && !HasAny(key, "=\r\n") && !HasAny(value, "\r\n") &&
           !trimmedKey.empty() && trimmedKey[0] != '[' && trimmedKey[0] != ';';
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
    WORD dosError = 0;
    HFILE file = KernelOpen(path.c_str(), OF_CREATE | OF_WRITE, &dosError);
    if (file == HFILE_ERROR) return false;
    bool written = KernelWrite(file, text.data(), (UINT)text.size()) == text.size();
    return KernelClose(file) == 0 && written;
}

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR fileName) {
    if (!buffer || size <= 0) return 0;
    std::string value = defaultValue ? defaultValue : "";
    std::string text;
    int error = 0;
    if (section && key && fileName && ReadWholeFile(ProfilePath(fileName), kMaxProfileBytes, &text, &error)) {
        KeyPlace place = FindKey(SplitLines(text), section, key);
        // A value holding a NUL byte cannot be given whole: it counts as missing.
        if (place.keyLine >= 0 && place.value.find('\0') == std::string::npos) value = place.value;
    }
    size_t copied = std::min(value.size(), (size_t)size - 1);
    memcpy(buffer, value.data(), copied);
    buffer[copied] = '\0';
    return (int)copied;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section || !key || !value || !fileName) return FALSE;
    if (!WritableEntry(section, key, value)) return FALSE;
    if (FaultInjected(PlatformCall::WriteProfile)) return FALSE;

    std::string path = ProfilePath(fileName);
    ProfileLock lock;
    if (!lock.Take(path)) return FALSE;
    std::string text;
    int error = 0;
    bool existed = ReadWholeFile(path, kMaxProfileBytes, &text, &error);
    if (!existed) {
        if (error != ENOENT) return FALSE;  // never replace what we could not read
        text.clear();
    }
    std::vector<ProfileLine> lines = SplitLines(text);
    bool crlf = !lines.empty() && lines.front().ending == "\r\n";
    std::string ending = crlf ? "\r\n" : "\n";

    KeyPlace place = FindKey(lines, section, key);
    if (place.keyLine >= 0) {
        lines[place.keyLine].text = place.key + "=" + Quote(value);
    } else {
        ProfileLine entry{Trim(key) + "=" + Quote(value), ending};
        bool atEnd = place.sectionEnd < 0 || place.sectionEnd == (long)lines.size();
        if (atEnd && !lines.empty() && lines.back().ending.empty()) lines.back().ending = ending;
        if (place.sectionEnd >= 0) {
            lines.insert(lines.begin() + place.sectionEnd, entry);
        } else {
            if (!lines.empty() && !Trim(lines.back().text).empty()) lines.push_back({"", ending});
            lines.push_back({"[" + Trim(section) + "]", ending});
            lines.push_back(entry);
        }
    }

    std::string updated;
    updated.reserve(text.size() + 256);
    for (const ProfileLine& line : lines) updated += line.text + line.ending;
    // The file already says so: spare the disk a rewrite and its flush (every
    // load stores the names it used, mostly the same ones as last time).
    if (existed && updated == text) return TRUE;
    return WriteWholeFile(path, updated) ? TRUE : FALSE;
}
