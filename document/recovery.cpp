/// Recovery copies: the unsaved texture kept when the session ends without a question, and the next start's word about it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "document.h"
#include "editor_state.h"
#include "resource_ids.h"

// A copy is RECOVER<n>.R8, the texture's 65536 bytes, in the recovery folder
// or, when that cannot take it, in the first spare place that can (a hidden
// folder beside the texture, then one in the home folder, then one in the
// temporary folder). Its note is RECOVER<m>.INI in the first of the recovery
// folder, the home place and the temporary place that takes it (where the
// next start looks), else beside the copy. The note, section "Recovered":
//   Original=  the document's path; empty for an untitled one
//   Copy=      the copy's path
//   Time=      when it was kept, "YYYY-MM-DD HH:MM:SS UTC"
//   Announced= 0, and 1 once a start has told the user (that byte is
//              written in place)
// Original and Copy are percent-encoded, so that any path reads back byte for
// byte: every byte below 0x20, 0x7F, '%', '=', '[', ']', a blank at either
// end and every byte that is not part of a well-formed UTF-8 character is
// written %XX (two upper-case hex digits); every other byte stands as it is.
// A note without Copy (from before there were spare places) holds Original
// as it stands, and its copy is the RECOVER<m>.R8 beside it.
// The note is written whole and flushed before the copy is made, both only
// as new files (0600): a copy is never without its note, and a note whose
// copy is missing or not 65536 bytes long counts for nothing.
static const char recoverySection[] = "Recovered";
static const char announcedKey[] = "Announced=";
static const size_t maxNoteBytes = 32768;
// The start box fits the smallest screen the small layout serves (640 x 480),
// where a message box is at most 400 pixels wide and has room for some 27
// lines: it names at most ten copies in at most 14 lines (a folder's line
// counts three: it may wrap), two folders are counted by name, and longer names
// are shown with their middle left out, so that a copy's line never wraps.
static const size_t maxNamedCopies = 10;
static const size_t maxNamedLines = 14;
static const size_t maxCountedFolders = 2;
static const size_t maxShownFolder = 60;
static const size_t maxShownName = 18;

// ---------------------------------------------------------------------------
// Names in notes
// ---------------------------------------------------------------------------

// The length of the well-formed UTF-8 character at `text`, or 0 when there is none.
static size_t Utf8Length(const unsigned char* text, size_t left) {
    unsigned char first = text[0];
    size_t length = first < 0x80                     ? 1
                    : first >= 0xC2 && first <= 0xDF ? 2
                    : first >= 0xE0 && first <= 0xEF ? 3
                    : first >= 0xF0 && first <= 0xF4 ? 4
                                                     : 0;
    if (length == 0 || length > left) return 0;
    for (size_t i = 1; i < length; i++)
        if ((text[i] & 0xC0) != 0x80) return 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if (first == 0xE0 && text[1] < 0xA0) return 0;
    if (first == 0xED && text[1] > 0x9F) return 0;
    if (first == 0xF0 && text[1] < 0x90) return 0;
    if (first == 0xF4 && text[1] > 0x8F) return 0;
    return length;
}

static std::string EncodeName(const std::string& name) {
    static const char hex[] = "0123456789ABCDEF";
    const unsigned char* bytes = (const unsigned char*)name.data();
    std::string encoded;
    for (size_t i = 0; i < name.size();) {
        unsigned char byte = bytes[i];
        size_t length = Utf8Length(bytes + i, name.size() - i);
        bool blankAtEnd = byte == ' ' && (i == 0 || i + 1 == name.size());
        if (length > 1) {
            encoded.append(name, i, length);
            i += length;
            continue;
        }
        if (length == 0 || byte < 0x20 || byte == 0x7F || strchr("%=[]", byte) || blankAtEnd) {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 15];
        } else {
            encoded += (char)byte;
        }
        i++;
    }
    return encoded;
}

static int HexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

