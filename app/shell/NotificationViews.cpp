/*
 * Shows what NotificationsFeed holds in two places: as a badge and alert on the bell, and as a
 * page with today's customer events above the notification records. Both widgets redraw on the
 * feed's changed signal and keep no copy of its lists. Each attaches to the feed on its first show
 * and detaches in its destructor, and that holding is what keeps the polling alive. A tap on a
 * record goes back to the feed as a read mark, then opens an order or a tab through HomeShell. The
 * coroutines written here hold their widgets through QPointer, since a page can go while they
 * wait.
 */
#include "shell/NotificationViews.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/DetailPages.h"
#include "shell/HomeShell.h"
#include "shell/NotificationsFeed.h"
#include "shell/kit/Panel.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// A circle of radius 18 with a 16-pixel glyph.
class LookCircle : public QWidget {
public:
    LookCircle(char16_t glyph, QColor back, QColor icon, QWidget* parent = nullptr)
        : QWidget(parent), _glyph(glyph), _back(std::move(back)), _icon(std::move(icon)) {
        setFixedSize(36, 36);
    }
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_back);
        p.drawEllipse(QRectF(rect()));
        ui::paintIcon(p, QRectF(rect()), _glyph, 16, _icon);
    }

private:
    char16_t _glyph;
    QColor _back, _icon;
};

// The mark at the end of a tile: event tiles carry it always, record tiles only while unread.
class Dot : public QWidget {
public:
    Dot(QColor color, QWidget* parent = nullptr) : QWidget(parent), _color(std::move(color)) { setFixedSize(8, 8); }
    QSize sizeHint() const override { return {8, 8}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor _color;
};

// A tile on its own background colour.
class TileBox : public QWidget {
public:
    TileBox(ui::ListTile* tile, QColor back, QWidget* parent = nullptr) : QWidget(parent), _back(std::move(back)) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        // The layout makes the tile a child of this box, so the box deletes it.
        col->addWidget(tile);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), _back);
    }

private:
    QColor _back;
};

// A type not named here, an empty one included, gets the grey bell. The widget has no parent yet,
// so the caller must place it in a tile.
LookCircle* _look(const QString& type) {
    const ShellColors& c = shellColors();
    if (type == "courier_delivered") return new LookCircle(ui::icons::checkCircle, c.courierDoneBack, c.courierDoneIcon);
    if (type == "courier_accepted") return new LookCircle(ui::icons::localShipping, c.courierTakenBack, c.courierTakenIcon);
    if (type == "order_new") return new LookCircle(ui::icons::notifications, c.amberBack, c.amberIcon);
    return new LookCircle(ui::icons::notifications, c.greyBack, c.greyIcon);
}

} // namespace

QString bellBadgeText(int count) {
    if (count <= 0) return {};
    return count < 100 ? QString::number(count) : QStringLiteral("99+");
}

// Only the first record is spelled out, the others are counted: three records led by title "New
// order" and body "Table 4" give "New order. Table 4 (+2)".
QString notificationAlertText(const QList<QJsonObject>& fresh) {
    if (fresh.isEmpty()) return {};
    const QJsonObject& first = fresh.first();
    QString text = notificationText(first.value("title"));
    const QJsonValue body = first.value("body");
    // Without this test a record with no body would leave a bare ". " after the title.
    if (!body.isNull() && !body.isUndefined()) text += ". " + notificationText(body);
    if (fresh.size() > 1) text += " (+" + QString::number(fresh.size() - 1) + ")";
    return text;
}

// ---------- the bell ----------

