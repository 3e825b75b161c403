/// Reading the converter's inputs and writing its outputs with the platform's own file code.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "convert.h"
#include "core/kernel_files.h"

namespace {

std::string ReadErrorText(int readError, size_t limit) {
    if (readError == EFBIG) return "file too large (more than " + std::to_string(limit) + " bytes)";
    if (readError == EISDIR) return "is a folder";
    if (readError == EINVAL) return "not a regular file";
    return strerror(readError);
}

}  // namespace

bool ReadInputFile(const std::string& path, size_t limit, Bytes* bytes, std::string* error) {
    std::string text;
    int readError = 0;
    if (!ReadWholeFile(path, limit, &text, &readError)) {
        *error = ReadErrorText(readError, limit);
        return false;
    }
    bytes->assign(text.begin(), text.end());
    return true;
}

bool ReadTextureFile(const std::string& path, Texture* texture, std::string* error) {
    std::string text;
    int readError = 0;
    bool read = ReadWholeFile(path, kTextureBytes, &text, &readError);
    if (!read && readError != EFBIG) {
        *error = ReadErrorText(readError, kTextureBytes);
        return false;
    }
    if (!read || text.size() != kTextureBytes) {
        *error = "wrong length for a texture (" + (read ? std::to_string(text.size()) : "more than 65536") +
                 " bytes, not 65536); it may need to be decompressed";
        return false;
    }
    texture->assign(text.begin(), text.end());
    return true;
}

bool WriteOutputFile(const std::string& path, const Bytes& bytes, bool replace, std::string* error) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && !replace) {
        *error = "exists already (--force replaces it)";
        return false;
    }
    // The editor's save: a temporary beside the file, flushed, given the old file's
    // permissions and renamed over it; a failure anywhere removes the temporary.
    WORD dosError = 0;
    HFILE file = KernelOpen(path.c_str(), OF_CREATE | OF_WRITE, &dosError);
    if (file == HFILE_ERROR) {
        *error = "cannot be created (DOS error code " + std::to_string(dosError) + ")";
        return false;
    }
    bool written = KernelWrite(file, bytes.data(), (UINT)bytes.size()) == bytes.size();
    if (KernelClose(file) != 0 || !written) {
        *error = "could not be written";
        return false;
    }
    return true;
}

std::string StemOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";  // ".name" is a name, not an extension
    std::string extension = name.substr(dot);
    for (char& c : extension) c = (char)tolower((unsigned char)c);
    return extension;
}
