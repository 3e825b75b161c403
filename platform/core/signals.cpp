/// Signals that end the session: the handler only notes them in a pipe, and the message loop ends the session.
///
/// The recovery copy is written by the program on its own message loop, with
/// the ordinary file calls, so nothing but the note happens inside a handler.
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "internal.h"

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

int notePipe[2] = {-1, -1};
struct sigaction before[kSignalCount];
bool caught[kSignalCount] = {};
// A signal was noted; the session is ending. The queue looks at this flag on
// every message and reads the pipe only once it is set. A signal may run its
// handler on any of the process's threads: a lock-free atomic is both safe in
// the handler and seen by the main thread.
std::atomic<bool> ending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

bool OpenNotePipe() { return notePipe[0] >= 0 || pipe2(notePipe, O_CLOEXEC | O_NONBLOCK) == 0; }

void NoteEndingSignal(int signalNumber) {
    if (ending) {
        // A second one while the first is being handled: end at once.
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
        return;
    }
    ending = true;
    int savedErrno = errno;
    char note = 1;
    ssize_t ignored = write(notePipe[1], &note, 1);
    (void)ignored;  // a full pipe already holds a note
    errno = savedErrno;
}

}  // namespace

void CatchEndingSignals() {
    if (!OpenNotePipe()) return;
    ending = false;
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction current;
        if (sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
        // Ignored when the program started (nohup, a background job): it stays so.
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction noting = {};
        noting.sa_handler = NoteEndingSignal;
        sigemptyset(&noting.sa_mask);
        noting.sa_flags = SA_RESTART;
        caught[i] = sigaction(kEndingSignals[i], &noting, &before[i]) == 0;
    }
}

void ReleaseEndingSignals() {
    for (int i = 0; i < kSignalCount; ++i) {
        if (caught[i]) sigaction(kEndingSignals[i], &before[i], nullptr);
        caught[i] = false;
    }
    TakeEndingSignal();  // a note left over belongs to this run only
    ending = false;
}

bool TakeEndingSignal() {
    if (!ending || notePipe[0] < 0) return false;
    char notes[16];
    bool noted = false;
    while (read(notePipe[0], notes, sizeof notes) > 0) noted = true;
    return noted;
}

int PlatformEndingSignalDescriptor() { return OpenNotePipe() ? notePipe[0] : -1; }