NotificationBell::NotificationBell(QWidget* parent)
    : ui::IconButton(ui::icons::notifications, kestrova::tr("notifications"), parent) {
    setObjectName("notificationBell");
    connect(&NotificationsFeed::instance(), &NotificationsFeed::changed, this, [this] { _sync(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        QPointer<NotificationBell> self = this;
        // The coroutine lambda captures nothing and takes the pointer as a parameter: parameters
        // are copied into the coroutine's frame, while captures would die with this temporary
        // lambda at the first wait.
        spawn([](QPointer<NotificationBell> self) -> QCoro::Task<> {
            ui::Builder phone = [] { return new NotificationsScreen(false); };
            ui::Builder wide = [] { return new NotificationsScreen(true); };
            auto pushed = HomeShell::pushPage(self, std::move(phone), QStringLiteral("notifications"), std::move(wide));
            co_await std::move(pushed);
            // Asks again once the pushed page's task has ended, so the badge need not wait for the
            // next 15-second poll. Only the feed is used here, as the bell may be gone.
            spawn(NotificationsFeed::instance().load(), "notifications");
        }(self), "notifications-page");
    });
    // The feed signals changes only, and it may already hold a count loaded for another holder, so
    // the first badge text is set by hand.
    _sync();
}

// Undoes showEvent, and only if it ran: a detach without its attach would take away another
// holder's count and could stop the polling under it.
NotificationBell::~NotificationBell() {
    if (!_attached) return;
    NotificationsFeed& feed = NotificationsFeed::instance();
    feed.clearOnFresh(this);
    feed.detach();
}

// Attaching waits for the first show, so a bell that is built but not displayed starts no polling.
// Show events can repeat, and _attached lets only the first one count; hiding the bell does not
// detach it.
void NotificationBell::showEvent(QShowEvent* e) {
    ui::IconButton::showEvent(e);
    if (_attached) return;
    _attached = true;
    NotificationsFeed& feed = NotificationsFeed::instance();
    feed.attach();
    QPointer<NotificationBell> self = this;
    feed.setOnFresh(this, [self](const QList<QJsonObject>& fresh) {
        if (self) self->_alert(fresh);
    });
}

void NotificationBell::_sync() { setBadgeText(bellBadgeText(NotificationsFeed::instance().badgeCount())); }

// A hidden bell neither beeps nor shows a toast. The feed does not offer the same records again,
// because load() has put their ids in _seen by now.
void NotificationBell::_alert(const QList<QJsonObject>& fresh) {
    if (!isVisible() || ui::isDiscarded(this)) return;
    QApplication::beep();
    toast(this, notificationAlertText(fresh));
}

// ---------- the page ----------

NotificationsScreen::NotificationsScreen(bool embedded, QWidget* parent) : QWidget(parent), _embedded(embedded) {
    setObjectName(embedded ? "notificationsPageEmbedded" : "notificationsPage");
    // Auto-fill paints the palette's Window colour, so the colour set below shows only with this
    // on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    setPalette(pal);
    connect(&NotificationsFeed::instance(), &NotificationsFeed::changed, this, [this] { _rebuild(); });
    // Shows at once what the feed already holds; if that is nothing, the page opens with the
    // spinner, as _loading starts true.
    _rebuild();
}

NotificationsScreen::~NotificationsScreen() {
    if (_attached) NotificationsFeed::instance().detach();
}

void NotificationsScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (_attached) return;
    _attached = true;
    // If a bell already holds the feed, this only raises the count and loads nothing, so the page
    // asks for both lists itself.
    NotificationsFeed::instance().attach();
    spawn([](QPointer<NotificationsScreen> self) -> QCoro::Task<> {
        NotificationsFeed& feed = NotificationsFeed::instance();
        // A QCoro task starts running when it is called, so both loads are under way before the
        // first wait.
        QCoro::Task<> a = feed.load();
        QCoro::Task<> b = feed.loadEvents();
        co_await std::move(a);
        co_await std::move(b);
        if (!self || ui::isDiscarded(self)) co_return;
        // Reached after a failed request too, since both loads swallow ApiException; the spinner
        // then gives way to the empty text. The rebuild is explicit because a failed load sends no
        // signal.
        self->_loading = false;
        self->_rebuild();
    }(this), "notifications-page");
}

QCoro::Task<> NotificationsScreen::_refresh() {
    NotificationsFeed& feed = NotificationsFeed::instance();
    QCoro::Task<> a = feed.load();
    QCoro::Task<> b = feed.loadEvents();
    co_await std::move(a);
    co_await std::move(b);
}

