/// The real program on the Qt host, with the command line joined as Windows 3.x passes it.
#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "deferred_icon_style.h"
#include "pictures.h"
#include "qt_host.h"

int main(int argc, char** argv) {
    // Whole scale factors keep the presented texels square and crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    StartReadingFontConfiguration();
    // Qt would take its own options (-reverse, -style, ...) out of the command
    // line, which is the program's alone: it gets none of it, only the X
    // resource name that gives the window its class. Qt's settings still come
    // through its environment variables (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...).
    char resourceNameOption[] = "-name";
    // The desktop id is also the X window class and the Wayland app id, so
    // that a dock joins the window to its launcher.
    std::string resourceName = TheProgram.desktopId;
    char* qtArgv[] = {argv[0], resourceNameOption, resourceName.data(), nullptr};
    int qtArgc = 3;
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QString::fromLatin1(TheProgram.desktopId));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(TheProgram.desktopId));
    QApplication::setStyle(new DeferredIconStyle);
    // Windows close only when the program destroys them; WM_QUIT ends the run.
    QApplication::setQuitOnLastWindowClosed(false);

    // One text, as Windows 3.x gives it: `program my file.R8` names "my file.R8",
    // and `program -reverse` names "-reverse".
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    std::vector<char> commandLineBuffer(commandLine.begin(), commandLine.end());
    commandLineBuffer.push_back('\0');

    QtHost host;
    // The program has one icon: it is the class icon of its windows, and its boxes show it too.
    if (!TheProgram.resources->icons.empty())
        QApplication::setWindowIcon(QIcon(PixmapFromIcon(TheProgram.resources->icons.front())));
    HINSTANCE instance = PlatformStart(&host, TheProgram);
    int exitCode = WinMain(instance, nullptr, commandLineBuffer.data(), SW_SHOWNORMAL);
    PlatformStop();
    // The program's work is done and its windows are gone. Qt 6.4's Wayland
    // plugin can then wait forever, as the application object is destroyed,
    // for its event thread, which waits on the main thread for the display:
    // the process would stay behind after its last window closed.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
