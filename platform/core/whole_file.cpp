/// Reading a whole file at once, bounded in size and never waiting on a FIFO: for settings, help files, copy backs and the converter's inputs.

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "kernel_files.h"

bool ReadAllOf(int fd, size_t limit, std::string* bytes, int* error) {
    struct stat info;
    if (fstat(fd, &info) != 0) {
        *error = errno;
        return false;
    }
    if ((unsigned long long)info.st_size > limit) {
        *error = EFBIG;
        return false;
    }
    bytes->clear();
    char chunk[65536];
    for (;;) {
        ssize_t done = pread(fd, chunk, sizeof chunk, (off_t)bytes->size());
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) {
            *error = errno;
            return false;
        }
        if (done == 0) return true;
        bytes->append(chunk, (size_t)done);
        if (bytes->size() > limit) {  // it grew while we read
            *error = EFBIG;
            return false;
        }
    }
}

bool ReadWholeFile(const std::string& path, size_t limit, std::string* text, int* error) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) info.st_mode = 0;
    bool read = false;
    if (!S_ISREG(info.st_mode)) *error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else read = ReadAllOf(fd, limit, text, error);
    close(fd);
    return read;
}
