/*
 * Turns the table from settingsGroups() into a phone menu or a desktop hub, both of which lead to
 * the same group page. Only a group's titleKey travels from the row or tile tapped;
 * SettingsGroupPage looks the group up again by that key. The hub's right side and the page's
 * content each sit in a KeyedSlot, which is handed a key and a builder. Choices that depend on the
 * window's width are made in showEvent, because a widget under construction has no window of its
 * own yet, and are repeated whenever a Breakpoints watcher reports a crossing.
 */
#include "settings/SettingsScreen.h"

#include "settings/SettingsGroups.h"

#include "core/Async.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/SectionPages.h"
#include "shell/kit/Settings.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/Paint.h"
#include "ui/Responsive.h"
#include "ui/Scaffold.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Style.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>

namespace kestrova {

namespace {

constexpr int _settingsPhoneInset = 12;
constexpr int _settingsStripGap = 12;
constexpr int _settingsHubPadding = 16;
constexpr int _settingsHubGap = 16;
constexpr int _settingsRowGap = 4;
constexpr int _settingsRowRadius = 8;

// The colour goes into the widget's own palette and is read from the theme once, at the call.
void _settingsPageBackground(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    w->setPalette(pal);
}

// One group of the hub's left panel. Box model: 52 high, corners of 8; the fill fades in 200 ms
// between none and #EAF0FF (open group); 14 pixels of padding either side, the 22-pixel icon, 12,
// the title on one line cut with an ellipsis: #2563EB at 600 when open, else #101828 at 500.
class SettingsGroupRow : public QAbstractButton {
public:
    // The fill starts at the colour of its first state, so a row built open does not fade in. The
    // initialiser reads the parameter and not _open, because _fill is declared first and so is
    // initialised before it.
    SettingsGroupRow(const SettingsGroup& group, bool open, QWidget* parent)
        : QAbstractButton(parent), _icon(group.icon), _fill(this, open ? _openFill() : _closedFill()),
          _open(open) {
        setObjectName("settingsGroupRow_" + group.titleKey);
        setText(kestrova::tr(group.titleKey));
        setAccessibleName(text());
        setFixedHeight(SettingsPc::rowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the row but a click does not move the focus to it, so clicking alone does
        // not bring up the focus layer.
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent reads
        // underMouse() only when it runs.
        setAttribute(Qt::WA_Hover);
    }

    void setOpen(bool open) {
        if (open == _open) return;
        _open = open;
        // Only the fill fades. The text's colour and weight follow _open and switch at the next
        // repaint, which update() asks for.
        _fill.setTarget(open ? _openFill() : _closedFill());
        update();
    }
    bool isOpen() const { return _open; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        QPainterPath shape;
        shape.addRoundedRect(box, _settingsRowRadius, _settingsRowRadius);
        p.fillPath(shape, _fill.value());
        ui::ControlState s;
        s.hovered = underMouse();
        s.pressed = isDown();
        s.focused = hasFocus();
        // Goes over the fill but under the icon and title, so hover and press tint the row without
        // veiling its text.
        ui::Style::paintStateLayer(p, shape, s, _open ? theme().colors.accent : theme().colors.text);
        const QColor color = _open ? theme().colors.accent : theme().colors.text;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int pad = 14;
        const int icon = 22;
        // In a row 232 wide and 52 high the icon sits 15 from the top, at x 14 from left to right
        // and at 232 - 14 - 22 = 196 from right to left. The title gets 232 - 48 - 14 = 170
        // pixels, from x 48 or, mirrored, from x 14 to 184, which keeps the same 12 pixels to the
        // icon.
        const QRectF iconBox(rtl ? width() - pad - icon : pad, (height() - icon) / 2.0, icon, icon);
        ui::paintIcon(p, iconBox, _icon, icon, color);
        const TextStyle style = theme().text.bodyMedium.withWeight(_open ? 600 : 500);
        p.setFont(style.font());
        p.setPen(color);
        const int textStart = pad + icon + 12;
        const QRect textBox = rtl ? QRect(pad, 0, width() - textStart - pad, height())
                                  : QRect(textStart, 0, width() - textStart - pad, height());
        // Measured after setFont, because the open row's heavier weight takes more room and may be
        // cut earlier.
        const QString shown = p.fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width());
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading, shown);
    }

private:
    static QColor _openFill() { return theme().colors.selectedBackground; }
    // The same colour without cover, so that the fade does not pass through grey.
    static QColor _closedFill() {
        QColor c = theme().colors.selectedBackground;
        c.setAlpha(0);
        return c;
    }

