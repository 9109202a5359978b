/*
 * Hosts the App library inside a widget: loads it, resolves its entry point and passes itself as
 * both the view and the plug-in registry. preload may start the load on a worker; launch, called
 * directly or queued by a show, collects that result or loads on the spot. A failed load, a
 * missing entry point and a nonzero code all end in _fail, which puts the reason into the view.
 */
#include "engine/ViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QChildEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace kestrova::engine {

ViewController::ViewController(QWidget* parent) : QWidget(parent), _libraryPath(defaultLibraryPath()) {
    setObjectName("engineView");
    setAutoFillBackground(true);
}

ViewController::~ViewController() {
    // The preload worker uses _library through this, so it has to finish before the members go.
    if (_loading.valid()) _loading.wait();
    // The App's widgets live in this view; they go before the library that holds their code.
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    delete layout();
}

// An empty variable counts as unset. The QCoreApplication must exist by now, as applicationDirPath
// needs it; off macOS an executable in /opt/app gives /opt/app/libApp.so.
QString ViewController::defaultLibraryPath() {
    const QByteArray env = qgetenv("KESTROVA_APP_LIBRARY");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString dir = QCoreApplication::applicationDirPath();
#if defined(Q_OS_MACOS)
    return QDir(dir).filePath("../Frameworks/libApp.dylib");
#else
    return QDir(dir).filePath("libApp.so");
#endif
}

void ViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_attempted) {
        // Run the App once the window holds this view and has been shown.
        QTimer::singleShot(0, this, [this] { launch(); });
    }
}

void ViewController::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // Layouts are passed over, as they are not widgets. The label from _fail counts as content if
    // no widget came before it.
    if (_content || !event->added() || !event->child()->isWidgetType()) return;
    _content = true;
    // Queued: the App is still placing the widget when it is added.
    QTimer::singleShot(0, this, [this] { emit contentReady(); });
}

void ViewController::preload() {
    if (_attempted || _loading.valid()) return;
    // The file is settled here: a setLibraryPath after this does not change what launch runs.
    _library.setFileName(_libraryPath);
    // The library is not touched on this thread again until the load has been waited for.
    _loading = std::async(std::launch::async, [this] { return _library.load(); });
}

bool ViewController::launch() {
    if (_attempted) return _launched;
    // Set before the entry point runs, so a launch made from inside it returns false instead of
    // starting the App twice.
    _attempted = true;

    bool loaded = false;
    if (_loading.valid()) {
        loaded = _loading.get();
    } else {
        _library.setFileName(_libraryPath);
        loaded = _library.load();
    }
    if (!loaded) {
        return _fail(QStringLiteral("The application library could not be loaded from %1: %2")
                         .arg(_libraryPath, _library.errorString()));
    }
    auto entry = reinterpret_cast<AppEntry>(_library.resolve(appEntrySymbol));
    if (!entry) {
        return _fail(QStringLiteral("The application library %1 has no entry point %2")
                         .arg(_libraryPath, QString::fromLatin1(appEntrySymbol)));
    }
    const int code = entry(this, this);
    if (code != 0) {
        return _fail(QStringLiteral("The application did not start (code %1)").arg(code));
    }
    _launched = true;
    return true;
}

bool ViewController::_fail(const QString& reason) {
    _error = reason;
    std::fprintf(stderr, "Kestrova: %s\n", qPrintable(reason));
    std::fflush(stderr);

    auto* label = new QLabel(reason, this);
    label->setObjectName("engineError");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An App that returned a failure code may already have installed a layout, and a widget takes
    // just one.
    auto* box = layout() ? layout() : new QVBoxLayout(this);
    box->addWidget(label);
    label->show();

    // Emitted last, so a slot that shows the window finds the message in place.
    emit launchFailed(reason);
    return false;
}

} // namespace kestrova::engine
