/// The core's own calls for copies of unsaved work: the recovery folder and files made only when new.
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "internal.h"

UINT GetRecoveryDirectory(LPSTR buffer, UINT size) {
    std::string folder = RecoveryDirectory();
    if (access(folder.c_str(), W_OK | X_OK) != 0) return 0;
    if (!buffer || folder.size() + 1 > size) return 0;
    memcpy(buffer, folder.c_str(), folder.size() + 1);
    return UINT(folder.size());
}

BOOL CreateNewFile(LPCSTR path) {
    if (!path || !path[0]) return FALSE;
    // O_EXCL decides in the kernel: of two programs asking at once, one wins.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return FALSE;
    close(fd);
    return TRUE;
}
