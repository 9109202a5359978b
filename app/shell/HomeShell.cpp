/*
 * Runs the main window's shell: it derives the tabs from the session and the shop settings, builds
 * a narrow or a wide frame and shows the selected tab's page. Signals from Session, Store, Api and
 * the table widths end in _rebuild() or _refresh(). _rebuild() works out _tabs, _keys and _index,
 * has _buildFrame() replace the frame when the layout kind changed, and finishes with _refresh(),
 * which brings page, titles and menu in line with those members. The static functions reach the
 * current shell through _live.
 */
#include "shell/HomeShell.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/MemoryTrim.h"
#include "core/Offline.h"
#include "core/Preferences.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/startup/AppUpdate.h"
#include "shell/HeaderViews.h"
#include "shell/InvitationsBanner.h"
#include "shell/MoreScreen.h"
#include "shell/NavBadges.h"
#include "shell/NotificationViews.h"
#include "shell/SectionPages.h"
#include "shell/SectionPlaceholder.h"
#include "shell/ShopSwitcher.h"
#include "shell/SplitView.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Table.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Responsive.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/Spinner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The shell constructed last. During a change of shop two shells can exist for a while, and the
// static functions must reach the new one.
QPointer<HomeShell> _live;

// The notification bell in its place of the header or the app bar.
QWidget* _bellSlot(QWidget* parent) {
    auto* slot = new QWidget(parent);
    slot->setObjectName("shellBellSlot");
    auto* row = new QHBoxLayout(slot);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new NotificationBell(slot));
    return slot;
}

// A vertical line centred in a fixed box, which gives it its side margins. In a 16 by 28 box a
// 1-pixel line is drawn at x = (16 - 1) / 2 = 7.
class _Rule : public QWidget {
public:
    _Rule(int w, int h, int line, QWidget* parent) : QWidget(parent), _line(line) { setFixedSize(w, h); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect((width() - _line) / 2, 0, _line, height()), theme().colors.border);
    }

private:
    int _line;
};

// The pending and rejected writes, and whether the service can be reached.
class _SyncBadge : public QWidget {
public:
    explicit _SyncBadge(QWidget* parent) : QWidget(parent) {
        setObjectName("syncBadge");
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        connect(&Store::instance(), &Store::changed, this, [this] { _update(); });
        connect(&Offline::instance(), &Offline::changed, this, [this] { _update(); });
        connect(&Session::instance(), &Session::changed, this, [this] { _update(); });
        _update();
    }

private:
    void _update() {
        const Store& store = Store::instance();
        const Offline& off = Offline::instance();
        // Waiting writes sit in two places, the store's outbox and the offline queue, and the
        // badge shows their sum.
        const int n = int(store.outbox().size() + off.queue().size());
        const int m = int(off.rejected().size());
        const bool online = store.online() && off.reachable();
        // The language is part of it: the chip's words follow a change of language.
        const QString state = QString("%1/%2/%3/%4/%5")
                                  .arg(n)
                                  .arg(m)
                                  .arg(online)
                                  .arg(store.syncing())
                                  .arg(Session::instance().language());
        // Many signals change nothing shown here. Two waiting writes and one rejected, online and
        // not syncing, give "2/1/1/0/" and the language; while that string stays the same, the
        // chip or the spinner is left standing and a running animation is not restarted.
        if (state == _state) return;
        _state = state;
        if (_content) ui::discard(_content);
        _content = nullptr;
        // With nothing to report the badge is empty, apart from a spinner during a sync. A sync
        // with writes still waiting keeps the chip instead, because the count says more.
        if (online && n == 0 && m == 0) {
            if (store.syncing()) {
                auto* box = new QWidget(this);
                auto* l = new QHBoxLayout(box);
                l->setContentsMargins(16, 16, 16, 16);
                auto* ring = new ui::Spinner(16, 2, box);
                ring->setObjectName("syncRing");
                l->addWidget(ring);
                _content = box;
            }
        } else {
            // Only the parts that apply are joined: offline with two waiting writes gives the
            // offline word, a dot, and the queued word with 2.
            QStringList parts;
            if (!online) parts << kestrova::tr("offline");
            if (n > 0) parts << kestrova::tr("queued") + ": " + QString::number(n);
            if (m > 0) parts << kestrova::tr("rejected") + ": " + QString::number(m);
            auto* chip = new ui::Chip(parts.join(QString::fromUtf8(" \u00B7 ")), this);
            chip->setObjectName("syncChip");
            chip->setAvatar(online ? ui::icons::sync : ui::icons::cloudOff, theme().colors.pending);
            connect(chip, &QAbstractButton::clicked, this, [this] {
                // Read at the click, not when the chip was made. Rejected writes come first, as
                // they need the user's decision; without them the click starts a sync.
                if (!Offline::instance().rejected().isEmpty()) {
                    HomeShell::showRejected(this);
                } else {
                    spawn(Store::instance().sync(), "sync");
                }
            });
            _content = chip;
        }
        if (_content) {
            layout()->addWidget(_content);
            _content->show();
        }
        updateGeometry();
    }
    QPointer<QWidget> _content;
    QString _state;
};

