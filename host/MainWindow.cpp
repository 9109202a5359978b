#include "MainWindow.h"

#include "plugins/Plugins.h"

#include <engine/ViewController.h>

namespace kestrova::host {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("mainWindow");
    setWindowTitle("Kestrova");
    setMinimumSize(360, 560);
    setGeometry(80, 60, 1280, 820);
    wake();
}

void MainWindow::wake() {
    auto* controller = new engine::ViewController();  // 1. the engine's view
    const QRect frame = geometry();                  // 2. the frame the window was given
    setCentralWidget(controller);                    // 3. the view becomes the content
    setGeometry(frame);                              // 4. installing it must not move or resize the window
    RegisterGeneratedPlugins(controller);            // 5. the native plug-ins
    _controller = controller;
    ensurePolished();                                // 6. the base step
}

} // namespace kestrova::host
