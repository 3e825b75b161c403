/// The names of temporaries: ".NAME.partial-save-XXXXXX.tmp" beside NAME.

#include "formats.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view temporaryInfix = ".partial-save-";
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::size_t randomLength = 6;   // mkostemps' XXXXXX: letters and digits
constexpr std::size_t longestName = 200;  // NAME's part of the temporary's name
static_assert(temporarySuffix.size() == temporarySuffixLength);

// ".NAME.partial-save-", the temporary's name up to its random part.
std::string TemporaryPrefix(std::string_view name) {
    return "." + std::string(name.substr(0, longestName)) + std::string(temporaryInfix);
}

}  // namespace

std::string TemporaryNameTemplate(std::string_view name) {
    return TemporaryPrefix(name) + std::string(randomLength, 'X') + std::string(temporarySuffix);
}

bool IsTemporaryNameOf(std::string_view candidate, std::string_view name) {
    std::string prefix = TemporaryPrefix(name);
    if (candidate.size() != prefix.size() + randomLength + temporarySuffix.size() ||
        candidate.substr(0, prefix.size()) != prefix ||
        candidate.substr(candidate.size() - temporarySuffix.size()) != temporarySuffix) {
        return false;
    }
    std::string_view random = candidate.substr(prefix.size(), randomLength);
    return std::all_of(random.begin(), random.end(), [](char c) { return isalnum((unsigned char)c) != 0; });
}