// The rejected writes, each with retry and dismiss; follows Offline while open.
class _RejectedList : public QWidget {
public:
    explicit _RejectedList(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName("rejectedList");
        setFixedWidth(420);
        _col = new QVBoxLayout(this);
        _col->setContentsMargins(0, 0, 0, 0);
        connect(&Offline::instance(), &Offline::changed, this, [this] { _fill(); });
        _fill();
    }

private:
    void _fill() {
        // Rebuilt whole on each Offline signal, so a write that was retried or dismissed leaves
        // the list once Offline no longer reports it.
        ui::discardAll(_col);
        for (const QJsonObject& w : Offline::instance().rejected()) {
            // Goes through a variant because the id may be a JSON number, for which
            // QJsonValue::toString() alone would give an empty string. The buttons capture this
            // copy, as `w` does not outlive the loop.
            const QString id = w.value("id").toVariant().toString();
            auto* row = new QWidget(this);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 4, 0, 4);
            auto* texts = new QVBoxLayout;
            auto* title = new ui::ElidedLabel(w.value("method").toString() + " " + w.value("path").toString(),
                                              theme().text.bodyMedium, row);
            auto* sub = new ui::Label(w.value("_error").toVariant().toString(), theme().text.bodySmall, row);
            sub->setColor(theme().colors.textSecondary);
            sub->setWordWrap(true);
            texts->addWidget(title);
            texts->addWidget(sub);
            h->addLayout(texts, 1);
            auto* retry = new ui::IconButton(ui::icons::refresh, {}, row);
            retry->setObjectName("rejectedRetry");
            auto* dismiss = new ui::IconButton(ui::icons::close, {}, row);
            dismiss->setObjectName("rejectedDismiss");
            connect(retry, &QAbstractButton::clicked, row, [id] { spawn(Offline::instance().retryRejected(id), "retry"); });
            connect(dismiss, &QAbstractButton::clicked, row,
                    [id] { spawn(Offline::instance().dismissRejected(id), "dismiss"); });
            h->addWidget(retry);
            h->addWidget(dismiss);
            _col->addWidget(row);
        }
        updateGeometry();
    }
    QVBoxLayout* _col;
};

} // namespace

bool homeAllowed() {
    const Session& s = Session::instance();
    const auto list = s.permissions();
    // No permission list at all leaves the decision to the manager role; an empty list is a list,
    // and refuses.
    if (!list) return s.isManager();
    return list->contains("analytics") || list->contains("sales");
}

const QList<ShellTab>& HomeShell::table() {
    namespace i = ui::icons;
    // The order here is the order of the menu, and tabList() takes the "home" row by its position,
    // 1, so a row inserted above it would break that lookup.
    static const QList<ShellTab> rows = {
        {"till", i::pointOfSale},      {"home", i::dashboard},     {"orders", i::receiptLong},
        {"products", i::category},     {"sales", i::receipt},      {"bouquets", i::localFlorist},
        {"inventory", i::inventory},   {"stocktakes", i::assignment}, {"purchases", i::receiptLong},
        {"suppliers", i::localShipping}, {"expenses", i::payments}, {"shifts", i::schedule},
        {"customers", i::people},      {"inquiries", i::chat},     {"analytics", i::analytics},
        {"reports", i::insights},      {"settings", 0},            {"more", 0},
    };
    return rows;
}

