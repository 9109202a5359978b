#pragma once

#include "engine/Export.h"
#include "engine/PluginRegistry.h"

#include <QLabel>
#include <QLibrary>
#include <QWidget>

#include <future>

namespace kestrova::engine {

// The App library's exported entry point: it fills `view` and reaches the plug-ins through
// `registry`. Returns 0 when the application started.
using AppEntry = int (*)(QWidget* view, PluginRegistry* registry);
inline constexpr const char* appEntrySymbol = "kestrova_app_main";

// The engine's view: the window's content. Once shown it loads the App library, resolves its
// entry point and runs it. It is the plug-in registry the host registers its plug-ins with.
class KESTROVA_ENGINE_EXPORT ViewController : public QWidget, public PluginRegistry {
    Q_OBJECT
public:
    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // Default: $KESTROVA_APP_LIBRARY, else the App library beside the executable.
    static QString defaultLibraryPath();
    void setLibraryPath(const QString& path) { _libraryPath = path; }
    const QString& libraryPath() const { return _libraryPath; }

    // Starts loading the App library on a worker thread, so that the caller's thread can go on
    // setting up meanwhile; launch() then waits for it instead of loading the library itself.
    void preload();

    // Loads (or waits for the preload) and runs the App. On failure the reason is shown in the view
    // and on standard error, launchFailed is emitted and false returned. Runs at most once.
    bool launch();
    bool launched() const { return _launched; }
    const QString& errorText() const { return _error; }

signals:
    void launchFailed(const QString& reason);
    // Once, from the event loop, after the App has put its first widget into this view: the
    // window can be shown then, so that its first frame is the App's and not an empty view.
    void contentReady();

protected:
    void showEvent(QShowEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    bool _fail(const QString& reason);

    QString _libraryPath;
    QLibrary _library;
    std::future<bool> _loading;
    QString _error;
    bool _attempted = false;
    bool _launched = false;
    bool _content = false;
};

} // namespace kestrova::engine
