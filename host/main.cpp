#include "AppDelegate.h"
#include "MainWindow.h"

#include <engine/ViewController.h>
#include <kestrova/BuildSettings.h>

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrova");
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationVersion(kestrova::build::version);
    kestrova::host::AppDelegate delegate(&app);

    kestrova::host::MainWindow window;
    int failure = 0;
    QObject::connect(window.controller(), &kestrova::engine::ViewController::launchFailed, &app,
                     [&failure, &app](const QString&) {
                         // The reason stays on screen for a while (or until the window is closed),
                         // then the process ends with a failure code.
                         failure = 1;
                         bool ok = false;
                         int ms = qEnvironmentVariableIntValue("KESTROVA_FAILURE_EXIT_MS", &ok);
                         QTimer::singleShot(ok ? ms : 15000, &app, [&app] { app.exit(1); });
                     });
    window.show();
    const int code = app.exec();
    return failure ? failure : code;
}