QList<ShellTab> HomeShell::tabList() {
    const Session& s = Session::instance();
    const QStringList tabs = s.tabs();
    QList<ShellTab> out;
    for (const ShellTab& row : table()) {
        // "home" is never taken from the session's tabs; homeAllowed() decides about it below.
        if (row.key == "home" || !tabs.contains(row.key)) continue;
        if (row.key == "bouquets" && !s.isFlowerShop()) continue;
        if (row.key == "shifts" && Store::instance().orgSettings().value("shiftsEnabled") != QJsonValue(true)) continue;
        // The more page is a tab only when it is the session's sole one.
        if (row.key == "more" && tabs.size() != 1) continue;
        out << row;
    }
    if (homeAllowed()) {
        const ShellTab home = table().at(1);
        // Home goes behind the till when the till leads, otherwise to the front: till, orders
        // becomes till, home, orders, while orders, sales becomes home, orders, sales.
        if (!out.isEmpty() && out.first().key == "till") out.insert(1, home);
        else out.insert(0, home);
    }
    return out;
}

QWidget* HomeShell::buildPage(const QString& key, std::function<void(QString)> openTab) {
    // A page registered by its section wins over the placeholders below.
    if (const SectionPageFactory factory = sectionPage(key)) return factory(openTab);
    // Sections not built yet show their title; the split tabs already wrap them in their pane.
    if (key == "orders" || key == "sales" || key == "customers" || key == "inquiries")
        return new SplitView(key, new SectionPlaceholder(key), 460);
    if (key == "home") {
        Q_UNUSED(openTab);
        return new SectionPlaceholder("home");
    }
    for (const ShellTab& row : table())
        if (row.key == key && key != "more") return new SectionPlaceholder(key);
    // Reached for "more" and for a key the table does not know, so the caller gets a widget in
    // either case.
    return new MoreScreen();
}

HomeShell* HomeShell::live() { return _live; }

HomeShell::HomeShell(QWidget* parent) : QWidget(parent) {
    setObjectName("homeShell");
    _tabShownAt = Clock::msSinceEpoch();
    _staleTimer.setSingleShot(true);
    _staleTimer.setInterval(staleDelayMs);
    connect(&_staleTimer, &QTimer::timeout, this, [this] { _staleCheck(); });
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);

    // From here on a shell still waiting for deletion is no longer the live one, and its
    // destructor leaves the badges alone.
    _live = this;
    connect(ui::AppLifecycle::instance(), &ui::AppLifecycle::resumed, this,
            [] { spawn(NavBadges::instance().refresh(), "badges"); });
    connect(&Store::instance(), &Store::changed, this, [this] { _onStore(); });
    spawn(Store::instance().start(), "store-start");
    spawn(Session::instance().refreshMe(), "refresh-me");
    NavBadges::instance().start();
    // Taken before connecting, so that stale answers counted before this shell existed do not
    // reload its first page.
    _lastStale = Api::instance().stale();
    connect(&Api::instance(), &Api::changed, this, [this] { _onStale(); });
    // A change of language or of the role's tabs rebuilds.
    connect(&Session::instance(), &Session::changed, this, [this] { _rebuild(); });
    spawn(_loadCollapsed(), "menu-collapsed");
    // Rows that came or a table shown may change what the page needs beside the menu: checked
    // once the events of this pass are handled.
    connect(&tableWidths(), &Notifier::changed, this, [this] {
        // A pass that changes several widths queues a single check. The flag is cleared before the
        // check runs, so a change caused by the check itself can queue another.
        if (_widthsCheckPending) return;
        _widthsCheckPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                _widthsCheckPending = false;
                // A hidden shell skips the check, because showEvent() refreshes the menu anyway.
                if (_built && _wide && _menu && isVisible()) _refresh();
            },
            Qt::QueuedConnection);
    });
    _rebuild();
}

