#include "core/Async.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/startup/AppUpdate.h"
#include "core/startup/KestrovaApp.h"
#include "ui/Input.h"
#include "ui/controls/Style.h"

#include <engine/PluginRegistry.h>

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <future>

namespace kestrova {

namespace {

void _show(QWidget* view, QWidget* content) {
    auto* box = static_cast<QVBoxLayout*>(view->layout());
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    box->addWidget(content);
    content->show();
}

// The engine loads this library into a running application on a thread of its own, while the
// window's thread is still setting up its event loop: the fonts start registering then, on a thread
// of theirs, and the entry's own call waits for them if they are not in yet. Linked into a program
// instead (the tests), the library is set up before any application exists and this does nothing.
const std::future<void> _fontsOnLoad = QCoreApplication::instance()
                                           ? std::async(std::launch::async, [] { kestrova::loadFonts(); })
                                           : std::future<void>();

// The fonts and the theme, before anything is built; once.
void _prepareLook() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    kestrova::loadFonts();
    kestrova::ui::applyTheme(kestrova::buildTheme());
}

// The application's start: restore the session and the language, run the update step, then show
// the app root. A failure before the root is shown leaves its reason and a retry on screen.
QCoro::Task<> _main(QPointer<QWidget> view) {
    QString failure;
    try {
        co_await Session::instance().load();
        co_await AppUpdate::instance().startUp();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!view) co_return;
    _prepareLook(); // done already unless nothing above waited
    if (!failure.isEmpty()) {
        qWarning().noquote() << "start-up failed:" << failure;
        _show(view, new StartupFailure(failure, [view] {
                  if (view) spawn(_main(view), "start-up");
              }));
        co_return;
    }
    _show(view, new KestrovaApp());
}

} // namespace

} // namespace kestrova

// The App's one exported entry point; the engine runs it once the window holds its view.
extern "C" Q_DECL_EXPORT int kestrova_app_main(QWidget* view, kestrova::engine::PluginRegistry* registry) {
    if (!view) return 1;
    kestrova::platform::setRegistry(registry);
    if (QWidget* window = view->window()) new kestrova::ui::BackDispatch(window);
    auto* box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    // The session's reads (preferences, keyring, file) are sent first; the fonts load while they
    // are answered, and before anything is built.
    kestrova::spawn(kestrova::_main(QPointer<QWidget>(view)), "start-up");
    kestrova::_prepareLook();
    return 0;
}
