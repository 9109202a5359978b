#pragma once

#include <QMainWindow>

#include <future>

namespace kestrova::engine {
class ViewController;
}

namespace kestrova::host {

// The main window. Its initial frame, title and minimum size stand for what an interface file
// would give it; wake() then installs the engine's view and registers the plug-ins.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Creates the engine's view, installs it keeping the window's frame, registers the plug-ins
    // and finishes with the base step. Called once, by the constructor.
    void wake();
    engine::ViewController* controller() const { return _controller; }

    // Makes the native window and its frame buffer at the window's size before the first screen is
    // built, and has a worker bring the frame's memory in meanwhile. The first paint of a new
    // buffer would otherwise take a page fault for every 4 KiB of it (over a thousand for a
    // 1280x820 frame), one after another on this thread, before anything is drawn. Where the
    // buffer is not plain memory, or the system cannot bring it in ahead, the paint does it as
    // before. Call it while the window is hidden; showing it later reuses the buffer.
    void prepareFirstFrame();

private:
    engine::ViewController* _controller = nullptr;
    std::future<void> _frameMemory;
};

} // namespace kestrova::host