bool HomeShell::_menuMustCollapse(int windowWidth) const {
    if (windowWidth < menuFollowsChoiceFrom) return true;
    // A list beside a pane whose figures the expanded menu would cut: the menu gives way.
    QWidget* shown = page();
    if (!shown) return false;
    // Measured as if the menu were expanded, whatever its state now, so that collapsing it does
    // not alter the answer and make it flip back. Were the expanded menu 240 wide, a window of
    // 1200 would leave 960, and a PcSplit needing 1000 would collapse it.
    const int area = windowWidth - SideMenu::expandedWidth;
    for (QWidget* w : shown->findChildren<QWidget*>()) {
        // Asks about visibility within the page, which holds even while the window itself is
        // hidden. Splits in a hidden part of the page do not count.
        if (!w->isVisibleTo(shown)) continue;
        if (auto* split = qobject_cast<SplitView*>(w)) {
            // A SplitView has a say only where the area reaches its wideFrom; below that its
            // needed width is ignored.
            if (area >= SplitView::wideFrom && split->neededWidth() > area) return true;
        } else if (auto* pc = dynamic_cast<PcSplit*>(w)) {
            if (pc->neededWidth() > area) return true;
        }
    }
    // findChildren() does not return the page itself, and some tabs, such as "orders" in
    // buildPage(), can be a SplitView directly.
    if (auto* split = qobject_cast<SplitView*>(shown))
        return area >= SplitView::wideFrom && split->neededWidth() > area;
    return false;
}

bool HomeShell::menuCollapsed() const {
    if (!_wide) return false;
    // Lack of room overrides the user's choice but does not change it: _collapsed stays as it was
    // and counts again in a wider window.
    return _menuMustCollapse(window() ? window()->width() : width()) || _collapsed;
}

void HomeShell::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The window was resized past 700 while a page covered the shell: the other layout is built
    // now that the shell shows again.
    if (_built && ((window() ? window()->width() : width()) >= wideFrom) != _wide)
        _rebuild();
    else if (_menu)
        _refresh();
    // A back request pops the inner page stack first; only then does the root stack get it.
    if (ui::Route* route = ui::Route::of(this); route && route != _backRoute) {
        // Remembered so that repeated shows set the handler once per route. The handler holds a
        // guarded pointer, as the route may outlive the shell.
        _backRoute = route;
        QPointer<HomeShell> self = this;
        route->setBackHandler([self] { return self && self->_inner && self->_inner->maybePop(); });
    }
}

HomeShell::~HomeShell() {
    _staleTimer.stop();
    // A shell replaced on a change of shop is deleted after its successor started the badges;
    // only the live shell may stop them.
    if (_live == this) {
        _live = nullptr;
        NavBadges::instance().stop();
    }
}

QCoro::Task<> HomeShell::_loadCollapsed() {
    QPointer<HomeShell> self = this;
    const QString key = QStringLiteral("menu_collapsed");
    auto read = Preferences::get(key);
    const QVariant value = co_await std::move(read);
    // The shell may have been deleted while the preference was read, so members are touched only
    // after this test.
    if (!self) co_return;
    // A missing value or one of another type leaves the menu as it is. A stored false needs no
    // rebuild, since expanded is the state the shell starts from.
    if (value.typeId() == QMetaType::Bool && value.toBool()) {
        self->_collapsed = true;
        self->_rebuild();
    }
}

// value() gives an empty string for an index outside the list, which covers an empty tab list and
// the first _rebuild().
QString HomeShell::selectedKey() const { return _keys.value(_index); }

QString HomeShell::pageKey() const {
    // Identifies the page in the slot. A new language or a raised _reloadCounter changes the key
    // though the tab is the same, and that is how _staleCheck() gets the page built afresh.
    return selectedKey() + "/" + Session::instance().language() + QString::number(_reloadCounter);
}

