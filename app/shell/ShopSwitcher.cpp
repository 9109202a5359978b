/*
 * Draws the current shop's name as a button and carries out the change to another shop. A click,
 * or pick() from another widget, runs _open: it fetches the memberships, shows them as an anchored
 * menu or an adaptive modal, and awaits the chosen id as a QVariant. That id goes to switchShop,
 * which asks the service first, then clears the local catalog and finally replaces the session.
 * Both list forms get their labels and ids from the same helpers, and Session holds the current
 * shop that the button, the check marks and the comparison read.
 */
#include "shell/ShopSwitcher.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Config.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "shell/kit/AdaptiveModal.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Brings ids and roles to text so that they can be compared with ==: the number 42 and the string
// "42" both give "42". Missing and null values give an empty string.
QString _shopText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isUndefined() || v.isNull()) return {};
    return v.toVariant().toString();
}

QString _currentShopId() { return _shopText(Session::instance().org().value("id")); }

// One shop of the pop-up menu: icon, name over the label, a check mark for the current shop.
QWidget* _menuRow(const QString& name, const QString& label, bool current) {
    const ThemeColors& c = theme().colors;
    // Has no parent, so the caller must take ownership; the labels and icons belong to this widget
    // and go with it.
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    auto* icon = new ui::Icon(ui::icons::store, 18, c.textSecondary, w);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new ui::ElidedLabel(name, theme().text.bodyMedium.withSize(14, 1.3).withWeight(600).withColor(c.text), w);
    auto* sub = new ui::ElidedLabel(label, theme().text.labelSmall.withSize(12, 1.3).withWeight(400), w);
    sub->setColor(c.textSecondary);
    texts->addWidget(title);
    texts->addWidget(sub);
    // The stretch gives the texts all spare width, which keeps the check mark at the right edge
    // and makes long names elide.
    row->addLayout(texts, 1);
    if (current) {
        auto* check = new ui::Icon(ui::icons::check, 18, c.accent, w);
        check->setObjectName("shopCurrent");
        row->addWidget(check);
    }
    return w;
}

// The adaptive modal's list: heading, the current shop when nothing loaded, one row per shop.
} // namespace

// Builds the rows for the narrow form. A click closes the enclosing route with the shop's id, and
// that id is what _open receives from its await. The returned widget has no parent.
QWidget* shopModalList(const QList<QJsonObject>& shops, const QString& current, const QString& currentName) {
    auto* w = new QWidget;
    w->setObjectName("shopList");
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* heading = new ui::Label(kestrova::tr("shops"), theme().text.titleSmall.withWeight(700), w);
    heading->setColor(theme().colors.textSecondary);
    heading->setContentsMargins(24, 0, 56, 8);
    col->addWidget(heading);
    if (shops.isEmpty()) {
        // Neither clickable nor connected: with no memberships loaded there is nothing to switch
        // to.
        auto* only = new ui::ListTile(currentName, {}, w);
        only->setObjectName("shopOnly");
        col->addWidget(only);
    }
    for (const QJsonObject& m : shops) {
        const QString id = _shopText(m.value("orgId"));
        auto* tile = new ui::ListTile(m.value("org").toObject().value("name").toString(), membershipLabel(m), w);
        tile->setObjectName("shop_" + id);
        tile->setLeadingIcon(ui::icons::store);
        if (id == current) {
            auto* check = new ui::Icon(ui::icons::check, 22, theme().colors.accent, tile);
            check->setObjectName("shopCurrent");
            tile->setTrailing(check);
        }
        tile->setClickable(true);
        // The id is captured by value because the loop variable is gone by the time of a click.
        // The tile is also the connection's context, so the handler ends with it.
        QObject::connect(tile, &ui::ListTile::clicked, tile, [tile, id] {
            if (auto* r = ui::Route::of(tile)) r->close(id);
        });
        col->addWidget(tile);
    }
    return w;
}

