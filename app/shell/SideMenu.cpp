/*
 * Builds and paints the navigation menu from a list of tabs. The constructor lays out the header,
 * the grouped items and the footer once, for a given width mode and window height; afterwards only
 * the selection, the hover fills and the badge counts change. A tab is known by its index in the
 * given list: items pass it to the select callback, and setSelected compares it with the indices
 * kept in _items. Item clicks go through _run, which closes the drawer first when the menu is not
 * permanent.
 */
#include "shell/SideMenu.h"

#include "core/Config.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/NavBadges.h"
#include "shell/MoreScreen.h"
#include "shell/Logo.h"
#include "shell/ShopSwitcher.h"
#include "ui/Motion.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "core/Async.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The menu's dark palette, from the theme.
struct _Palette {
    QColor background, hover, selected, text, muted, divider, badge, white;
};
// Read from the theme at each call, so painting uses the colours in force at that moment. The
// values are matched to the fields by position, so a new field needs its colour at the same place
// here; hover and divider share one colour.
_Palette _pal() {
    const ThemeColors& c = theme().colors;
    return {c.sideMenuBackground, c.sideMenuHover, c.accent,   c.sideMenuText,
            c.sideMenuMuted,      c.sideMenuHover, c.countBadge, c.onAccent};
}

// The fill of an item that is neither selected nor hovered: the hover colour, fully transparent,
// so that a fade passes through no other hue.
QColor _clear() {
    QColor c = _pal().hover;
    c.setAlpha(0);
    return c;
}

// A menu item that paints itself. Its fill is a colour transition whose target follows from the
// selected and hovered flags, and its badge count is looked up at each paint instead of being
// stored.
class _Item : public QAbstractButton {
public:
    // The fill starts at its resting colour, so a new menu appears without a fade. The badge
    // argument is a key for NavBadges, not a text; an empty key means that the item has no count
    // and needs no repaint when counts change.
    _Item(char16_t glyph, const QString& title, bool shortWindow, bool collapsed, bool selected,
          const QString& badge, QWidget* parent)
        : QAbstractButton(parent), _glyph(glyph), _title(title), _short(shortWindow), _collapsed(collapsed),
          _selected(selected), _badge(badge), _fill(this, selected ? _pal().selected : _clear()) {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt send the hover events that event() relies on.
        setAttribute(Qt::WA_Hover);
        setText(title);
        setCheckable(false);
        // The collapsed form paints just the glyph, so the title is offered as a tooltip.
        if (collapsed) setToolTip(title);
        if (!badge.isEmpty()) connect(&NavBadges::instance(), &NavBadges::changed, this, [this] { update(); });
    }
    bool selected() const { return _selected; }
    void setSelected(bool on) {
        if (on == _selected) return;
        _selected = on;
        _retarget();
        update();
    }
    QColor fill() const { return _fill.value(); }
    QColor fillTarget() const { return _fill.target(); }
    int count() const { return _badge.isEmpty() ? 0 : NavBadges::instance().countFor(_badge); }
    // The 2 extra pixels are the one pixel that painting leaves free above and below the fill. A
    // normal row is 42 high with a 40 pixel box, a short one 38 with 36, and neighbouring fills
    // stay 2 pixels apart.
    QSize sizeHint() const override { return {_collapsed ? 56 : 200, (_short ? 36 : 40) + 2}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0, 1, 0, -1);
        const auto c = _pal();
        if (_fill.value().alpha() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(_fill.value());
            p.drawRoundedRect(box, 8, 8);
        }
        const QColor fg = _selected ? c.white : c.text;
        const int n = count();
        if (_collapsed) {
            // In the collapsed list an item is 76 - 24 = 52 wide, so the glyph spans 16 to 36 and
            // the badge is centred at 38, over its upper right corner.
            const QRectF g((width() - 20) / 2.0, box.center().y() - 10, 20, 20);
            ui::paintIcon(p, g, _glyph, 20, fg);
            if (n > 0) _pill(p, QPointF(g.right() + 2, g.top() - 2), 10, true);
            return;
        }
        ui::paintIcon(p, QRectF(12, box.center().y() - 9, 18, 18), _glyph, 18, fg);
        QFont f = theme().text.bodyMedium.font();
        f.setWeight(_selected ? QFont::DemiBold : QFont::Medium);
        qreal right = width() - 12;
        // The title ends 8 pixels before the pill. In a 208 pixel item a 20 pixel pill starts at
        // 176, so the title runs from 42 to 168; without a pill it runs to 196.
        if (n > 0) right = _pill(p, QPointF(width() - 12, box.center().y()), 12, false) - 8;
        const QRectF t(42, box.top(), qMax<qreal>(0, right - 42), box.height());
        // Set after the pill, which paints in its own smaller font.
        p.setFont(f);
        p.setPen(fg);
        p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(f).elidedText(_title, Qt::ElideRight, int(t.width())));
    }

    bool event(QEvent* e) override {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            // Tracked for a selected item too, so that one deselected under the pointer fades to
            // the hover colour and not to the clear one.
            _hovered = e->type() == QEvent::HoverEnter;
            _retarget();
        }
        return QAbstractButton::event(e);
    }