QString HomeShell::headerTitle() const {
    // The title of the topmost page opened by pushPage() goes before the tab's own.
    if (!_titleKeys.isEmpty()) return kestrova::tr(_titleKeys.last());
    const QString key = selectedKey();
    if (key.isEmpty()) return kestrova::tr("more");
    return key == "settings" ? kestrova::tr("nav_settings") : kestrova::tr(key);
}

QWidget* HomeShell::page() const { return _slot ? _slot->child() : nullptr; }

void HomeShell::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int w = window() ? window()->width() : width();
    const bool wide = w >= wideFrom;
    // Hidden under a page, the shell gets its resize when something renders the window (a page's
    // fade takes a picture): widgets built then stay without updates and the window is not
    // painted again. The layout waits until the shell shows.
    if (_built && !isVisible()) return;
    if (!_built || wide != _wide) {
        _rebuild();
        return;
    }
    // Crossing 1000 changes whether the menu follows the user's choice, crossing a height of 950
    // the menu's item height; the menu is rebuilt only when one of them changed.
    if (_menu) _refresh();
}

void HomeShell::_rebuild() {
    // Read before the lists are replaced, because _index means something only together with the
    // old _keys. With till, shifts, customers and customers selected, losing shifts moves the
    // index from 2 to 1.
    const QString selected = selectedKey();
    _tabs = tabList();
    _keys.clear();
    for (const ShellTab& t : _tabs) _keys << t.key;
    // A tab that comes or goes beside the selected one (a shop setting switched in the settings
    // tab) leaves the selection on the same tab.
    const int kept = selected.isEmpty() ? -1 : int(_keys.indexOf(selected));
    // When the selected tab itself is gone, the old index is clamped: index 2 in a list now two
    // long becomes 1, the last tab. An empty list gives 0, and std::clamp is not reached, as its
    // upper bound would lie below its lower one.
    _index = kept >= 0 ? kept : _keys.isEmpty() ? 0 : std::clamp(_index, 0, int(_keys.size()) - 1);
    const int w = window() ? window()->width() : width();
    const bool wide = w >= wideFrom;
    // Other changes keep the frame, and with it the pages open in the inner navigator.
    if (!_built || wide != _wide) {
        _wide = wide;
        _buildFrame();
    }
    _refresh();
}

QWidget* HomeShell::_pageColumn() {
    auto* column = new QWidget;
    column->setObjectName("shellPageColumn");
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new InvitationsBanner(column));
    _slot = new ui::KeyedSlot(column);
    _slot->setObjectName("shellPage");
    col->addWidget(_slot, 1);
    _column = column;
    return column;
}

QWidget* HomeShell::_buildHeader() {
    auto* header = new QWidget;
    header->setObjectName("shellHeader");
    header->setFixedHeight(72);
    // A plain child widget does not paint its background by itself; without this the palette
    // colour set below would not show.
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    header->setPalette(pal);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 0, 0, 0);
    row->setSpacing(0);
    _title = new ui::ElidedLabel({}, theme().text.headlineSmall.withWeight(700), header);
    _title->setObjectName("shellTitle");
    QFont f = _title->font();
    f.setPixelSize(28);
    _title->setFont(f);
    _title->setColor(theme().colors.text);
    // The title has stretch 2 and the shop box 1, so free width is shared two to one: of 900
    // pixels the title gets about 600.
    row->addWidget(_title, 2);
    row->addSpacing(16);
    row->addWidget(new _Rule(1, 32, 1, header));
    row->addSpacing(16);
    // The switcher takes one share at most: the stretch after it takes what it leaves.
    auto* shopBox = new QHBoxLayout;
    shopBox->setSpacing(0);
    shopBox->addWidget(new ShopSwitcher(header));
    shopBox->addStretch(1);
    row->addLayout(shopBox, 1);
    row->addWidget(new UpdateButton(header));
    row->addWidget(new _SyncBadge(header));
    QPointer<HomeShell> self = this;
    _shift = new ShiftStatus([self] {
        if (!self) return;
        // Looked up at the tap, as the tabs may have changed since the header was built.
        const int at = int(self->_keys.indexOf("shifts"));
        if (at >= 0) self->_setTab(at);
    }, header);
    row->addWidget(_shift);
    row->addSpacing(4);
    row->addWidget(_bellSlot(header));
    row->addWidget(new _Rule(16, 28, 1, header));
    row->addWidget(new ProfileButton(true, header));
    row->addSpacing(16);
    return header;
}