// Builds the page anew under a fresh _holder on each change of the feed, so no pointer to a widget
// inside may be kept from one run to the next.
void NotificationsScreen::_rebuild() {
    const NotificationsFeed& feed = NotificationsFeed::instance();
    // The click being handled may come from a button or tile inside the old holder, because
    // readAll and markRead signal the change before their first wait. Hence ui::discard and not a
    // plain delete.
    if (_holder) ui::discard(_holder);
    // A widget has one layout at a time: with the old one in place Qt would refuse the new one.
    // Deleting a layout leaves its widgets alone.
    delete layout();
    _holder = new QWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_holder);
    auto* col = new QVBoxLayout(_holder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    ui::TextButton* readAll = nullptr;
    if (feed.badgeCount() >= 1) {
        readAll = new ui::TextButton(kestrova::tr("read_all"));
        readAll->setObjectName("notificationsReadAll");
        readAll->setGlyph(ui::icons::done);
        connect(readAll, &QAbstractButton::clicked, this,
                [] { spawn(NotificationsFeed::instance().readAll(), "read-all"); });
    }
    _readAll = readAll;
    if (_embedded) {
        col->setContentsMargins(24, 24, 24, 24);
        auto* top = new QHBoxLayout;
        auto* back = new ui::IconButton(ui::icons::arrowBack, kestrova::tr("ac_back"));
        back->setObjectName("notificationsBack");
        connect(back, &QAbstractButton::clicked, this, [this] {
            if (auto* nav = ui::Navigator::of(this); nav && nav->canPop()) nav->maybePop();
        });
        top->addWidget(back);
        top->addStretch(1);
        if (readAll) top->addWidget(readAll);
        col->addLayout(top);
        col->addSpacing(12);
        col->addWidget(new Panel(_content()), 1);
    } else {
        QList<QWidget*> actions;
        if (readAll) actions << readAll;
        auto* bar = new ui::AppBar(kestrova::tr("notifications"), actions);
        bar->setObjectName("notificationsAppBar");
        col->addWidget(bar);
        col->addWidget(_content(), 1);
    }
    // Qt keeps a child hidden when it is added to a parent already on screen, so a rebuild of a
    // visible page needs this call.
    _holder->show();
}

// Returns a widget without a parent, which _rebuild places. The spinner is for an empty feed only:
// records already loaded stay readable while a new load runs.
QWidget* NotificationsScreen::_content() {
    const NotificationsFeed& feed = NotificationsFeed::instance();
    const ThemeColors& c = theme().colors;
    if (feed.items().isEmpty() && feed.todayEvents().isEmpty()) {
        auto* box = new QWidget;
        box->setObjectName("notificationsEmpty");
        auto* l = new QVBoxLayout(box);
        l->setAlignment(Qt::AlignCenter);
        if (_loading) {
            l->addWidget(new ui::Spinner, 0, Qt::AlignCenter);
        } else {
            auto* text = new ui::Label(kestrova::tr("no_notifications"), theme().text.bodyMedium);
            text->setColor(c.textSecondary);
            text->setAlignment(Qt::AlignHCenter);
            l->addWidget(text, 0, Qt::AlignCenter);
        }
        return box;
    }
    auto* list = new ui::ScrollColumn;
    list->setObjectName("notificationsList");
    list->setSpacing(0);
    QPointer<NotificationsScreen> self = this;
    // The captured pointer is read only before the wait, and _refresh uses no member, so the page
    // may close while the loads run.
    list->setOnRefresh([self]() -> QCoro::Task<> {
        if (!self) co_return;
        co_await self->_refresh();
    });
    for (const QJsonObject& e : feed.todayEvents()) {
        list->addWidget(_eventTile(e));
        list->addWidget(new ui::Divider);
    }
    for (const QJsonObject& r : feed.items()) {
        list->addWidget(_recordTile(r));
        list->addWidget(new ui::Divider);
    }
    // Takes up the spare height, so that a few rows stay together at the top.
    list->column()->addStretch(1);
    return list;
}

