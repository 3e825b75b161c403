/// Reading the converter's inputs and writing its outputs, with the core's own file code where it fits.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "convert.h"
#include "files.h"
#include "win16.h"

namespace {

std::string ReadErrorText(int readError, size_t limit) {
    if (readError == EFBIG) return "file too large (more than " + std::to_string(limit) + " bytes)";
    if (readError == EISDIR) return "is a folder";
    if (readError == EINVAL) return "not a regular file";
    return strerror(readError);
}

}  // namespace

bool ReadInputFile(const std::string& path, size_t limit, std::string* bytes, std::string* error) {
    int readError = 0;
    if (ReadWholeFile(path, limit, bytes, &readError)) return true;
    *error = ReadErrorText(readError, limit);
    return false;
}

bool ReadInputFile(const std::string& path, size_t limit, Bytes* bytes, std::string* error) {
    std::string text;
    if (!ReadInputFile(path, limit, &text, error)) return false;
    bytes->assign(text.begin(), text.end());
    return true;
}

namespace {

std::string TextureLengthError(const std::string& length) {
    return "wrong length for a texture (" + length + " bytes, not " + std::to_string(kTextureBytes) +
           "); it may need to be decompressed";
}

}  // namespace

bool ReadTextureFile(const std::string& path, Texture* texture, std::string* error) {
    std::string text;
    int readError = 0;
    bool read = ReadWholeFile(path, kTextureBytes, &text, &readError);
    if (!read && readError != EFBIG) {
        *error = ReadErrorText(readError, kTextureBytes);
        return false;
    }
    if (!read) {
        *error = TextureLengthError("more than " + std::to_string(kTextureBytes));
        return false;
    }
    return DecodeTexture({(const uint8_t*)text.data(), text.size()}, texture, error);
}

bool DecodeTexture(ByteView bytes, Texture* texture, std::string* error) {
    if (bytes.size() != kTextureBytes) {
        *error = TextureLengthError(std::to_string(bytes.size()));
        return false;
    }
    texture->assign(bytes.begin(), bytes.end());
    return true;
}

namespace {

// A new output: written under a temporary name beside it, then moved into place without
// replacing anything, so its name never shows a partial file and a file made meanwhile is
// kept. No old content can be lost, so it is not flushed (GLib decides the same way);
// that keeps a batch of a thousand textures from waiting on a thousand flushes.
bool WriteNewFile(const std::string& path, const Bytes& bytes, std::string* error) {
    // Named as the editor names its temporaries, so that a leftover of a killed
    // run is removed by the next save of the same file, the editor's or ours.
    std::string temporary = FolderOf(path) + "/" + TemporaryNameTemplate(BaseNameOf(path));
    int fd = mkostemps(temporary.data(), temporarySuffixLength, O_CLOEXEC);
    if (fd < 0) {
        *error = std::string("cannot be created (") + strerror(errno) + ")";
        return false;
    }
    mode_t mask = umask(0);
    umask(mask);
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t done = write(fd, bytes.data() + written, bytes.size() - written);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) break;
        written += (size_t)done;
    }
    bool whole = written == bytes.size() && fchmod(fd, 0666 & ~mask) == 0;
    int writeError = errno;
    whole = close(fd) == 0 && whole;
    if (!whole) {
        unlink(temporary.c_str());
        *error = std::string("could not be written (") + strerror(writeError) + ")";
        return false;
    }
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
    int moveError = errno;
    // A file system without the exclusive rename: a hard link does the same.
    if (moveError == EINVAL && link(temporary.c_str(), path.c_str()) == 0) moveError = 0;
    else if (moveError == EINVAL) moveError = errno;
    unlink(temporary.c_str());
    if (moveError == 0) return true;
    *error = moveError == EEXIST ? "exists already (--force replaces it)"
                                 : std::string("cannot be created (") + strerror(moveError) + ")";
    return false;
}

}  // namespace

bool WriteOutputFile(const std::string& path, const Bytes& bytes, bool replace, std::string* error) {
    struct stat info;
    bool exists = lstat(path.c_str(), &info) == 0;
    if (!exists) return WriteNewFile(path, bytes, error);
    if (!replace) {
        *error = "exists already (--force replaces it)";
        return false;
    }
    // The editor's save: a temporary beside the file, flushed, given the old file's
    // permissions and renamed over it; a failure anywhere removes the temporary.
    OFSTRUCT of;
    HFILE file = OpenFile(path.c_str(), &of, OF_CREATE | OF_WRITE);
    if (file == HFILE_ERROR) {
        *error = "cannot be replaced (DOS error code " + std::to_string(of.nErrCode) + ")";
        return false;
    }
    bool written = _lwrite(file, bytes.data(), (UINT)bytes.size()) == bytes.size();
    if (_lclose(file) != 0 || !written) {
        *error = "could not be written";
        return false;
    }
    return true;
}

bool WritePreviewFile(const std::string& path, const Bytes& bytes, std::string* error) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || unlink(path.c_str()) != 0)) {
        *error = S_ISDIR(info.st_mode) ? "is a folder"
                                       : std::string("cannot be replaced (") + strerror(errno) + ")";
        return false;
    }
    return WriteNewFile(path, bytes, error);
}

std::string StemOf(const std::string& path) {
    std::string name = BaseNameOf(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& path) {
    std::string name = BaseNameOf(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";  // ".name" is a name, not an extension
    std::string extension = name.substr(dot);
    for (char& c : extension) c = (char)tolower((unsigned char)c);
    return extension;
}