static std::string DecodeName(const std::string& encoded) {
    std::string name;
    for (size_t i = 0; i < encoded.size(); i++) {
        int high = i + 1 < encoded.size() ? HexDigit(encoded[i + 1]) : -1;
        int low = i + 2 < encoded.size() ? HexDigit(encoded[i + 2]) : -1;
        if (encoded[i] == '%' && high >= 0 && low >= 0) {
            name += (char)(high * 16 + low);
            i += 2;
        } else {
            name += encoded[i];
        }
    }
    return name;
}

// A name as the box shows it: every control character and every byte that is
// not part of a UTF-8 character shown as '?', and one longer than `maxShown`
// characters with its middle left out, cut only between characters.
static std::string ShownName(const std::string& name, size_t maxShown) {
    const unsigned char* bytes = (const unsigned char*)name.data();
    std::vector<std::string> characters;
    for (size_t i = 0; i < name.size();) {
        size_t length = Utf8Length(bytes + i, name.size() - i);
        bool control = length == 1 && (bytes[i] < 0x20 || bytes[i] == 0x7F);
        characters.push_back(length == 0 || control ? std::string("?") : name.substr(i, length));
        i += length ? length : 1;
    }
    size_t keepFront = characters.size(), keepBack = 0;
    if (characters.size() > maxShown) {
        keepFront = (maxShown - 3) / 3;
        keepBack = maxShown - 3 - keepFront;
    }
    std::string shown;
    for (size_t i = 0; i < keepFront; i++) shown += characters[i];
    if (keepBack) {
        shown += "...";
        for (size_t i = characters.size() - keepBack; i < characters.size(); i++) shown += characters[i];
    }
    return shown;
}

// ---------------------------------------------------------------------------
// The places and the numbers in them
// ---------------------------------------------------------------------------

static const int maxFolderPath = 4096;

static std::string FolderName(UINT length, const char* folder) { return length ? std::string(folder) : ""; }

static std::string RecoveryFolder() {
    char folder[maxFolderPath];
    return FolderName(GetRecoveryDirectory(folder, sizeof folder), folder);
}

static std::string SpareFolder(UINT place, BOOL make) {
    char folder[maxFolderPath];
    return FolderName(GetSpareRecoveryDirectory(place, editor.textureFileName, make, folder, sizeof folder),
                      folder);
}

// The places a copy may go, in order: the recovery folder, then the spare
// places. A spare place is made only when it is asked for, so that nothing
// of ours appears beside a texture while the recovery folder takes its copies.
static const UINT copyPlaces[] = {(UINT)-1, RECOVERY_BESIDE_DOCUMENT, RECOVERY_IN_HOME, RECOVERY_IN_TEMP};
// Where notes go, and where the next start looks for them.
static const UINT notePlaces[] = {(UINT)-1, RECOVERY_IN_HOME, RECOVERY_IN_TEMP};

static std::string PlaceFolder(UINT place) {
    return place == (UINT)-1 ? RecoveryFolder() : SpareFolder(place, TRUE);
}

// The number in a name RECOVER<n><suffix>, or 0 when it is no such name. A
// number of more than nine digits is no name of ours: counting on from it
// could run past the largest number.
static unsigned long RecoveryNumber(const char* name, const char* suffix) {
    if (strncmp(name, "RECOVER", 7) != 0 || name[7] < '1' || name[7] > '9') return 0;
    char* end;
    unsigned long number = strtoul(name + 7, &end, 10);
    return end - (name + 7) <= 9 && strcmp(end, suffix) == 0 ? number : 0;
}

static BOOL CALLBACK NoteHighestNumber(LPCSTR name, LPARAM lParam) {
    unsigned long* highest = (unsigned long*)lParam;
    *highest = std::max({*highest, RecoveryNumber(name, ".R8"), RecoveryNumber(name, ".INI")});
    return TRUE;
}

// The number after the highest copy or note in `folder`, from one listing.
static unsigned long NextRecoveryNumber(const std::string& folder) {
    unsigned long highest = 0;
    EnumFolder(folder.c_str(), NoteHighestNumber, (LPARAM)&highest);
    return highest + 1;
}