private:
    // Selection outranks hover. Each change of either flag must come through here, or the fill
    // stays at its old target.
    void _retarget() { _fill.setTarget(_selected ? _pal().selected : _hovered ? _pal().hover : _clear()); }
    // Returns the left edge of the pill; `at` is its right-centre (or, for the glyph badge, its centre).
    qreal _pill(QPainter& p, QPointF at, int px, bool small) {
        QFont f = theme().text.labelSmall.font();
        f.setPixelSize(small ? 9 : px);
        f.setWeight(QFont::Bold);
        const QString text = badgeText(count());
        const QFontMetricsF fm(f);
        // The padding is part of the size: in the row form a text 8 pixels wide makes a pill of
        // 20, and the caller shortens the title by that.
        const qreal w = fm.horizontalAdvance(text) + (small ? 8 : 12), h = fm.height() + (small ? 0 : 4);
        const QRectF r = small ? QRectF(at.x() - w / 2, at.y() - h / 2, qMax(w, h), h)
                               : QRectF(at.x() - w, at.y() - h / 2, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(_pal().badge);
        p.drawRoundedRect(r, small ? h / 2 : 6, small ? h / 2 : 6);
        p.setPen(_pal().white);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, text);
        return r.left();
    }
    char16_t _glyph;
    QString _title;
    bool _short, _collapsed, _selected;
    bool _hovered = false;
    QString _badge;
    ui::ColorTransition _fill;
};

// A divider with its own spacing: 8 pixels, the one pixel line, and 8 pixels again make the height
// of 17.
class _Line : public QWidget {
public:
    explicit _Line(QWidget* parent) : QWidget(parent) { setFixedHeight(17); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(12, 8, width() - 24, 1), _pal().divider);
    }
};

class _ShopRow : public QAbstractButton {
public:
    explicit _ShopRow(QWidget* parent) : QAbstractButton(parent) {
        // The menu's click handler finds the row by this name to anchor the shop list, so the two
        // must change together.
        setObjectName("menuShopRow");
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setText(Session::instance().org().value("name").toString());
        setFixedHeight(36);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_pal().hover);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        QFont f = theme().text.bodySmall.font();
        p.setFont(f);
        p.setPen(_pal().text);
        // The text stops 4 pixels before the arrow: in a 208 pixel row it spans 12 to 176 and the
        // arrow starts at 180.
        const QRectF t(12, 0, width() - 12 - 32, height());
        p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(f).elidedText(text(), Qt::ElideRight, int(t.width())));
        ui::paintIcon(p, QRectF(width() - 28, height() / 2.0 - 8, 16, 16), ui::icons::keyboardArrowDown, 16, _pal().muted);
    }
};

} // namespace

// The returned reference stays valid because the list is a static local. "settings" is absent on
// purpose of layout: the constructor places it in the footer. A tab whose key is neither here nor
// "settings" gets no item.
const QList<std::pair<QString, QStringList>>& SideMenu::groups() {
    static const QList<std::pair<QString, QStringList>> g = {
        {QString(), {"home", "till", "orders", "sales"}},
        {"grp_goods", {"products", "bouquets", "inventory", "stocktakes", "purchases", "suppliers", "expenses", "shifts"}},
        {QString(), {"customers", "inquiries", "analytics", "reports"}},
    };
    return g;
}

