/*
 * Shows account, location, sync state, language, printer and sign-out as rows in one centred
 * column. Each change signal from Store or Session runs _fill, which discards the rows and builds
 * them again from current data, so a row must not hold state that has to survive; the version text
 * does survive, in _version. Clicks spawn coroutines for the slower work. signOutFlow stands apart
 * from the page: it takes any widget as the place for its question and otherwise works on Store
 * and Session.
 */
#include "shell/MoreScreen.h"
#include "shell/SectionPages.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "engine/Channels.h"
#include "engine/MethodChannel.h"
#include "shell/LanguagePicker.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace kestrova {

namespace {

// Gives a JSON value as text whatever its type: a number 7 becomes "7", while null and a missing
// field become an empty string. This lets ids sent as numbers be compared with ids held as
// strings.
QString _moreText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isUndefined() || v.isNull()) return {};
    return v.toVariant().toString();
}

// The receipt printer's settings page, which the settings section registers.
QWidget* _printerPage() {
    // The factory is looked up each time the page is opened. Without one, a titled page with an
    // empty body opens instead.
    if (const SectionPageFactory factory = sectionPage("printer_settings")) return factory({});
    auto* page = new ui::Scaffold;
    page->setObjectName("printerPage");
    page->setAppBar(new ui::AppBar(kestrova::tr("printer")));
    page->setBody(new QWidget);
    return page;
}

ui::ListTile* _row(const QString& title, const QString& subtitle, const QString& name, QWidget* parent) {
    auto* tile = new ui::ListTile(title, subtitle, parent);
    tile->setObjectName(name);
    // The tile fills its own background with the surface colour. The colour is read while the row
    // is built, so a changed theme reaches it at the next _fill.
    tile->setAutoFillBackground(true);
    QPalette pal = tile->palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    tile->setPalette(pal);
    return tile;
}

// Separates groups of rows. With the list's spacing of 1 on either side, the groups stand 18
// pixels apart.
QWidget* _gap(QWidget* parent) {
    auto* g = new QWidget(parent);
    g->setFixedHeight(16);
    return g;
}

} // namespace

MoreScreen::MoreScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("moreScreen");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new ui::AppBar(kestrova::tr("settings_group"));
    bar->setObjectName("moreAppBar");
    col->addWidget(bar);
    auto* body = new QWidget(this);
    auto* centre = new QHBoxLayout(body);
    centre->setContentsMargins(0, 0, 0, 0);
    _list = new ui::ScrollColumn(body);
    _list->setObjectName("moreList");
    _list->setMaximumWidth(maxWidth);
    _list->setSpacing(1);
    centre->addStretch();
    // The list takes all the width up to its maximum, and the two stretches, which have factor 0,
    // share what is left. A body 1000 wide gives 840 to the list and 80 to each side; one 600 wide
    // gives the list all 600.
    centre->addWidget(_list, 100);
    centre->addStretch();
    col->addWidget(body, 1);
    connect(&Store::instance(), &Store::changed, this, [this] { _fill(); });
    connect(&Session::instance(), &Session::changed, this, [this] { _fill(); });
    // The page is filled before the version is known, so it does not wait for the platform's
    // answer; _loadVersion fills it once more when that arrives.
    _fill();
    spawn(_loadVersion(), "version");
}

