/// Signals that end the session: the handler only notes them in a pipe, and the message loop ends the session.
///
/// The recovery copy is written by the program on its own message loop, with
/// the ordinary file calls, so nothing but the note happens inside a handler.
/// A session's end sends several ending signals at once (SIGTERM and at once
/// SIGHUP): once one is taken, the later ones wait for the ending it began.
/// The ending has a deadline, so that a hung display or a slow disk cannot
/// keep the process alive for long: when it passes, the first signal ends the
/// process as it would have without us. SIGKILL ends it at any moment.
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
struct sigaction alarmBefore;
unsigned deadlineSeconds = kEndingDeadlineSeconds;
// A signal was noted; the session is ending. The queue looks at this flag on
// every message and reads the pipe only once it is set. A signal may run its
// handler on any of the process's threads: lock-free atomics are both safe in
// the handler and seen by the main thread.
std::atomic<bool> ending{false};
std::atomic<int> firstSignal{0};
std::atomic<bool> deadlineArmed{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

bool OpenNotePipe() { return notePipe[0] >= 0 || pipe2(notePipe, O_CLOEXEC | O_NONBLOCK) == 0; }

// SIGALRM at the deadline: the first ending signal ends the process now.
void EndAtTheDeadline(int) {
    int signalNumber = firstSignal;
    signal(signalNumber, SIG_DFL);
    sigset_t first;
    sigemptyset(&first);
    sigaddset(&first, signalNumber);
    sigprocmask(SIG_UNBLOCK, &first, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);  // only if the signal could not end it
}

void NoteEndingSignal(int signalNumber) {
    if (ending.exchange(true)) return;  // the ending is under way
    int savedErrno = errno;
    firstSignal = signalNumber;
    struct sigaction deadline = {};
    deadline.sa_handler = EndAtTheDeadline;
    sigemptyset(&deadline.sa_mask);
    if (sigaction(SIGALRM, &deadline, &alarmBefore) == 0) {
        deadlineArmed = true;
        alarm(deadlineSeconds);
    }
    char note = 1;
    ssize_t ignored = write(notePipe[1], &note, 1);
    (void)ignored;  // a full pipe already holds a note
    errno = savedErrno;
}

}  // namespace

void CatchEndingSignals(unsigned endingDeadlineSeconds) {
    if (!OpenNotePipe()) return;
    ending = false;
    deadlineSeconds = endingDeadlineSeconds;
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
    // The ending is over: the deadline no longer applies.
    if (deadlineArmed.exchange(false)) {
        alarm(0);
        sigaction(SIGALRM, &alarmBefore, nullptr);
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