QList<ui::MenuEntry> shopMenuEntries(const QList<QJsonObject>& shops, const QString& current, const QString& currentName) {
    QList<ui::MenuEntry> entries;
    ui::MenuEntry heading;
    heading.height = 32;
    // A disabled entry cannot be chosen, so the heading never becomes the menu's answer.
    heading.enabled = false;
    heading.view = [] {
        auto* l = new ui::Label(kestrova::tr("shops"), theme().text.labelSmall.withWeight(600));
        l->setColor(theme().colors.textSecondary);
        l->setContentsMargins(12, 0, 12, 0);
        return l;
    };
    entries << heading;
    if (shops.isEmpty()) {
        ui::MenuEntry only;
        only.text = currentName;
        only.enabled = false;
        entries << only;
    }
    for (const QJsonObject& m : shops) {
        ui::MenuEntry e;
        const QString id = _shopText(m.value("orgId"));
        e.value = id;
        e.height = 56;
        const QString name = m.value("org").toObject().value("name").toString();
        const QString label = membershipLabel(m);
        const bool isCurrent = id == current;
        // The view is a factory that runs later, so it holds copies of the texts and the flag
        // instead of references into the loop.
        e.view = [name, label, isCurrent] { return _menuRow(name, label, isCurrent); };
        entries << e;
    }
    return entries;
}

QString failedCallText(const ApiException& e) {
    // Status 0 selects the offline text even if the exception carries a message of its own.
    return e.status() != 0 ? e.message() : kestrova::tr("need_online");
}

QList<QJsonObject> membershipsOf(const QJsonValue& answer) {
    if (!answer.isArray()) return {};
    QList<QJsonObject> out;
    for (const QJsonValue& v : answer.toArray()) {
        // One bad element rejects the whole answer: [{...}, 3] gives an empty list, not a list of
        // one, and the pop-up then shows just the current shop.
        if (!v.isObject()) return {};
        out << v.toObject();
    }
    return out;
}

// The owner flag wins over the role field. With slug "rosa" and role "clerk" the label ends in the
// text of "role_clerk", but with isOwner true it ends in that of "role_owner".
QString membershipLabel(const QJsonObject& m) {
    const QString slug = m.value("org").toObject().value("slug").toString();
    const QString role = m.value("isOwner").toBool() ? kestrova::tr("role_owner")
                                                     : kestrova::tr("role_" + _shopText(m.value("role")));
    return slug + "." + config::storefrontDomain() + QString::fromUtf8(" \u00B7 ") + role;
}

QCoro::Task<QString> switchShop(QString orgId) {
    QJsonObject body;
    body.insert("orgId", orgId);
    // Decided now or not at all: a switch replayed later would move a session the user has left.
    auto post = Writes::instance().send(
        WriteIntent::post(QStringLiteral("/auth/me/active-org"), body, Expect::Object).online());
    const WriteOutcome out = co_await std::move(post);
    // Returns before the store or the session is touched, so the user stays in the old shop on
    // this device.
    if (!out.done()) co_return failedCallText(out.error());
    // Clearing the catalog cannot be undone: adopt only an answer that makes a whole session.
    const QJsonObject next = out.record.toObject();
    const QJsonValue token = next.value("token");
    // The id is tested as text, so {"token":"t","org":{"id":7}} passes, while an empty token, an
    // org that is no object or an org without an id is refused.
    if (!token.isString() || token.toString().isEmpty() || !next.value("org").isObject() ||
        _shopText(next.value("org").toObject().value("id")).isEmpty())
        co_return kestrova::tr("shop_switch_bad_answer");
    // C++ forbids co_await inside a catch handler, so the failure is carried out in this flag and
    // the awaited sign-out happens below.
    bool cleared = true;
    try {
        co_await Store::instance().clearCatalog();
    } catch (const std::exception& e) {
        qWarning().noquote() << "shop switch: clearing the previous shop's data failed:" << e.what();
        cleared = false;
    }
    if (!cleared) {
        // Something of the old shop may still be on this device: the next shop is not entered
        // over it. The service has moved this session already, so it cannot go on in the old
        // shop either: the user signs in again.
        Store::instance().stop();
        co_await Session::instance().signOut();
        co_return kestrova::tr("shop_switch_clear_failed");
    }
    // Comes before signIn, because adopting the session leads to the new shop's shell being built,
    // and that must not find the old shop's location.
    Session::instance().forgetLocation();
    co_await Session::instance().signIn(next);
    co_return QString();
}

// The name is kept as the button's text, which sizeHint and paintEvent read. On a session change
// setText also makes the layout ask for the size again.
ShopSwitcher::ShopSwitcher(QWidget* parent) : QAbstractButton(parent) {
    setObjectName("shopSwitcher");
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(40);
    setText(Session::instance().org().value("name").toString());
    connect(&Session::instance(), &Session::changed, this, [this] {
        setText(Session::instance().org().value("name").toString());
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] { spawn(_open(this), "shop-switch"); });
}

