#pragma once

#include <QMainWindow>

namespace kestrova::engine {
class ViewController;
}

namespace kestrova::host {

// The main window. Its initial frame, title and minimum size stand for what an interface file
// would give it; wake() then installs the engine's view and registers the plug-ins.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Creates the engine's view, installs it keeping the window's frame, registers the plug-ins
    // and finishes with the base step. Called once, by the constructor.
    void wake();
    engine::ViewController* controller() const { return _controller; }

private:
    engine::ViewController* _controller = nullptr;
};

} // namespace kestrova::host