// An empty toggle function leaves the toggle button out. The handlers keep copies of toggle and
// select, so whatever those functions refer to must outlive the menu.
SideMenu::SideMenu(bool permanent, bool collapsed, std::function<void()> toggle, QList<MenuTab> tabs, int selected,
                   std::function<void(int)> select, QWidget* parent)
    : QWidget(parent), _permanent(permanent), _collapsed(collapsed), _selected(selected),
      _background(this, _pal().background) {
    setObjectName(permanent ? "sideMenu" : "drawerMenu");
    setFixedWidth(menuWidth());
    const auto c = _pal();
    const QWidget* w = window();
    // Measured once, so a later resize does not change this instance. A window of 949 is short and
    // one of 950 is not; short means lower rows and a footer that scrolls with the list.
    const bool shortWindow = (parent && parent->window() ? parent->window()->height() : (w ? w->height() : 1000)) < shortBelow;

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Header: the mark, the name and the toggle.
    auto mark = [this] {
        auto* m = new AppLogo(36, this);
        m->setObjectName("menuMark");
        return m;
    };
    if (!collapsed) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 16, 8, 8);
        row->setSpacing(12);
        row->addWidget(mark());
        auto* name = new ui::ElidedLabel("Kestrova", theme().text.titleMedium.withWeight(700), this);
        name->setColor(c.white);
        row->addWidget(name, 1);
        if (toggle) {
            auto* b = new ui::IconButton(ui::icons::menuOpen, kestrova::tr("menu_collapse"), this);
            b->setObjectName("menuToggle");
            b->setIconSize(18);
            b->setColor(c.muted);
            connect(b, &QAbstractButton::clicked, this, [toggle] { toggle(); });
            row->addWidget(b);
        }
        col->addLayout(row);
        auto* shop = new _ShopRow(this);
        connect(shop, &QAbstractButton::clicked, this, [this] {
            QPointer<SideMenu> self = this;
            // In the drawer the list opens over the drawer, anchored to the row.
            if (self) spawn(ShopSwitcher::pick(self->findChild<QWidget*>("menuShopRow")), "shop-switch");
        });
        auto* shopBox = new QHBoxLayout;
        shopBox->setContentsMargins(12, 0, 12, 8);
        shopBox->addWidget(shop);
        col->addLayout(shopBox);
    } else {
        col->addSpacing(16);
        col->addWidget(mark(), 0, Qt::AlignHCenter);
        col->addSpacing(8);
        if (toggle) {
            auto* b = new ui::IconButton(ui::icons::menu, kestrova::tr("menu_expand"), this);
            b->setObjectName("menuToggle");
            b->setIconSize(18);
            b->setColor(c.muted);
            connect(b, &QAbstractButton::clicked, this, [toggle] { toggle(); });
            col->addWidget(b, 0, Qt::AlignHCenter);
            col->addSpacing(4);
        }
    }

    auto* list = new ui::ScrollColumn(this);
    list->setObjectName("menuList");
    // The list must not paint a background of its own, or it would cover the one that paintEvent
    // fills in.
    list->setStyleSheet("background: transparent;");
    list->viewport()->setAutoFillBackground(false);
    list->setContentsMargins(0, 0, 0, 0);
    list->setContentMargins(12, 0, 12, 0);
    list->setSpacing(0);
    bool added = false;
    // Group items go through the list's own addWidget, which keeps them above its closing stretch.
    auto addItem = [this, shortWindow, collapsed, list](QVBoxLayout* into, char16_t glyph, const QString& title, bool sel,
                                                  const QString& badge, std::function<void()> action, const QString& name,
                                                  int position) {
        auto* item = new _Item(glyph, title, shortWindow, collapsed, sel, badge, this);
        // Only items that stand for a tab are recorded. Those with position -1 run an action and
        // are never marked as selected by setSelected.
        if (position >= 0) _items.append({position, item});
        item->setObjectName(name);
        connect(item, &QAbstractButton::clicked, this, [this, action] { _run(action); });
        if (into) into->addWidget(item);
        else list->addWidget(item);
    };
    // The groups set the order on screen, while the positions still point into tabs. With tabs
    // "sales", "home" the first group gives the positions 1, 0: "home" comes first and calls
    // select(1).
    for (const auto& [title, keys] : groups()) {
        QList<int> positions;
        for (const QString& k : keys)
            for (int i = 0; i < tabs.size(); ++i)
                if (tabs[i].key == k) positions << i;
        // A group without a matching tab leaves neither a title nor a divider.
        if (positions.isEmpty()) continue;
        // Placed before a group and only once an earlier one was added, so the list neither starts
        // nor ends its groups with a line.
        if (added) list->addWidget(new _Line(list));
        if (!title.isEmpty() && !collapsed) {
            auto* t = new ui::Label(kestrova::tr(title), theme().text.labelSmall, list);
            t->setColor(c.muted);
            t->setContentsMargins(12, 4, 12, 8);
            t->setObjectName("menuGroup_" + title);
            list->addWidget(t);
        }
        // The tab's key serves as translation key, badge key and end of the object name, so
        // renaming a key affects all three.
        for (int pos : positions)
            addItem(nullptr, tabs[pos].glyph, kestrova::tr(tabs[pos].key), pos == selected, tabs[pos].key,
                    [select, pos] { select(pos); }, "menuItem_" + tabs[pos].key, pos);
        added = true;
    }

    QVBoxLayout* foot;
    auto* footBox = new QWidget(this);
    foot = new QVBoxLayout(footBox);
    // In a short window the footer sits inside the list, which already has side margins of 12;
    // adding them here would indent its items twice.
    foot->setContentsMargins(shortWindow ? 0 : 12, 0, shortWindow ? 0 : 12, shortWindow ? 0 : 8);
    foot->setSpacing(0);
    int settingsAt = -1;
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs[i].key == "settings") settingsAt = i;
    // Without a settings tab the footer item opens MoreScreen as a page of its own. With one, it
    // selects that tab and takes part in the selection like the grouped items.
    if (settingsAt < 0) {
        addItem(foot, ui::icons::settings, kestrova::tr("settings_group"), false, {}, [this] {
            // The navigator is passed as a parameter because a coroutine keeps its parameters in
            // its frame. A capture would live in the temporary lambda, which is gone when the
            // coroutine resumes.
            if (auto* nav = ui::Navigator::of(this))
                spawn([](QPointer<ui::Navigator> nav) -> QCoro::Task<> {
                    auto* route = new ui::AppRoute([] { return new MoreScreen(); }, 840);
                    route->setClosesOnEscape(true); // a window-wide page, closed like a dialog
                    auto pushed = nav->push(route);
                    co_await std::move(pushed);
                }(nav), "more");
        }, "menuSettings", -1);
    } else {
        addItem(foot, ui::icons::settings, kestrova::tr("nav_settings"), settingsAt == selected, {},
                [select, settingsAt] { select(settingsAt); }, "menuSettings", settingsAt);
    }
    addItem(foot, ui::icons::helpOutline, kestrova::tr("help"), false, {},
            [this] { platform::openLink(this, config::helpBotLink()); }, "menuHelp", -1);

    // When height is scarce the footer scrolls with the items; otherwise it stays fixed at the
    // bottom and only the list scrolls.
    if (shortWindow) {
        list->addWidget(new _Line(list));
        list->addWidget(footBox);
        col->addWidget(list, 1);
    } else {
        col->addWidget(list, 1);
        col->addWidget(new _Line(this));
        col->addWidget(footBox);
    }
}

QSize SideMenu::sizeHint() const { return {menuWidth(), 600}; }

// Does not call the select callback. An index without an item, such as -1, leaves everything
// unselected.
void SideMenu::setSelected(int index) {
    _selected = index;
    // The cast holds because addItem is the one place that fills _items, and it adds nothing but
    // _Item objects.
    for (const auto& [position, item] : _items) static_cast<_Item*>(item)->setSelected(position == index);
}

QColor SideMenu::itemFill(const QString& objectName, bool target) const {
    // An unknown name and a widget of another kind, such as the shop row, both end as null here
    // and give an invalid colour.
    auto* item = dynamic_cast<_Item*>(findChild<QWidget*>(objectName));
    if (!item) return {};
    return target ? item->fillTarget() : item->fill();
}

void SideMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), _background.value());
}

// The action is taken by value, so this call has its own copy while the drawer closes. Closing
// comes first, so a page opened by the action does not appear under an open drawer.
void SideMenu::_run(std::function<void()> action) {
    if (!_permanent)
        if (auto* s = ui::Scaffold::of(this)) s->closeDrawer();
    if (action) action();
}

} // namespace kestrova
