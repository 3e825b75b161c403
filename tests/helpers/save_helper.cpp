/// A save as the editor makes it, in a process of its own, for tests that kill it or trace it.
///
///   save_helper save PATH FIRST COUNT   writes "R" on stdout, then saves COUNT
///                                 textures over PATH (all of them when COUNT is 0),
///                                 each 65536 bytes of one value, in two halves:
///                                 FIRST, the one after it ... (1 to 250 over and
///                                 over); writes each value saved on a line
///   save_helper recover           what a start does: puts back what killed saves
///                                 left; prints the number of backups it kept
/// The recovery folder is $XDG_STATE_HOME.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "win16.h"

namespace {

int NextValue(int value) { return value % 250 + 1; }

int Save(const char* path, int first, long count) {
    if (write(STDOUT_FILENO, "R", 1) != 1) return 2;
    int value = first;
    for (long saves = 0; count == 0 || saves < count; saves++, value = NextValue(value)) {
        std::string bytes(65536, (char)value);
        HFILE file = OpenFile(path, nullptr, OF_CREATE | OF_WRITE);
        if (file == HFILE_ERROR) return 1;
        bool written = _lwrite(file, bytes.data(), 32768) == 32768 &&
                       _lwrite(file, bytes.data() + 32768, 32768) == 32768;
        if (_lclose(file) != 0 || !written) return 1;
        std::string line = std::to_string(value) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != (ssize_t)line.size()) return 2;
    }
    return 0;
}

int Recover() {
    char list[4096];
    printf("%u\n", RecoverInterruptedSaves(list, sizeof list));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "save") == 0) return Save(argv[2], atoi(argv[3]), atol(argv[4]));
    if (argc == 2 && strcmp(argv[1], "recover") == 0) return Recover();
    fprintf(stderr, "usage: save_helper save PATH FIRST COUNT | save_helper recover\n");
    return 64;
}
