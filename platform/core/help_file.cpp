/// Help files: reading our plain-text help format and finding a help file for WinHelp.
///
/// The format is described in help/FORMAT.md. It holds text and nothing else:
/// no links to files, programs or addresses, so a help file can never make a
/// viewer run or open anything.

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "internal.h"
#include "kernel_files.h"

namespace {

constexpr size_t kMaxHelpBytes = 4u << 20;

// A text shorter than the prefix simply compares unequal, so lines of any length, empty ones
// included, may be passed.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, strlen(prefix), prefix) == 0;
}

// Text only: control characters other than tab and line ends mean this is no help file.
bool PlainText(const std::string& text) {
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative, fall below
    // 0x20 and make accented text fail.
    for (unsigned char c : text) {
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        if (c == 0x7F) return false;
    }
    return true;
}

// Inside a paragraph, a line starting with "- " or a blank starts a new line;
// any other line continues the one before it.
bool StartsOwnLine(const std::string& line) {
    return StartsWith(line, "- ") || StartsWith(line, " ") || StartsWith(line, "\t");
}

// Joins a topic's body lines into paragraphs separated by one blank line.
std::string BodyText(const std::vector<std::string>& lines) {
    std::string body;
    bool blankPending = false;
    for (std::string line : lines) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty()) {
            // Only notes the gap. Blank lines before the first text are ignored, several in a row
            // count as one, and those at the end never reach the body.
            blankPending = !body.empty();
        } else {
            // "one", "- two", "three" become "one\n- two three": the dash starts a line, and
            // "three" continues it. A line that starts on its own keeps its indentation, since
            // only its end was trimmed.
            if (body.empty()) body = line;
            else if (blankPending) body += "\n\n" + line;
            else if (StartsOwnLine(line)) body += "\n" + line;
            else body += " " + Trim(line);
            blankPending = false;
        }
    }
    return body;
}

// Always false, so that a parser can report and return in one statement.
bool Fail(std::string* error, int lineNumber, const std::string& what) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
}

// "@topic <number> <title>"
bool ParseTopicLine(const std::string& rest, HelpTopic* topic) {
    size_t digits = 0;
    while (digits < rest.size() && isdigit((unsigned char)rest[digits])) ++digits;
    bool blankAfter = digits < rest.size() && (rest[digits] == ' ' || rest[digits] == '\t');
    // Nine digits at most keep the number within an int (999999999), so std::stoi below cannot
    // throw. For "12 Opening files", digits is 2 and the title "Opening files".
    if (digits == 0 || digits > 9 || !blankAfter) return false;
    topic->context = std::stoi(rest.substr(0, digits));
    topic->title = Trim(rest.substr(digits));
    return !topic->title.empty();
}

bool ParseKeywords(const std::string& rest, std::vector<std::string>* keywords) {
    size_t start = 0;
    // The bound includes rest.size() so that a semicolon at the end gives one more, empty keyword
    // and is refused. "open;save" moves start from 0 to 5 to 10 and ends; an empty list fails on
    // the first pass.
    while (start <= rest.size()) {
        size_t end = rest.find(';', start);
        if (end == std::string::npos) end = rest.size();
        std::string keyword = Trim(rest.substr(start, end - start));
        if (keyword.empty()) return false;
        keywords->push_back(keyword);
        start = end + 1;
    }
    return true;
}

// stat follows symbolic links, so a link to a regular file counts, while a folder of that name
// does not.
bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string CurrentFolder() {
    char folder[PATH_MAX];
    return getcwd(folder, sizeof folder) ? std::string(folder) : std::string(".");
}

}  // namespace