void MoreScreen::_fill() {
    QVBoxLayout* col = _list->column();
    // The list's closing stretch stays; everything above it is built anew.
    while (col->count() > 1) {
        // takeAt hands over the layout item but does not delete the widget in it, so the two are
        // released separately. A rebuild can begin while a row is still handling its own click,
        // for instance when a pressed button makes Store signal a change, so the widget goes
        // through ui::discard and not a plain delete.
        QLayoutItem* item = col->takeAt(0);
        if (item->widget()) ui::discard(item->widget());
        delete item;
    }
    const Session& s = Session::instance();
    const Store& store = Store::instance();
    const ThemeColors& c = theme().colors;
    QWidget* host = _list->widget();

    auto* account = _row(s.org().value("name").toString(),
                         s.user().value("name").toString() + QString::fromUtf8(" \u00B7 ") + s.roleLabel(), "moreAccount",
                         host);
    _list->addWidget(account);
    _list->addWidget(_gap(host));

    // The dots remain while no location is chosen, or while the chosen one is not among those
    // Store holds.
    QString locationName = "...";
    for (const QJsonObject& l : store.locations())
        if (!s.locationId().isEmpty() && _moreText(l.value("id")) == s.locationId()) locationName = _moreText(l.value("name"));
    auto* location = _row(kestrova::tr("location"), locationName, "moreLocation", host);
    // With fewer than two locations there is nothing to choose, so the row gets neither arrow nor
    // click.
    if (store.locations().size() >= 2) {
        location->setTrailing(new ui::Icon(ui::icons::chevronRight, 22, c.textSecondary));
        location->setClickable(true);
        connect(location, &ui::ListTile::clicked, this, [this] { spawn(_pickLocation(), "location"); });
    }
    _list->addWidget(location);

    // An empty syncedAt reads as "never". Entries waiting in the outbox are added behind the time,
    // so three of them end the text with ": 3".
    QString synced = store.syncedAt() ? formatDateTime(*store.syncedAt()) : kestrova::tr("never");
    if (!store.outbox().isEmpty())
        synced += QString::fromUtf8(" \u00B7 ") + kestrova::tr("pending_count") + ": " + QString::number(store.outbox().size());
    auto* sync = _row(kestrova::tr("synced_at"), synced, "moreSync", host);
    sync->setLeadingIcon(store.online() ? ui::icons::cloudDone : ui::icons::cloudOff,
                         store.online() ? c.synced : c.pending);
    // The spinner takes the button's place, so no second sync can be started from this row while
    // one runs. The button returns with the rebuild that follows a later Store change.
    if (store.syncing()) {
        auto* ring = new ui::Spinner(20, 2);
        ring->setObjectName("moreSyncing");
        sync->setTrailing(ring);
    } else {
        auto* now = new ui::TextButton(kestrova::tr("sync_now"));
        now->setObjectName("moreSyncNow");
        connect(now, &QAbstractButton::clicked, this, [] { spawn(Store::instance().sync(), "sync"); });
        sync->setTrailing(now);
    }
    _list->addWidget(sync);

    auto* language = _row(kestrova::tr("language"), {}, "moreLanguage", host);
    language->setTrailing(new LanguagePicker);
    _list->addWidget(language);

    auto* printer = _row(kestrova::tr("printer"), {}, "morePrinter", host);
    printer->setTrailing(new ui::Icon(ui::icons::chevronRight, 22, c.textSecondary));
    printer->setClickable(true);
    connect(printer, &ui::ListTile::clicked, this, [this] {
        // The navigator is a parameter and not a capture: a coroutine keeps copies of its
        // parameters, while captures live in the lambda object, which is gone once this statement
        // ends.
        if (auto* nav = ui::Navigator::of(this))
            spawn([](QPointer<ui::Navigator> nav) -> QCoro::Task<> {
                auto* route = new ui::AppRoute([] { return _printerPage(); }, 840);
                route->setClosesOnEscape(true); // a window-wide page, closed like a dialog
                auto pushed = nav->push(route);
                co_await std::move(pushed);
            }(nav), "printer");
    });
    _list->addWidget(printer);
    _list->addWidget(_gap(host));

    auto* out = _row(kestrova::tr("sign_out"), {}, "moreSignOut", host);
    out->setLeadingIcon(ui::icons::logout, c.error);
    out->titleLabel()->setColor(c.error);
    out->setClickable(true);
    connect(out, &ui::ListTile::clicked, this, [this] { spawn(signOutFlow(this), "sign-out"); });
    _list->addWidget(out);

    // The application-update row's place: updates come with the package on this build.
    auto* update = new QWidget(host);
    update->setObjectName("updateStatusRow");
    update->setFixedHeight(0);
    _list->addWidget(update);

    // Until _loadVersion has succeeded _version is empty and only the word is shown.
    auto* version = new ui::Label(kestrova::tr("version") + " " + _version, theme().text.bodySmall, host);
    version->setObjectName("moreVersion");
    version->setColor(c.textSecondary);
    version->setAlignment(Qt::AlignHCenter);
    version->setContentsMargins(0, 16, 0, 16);
    _list->addWidget(version);
}

// Asks the platform for the package information once and stores the version for every later _fill.
// A channel error is logged and leaves the version empty; the rest of the page works without it.
QCoro::Task<> MoreScreen::_loadVersion() {
    ui::Guard guard(this);
    QVariant info;
    try {
        const QString method = QStringLiteral("getAll");
        auto call = platform::channel(engine::channels::packageInfo)->invokeMethod(method, QVariantMap());
        info = co_await std::move(call);
    } catch (const engine::ChannelError& e) {
        qWarning().noquote() << "more: no package information:" << e.message();
        co_return;
    }
    // The page may have been closed during the call, and both _version and _list belong to it.
    if (!guard) co_return;
    _version = info.toMap().value("version").toString();
    _fill();
}

QCoro::Task<> MoreScreen::_pickLocation() {
    ui::Guard guard(this);
    QList<std::pair<QVariant, QString>> options;
    // Only an explicit false leaves a location out. One without the isActive field is offered,
    // because a missing value does not equal false.
    for (const QJsonObject& l : Store::instance().locations())
        if (l.value("isActive") != QJsonValue(false)) options.append({_moreText(l.value("id")), _moreText(l.value("name"))});
    const QString title = kestrova::tr("location");
    auto choice = ui::showChoice(this, title, options);
    const QVariant id = co_await std::move(choice);
    // No id came back, so the current location stays as it is.
    if (!id.isValid() || id.isNull()) co_return;
    // The location is set first, so that the shift is reloaded with the new one in force. Neither
    // call uses the page, which may be gone by now.
    co_await Session::instance().setLocation(id.toString());
    co_await Store::instance().reloadShift();
}

QCoro::Task<> signOutFlow(QWidget* context) {
    // The context can be destroyed while the coroutine waits; the QPointer then reads null instead
    // of dangling.
    QPointer<QWidget> view = context;
    if (!Store::instance().outbox().isEmpty()) {
        // Without a widget the question cannot be shown, so waiting entries stop the sign-out
        // here. With an empty outbox no widget is needed.
        if (!view) co_return;
        auto ask = ui::showConfirm(view, kestrova::tr("sign_out"), kestrova::tr("sign_out_queue"),
                                   kestrova::tr("cancel"), kestrova::tr("sign_out"));
        const bool yes = co_await std::move(ask);
        if (!yes) co_return;
    }
    try {
        co_await Store::instance().clearCatalog();
    } catch (const std::exception& e) {
        // The user asked to leave: a clear step that fails must not keep them half signed in,
        // with the sync stopped and the shop's data partly gone.
        qWarning().noquote() << "sign-out: clearing the shop's data failed:" << e.what();
        Store::instance().stop();
    }
    // Reached after a failed clear as well as a successful one. It comes last, so the session is
    // still in force while the shop's data is being cleared.
    co_await Session::instance().signOut();
}

} // namespace kestrova
