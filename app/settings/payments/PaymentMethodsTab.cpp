/*
 * Lists payment methods with a switch for each, and edits one in a side pane when the tab is wide
 * or on a pushed page when it is narrow. Data enters through _load, which replaces _methods and
 * schedules a refresh; refresh picks the layout, rebuilds the rows and fills the pane. User
 * actions change _methods, _selectedId or _switching first and then schedule another refresh, so
 * widgets are drawn from that state and not edited in place. _selectedId has three states: unset
 * for no selection, empty for the new-method form, otherwise the id of the method being edited.
 */
#include "settings/payments/PaymentMethods.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsWrites.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace kestrova {

namespace {

// A switch that shows the value it is given: a toggle asks the tab, which sets the new value.
class PmHeldSwitch : public ui::Switch {
public:
    using ui::Switch::Switch;

protected:
    // QAbstractButton calls this on a click before it emits clicked. Left empty, the checked state
    // stays as it was, so the click handler still reads the old value.
    void nextCheckState() override {}
};

// One method. Box model: corners of 12, a 1-pixel border (#2563EB when selected in the wide
// layout, else #E4E7EC), filled #EAF0FF when selected, else white; 12 pixels above and below and
// 16 either side inside; the 44-pixel icon tile, 16, the name (600) over the type (14 px, grey),
// the switch at the end.
class PmMethodRow : public QWidget {
public:
    // `switching`: its switch's write runs, and the switch is greyed until it ends.
    PmMethodRow(const QJsonObject& method, bool selected, bool switching, std::function<void()> onTap,
                std::function<void(bool)> onToggle)
        : _selected(selected), _onTap(std::move(onTap)) {
        const ThemeColors& c = theme().colors;
        // Only an explicit false counts as off; a method whose isActive is absent or null is shown
        // as on.
        const bool active = method.value("isActive") != QJsonValue(false);
        const QString type = method.value("type").toVariant().toString();
        // _toggle finds the row again by this name, so the prefix and the id format must match the
        // lookup there.
        setObjectName("paymentMethodRow_" + settingIdOf(method.value("id")));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(0);
        row->addWidget(new IconTile(_pmIcon(type), active ? c.accent : c.textSecondary, 44, this), 0,
                       Qt::AlignVCenter);
        row->addSpacing(16);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new ui::ElidedLabel(method.value("name").toString(),
                                         theme().text.bodyMedium.withWeight(600), this);
        name->setObjectName("paymentMethodName");
        name->setColor(active ? c.text : c.textSecondary);
        texts->addWidget(name);
        auto* typeLabel = new ui::ElidedLabel(withQueuedMark(paymentTypeLabel(type), method),
                                              theme().text.bodyMedium.withSize(14, 1.3), this);
        typeLabel->setObjectName("paymentMethodType");
        typeLabel->setColor(c.textSecondary);
        texts->addWidget(typeLabel);
        row->addLayout(texts, 1);
        row->addSpacing(12);
        _switch = new PmHeldSwitch(this);
        _switch->setObjectName("paymentMethodActive");
        _switch->setAccessibleName(method.value("name").toString());
        _switch->setChecked(active);
        _switch->setEnabled(!switching);
        // isChecked() is still the value from before the click, so its negation is the one
        // requested: pressing a switch that is on calls onToggle(false) while the switch keeps
        // showing on.
        connect(_switch, &QAbstractButton::clicked, this, [this, onToggle] {
            if (onToggle) onToggle(!_switch->isChecked());
        });
        row->addWidget(_switch, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeColors& c = theme().colors;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset centres the 1-pixel pen inside the widget; without it the outer
        // half of the border would be clipped at the edges.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(shape, _selected ? c.selectedBackground : c.surface);
        p.setPen(QPen(_selected ? c.accent : c.border, 1));
        p.drawPath(shape);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Releasing outside the row cancels the tap, as with an ordinary button.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) {
            auto tap = _onTap; // the tab rebuilds its rows from inside
            tap();
        }
        QWidget::mouseReleaseEvent(e);
    }
    // QWidget ignores presses by default, which would pass this one to the parent, and the release
    // that triggers the tap would not arrive here.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }

private:
    bool _selected;
    std::function<void()> _onTap;
    PmHeldSwitch* _switch = nullptr;
};

} // namespace

const QStringList& paymentMethodTypes() {
    static const QStringList types{"cash", "card", "qr", "transfer", "loyalty", "mixed"};
    return types;
}

