#include "core/startup/KestrovaApp.h"

#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/HomeShell.h"
#include "shell/LoginScreen.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Style.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The toolkit's own texts (standard buttons, context menus) in the interface language.
void _installQtTranslations(const QString& lang) {
    static QTranslator* current = nullptr;
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
        current = nullptr;
    }
    auto* t = new QTranslator();
    if (t->load(QLocale(lang), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        current = t;
    } else {
        delete t;
    }
}

} // namespace

KestrovaApp::KestrovaApp(QWidget* parent) : QWidget(parent) {
    setObjectName("kestrovaApp");
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    _root = new ui::Navigator(nullptr, ui::Navigator::FirstRoute::Kept, this);
    _root->setObjectName("rootNavigator");
    box->addWidget(_root);
    connect(&Session::instance(), &Session::changed, this, [this] { _rebuild(); });
    _rebuild();
}

void KestrovaApp::_applyLanguage() {
    const QString lang = Session::instance().language();
    if (lang == _language) return;
    _language = lang;
    QLocale::setDefault(QLocale(lang));
    const Qt::LayoutDirection dir = lang == "ar" ? Qt::RightToLeft : Qt::LeftToRight;
    QApplication::setLayoutDirection(dir);
    _installQtTranslations(lang);
}

void KestrovaApp::_rebuild() {
    if (window()) window()->setWindowTitle("Kestrova");
    ui::applyTheme(buildTheme());
    _applyLanguage();
    const Session& s = Session::instance();
    const QString key = s.signedIn() ? "shell:" + s.orgId() : QStringLiteral("login");
    // Without a keyring the token lives in memory only: say so once, so that signing in again at
    // the next start comes as no surprise.
    if (!s.tokenPersisted() && !_toldNoKeyring) {
        _toldNoKeyring = true;
        // After this turn of the loop: at start the app root is not in its window yet.
        QTimer::singleShot(0, this, [this] { toast(this, kestrova::tr("keyring_unavailable"), true); });
    }
    if (key == _key) return;
    _key = key;
    // replaceFirst closes everything above the old first screen (pages, dialogs, sheets), so
    // nothing of the previous session stays over the new one.
    if (s.signedIn()) _root->replaceFirst(new ui::AppRoute([] { return new HomeShell(); }));
    else _root->replaceFirst(new ui::AppRoute([] { return new LoginScreen(); }));
}

StartupFailure::StartupFailure(const QString& reason, std::function<void()> retry, QWidget* parent)
    : QWidget(parent) {
    setObjectName("startupFailure");
    auto* box = new QVBoxLayout(this);
    box->addStretch();
    auto* title = new QLabel(kestrova::tr("startup_failed"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(theme().text.titleLarge.font());
    auto* detail = new QLabel(reason, this);
    detail->setObjectName("startupFailureReason");
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* again = new ui::FilledButton(kestrova::tr("retry"), this);
    again->setObjectName("startupRetry");
    QObject::connect(again, &QPushButton::clicked, this, [retry] { retry(); });
    box->addWidget(title);
    box->addWidget(detail);
    box->addWidget(again, 0, Qt::AlignCenter);
    box->addStretch();
}

} // namespace kestrova