void HomeShell::_buildFrame() {
    if (_frame) {
        layout()->removeWidget(_frame);
        ui::discard(_frame);
    }
    // These point into the frame just discarded. Cleared here, they keep _refresh() away from the
    // old widgets, and a null _menu makes it build a new one.
    _inner = nullptr;
    _menu = nullptr;
    _bar = nullptr;
    _title = nullptr;
    // The pages these titles belong to went with the old frame's inner navigator.
    _titleKeys.clear();
    _built = true;
    if (!_wide) {
        auto* scaffold = new ui::Scaffold(this);
        scaffold->setObjectName("shellScaffold");
        QList<QWidget*> actions{new _SyncBadge(nullptr), _bellSlot(nullptr), new ProfileButton(false)};
        auto* gap = new QWidget;
        gap->setFixedWidth(4);
        actions << gap;
        _bar = new ui::AppBar({}, actions);
        _bar->setObjectName("shellAppBar");
        _bar->setLeading(ui::AppBar::Leading::Menu);
        scaffold->setAppBar(_bar);
        scaffold->setBody(_pageColumn());
        QPointer<HomeShell> self = this;
        // Given as a builder that reads the tabs and the selection when it runs, so it does not
        // freeze the state of this moment.
        scaffold->setDrawer([self]() -> QWidget* {
            QList<MenuTab> tabs;
            if (self)
                for (const ShellTab& t : self->_tabs) tabs << MenuTab{t.key, t.glyph};
            return new SideMenu(false, false, {}, tabs, self ? self->_index : 0, [self](int i) {
                if (self) self->_setTab(i);
            });
        }, SideMenu::expandedWidth);
        _frame = scaffold;
    } else {
        auto* frame = new QWidget(this);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        _menuHost = new QWidget(frame);
        auto* mh = new QVBoxLayout(_menuHost);
        mh->setContentsMargins(0, 0, 0, 0);
        row->addWidget(_menuHost);
        auto* content = new QWidget(frame);
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(_buildHeader());
        QWidget* column = _pageColumn();
        // Header and menu lie outside this navigator, so pages pushed onto it cover the page
        // column alone. Its first route returns the column already built, to which _slot points.
        _inner = new ui::Navigator(new ui::AppRoute([column] { return column; }), ui::Navigator::FirstRoute::Kept, content);
        _inner->setObjectName("shellInner");
        connect(_inner, &ui::Navigator::popped, this, [] { spawn(NavBadges::instance().refresh(), "badges"); });
        col->addWidget(_inner, 1);
        row->addWidget(content, 1);
        _frame = frame;
    }
    layout()->addWidget(_frame);
    _frame->show();
}

void HomeShell::_refresh() {
    if (!_built) return;
    // Must come before the menu: _menuMustCollapse() measures the page in the slot, and would
    // otherwise judge by the one being left.
    _showPage();
    if (_bar) _bar->setTitle(_keys.isEmpty() ? kestrova::tr("more") : headerTitle());
    if (_title) _title->setText(headerTitle());
    if (_shift) _shift->setTapEnabled(_keys.contains("shifts"));
    if (_wide && _menuHost) {
        const int w = window() ? window()->width() : width();
        const bool narrowMenu = _menuMustCollapse(w);
        QList<MenuTab> tabs;
        for (const ShellTab& t : _tabs) tabs << MenuTab{t.key, t.glyph};
        const bool collapsedNow = narrowMenu || _collapsed;
        // What the menu shows besides the selection: its items, its language and the shop's name.
        const QStringList signature = QStringList(_keys)
                                      << Session::instance().language()
                                      << Session::instance().org().value("name").toString()
                                      << QString::number(window() ? window()->height() < SideMenu::shortBelow : 0);
        if (_menu && _menuTabs == signature && _menu->collapsed() == collapsedNow && _menuToggles == !narrowMenu) {
            // Same items: only the selection moves, so its fill fades instead of jumping.
            _menu->setSelected(_index);
            return;
        }
        _menuTabs = signature;
        _menuToggles = !narrowMenu;
        QPointer<HomeShell> self = this;
        std::function<void()> toggle;
        // Left empty while the menu is forced to collapse, since toggling could not open it then.
        if (!narrowMenu) toggle = [self] {
            if (self) self->_toggleMenu();
        };
        auto* menu = new SideMenu(true, narrowMenu || _collapsed, toggle, tabs, _index, [self](int i) {
            if (self) self->_setTab(i);
        }, _menuHost);
        // A toggle reaches this point from the old menu's own callback, so that menu is handed to
        // ui::discard() and not deleted on the spot.
        if (_menu) {
            _menuHost->layout()->removeWidget(_menu);
            ui::discard(_menu);
        }
        _menu = menu;
        _menuHost->layout()->addWidget(menu);
        menu->show();
    }
}