// Known types are translated through a "pmt_" key, so "cash" looks up "pmt_cash". An unknown type
// such as "voucher" is shown unchanged, and a blank one becomes "-".
QString paymentTypeLabel(const QString& type) {
    if (paymentMethodTypes().contains(type)) return kestrova::tr(QStringLiteral("pmt_") + type);
    return type.trimmed().isEmpty() ? QStringLiteral("-") : type;
}

// The comparison is exact and case-sensitive. "mixed" has no branch of its own and shares the
// wallet icon with unknown types.
char16_t _pmIcon(const QString& type) {
    namespace i = ui::icons;
    if (type == u"cash") return i::payments;
    if (type == u"card") return i::creditCard;
    if (type == u"qr") return i::qrCode;
    if (type == u"transfer") return i::swapHoriz;
    if (type == u"loyalty") return i::star;
    return i::accountBalanceWallet;
}

PaymentMethodsTab::PaymentMethodsTab(QWidget* parent) : ui::View(parent) {
    setObjectName("paymentMethodsTab");
    _box = new QVBoxLayout(this);
    _box->setContentsMargins(0, 0, 0, 0);

    auto* add = new ui::OutlinedButton(kestrova::tr("v3_add_method"));
    add->setObjectName("paymentMethodAdd");
    add->setGlyph(ui::icons::add);
    connect(add, &QAbstractButton::clicked, this, [this] { _add(); });
    auto* rowsHolder = new QWidget;
    _rows = new QVBoxLayout(rowsHolder);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(8);
    SettingsCardOptions o;
    o.title = kestrova::tr("v3_pay_methods");
    o.subtitle = kestrova::tr("v3_pay_methods_hint");
    o.trailing = add;
    _methodsCard = new SettingsCard(o, {rowsHolder});
    _methodsCard->setObjectName("paymentMethodsCard");

    SettingsCardOptions cur;
    cur.title = kestrova::tr("tab_currencies");
    auto* currency = new InfoRow(kestrova::tr("shop_currency"), Session::instance().currency(), true);
    currency->setObjectName("paymentMethodsCurrency");
    _currencyCard = new SettingsCard(cur, {currency});
    _currencyCard->setObjectName("paymentCurrencyCard");

    // Created without a parent, like the two cards; _arrange gives them one before it places them.
    _pane = new ui::KeyedSlot;
    _pane->setObjectName("paymentMethodPane");

    _width = new ui::Breakpoints(this, {wideFrom}, ui::Basis::Own);
    connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    // Runs directly so that the tab has content before the first answer arrives. It must follow
    // the creation of the cards and the pane, which _arrange uses without checking.
    refresh();
    // A method saved, switched or deleted, also from an editor closed meanwhile.
    connect(&SettingsEvents::instance(), &SettingsEvents::listChanged, this, [this](const QString& path) {
        if (path == u"/payment-methods") spawn(_load(), "payment methods");
    });
    spawn(_load(), "payment methods");
}

// The layout is checked first because switching to another layout hides the slot without emptying
// it, so it may still hold an editor that is not on show.
PaymentMethodEditScreen* PaymentMethodsTab::pane() const {
    if (_layout != Layout::WideWithPane) return nullptr;
    return dynamic_cast<PaymentMethodEditScreen*>(_pane->child());
}

// Returns a copy, so the result stays valid when _load replaces the list. If an id occurs twice,
// the first entry wins.
std::optional<QJsonObject> PaymentMethodsTab::_methodById(const QString& id) const {
    for (const QJsonObject& m : _methods)
        if (settingIdOf(m.value("id")) == id) return m;
    return std::nullopt;
}

// Reads the whole list and settles the selection against it. On an ApiException the previous rows
// and selection stay, and the message is kept in _error. The guard is tested after the wait
// because the tab may have been destroyed meanwhile.
QCoro::Task<> PaymentMethodsTab::_load() {
    ui::Guard guard(this);
    try {
        auto request = Api::instance().all(QStringLiteral("/payment-methods"));
        const QJsonArray answer = co_await std::move(request);
        if (!guard) co_return;
        QList<QJsonObject> rows;
        for (const QJsonValue& v : answer)
            rows.append(v.toObject());
        _methods = rows;
        _error.reset();
        // The new-method form stays; a selection the list no longer holds moves to the first.
        if (!(_selectedId && _selectedId->isEmpty()) && !(_selectedId && _methodById(*_selectedId))) {
            if (_methods.isEmpty())
                _selectedId.reset();
            else
                _selectedId = settingIdOf(_methods.first().value("id"));
        }
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
    }
    // Reached after success and after an ApiException alike, so an empty list stops showing the
    // spinner and shows a text instead.
    _loading = false;
    scheduleRefresh();
}