static std::string RecoveryName(const std::string& folder, unsigned long number, const char* suffix) {
    return folder + "/RECOVER" + std::to_string(number) + suffix;
}

// ---------------------------------------------------------------------------
// WriteRecoveryCopy: at WM_ENDSESSION
// ---------------------------------------------------------------------------

// Said on stderr: at the end of a session there is no one to answer a box.
static void SayOnStderr(int id, const std::string& where) {
    char format[100] = "";
    LoadString(editor.hInstance, id, format, sizeof format);
    fprintf(stderr, "Veltrik: ");
    fprintf(stderr, format, where.c_str());
    fprintf(stderr, "\n");
}

static std::string NoteText(const std::string& copy) {
    char when[32];
    time_t now = time(nullptr);
    struct tm utc;
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", gmtime_r(&now, &utc));
    return std::string("[") + recoverySection + "]\nOriginal=" + EncodeName(editor.textureFileName) +
           "\nCopy=" + EncodeName(copy) + "\nTime=" + when + "\n" + announcedKey + "0\n";
}

// Writes the note of `copy` in the first note place that takes it, or beside
// the copy (where it gets the copy's number); the note's path, or "".
static std::string WriteNote(const std::string& copy, unsigned long number, const std::string& copyFolder) {
    std::string text = NoteText(copy);
    for (size_t i = 0; i <= sizeof notePlaces / sizeof notePlaces[0]; i++) {
        // A spare note place is made only when the ones before it failed.
        std::string folder =
            i < sizeof notePlaces / sizeof notePlaces[0] ? PlaceFolder(notePlaces[i]) : copyFolder;
        if (folder.empty()) continue;
        std::string note =
            RecoveryName(folder, folder == copyFolder ? number : NextRecoveryNumber(folder), ".INI");
        if (WriteNewFile(note.c_str(), text.data(), (UINT)text.size())) return note;
    }
    return "";
}

// The copy and its note in `folder`; the copy's path, or "" when the folder
// cannot take them (nothing of them is then left). When another editor took
// the number meanwhile, the next free one is tried.
static std::string KeepIn(const std::string& folder) {
    for (unsigned long number = NextRecoveryNumber(folder);;) {
        std::string copy = RecoveryName(folder, number, ".R8");
        std::string note = WriteNote(copy, number, folder);
        if (note.empty()) return "";
        if (WriteNewFile(copy.c_str(), editor.TextureBits, textureBytes)) return copy;
        RemoveFile(note.c_str());
        unsigned long next = NextRecoveryNumber(folder);
        if (next <= number) return "";  // the number was free: the folder failed
        number = next;
    }
}

// The spare places that took nothing go again; one with earlier copies, or
// with the note of this copy, stays.
static void RemoveEmptySpareFolders(const std::vector<std::string>& failed,
                                    const std::string& recoveryFolder) {
    for (const std::string& folder : failed)
        if (folder != recoveryFolder) RemoveFile(folder.c_str());
}

int WriteRecoveryCopy() {
    if (!editor.modified) return 1;

    std::vector<std::string> failed;
    std::string recoveryFolder = PlaceFolder(copyPlaces[0]);
    for (UINT place : copyPlaces) {
        std::string folder = place == copyPlaces[0] ? recoveryFolder : PlaceFolder(place);
        if (folder.empty() || std::find(failed.begin(), failed.end(), folder) != failed.end()) continue;
        std::string copy = KeepIn(folder);
        if (!copy.empty()) {
            RemoveEmptySpareFolders(failed, recoveryFolder);
            if (place != copyPlaces[0]) SayOnStderr(IDS_RECOVEREDELSEWHERE, copy);
            return 1;
        }
        failed.push_back(folder);
    }
    RemoveEmptySpareFolders(failed, recoveryFolder);
    std::string where = failed.empty() ? "the recovery folder" : failed[0];
    for (size_t i = 1; i < failed.size(); i++) where += (i + 1 == failed.size() ? " or " : ", ") + failed[i];
    SayOnStderr(IDS_RECOVERYFAILED, where);
    return 0;
}

