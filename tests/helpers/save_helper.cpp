/// A save as the editor makes it, in a process of its own, for tests that kill it or trace it.
///
///   save_helper save PATH VALUE   writes "R" on stdout, then saves 65536 bytes
///                                 of VALUE over PATH in two halves, then writes
///                                 how many nanoseconds that took; exit 0 when saved
///   save_helper recover           what a start does: puts back what killed saves
///                                 left; prints the number of backups it kept
/// The recovery folder is $XDG_STATE_HOME.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

#include "win16.h"

namespace {

int Save(const char* path, int value) {
    std::string bytes(65536, (char)value);
    if (write(STDOUT_FILENO, "R", 1) != 1) return 2;
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    HFILE file = OpenFile(path, nullptr, OF_CREATE | OF_WRITE);
    if (file == HFILE_ERROR) return 1;
    bool written =
        _lwrite(file, bytes.data(), 32768) == 32768 && _lwrite(file, bytes.data() + 32768, 32768) == 32768;
    bool saved = _lclose(file) == 0 && written;
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("%lld\n", (long long)(end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec));
    return saved ? 0 : 1;
}

int Recover() {
    char list[4096];
    printf("%u\n", RecoverInterruptedSaves(list, sizeof list));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "save") == 0) return Save(argv[2], atoi(argv[3]));
    if (argc == 2 && strcmp(argv[1], "recover") == 0) return Recover();
    fprintf(stderr, "usage: save_helper save PATH VALUE | save_helper recover\n");
    return 64;
}