void PaymentMethodsTab::refresh() {
    const bool wide = width() >= wideFrom;
    // A wide tab with methods opens with the first one selected. A selection made while wide
    // survives a narrow spell, since nothing here clears it.
    if (wide && !_selectedId && !_methods.isEmpty()) _selectedId = settingIdOf(_methods.first().value("id"));
    const Layout layout = !wide ? Layout::Narrow : (_selectedId ? Layout::WideWithPane : Layout::Wide);
    if (layout != _layout) _arrange(layout);
    _fillRows(wide);
    if (layout != Layout::WideWithPane) return;
    // The optional has a value here: WideWithPane is chosen only when a selection is set.
    const QString selected = *_selectedId;
    const std::optional<QJsonObject> method = selected.isEmpty() ? std::nullopt : _methodById(selected);
    QPointer<PaymentMethodsTab> self = this;
    // The key changes with the selection or the revision: with "m7" selected, raising
    // _paneRevision from 2 to 3 turns "m7/2" into "m7/3", while a plain refresh repeats the same
    // key. The new-method form has no id, so its key starts with the slash.
    _pane->show(selected + "/" + QString::number(_paneRevision), [method, self]() -> QWidget* {
        return new PaymentMethodEditScreen(method, true, [self](bool deleted) {
            if (self) self->_onSaved(deleted);
        });
    });
}

// Takes the shared widgets out of the old body before deleting it, since a QWidget deletes its
// children with it. Cards and pane thus live as long as the tab, while _body is made anew for each
// arrangement.
void PaymentMethodsTab::_arrange(Layout layout) {
    // The cards and the pane move to the new arrangement as they are; the old one goes.
    for (QWidget* w : {static_cast<QWidget*>(_methodsCard), _currencyCard, static_cast<QWidget*>(_pane)})
        w->setParent(this);
    _pane->hide();
    // Deleted at once, so that the old arrangement can never take the cards back. Refreshes run
    // from the event loop, never from inside one of the old arrangement's handlers.
    delete _body;
    // Recorded so that later refreshes with the same layout skip the rearrangement and only refill
    // the rows.
    _layout = layout;
    if (layout == Layout::Narrow) {
        auto* list = new ui::ScrollColumn;
        list->setObjectName("paymentMethodsList");
        list->setSpacing(0);
        QPointer<PaymentMethodsTab> self = this;
        list->setOnRefresh([self]() -> QCoro::Task<> {
            if (self) co_await self->_load();
        });
        // The column keeps its own stretch last: the gap goes in as a widget before it.
        list->addWidget(_methodsCard);
        auto* gap = new QWidget;
        gap->setFixedHeight(12);
        list->addWidget(gap);
        list->addWidget(_currencyCard);
        _body = list;
    } else {
        QList<QWidget*> right;
        // Without a selection the pane is left out of the columns and stays a hidden child of the
        // tab, ready for the next arrangement.
        if (layout == Layout::WideWithPane) right << _pane;
        _body = new SettingsColumns({_methodsCard, _currencyCard}, right, paneWidth, QMargins(0, 0, 0, 16));
    }
    _box->addWidget(_body);
    // Changing a widget's parent hides it, so the cards have to be shown again explicitly.
    _methodsCard->show();
    _currencyCard->show();
    _pane->setVisible(layout == Layout::WideWithPane);
    _body->show();
}

// Discards the present rows and builds new ones from _methods, so a change of selection, name or
// switch state needs no update code in the row itself.
void PaymentMethodsTab::_fillRows(bool wide) {
    ui::discardAll(_rows);
    if (_methods.isEmpty()) {
        QWidget* inner;
        if (_loading) {
            inner = new ui::Spinner;
        } else {
            // A load error appears only in place of an empty list; when older rows are present
            // they stay visible and the message is not shown here.
            auto* text = new ui::Label(_error.value_or(kestrova::tr("no_payment_methods")),
                                       theme().text.bodyMedium.withColor(theme().colors.textSecondary));
            text->setAlignment(Qt::AlignHCenter);
            text->setWordWrap(true);
            inner = text;
        }
        inner->setObjectName("paymentMethodsEmpty");
        _rows->addWidget(ui::centred(inner, 24));
        return;
    }
    QPointer<PaymentMethodsTab> self = this;
    for (const QJsonObject& m : _methods) {
        const QString id = settingIdOf(m.value("id"));
        // An unset selection equals no id, so nothing is highlighted then. Narrow layouts never
        // highlight, even if a selection is remembered from a wide one.
        const bool selected = wide && _selectedId == id;
        // The callbacks hold their own copy of the method or id, because _methods can be replaced
        // while the row exists, and a QPointer in case the tab goes first.
        _rows->addWidget(new PmMethodRow(
            m, selected, _switching.contains(id),
            [self, m] {
                if (self) self->_tap(m);
            },
            [self, id](bool value) {
                if (self) spawn(self->_toggle(id, value), "payment method switch");
            }));
    }
}

