/// Start and end of the core: the host, the screen setting WIN16_SCREEN, and a clean slate for the next run.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "user.h"

struct PlatformInstance {
    int unused;
};

namespace {

Host* installedHost = nullptr;
FaultInjector* installedInjector = nullptr;
const ResourceDirectory kNoResources = {};
const PlatformProgram kNoProgram = {&kNoResources, "", "", ""};
const PlatformProgram* runningProgram = &kNoProgram;
PlatformInstance theInstance;

struct ScreenSetting {
    int width, height, depth;
};

// "WIDTHxHEIGHTxDEPTH" with a depth of 4, 8 or 24; false for anything else.
bool ParseScreenSetting(const char* text, ScreenSetting* setting) {
    int width = 0, height = 0, depth = 0;
    char extra = 0;
    if (sscanf(text, "%dx%dx%d%c", &width, &height, &depth, &extra) != 3) return false;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    if (depth != 4 && depth != 8 && depth != 24) return false;
    *setting = {width, height, depth};
    return true;
}

}  // namespace

Host* CurrentHost() { return installedHost; }

const PlatformProgram& PlatformCurrentProgram() { return *runningProgram; }

const ResourceDirectory& CurrentResources() { return *runningProgram->resources; }

FaultInjector* PlatformSetFaultInjector(FaultInjector* injector) {
    FaultInjector* replaced = installedInjector;
    installedInjector = injector;
    return replaced;
}

bool FaultInjected(PlatformCall call) {
    return installedHost && installedInjector && installedInjector->FailCall(call);
}

int InjectedCount(PlatformCall call) { return installedInjector ? installedInjector->FailCount(call) : 0; }

HINSTANCE PlatformStart(Host* host, const PlatformProgram& program) {
    installedHost = host;
    runningProgram = &program;
    // A write past the file-size limit then fails with EFBIG, and the save
    // reports it and keeps the old file, instead of the process dying.
    signal(SIGXFSZ, SIG_IGN);
    ScreenSetting screen = {host->DesktopWidth(), host->DesktopHeight(), 24};
    if (const char* text = getenv("WIN16_SCREEN"); text && *text) {
        if (!ParseScreenSetting(text, &screen))
            fprintf(stderr,
                    "WIN16_SCREEN=\"%s\" ignored: expected WIDTHxHEIGHTxDEPTH with a depth of 4, 8 or 24\n",
                    text);
    }
    ScreenConfigure(screen.width, screen.height, screen.depth);
    CatchEndingSignals();
    return &theInstance;
}

void PlatformQuit(int exitCode) { PostQuitMessage(exitCode); }

void PlatformStop() {
    ResetWindows();
    ResetMenus();
    ResetMessages();
    ResetCursors();
    ResetAccelerators();
    GdiReset();
    MemoryReset();
    installedHost = nullptr;
    // Last: closing the windows waits for the display, which may hang at the
    // end of a session; the ending's deadline still holds until here.
    ReleaseEndingSignals();
}