void HomeShell::_showPage() {
    if (!_slot) return;
    // An empty tab list shows the more page rather than nothing.
    const QString key = _keys.isEmpty() ? QStringLiteral("more") : selectedKey();
    QPointer<HomeShell> self = this;
    // Runs on each refresh, and relies on the slot keeping its page while the key is unchanged;
    // the builder is for a new key.
    _slot->show(pageKey(), [key, self]() -> QWidget* {
        // The section left has just been discarded: what it held goes back once the new one loaded.
        MemoryTrim::instance().settled();
        return buildPage(key, [self](QString k) {
            if (self) self->_openTab(k);
        });
    });
}

void HomeShell::_openTab(const QString& key) {
    const int at = int(_keys.indexOf(key));
    // A key the user has no tab for is ignored and the selection stays.
    if (at < 0) return;
    _index = at;
    _refresh();
}

void HomeShell::_setTab(int index) {
    // Pages pushed over the old tab are closed first, or they would go on covering the one just
    // chosen.
    if (_inner) _inner->popUntilFirst();
    // Starts a new window for _staleCheck(), which weighs stale answers against the time the tab
    // was shown.
    _tabShownAt = Clock::msSinceEpoch();
    _index = index;
    _refresh();
    spawn(NavBadges::instance().refresh(), "badges");
}

void HomeShell::_toggleMenu() {
    _collapsed = !_collapsed;
    _refresh();
    // The value travels as a parameter and the shell is not used after this point, so the choice
    // is saved even if the shell goes away meanwhile.
    spawn([](bool value) -> QCoro::Task<> {
        const QString key = QStringLiteral("menu_collapsed");
        auto write = Preferences::set(key, value);
        co_await std::move(write);
    }(_collapsed), "menu-collapsed");
}

void HomeShell::openTab(QWidget* context, QString key) {
    HomeShell* shell = _live;
    if (!shell) return;
    // Both stacks are emptied, the root one and then the shell's own, since a page left on either
    // would hide the tab.
    if (auto* root = ui::Navigator::rootOf(context ? context : shell)) root->popUntilFirst();
    if (shell->_inner) shell->_inner->popUntilFirst();
    shell->_openTab(key);
}

QCoro::Task<> HomeShell::pushPage(QWidget* context, ui::Builder phoneBuilder, QString titleKey, ui::Builder wideBuilder) {
    QPointer<HomeShell> shell = _live;
    const QWidget* win = shell ? shell->window() : (context ? context->window() : nullptr);
    // The header can carry the title only with an inner navigator and a wide window; otherwise the
    // page goes onto the navigator of `context`.
    if (shell && shell->_inner && win && win->width() >= wideFrom) {
        QPointer<ui::Navigator> inner = shell->_inner;
        shell->_titleKeys << titleKey;
        shell->_refresh();
        auto* route = new ui::AppRoute(std::move(wideBuilder));
        // This page's place in the title stack, counted from 1. With two pages open, closing the
        // second (depth 2) removes one title, while the end of the first (depth 1) removes its own
        // and any still above it.
        const int depth = int(shell->_titleKeys.size());
        auto pushed = inner->push(route);
        co_await std::move(pushed);
        // The wait lasts until the page closes, and the frame may have been rebuilt by then.
        // _buildFrame() has already cleared the titles in that case, and those there now belong to
        // another navigator.
        if (shell && shell->_inner == inner) {
            // The title of the page that lies under this one returns.
            while (shell->_titleKeys.size() >= depth) shell->_titleKeys.removeLast();
            shell->_refresh();
        }
        co_return;
    }
    auto* nav = ui::Navigator::of(context);
    if (!nav) co_return;
    auto* route = new ui::AppRoute(std::move(phoneBuilder), 640);
    auto pushed = nav->push(route);
    co_await std::move(pushed);
}

