/// The real program: Veltrik on the Qt host, with the command line joined as the platform passes it.
#include <QApplication>

#include <string>
#include <vector>

#include "deferred_icon_style.h"
#include "qt_host.h"

int main(int argc, char** argv) {
    // Whole scale factors keep the presented texels square and crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // Only the client area needs an X window of its own.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    StartReadingFontConfiguration();
    QApplication app(argc, argv);  // takes out Qt's own options
    QApplication::setApplicationName(QStringLiteral("veltrik"));
    QApplication::setStyle(new DeferredIconStyle);
    // Windows close only when the program destroys them; WM_QUIT ends the run.
    QApplication::setQuitOnLastWindowClosed(false);

    // One text, as the platform gives it: `veltrik my file.R8` names "my file.R8".
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    std::vector<char> commandLineBuffer(commandLine.begin(), commandLine.end());
    commandLineBuffer.push_back('\0');

    QtHost host;
    HINSTANCE instance = PlatformStart(&host);
    int exitCode = WinMain(instance, nullptr, commandLineBuffer.data(), SW_SHOWNORMAL);
    PlatformStop();
    return exitCode;
}