QWidget* NotificationsScreen::_eventTile(const QJsonObject& event) {
    const ShellColors& sc = shellColors();
    const QJsonObject customer = event.value("customer").toObject();
    const QString name = notificationText(customer.value("name"));
    auto* tile = new ui::ListTile(notificationText(event.value("title")),
                                  name.isEmpty() ? kestrova::tr("home_event_today") : name);
    tile->setObjectName("notificationEvent");
    tile->titleLabel()->setTextStyle(theme().text.bodyMedium.withWeight(700));
    tile->setLeading(new LookCircle(ui::icons::event, sc.amberBack, sc.amberIcon));
    tile->setTrailing(new Dot(sc.amberDot));
    tile->setClickable(true);
    // Copied for the click handler, because event refers into the feed's list, which a later load
    // may replace.
    const QJsonValue id = customer.value("id");
    connect(tile, &ui::ListTile::clicked, this, [this, id] {
        // The customer's card belongs to the customers section, which offers it through the shell's
        // detail pages as an 840-pixel page; without one its tab opens.
        if (!id.isString() || !Session::instance().tabs().contains("customers")) return;
        const DetailPageFactory card = detailPage("customer");
        ui::Navigator* nav = ui::Navigator::of(this);
        if (!card || !nav) {
            HomeShell::openTab(this, "customers");
            return;
        }
        const auto build = card.build;
        const QString customerId = id.toString();
        spawn(
            [](QPointer<ui::Navigator> nav, ui::Route* route) -> QCoro::Task<> {
                if (!nav) co_return;
                auto pushed = nav->push(route);
                co_await std::move(pushed); // the card's result changes nothing here
            }(nav, new ui::AppRoute([build, customerId] { return build(customerId); }, 840)),
            "customer card");
    });
    return new TileBox(tile, sc.amberTile);
}

QWidget* NotificationsScreen::_recordTile(const QJsonObject& record) {
    const ShellColors& sc = shellColors();
    // Only a plain true counts as read. A missing or null isRead leaves the record unread, by the
    // same test the feed uses when it picks what to alert.
    const bool unread = record.value("isRead") != QJsonValue(true);
    QStringList lines;
    const QJsonValue body = record.value("body");
    if (!body.isNull() && !body.isUndefined()) lines << notificationText(body);
    // A date that does not parse just drops this line. One from 150 minutes ago gives the hours
    // text with 2.
    if (const auto at = parseDate(record.value("createdAt"))) lines << relativeTime(*at);
    auto* tile = new ui::ListTile(notificationText(record.value("title")), lines.join('\n'));
    tile->setObjectName(unread ? "notificationUnread" : "notificationRead");
    tile->titleLabel()->setTextStyle(theme().text.bodyMedium.withWeight(unread ? 700 : 500));
    if (tile->subtitleLabel()) tile->subtitleLabel()->setWordWrap(true);
    tile->setLeading(_look(notificationText(record.value("type"))));
    if (unread) tile->setTrailing(new Dot(sc.unreadDot));
    tile->setClickable(true);
    connect(tile, &ui::ListTile::clicked, this, [this, record] { _open(record); });
    return new TileBox(tile, unread ? sc.unreadTile : theme().colors.surface);
}

// Marks the record first, then follows its target, so a record that leads nowhere is still marked
// by the tap.
void NotificationsScreen::_open(const QJsonObject& record) {
    spawn(NotificationsFeed::instance().markRead(notificationText(record.value("id"))), "mark-read");
    const NotificationTarget target = notificationTarget(notificationText(record.value("type")), record.value("orderId"));
    // markRead has run up to its first wait inside the call above, so the change may already have
    // been acted on; a discarded page must not open another.
    if (ui::isDiscarded(this)) return;
    // The order's detail belongs to the orders section, which offers it through the shell's
    // detail pages; without one (and for analytics) the section's tab opens.
    switch (target.kind) {
    case NotificationTarget::Kind::Order:
        if (const DetailPageFactory page = detailPage("order")) {
            const QString id = target.orderId;
            const auto build = page.build;
            spawn(HomeShell::pushPage(this, [build, id] { return build(id); }, page.titleKey,
                                      [build, id] { return build(id); }),
                  "order detail");
        } else {
            HomeShell::openTab(this, "orders");
        }
        break;
    case NotificationTarget::Kind::Analytics: HomeShell::openTab(this, "analytics"); break;
    case NotificationTarget::Kind::None: break;
    }
}

} // namespace kestrova