// Left margin, name, gap, arrow and right margin: a 100 pixel name gives 150. Painting reserves 48
// of these, so the name has 102 pixels and is not cut. A 380 pixel name would need 430, is capped
// at 400 and elides.
QSize ShopSwitcher::sizeHint() const {
    QFont f = theme().text.bodyMedium.withWeight(500).font();
    return {qMin(400, QFontMetrics(f).horizontalAdvance(text()) + 12 + 8 + 18 + 12), 40};
}

QSize ShopSwitcher::minimumSizeHint() const { return {12 + 18 + 12 + 24, 40}; }

void ShopSwitcher::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& c = theme().colors;
    p.setPen(QPen(c.border, 1));
    p.setBrush(underMouse() ? c.pageBackground : c.surface);
    // The half pixel inset centres the one pixel border on whole pixels, which keeps it sharp and
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFont f = theme().text.bodyMedium.withWeight(500).font();
    p.setFont(f);
    p.setPen(c.text);
    const QRectF t(12, 0, qMax(0, width() - 12 - 8 - 18 - 10), height());
    p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(f).elidedText(text(), Qt::ElideRight, int(t.width())));
    ui::paintIcon(p, QRectF(width() - 10 - 18, height() / 2.0 - 9, 18, 18), ui::icons::keyboardArrowDown, 18,
                  c.textSecondary);
}

QCoro::Task<> ShopSwitcher::pick(QWidget* context) { return _open(context); }

// Static, because the anchor may be any widget and can be destroyed while the coroutine waits.
// Hence the QPointer and the guard, which are tested again once the memberships have arrived.
QCoro::Task<> ShopSwitcher::_open(QWidget* context) {
    QPointer<QWidget> view = context;
    if (!view) co_return;
    ui::Guard guard(view);
    const QWidget* win = view->window();
    ui::Navigator* nav = ui::Navigator::of(view);
    // Decided before the request, so resizing the window during the wait does not change the form.
    // A 700 pixel window with a navigator gets the menu, a 699 pixel one the modal.
    const bool asMenu = win && win->width() >= menuFrom && nav;
    QList<QJsonObject> shops;
    try {
        const QString path = QStringLiteral("/auth/me/memberships");
        auto get = Api::instance().get(path);
        const QJsonValue answer = co_await std::move(get);
        shops = membershipsOf(answer);
    } catch (const ApiException&) {
        // The list opens all the same, with the current shop alone.
    }
    if (!view || !guard) co_return;
    // Read after the wait, so the check mark matches the session as it is when the list opens.
    const QString current = _currentShopId();
    const QString currentName = Session::instance().org().value("name").toString();
    QVariant chosen;
    if (asMenu) {
        // An anchor of 310 pixels gives a menu of 310, one of 250 a menu of 320.
        const int width = view->width() >= minMenuWidth ? view->width() : narrowMenuWidth;
        const QList<ui::MenuEntry> entries = shopMenuEntries(shops, current, currentName);
        const ui::RelativeRect at = ui::menuPositionBelow(view, width, 4);
        auto menu = ui::showMenu(view, at, width, entries);
        chosen = co_await std::move(menu);
    } else {
        ui::Builder list = [shops, current, currentName] { return shopModalList(shops, current, currentName); };
        auto modal = showAdaptiveModal(std::move(list), view, false, true);
        chosen = co_await std::move(modal);
    }
    // An unset value means that the list was closed without a choice.
    if (!chosen.isValid() || chosen.isNull()) co_return;
    const QString id = chosen.toString();
    // Choosing the current shop sends nothing and clears nothing.
    if (id == current) co_return;
    // The window stays when a failed switch signs the user out and the shell goes.
    QPointer<QWidget> window = view->window();
    // The switcher is greyed while the switch runs: a second choice would clear the shop being
    // entered.
    ui::Hold hold(view);
    auto run = switchShop(id);
    const QString error = co_await std::move(run);
    hold.end();
    if (error.isEmpty()) co_return;
    // The toast goes to the anchor while that is still usable, otherwise to the window remembered
    // before the switch.
    if (view && guard)
        toast(view, error, true);
    else if (window)
        toast(window, error, true);
}

} // namespace kestrova
