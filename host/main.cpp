#include "AppDelegate.h"
#include "MainWindow.h"

#include <engine/FontSettings.h>
#include <engine/ViewController.h>
#include <kestrova/BuildSettings.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// For scripts/bench-start, which times the start to a first frame: with KESTROVA_EXIT_AT_FRAME_OF
// naming a widget, the process ends as soon as the first paint of that widget has been flushed to
// the screen (the paint runs inside one repaint pass; the queued call runs after its flush).
class FrameExit : public QObject {
public:
    explicit FrameExit(QString name, QObject* parent) : QObject(parent), _name(std::move(name)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && !_seen && watched->objectName() == _name) {
            _seen = true;
            QTimer::singleShot(0, [] {
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QString _name;
    bool _seen = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrova");
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationVersion(kestrova::build::version);
    kestrova::host::AppDelegate delegate(&app);
    if (const QString frame = qEnvironmentVariable("KESTROVA_EXIT_AT_FRAME_OF"); !frame.isEmpty())
        app.installEventFilter(new FrameExit(frame, &app));

    kestrova::host::MainWindow window;
    // Any window that draws text reads the installed fonts once, on first use; a worker reads them
    // now, beside the App's loading.
    kestrova::engine::startReadingFonts();
    // The App library loads on a worker from here on. It runs from the event loop's first turn:
    // the application's own set-up at the start of the loop (accessibility, which can wait on the
    // session bus for a while) overlaps the loading instead of following it.
    window.controller()->preload();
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
    // The App starts before the window is shown, and the window is shown once the App's first
    // screen is in it: its first frame is that screen, not an empty view painted first. A start
    // that takes longer (or fails) still shows the window after a moment.
    bool shown = false;
    const auto showWindow = [&window, &shown] {
        if (shown) return;
        shown = true;
        window.show();
    };
    QObject::connect(window.controller(), &kestrova::engine::ViewController::contentReady, &app, showWindow);
    QObject::connect(window.controller(), &kestrova::engine::ViewController::launchFailed, &app, showWindow);
    QTimer::singleShot(0, window.controller(), [&window] {
        window.prepareFirstFrame();
        window.controller()->launch();
    });
    QTimer::singleShot(500, &app, showWindow);
    const int code = app.exec();
    return failure ? failure : code;
}