    char16_t _icon;
    ui::ColorTransition _fill;
    bool _open;
};

} // namespace

// ---- SettingsGroupPage ----

SettingsGroupPage::SettingsGroupPage(QString group, QWidget* parent)
    : QWidget(parent), _group(std::move(group)) {
    setObjectName("settingsGroupPage");
    _settingsPageBackground(this);
    _box = new QVBoxLayout(this);
    _box->setContentsMargins(0, 0, 0, 0);
    _box->setSpacing(0);

    // Null for a key that is not in the table: the page then has no strip and its slot stays
    // empty.
    const SettingsGroup* g = settingsGroup(_group);
    if (g && g->tabs.size() >= 2) {
        QStringList labels;
        for (const SettingsTab& t : g->tabs)
            labels << kestrova::tr(t.key);
        _stripHolder = new QWidget(this);
        auto* row = new QHBoxLayout(_stripHolder);
        row->setSpacing(0);
        _strip = new SettingsTabs(
            labels, 0, [this](int i) { selectTab(i); }, _stripHolder);
        row->addWidget(_strip);
        _box->addWidget(_stripHolder);
        _box->addSpacing(_settingsStripGap);
    }
    auto* contentHolder = new QWidget(this);
    contentHolder->setObjectName("settingsGroupContent");
    auto* col = new QVBoxLayout(contentHolder);
    col->setSpacing(0);
    _slot = new ui::KeyedSlot(contentHolder);
    col->addWidget(_slot);
    _box->addWidget(contentHolder, 1);

    // Both calls need _slot, and _strip where there is one, to exist already. These insets are
    // provisional; showEvent sets them again once the window is known.
    _applyInsets();
    _show();
}

void SettingsGroupPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The page is built before it reaches its window: the window's width is watched from here, and
    // the insets follow it across the desktop threshold while the content stays as it is.
    if (!_width || _widthWindow != window()) {
        // A new watcher is made only on the first show or after a move to another window, so
        // showing the page again in the same window does not connect the signal twice.
        delete _width;
        _widthWindow = window();
        _width = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
        connect(_width, &ui::Breakpoints::crossed, this, [this] { _applyInsets(); });
    }
    _applyInsets();
}

int SettingsGroupPage::tabCount() const {
    const SettingsGroup* g = settingsGroup(_group);
    return g ? int(g->tabs.size()) : 0;
}

QWidget* SettingsGroupPage::content() const {
    return _slot->child();
}

QString SettingsGroupPage::contentKey() const {
    return _slot->key();
}

// Takes any index, since _show clamps it to the group's tabs.
void SettingsGroupPage::selectTab(int index) {
    _tab = index;
    _show();
}

void SettingsGroupPage::_show() {
    const SettingsGroup* g = settingsGroup(_group);
    if (!g || g->tabs.isEmpty()) return;
    // With three tabs 5 becomes 2 and -1 becomes 0. The check for an empty list has to come first:
    // the upper bound would be -1, and std::clamp is undefined when it lies below the lower one.
    _tab = std::clamp(_tab, 0, int(g->tabs.size()) - 1);
    if (_strip) _strip->setIndex(_tab);
    const std::function<QWidget*()> build = g->tabs.at(_tab).build;
    // Choosing the open tab again passes the same key, for example "tab_shop/0", so its content
    // stays; another index makes a new key.
    _slot->show(_group + "/" + QString::number(_tab), build);
}