// Parses into a local HelpFile and moves it to *file only at the end, so a failure leaves the
// caller's copy as it was. `error` may be null.
bool ReadHelpFile(const std::string& path, const std::string& header, HelpFile* file, std::string* error) {
    std::string text;
    int readError = 0;
    if (!ReadWholeFile(path, kMaxHelpBytes, &text, &readError)) {
        if (error) *error = path + ": " + strerror(readError);
        return false;
    }
    if (!PlainText(text)) return Fail(error, 1, "not a text file");

    HelpFile parsed;
    // Runs parallel to parsed.topics: bodies[i] holds the raw lines of topic i, so both must grow
    // together.
    std::vector<std::vector<std::string>> bodies;
    std::set<int> contexts;
    size_t start = 0;
    for (int lineNumber = 1; start < text.size() || lineNumber == 1; ++lineNumber) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;

        if (lineNumber == 1) {
            if (line != header) {
                return Fail(error, 1, "expected \"" + header + "\"");
            }
            continue;
        }
        bool inTopic = !parsed.topics.empty();
        if (StartsWith(line, "@#")) continue;
        // Drops one "@" and skips the directives below, so "@@topic" becomes body text reading
        // "@topic".
        if (StartsWith(line, "@@")) line.erase(0, 1);
        else if (StartsWith(line, "@title ")) {
            if (inTopic || !parsed.title.empty()) {
                return Fail(error, lineNumber, "@title belongs once before the topics");
            }
            parsed.title = Trim(line.substr(7));
            if (parsed.title.empty()) return Fail(error, lineNumber, "empty title");
            continue;
        } else if (StartsWith(line, "@topic ")) {
            HelpTopic topic;
            if (!ParseTopicLine(Trim(line.substr(7)), &topic)) {
                return Fail(error, lineNumber, "expected \"@topic <number> <title>\"");
            }
            // Zero marks a topic without a context number, so any number of topics may have it;
            // HelpTopicByContext never finds them.
            if (topic.context != 0 && !contexts.insert(topic.context).second) {
                return Fail(error, lineNumber, "context number used twice");
            }
            parsed.topics.push_back(topic);
            bodies.emplace_back();
            continue;
        } else if (StartsWith(line, "@keywords ")) {
            // Blank lines are not stored before the body starts, so they may stand in between, and
            // a second @keywords line adds to the first.
            if (!inTopic || !bodies.back().empty()) {
                return Fail(error, lineNumber, "@keywords belongs right after @topic");
            }
            if (!ParseKeywords(line.substr(10), &parsed.topics.back().keywords)) {
                return Fail(error, lineNumber, "empty keyword");
            }
            continue;
        } else if (StartsWith(line, "@")) {
            return Fail(error, lineNumber, "unknown directive");
        }
        if (!inTopic) {
            if (!Trim(line).empty()) return Fail(error, lineNumber, "text before the first topic");
            continue;
        }
        // Blank lines between the heading and the keywords or the body are no body yet.
        if (bodies.back().empty() && Trim(line).empty()) continue;
        bodies.back().push_back(line);
    }
    if (parsed.title.empty()) return Fail(error, 1, "no @title");
    if (parsed.topics.empty()) return Fail(error, 1, "no topics");
    for (size_t i = 0; i < parsed.topics.size(); ++i) parsed.topics[i].body = BodyText(bodies[i]);
    *file = std::move(parsed);
    return true;
}

// The result points into file.topics: it holds only while `file` lives and its topics stay
// unchanged. Null for zero or an unknown number.
const HelpTopic* HelpTopicByContext(const HelpFile& file, int context) {
    if (context == 0) return nullptr;
    for (const HelpTopic& topic : file.topics) {
        if (topic.context == context) return &topic;
    }
    return nullptr;
}

// A name with a slash is taken as a path and not searched for. Otherwise the first folder below
// that has the file wins, so the order matters. Empty when nothing is found.
std::string FindHelpFile(const std::string& name) {
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return IsRegularFile(name) ? name : "";
    const std::string places[] = {
        CurrentFolder(),
        WindowsDirectory(),
        ProgramFolder(),
        ProgramDataFolder(PlatformCurrentProgram().name),
    };
    for (const std::string& place : places) {
        // An empty folder would turn the name into a path at the root, "/" + name.
        if (place.empty()) continue;
        std::string path = place + "/" + name;
        if (IsRegularFile(path)) return path;
    }
    return "";
}
