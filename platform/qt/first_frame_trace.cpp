/// The first-frame trace: when the program's first picture reached the screen, for timing the start.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "first_frame_trace.h"

namespace {

// Milliseconds since this process started, from the kernel's record of its
// start (to the kernel's clock tick, 10 ms).
long MillisecondsSinceProcessStart() {
    // Read with plain calls: a C++ stream would wake the whole locale machinery
    // of the standard library, which the start itself never needs.
    char text[1024];
    int fd = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    if (length <= 0) return -1;
    text[length] = '\0';
    const char* afterName = std::strrchr(text, ')');
    if (!afterName || !afterName[1]) return -1;
    // Field 22 is the start time in clock ticks since boot; fields 3.. follow the name.
    const char* p = afterName + 2;
    for (int field = 3; field < 22 && *p; ++field) {
        p = std::strchr(p, ' ');
        if (!p) return -1;
        ++p;
    }
    double startSeconds = std::strtod(p, nullptr) / (double)sysconf(_SC_CLK_TCK);
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowSeconds = (double)now.tv_sec + (double)now.tv_nsec / 1e9;
    return std::lround((nowSeconds - startSeconds) * 1000.0);
}

}  // namespace

void TraceFirstFrame() {
    static bool traced = false;
    if (traced) return;
    traced = true;
    const char* trace = std::getenv("WIN16_TRACE_PAINT");
    if (trace && std::strcmp(trace, "1") == 0) {
        // The kernel keeps the process's start only to the clock tick; the
        // wall clock lets a script that noted the launch time measure finer.
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        std::fprintf(stderr, "first-frame %ld %lld\n", MillisecondsSinceProcessStart(),
                     (long long)wall.tv_sec * 1000000 + wall.tv_nsec / 1000);
    }
}