// ---------------------------------------------------------------------------
// AnnounceRecoveryCopies: the copies kept since the last start, in one box.
// ---------------------------------------------------------------------------

struct KeptCopy {
    std::string note;
    size_t announcedAt;  // where the note's Announced value is
    std::string original;
    std::string copy;
    std::string time;
    size_t place;
    unsigned long number;
};

// The value of `key` in the note's text, and where it starts; npos when missing.
static size_t NoteValue(const std::string& text, const char* key, std::string* value) {
    std::string line = std::string("\n") + key + "=";
    size_t found = ("\n" + text).find(line);
    if (found == std::string::npos) return found;
    size_t start = found + line.size() - 1;
    size_t end = text.find('\n', start);
    *value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!value->empty() && value->back() == '\r') value->pop_back();
    return start;
}

static int ReadNote(const std::string& path, std::string* text) {
    OFSTRUCT of;
    HFILE file = OpenFile(path.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return 0;
    text->resize(maxNoteBytes);
    UINT got = _lread(file, text->data(), (UINT)text->size());
    _lclose(file);
    if (got == (UINT)-1 || got == text->size()) return 0;
    text->resize(got);
    return 1;
}

static int IsWholeCopy(const std::string& path) {
    OFSTRUCT of;
    HFILE file = OpenFile(path.c_str(), &of, OF_READ);
    if (file == HFILE_ERROR) return 0;
    LONG length = _llseek(file, 0, 2);
    _lclose(file);
    return length == (LONG)textureBytes;
}

struct FolderNotes {
    std::string folder;
    size_t place;
    std::vector<KeptCopy>* kept;
};

// One note of the listing: kept when it is finished, not yet announced and its copy is whole.
static BOOL CALLBACK TakeNote(LPCSTR name, LPARAM lParam) {
    FolderNotes* notes = (FolderNotes*)lParam;
    unsigned long number = RecoveryNumber(name, ".INI");
    std::string text, announced, copy;
    KeptCopy kept = {notes->folder + "/" + name, 0, "", "", "", notes->place, number};
    std::string header = std::string("[") + recoverySection + "]";
    if (number == 0 || !ReadNote(kept.note, &text) || text.compare(0, header.size(), header) != 0)
        return TRUE;
    if (NoteValue(text, "Time", &kept.time) == std::string::npos || kept.time.empty()) return TRUE;
    kept.announcedAt = NoteValue(text, "Announced", &announced);
    if (kept.announcedAt == std::string::npos || announced != "0") return TRUE;
    NoteValue(text, "Original", &kept.original);
    if (NoteValue(text, "Copy", &copy) != std::string::npos) {
        kept.original = DecodeName(kept.original);
        kept.copy = DecodeName(copy);
    } else {
        kept.copy = RecoveryName(notes->folder, number, ".R8");
    }
    if (IsWholeCopy(kept.copy)) notes->kept->push_back(kept);
    return TRUE;
}

static std::string LoadedString(int id) {
    char text[100] = "";
    LoadString(editor.hInstance, id, text, sizeof text);
    return text;
}

static std::string FolderPart(const std::string& path) { return path.substr(0, path.rfind('/')); }
static std::string NamePart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

static std::string Formatted(int id, const std::string& first, const std::string& second = "") {
    char line[600];
    snprintf(line, sizeof line, LoadedString(id).c_str(), first.c_str(), second.c_str());
    return line;
}

static std::string Counted(int id, unsigned count, const std::string& folder) {
    char line[600];
    snprintf(line, sizeof line, LoadedString(id).c_str(), count, ShownName(folder, maxShownFolder).c_str());
    return line;
}

// The box's text: the newest copies as many as fit, by folder, then how many
// more each folder holds.
static std::string RecoveryBoxText(const std::vector<KeptCopy>& kept) {
    std::vector<const KeptCopy*> named;
    std::vector<std::string> folders;  // of the copies named, the newest's first
    size_t lines = 0;
    for (const KeptCopy& copy : kept) {
        std::string folder = FolderPart(copy.copy);
        bool newFolder = std::find(folders.begin(), folders.end(), folder) == folders.end();
        size_t cost = newFolder ? 3 : 1;  // a folder's line may wrap
        if (named.size() == maxNamedCopies || lines + cost > maxNamedLines) break;
        if (newFolder) folders.push_back(folder);
        named.push_back(&copy);
        lines += cost;
    }
    std::string text = LoadedString(IDS_RECOVERED) + "\n";
    for (const std::string& folder : folders) {
        text += "\n" + Formatted(IDS_RECOVEREDIN, ShownName(folder, maxShownFolder));
        for (const KeptCopy* copy : named) {
            if (FolderPart(copy->copy) != folder) continue;
            std::string original =
                copy->original.empty() ? "Untitled" : ShownName(NamePart(copy->original), maxShownName);
            text +=
                "\n" + Formatted(IDS_RECOVEREDCOPY, ShownName(NamePart(copy->copy), maxShownName), original);
        }
    }

    std::vector<std::pair<std::string, unsigned>> more;  // folder, copies not named
    for (size_t i = named.size(); i < kept.size(); i++) {
        std::string folder = FolderPart(kept[i].copy);
        auto found =
            std::find_if(more.begin(), more.end(), [&](const auto& entry) { return entry.first == folder; });
        if (found == more.end()) more.push_back({folder, 1});
        else found->second++;
    }
    if (!more.empty()) text += "\n";
    // Two folders by name; more than three, and the rest are counted together.
    size_t byName = more.size() > maxCountedFolders + 1 ? maxCountedFolders : more.size();
    for (size_t i = 0; i < byName; i++)
        text += "\n" + Counted(more[i].second == 1 ? IDS_RECOVEREDONEMORE : IDS_RECOVEREDMORE, more[i].second,
                               more[i].first);
    unsigned others = 0;
    for (size_t i = byName; i < more.size(); i++) others += more[i].second;
    if (others) text += "\n" + Counted(IDS_RECOVEREDMOREELSEWHERE, others, "");
    return text;
}

// The one byte of the note's Announced value, written in place.
static void MarkAnnounced(const KeptCopy& copy) {
    OFSTRUCT of;
    HFILE file = OpenFile(copy.note.c_str(), &of, OF_READWRITE);
    if (file == HFILE_ERROR) return;
    if (_llseek(file, (LONG)copy.announcedAt, 0) == (LONG)copy.announcedAt) _lwrite(file, "1", 1);
    _lclose(file);
}

void AnnounceRecoveryCopies(HWND hwnd) {
    // Where notes are written; spare places are only looked in, never made.
    std::vector<std::string> places;
    for (UINT place : notePlaces)
        places.push_back(place == (UINT)-1 ? RecoveryFolder() : SpareFolder(place, FALSE));
    std::vector<KeptCopy> kept;
    for (size_t place = 0; place < places.size(); place++) {
        if (places[place].empty() ||
            std::find(places.begin(), places.begin() + place, places[place]) != places.begin() + place)
            continue;
        FolderNotes notes = {places[place], place, &kept};
        EnumFolder(places[place].c_str(), TakeNote, (LPARAM)&notes);
    }
    if (kept.empty()) return;

    // Newest first; of the same second, the higher number first.
    std::stable_sort(kept.begin(), kept.end(), [](const KeptCopy& a, const KeptCopy& b) {
        return a.time != b.time     ? a.time > b.time
               : a.place != b.place ? a.place < b.place
                                    : a.number > b.number;
    });
    std::string text = RecoveryBoxText(kept);
    if (MessageBox(hwnd, text.c_str(), "R8 File Recovery", MB_OK | MB_ICONINFORMATION) != IDOK) return;
    for (const KeptCopy& copy : kept) MarkAnnounced(copy);
}