void HomeShell::_onStale() {
    const int stale = Api::instance().stale();
    // Api::changed is not specific to stale answers; a check is due only when their count moved.
    if (stale == _lastStale) return;
    _lastStale = stale;
    // Starting a running timer restarts it, so a burst of stale answers leads to one check,
    // staleDelayMs after the last.
    _staleTimer.start();
}

void HomeShell::_staleCheck() {
    if (ui::isDiscarded(this)) return;
    ++_staleChecks;
    const QDateTime at = Api::instance().staleAt();
    // Stale answers count only up to staleWindowMs after the tab was shown; a later one leaves the
    // page the user is working with alone.
    if (at.isValid() && at.toMSecsSinceEpoch() > _tabShownAt + staleWindowMs) return;
    // A reload replaces the page's widgets, and text being typed would be lost with them.
    if (ui::textInputHasFocus()) return;
    if (auto* root = ui::Navigator::rootOf(this)) {
        ui::Route* mine = ui::Route::of(this);
        // Another page or dialog lies over the shell; the same holds for the inner stack below.
        if (mine && root->top() != mine) return;
    }
    if (_inner && _inner->canPop()) return;
    const qint64 now = Clock::msSinceEpoch();
    // Keeps a reload whose own answers are stale too from setting off the next one at once. The
    // time is noted only when a reload really happens, so a check that stopped earlier does not
    // use up the gap.
    if (now - _lastAutoReload < reloadGapMs) return;
    _lastAutoReload = now;
    _tabShownAt = now;
    ++_reloadCounter;
    _refresh();
}

void HomeShell::_onStore() {
    Store& store = Store::instance();
    if (ui::isDiscarded(this)) return;
    if (!store.authExpired()) {
        // The shop settings that decide tabs ("shiftsEnabled") arrive with the store's sync.
        QStringList keys;
        for (const ShellTab& t : tabList()) keys << t.key;
        // The store signals often, so the keys are compared first and the tabs rebuilt only when
        // one came, went or moved.
        if (_built && keys != _keys) _rebuild();
        return;
    }
    toast(this, kestrova::tr("session_expired"), true);
    // Cleared before stop() and the sign-out, so that a further Store signal does not bring the
    // message and the sign-out a second time.
    store.clearAuthExpired();
    store.stop();
    spawn(Session::instance().signOut(), "sign-out");
}

void HomeShell::showRejected(QWidget* context) {
    spawn([](QPointer<QWidget> context) -> QCoro::Task<> {
        if (!context) co_return;
        ui::ModalOptions options;
        // Opened on the root navigator, so the dialog lies over the menu and the header too,
        // though `context` may sit inside the inner one.
        options.useRootNavigator = true;
        ui::Builder make = []() -> QWidget* {
            auto* close = new ui::TextButton(kestrova::tr("cancel"));
            close->setObjectName("rejectedCancel");
            auto* dialog = new ui::AlertDialog(kestrova::tr("rejected"), new _RejectedList, {close});
            dialog->setObjectName("rejectedDialog");
            QObject::connect(close, &QAbstractButton::clicked, dialog, [dialog] {
                if (auto* r = ui::Route::of(dialog)) r->close();
            });
            return dialog;
        };
        auto dialog = ui::showDialog(context, std::move(make), options);
        co_await std::move(dialog);
    }(context), "rejected");
}

} // namespace kestrova