// The strip's holder has no bottom inset and the content below it no top inset, so only the fixed
// gap of 12 parts them, on desktop too. Without a strip the content takes the top inset itself.
void SettingsGroupPage::_applyInsets() {
    const int i = ui::isPc(this) ? 0 : _settingsPhoneInset;
    if (_stripHolder) _stripHolder->layout()->setContentsMargins(i, i, i, 0);
    if (QWidget* holder = _slot->parentWidget())
        holder->layout()->setContentsMargins(i, _strip ? 0 : i, i, i);
}

// ---- SettingsPc ----

SettingsPc::SettingsPc(QWidget* parent) : QWidget(parent) {
    setObjectName("settingsHub");
    _settingsPageBackground(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(_settingsHubPadding, _settingsHubPadding, _settingsHubPadding,
                            _settingsHubPadding);
    row->setSpacing(_settingsHubGap);

    auto* list = new QScrollArea;
    list->setObjectName("settingsGroupList");
    list->setFrameShape(QFrame::NoFrame);
    list->setWidgetResizable(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget;
    auto* col = new QVBoxLayout(rows);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(_settingsRowGap);
    for (const SettingsGroup& g : settingsGroups()) {
        auto* r = new SettingsGroupRow(g, g.titleKey == _openGroup, rows);
        // The click handler keeps its own copy of the key, which also ties it to the group and not
        // to the row's position.
        const QString key = g.titleKey;
        connect(r, &QAbstractButton::clicked, this, [this, key] { openGroupRow(key); });
        col->addWidget(r);
        _rows << r;
    }
    // Takes up the spare height, so that a short list stays at the top of the panel.
    col->addStretch(1);
    list->setWidget(rows);
    // Has to follow setWidget, which switches the widget's background fill on. With both fills
    // off, the panel shows through between the rows.
    list->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    auto* panel = new Panel(list);
    panel->setObjectName("settingsGroupPanel");
    panel->setFixedWidth(panelWidth);
    row->addWidget(panel);

    _right = new ui::KeyedSlot(this);
    _right->setObjectName("settingsHubRight");
    row->addWidget(_right, 1);
    _showGroup();
}

// For the group already open both steps change nothing: setOpen returns early and the slot gets
// the same key. A key outside the table closes all rows and shows an empty page.
void SettingsPc::openGroupRow(const QString& titleKey) {
    _openGroup = titleKey;
    _syncRows();
    _showGroup();
}

ui::Navigator* SettingsPc::pages() const {
    auto* routes = dynamic_cast<ui::InlineRoutes*>(_right->child());
    return routes ? routes->navigator() : nullptr;
}

// Looks at the first route of the stack, so it finds the group's page even while editors lie on
// top of it.
SettingsGroupPage* SettingsPc::groupPage() const {
    ui::Navigator* nav = pages();
    ui::Route* first = nav ? nav->first() : nullptr;
    return first ? dynamic_cast<SettingsGroupPage*>(first->content()) : nullptr;
}

// Matches rows to groups by position, which holds because the constructor made the rows in the
// table's order. The static_cast relies on _rows holding nothing but SettingsGroupRow.
void SettingsPc::_syncRows() {
    const QList<SettingsGroup>& groups = settingsGroups();
    for (int i = 0; i < _rows.size() && i < groups.size(); ++i)
        static_cast<SettingsGroupRow*>(_rows[i])->setOpen(groups[i].titleKey == _openGroup);
}

void SettingsPc::_showGroup() {
    // Both builders capture this copy, so the page belongs to the group asked for even if
    // _openGroup has changed by the time one runs.
    const QString group = _openGroup;
    // The same key keeps the stack and every page open in it.
    _right->show(group, [group]() -> QWidget* {
        auto* nav = new ui::Navigator(new ui::AppRoute([group] { return new SettingsGroupPage(group); }));
        nav->setObjectName("settingsHubPages");
        return new ui::InlineRoutes(nav);
    });
}

// ---- SettingsScreen ----

SettingsScreen::SettingsScreen(QWidget* parent) : QWidget(parent) {
    // The screen stays empty until its first show, when _choose picks a layout.
    setObjectName("settingsScreen");
    _box = new QVBoxLayout(this);
    _box->setContentsMargins(0, 0, 0, 0);
}

void SettingsScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Built before it reaches its window, the screen watches the window's width from here.
    if (!_width || _widthWindow != window()) {
        delete _width;
        _widthWindow = window();
        _width = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
        connect(_width, &ui::Breakpoints::crossed, this, [this] { _choose(); });
    }
    _choose();
}

// Crossing 1000 pixels builds the other layout afresh: the hub starts again on the shop group.
void SettingsScreen::_choose() {
    const bool pc = ui::isPc(this);
    // _builtPc means something only while _current is set; with no layout yet, the first call
    // always builds one.
    if (_current && pc == _builtPc) return;
    if (_current) {
        // The old layout gives up its place before the new one is added, so the two never share
        // the box.
        _box->removeWidget(_current);
        ui::discard(_current);
    }
    _builtPc = pc;
    _current = pc ? static_cast<QWidget*>(new SettingsPc) : _menu();
    _box->addWidget(_current);
    // In a parent that is already visible, Qt's layout shows a newly added child only later, from
    // the event loop; this does it at once.
    _current->show();
}

QWidget* SettingsScreen::current() const {
    return _current;
}

// Null while the phone menu is up and before the first show.
SettingsPc* SettingsScreen::hub() const {
    return dynamic_cast<SettingsPc*>(_current.data());
}

QWidget* SettingsScreen::_menu() {
    auto* list = new ui::ScrollColumn;
    list->setObjectName("settingsMenu");
    list->setContentMargins(0, 12, 0, 12);
    list->setSpacing(0);
    _settingsPageBackground(list->viewport());
    for (const SettingsGroup& g : settingsGroups()) {
        auto* tile = new ui::ListTile(kestrova::tr(g.titleKey));
        tile->setObjectName("settingsGroup_" + g.titleKey);
        tile->setLeadingIcon(g.icon, theme().colors.accent);
        tile->setTrailing(new ui::Icon(ui::icons::chevronRight, 22, theme().colors.textSecondary));
        tile->setClickable(true);
        // Each tile paints the surface colour over the page background set on the viewport.
        tile->setAutoFillBackground(true);
        QPalette pal = tile->palette();
        pal.setColor(QPalette::Window, theme().colors.surface);
        tile->setPalette(pal);
        const QString key = g.titleKey;
        connect(tile, &ui::ListTile::clicked, this,
                [this, key] { spawn(_openGroupPage(key), "settings group"); });
        list->addWidget(tile);
    }
    return list;
}

// The key is taken by value, so the coroutine's frame owns it across the wait; a reference could
// outlive the caller's string. Nothing touches `this` after the co_await, so _choose may replace
// the menu while the group's page is open. Without an enclosing navigator the tap does nothing.
QCoro::Task<> SettingsScreen::_openGroupPage(QString titleKey) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    auto push = nav->push(new ui::AppRoute([titleKey]() -> QWidget* {
        auto* page = new ui::Scaffold;
        page->setObjectName("settingsGroupScaffold");
        page->setAppBar(new ui::AppBar(kestrova::tr(titleKey)));
        page->setBody(new SettingsGroupPage(titleKey));
        return page;
    }));
    co_await std::move(push);
}

namespace {
// Exists for its constructor, which runs during static initialisation and hands over the section's
// name and factory. The factory ignores the callback it is given.
const SectionPage _settingsSectionPage("settings", [](std::function<void(QString)>) -> QWidget* {
    return new SettingsScreen;
});
} // namespace

} // namespace kestrova
