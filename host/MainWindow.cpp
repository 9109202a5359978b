#include "MainWindow.h"

#include "plugins/Plugins.h"

#include <engine/ViewController.h>

#include <QBackingStore>
#include <QImage>

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kestrova::host {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("mainWindow");
    setWindowTitle("Kestrova");
    setMinimumSize(360, 560);
    setGeometry(80, 60, 1280, 820);
    wake();
}

MainWindow::~MainWindow() {
    if (_frameMemory.valid()) _frameMemory.wait();
}

void MainWindow::prepareFirstFrame() {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (isVisible() || _frameMemory.valid()) return;
    (void)winId();
    QBackingStore* store = backingStore();
    if (!store) return;
    store->resize(size());
    const auto* image = dynamic_cast<const QImage*>(store->paintDevice());
    if (!image || image->isNull()) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(image->constBits());
    const auto start = first & ~(page - 1);
    const auto length =
        static_cast<std::size_t>(first - start + static_cast<std::uintptr_t>(image->sizeInBytes()));
    // Only the pages' mapping is made; their contents are neither read nor written, so the paint
    // on this thread may start at any time. A kernel without it refuses, and the paint brings them.
    _frameMemory = std::async(std::launch::async, [start, length] {
        (void)madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE);
    });
#endif
}

void MainWindow::wake() {
    auto* controller = new engine::ViewController(); // 1. the engine's view
    const QRect frame = geometry();                  // 2. the frame the window was given
    setCentralWidget(controller);                    // 3. the view becomes the content
    setGeometry(frame);                              // 4. installing it must not move or resize the window
    RegisterGeneratedPlugins(controller);            // 5. the native plug-ins
    _controller = controller;
    ensurePolished(); // 6. the base step
}

} // namespace kestrova::host