// In the wide layout a tap only moves the selection, and the scheduled refresh swaps the editor.
// In the narrow one _selectedId is untouched and the method travels with the pushed page.
void PaymentMethodsTab::_tap(const QJsonObject& method) {
    if (isWide()) {
        _selectedId = settingIdOf(method.value("id"));
        scheduleRefresh();
        return;
    }
    spawn(_push(method), "payment method page");
}

void PaymentMethodsTab::_add() {
    if (isWide()) {
        // Set but empty: refresh then opens the pane with no method, and _load leaves this
        // selection alone. Resetting it instead would make refresh select the first method.
        _selectedId = QString(QLatin1String(""));
        scheduleRefresh();
        return;
    }
    spawn(_push(std::nullopt), "payment method page");
}

// Shows the new value at once, sends it, and puts the old one back if the write is not accepted.
// The id is taken by value because the coroutine outlives the row callback that started it.
QCoro::Task<> PaymentMethodsTab::_toggle(QString id, bool value) {
    // A second request for the same method is dropped while the first runs; different methods can
    // be switched at the same time.
    if (_switching.contains(id)) co_return;
    ui::Guard guard(this);
    auto setActive = [this, &id](bool on) {
        for (QJsonObject& m : _methods)
            if (settingIdOf(m.value("id")) == id) m.insert("isActive", on);
        scheduleRefresh();
    };
    // The switch pressed holds the tab's page; the rows rebuilt meanwhile grey it while it writes.
    QWidget* pressed = nullptr;
    // Looked up before any refresh can run: setActive only schedules one, so the row that was
    // pressed is still in place here.
    if (QWidget* row = findChild<QWidget*>("paymentMethodRow_" + id))
        pressed = row->findChild<QWidget*>("paymentMethodActive");
    ui::Hold hold(pressed);
    _switching.insert(id);
    setActive(value);
    // The till offers the methods that are on: it syncs after the change.
    auto sent = settingsWrite(WriteIntent::patch("/payment-methods/" + pathSegment(id),
                                                 QJsonObject{{"isActive", value}}, Expect::Record),
                              {QStringLiteral("/payment-methods"), true});
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    hold.end();
    // Must come before the refresh below takes effect, as _fillRows greys the switch of each id
    // still in this set.
    _switching.remove(id);
    if (!out.accepted()) {
        // The request was the opposite of what was shown, so negating it restores the former
        // value: a method that was on is sent false, and a refusal sets it back to true.
        setActive(!value);
        toast(this, out.text(), true);
        co_return;
    }
    // A queued write counts as accepted: the new value stays on screen and the user is told of the
    // queueing.
    if (out.queued()) toast(this, out.text());
    // Gives the pane a new key, so that an editor built afterwards receives the method with its
    // changed isActive.
    ++_paneRevision;
    scheduleRefresh();
}

// Without a navigator above the tab this ends quietly. An empty optional opens the editor for a
// new method; the by-value parameter keeps the method alive in the coroutine.
QCoro::Task<> PaymentMethodsTab::_push(std::optional<QJsonObject> method) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    auto page = nav->push(
        new ui::AppRoute([method]() -> QWidget* { return new PaymentMethodEditScreen(method, false); }, 640));
    // A save or deletion makes the list read itself again and the till sync (settingsWrite).
    co_await std::move(page);
}

// Saving an existing method keeps it selected and only renews the pane's key. After a deletion or
// a newly created method the selection is cleared, and in a wide layout the next refresh selects
// the first method in _methods.
void PaymentMethodsTab::_onSaved(bool deleted) {
    // The list reads itself again on the write's notice; here only the pane moves on.
    if (deleted || (_selectedId && _selectedId->isEmpty())) _selectedId.reset();
    ++_paneRevision;
    scheduleRefresh();
}

namespace {
// Constructed during static initialisation, when no QApplication need exist yet, so it holds a
// factory and the widget is created only when that is called.
const SettingsTabContent _pmTabContent("v3_pay_methods", [] { return new PaymentMethodsTab; });
} // namespace

} // namespace kestrova
