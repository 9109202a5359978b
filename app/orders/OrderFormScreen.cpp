#include "orders/OrderFormScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "orders/OrderDays.h"
#include "orders/OrderFormViews.h"
#include "orders/OrderPayload.h"
#include "orders/OrderWrites.h"
#include "orders/WindowSwitch.h"
#include "shell/Doors.h"
#include "trade/Cart.h"
#include "trade/Checkout.h"
#include "trade/TillData.h"
#include "ui/DatePicker.h"
#include "ui/Hold.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace kestrova {

namespace {

QString _orderFormText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    return idText(v);
}

// The digits of a typed amount in groups of three, as the advance field shows them; leading
// zeros go, a lone 0 stays.
QString _groupedAdvance(const QString& typed) {
    QString digits;
    for (const QChar ch : typed)
        if (ch >= u'0' && ch <= u'9') digits += ch;
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += u' ';
        out += digits.at(i);
    }
    return out;
}

} // namespace

OrderFormScreen::OrderFormScreen(Cart& cart, QWidget* parent) : ui::View(parent), _cart(&cart) {
    setObjectName(QStringLiteral("orderForm"));
    // The customer chosen at the till fills in who the order is for, once.
    if (const std::optional<QJsonObject>& customer = cart.customer()) {
        _name = _orderFormText(customer->value(QStringLiteral("name")));
        _phone = _orderFormText(customer->value(QStringLiteral("phone")));
    }
    _chooseMethod();
    spawn(_loadCouriers(), QStringLiteral("order form couriers"));
    spawn(_loadSources(), QStringLiteral("order form sources"));
    connect(&cart, &Notifier::changed, this, [this] {
        _linesDirty = true;
        scheduleRefresh();
    });
    // The payment methods arrive, or change, with the store's sync.
    connect(&Store::instance(), &Notifier::changed, this, [this] { scheduleRefresh(); });
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    _layout = new WindowSwitch(wideWindow, [this](bool wide) { return _build(wide); });
    box->addWidget(_layout);
}

bool OrderFormScreen::wide() const {
    return window()->width() >= wideWindow;
}

std::optional<qint64> OrderFormScreen::advance() const {
    return parseMoneyInput(_advance);
}

std::optional<QString> OrderFormScreen::advanceMethod() const {
    if (!_methodId) return std::nullopt;
    for (const QJsonObject& m : Store::instance().activePaymentMethods())
        if (idText(m.value(QStringLiteral("id"))) == *_methodId) return _methodId;
    return std::nullopt;
}

std::optional<qint64> OrderFormScreen::sentAdvance() const {
    // Without a method no payment goes out, so no advance counts.
    if (!advanceMethod()) return 0;
    return parseMoneyInput(_advance);
}

double OrderFormScreen::leftToPay() const {
    const double total = _cart ? _cart->total() : 0;
    const std::optional<qint64> paid = sentAdvance();
    // An advance too long to be money is more than any total.
    if (!paid) return 0;
    return std::max(0.0, total - double(*paid));
}

void OrderFormScreen::_chooseMethod() {
    const QList<QJsonObject> methods = Store::instance().activePaymentMethods();
    _methodId.reset();
    for (const QJsonObject& m : methods)
        if (m.value(QStringLiteral("type")).toString() == u"cash") {
            _methodId = idText(m.value(QStringLiteral("id")));
            return;
        }
    if (!methods.isEmpty()) _methodId = idText(methods.first().value(QStringLiteral("id")));
}

QCoro::Task<> OrderFormScreen::_loadCouriers() {
    ui::Guard guard(this);
    QJsonValue answer;
    try {
        auto request = Api::instance().get(QStringLiteral("/couriers"));
        answer = co_await std::move(request);
    } catch (const ApiException&) {
        co_return; // the drop-down offers "no courier" alone
    }
    if (!guard) co_return;
    const std::optional<QJsonArray> rows = Offline::rowsOf(answer);
    if (!rows) co_return;
    QList<QJsonObject> couriers;
    for (const QJsonValue& v : *rows) {
        const QJsonObject courier = v.toObject();
        if (v.isObject() && courier.value(QStringLiteral("isActive")) != QJsonValue(false))
            couriers.append(courier);
    }
    _couriers = couriers;
    scheduleRefresh();
}

QCoro::Task<> OrderFormScreen::_loadSources() {
    ui::Guard guard(this);
    QJsonValue answer;
    try {
        auto request = Api::instance().get(QStringLiteral("/order-sources"));
        answer = co_await std::move(request);
    } catch (const ApiException&) {
        co_return;
    }
    if (!guard) co_return;
    const std::optional<QJsonArray> rows = Offline::rowsOf(answer);
    if (!rows) co_return;
    QStringList names;
    for (const QJsonValue& v : *rows)
        names << _orderFormText(v.toObject().value(QStringLiteral("name")));
    _sources = names;
    scheduleRefresh();
}

bool OrderFormScreen::handleBack() {
    // While the order is being created the page stays: its answer decides where the cart goes.
    if (_busy) return true;
    if (!wide() && _step > 0) {
        _setStep(_step - 1);
        return true;
    }
    return false;
}

void OrderFormScreen::_leave() {
    ui::Route* route = ui::Route::of(this);
    if (!route || !route->isCurrent()) return;
    if (ui::Navigator* nav = route->navigator()) nav->maybePop();
}

void OrderFormScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    if (ui::Route* route = ui::Route::of(this); route && route != _backRoute) {
        _backRoute = route;
        QPointer<OrderFormScreen> self = this;
        route->setBackHandler([self] { return self && self->handleBack(); });
    }
}

void OrderFormScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        _leave();
        e->accept();
        return;
    }
    ui::View::keyPressEvent(e);
}

void OrderFormScreen::_setStep(int step) {
    const int s = std::clamp(step, 0, steps - 1);
    if (s == _step) return;
    _step = s;
    if (_stepSlot) _stepSlot->show(QString::number(_step), [this] { return _wizardStep(); });
}

void OrderFormScreen::_setDelivery(bool on) {
    _delivery = on;
    scheduleRefresh();
}

void OrderFormScreen::_onAdvanceTyped(const QString& text) {
    if (_regrouping) return;
    const QString grouped = _groupedAdvance(text);
    if (grouped != text && _advanceInput && _advanceInput->lineEdit()) {
        QLineEdit* line = _advanceInput->lineEdit();
        // The cursor stays after the same digit it followed.
        int digitsBefore = 0;
        for (int i = 0; i < line->cursorPosition() && i < text.size(); ++i)
            if (text.at(i) >= u'0' && text.at(i) <= u'9') ++digitsBefore;
        digitsBefore = std::min<int>(digitsBefore, int(grouped.size()));
        _regrouping = true;
        line->setText(grouped);
        int pos = 0, seen = 0;
        while (pos < grouped.size() && seen < digitsBefore) {
            if (grouped.at(pos) != u' ') ++seen;
            ++pos;
        }
        line->setCursorPosition(pos);
        _regrouping = false;
    }
    _advance = grouped;
    scheduleRefresh();
}

QCoro::Task<> OrderFormScreen::_submit() {
    if (_busy || !_cart || _cart->isEmpty()) co_return;
    // A cart that a sale is storing cannot become an order as well.
    if (_cart->refuseIfLocked()) co_return;
    Session& session = Session::instance();
    const QString locationId = session.locationId();
    if (locationId.isEmpty()) co_return;
    const std::optional<qint64> advance = sentAdvance();
    const std::optional<QString> method = advanceMethod();
    if (!advance || double(*advance) > _cart->total()) {
        toast(this, kestrova::tr("advance_too_big"), true);
        co_return;
    }

    // What the user confirmed is what is sent: the body is made before the first await.
    OrderFields fields;
    fields.locationId = locationId;
    fields.customerName = _name;
    fields.customerPhone = _phone;
    fields.address = _delivery ? _address : QString();
    fields.date = _date;
    fields.timeSlot = _slot;
    fields.recipientName = _recipient;
    fields.recipientPhone = _recipientPhone;
    fields.cardText = _card;
    fields.notes = _notes;
    fields.courierId = _courierId;
    fields.source = _source;
    if (*advance >= 1 && method)
        fields.payments.append(
            QJsonObject{{QStringLiteral("paymentMethodId"), *method}, {QStringLiteral("amount"), *advance}});
    const QJsonObject body = orderPayload(*_cart, fields);

    ui::Guard guard(this);
    const quint64 generation = session.generation();
    const QString org = session.orgId();
    const QPointer<QWidget> window = this->window();
    // The page stays until the service answers: its answer decides where the cart goes.
    ui::Hold hold(_create ? static_cast<QWidget*>(_create.data()) : this,
                  {_cancelButton.data(), _addButton.data()});
    _busy = true;
    refresh();
    // The cart stays as sent until the answer says where it goes: a line changed meanwhile would
    // be missing from the order, or lost when the till empties the cart after it.
    QPointer<Cart> cart = _cart;
    const quint64 lockTicket = cart->lock();
    auto posting = createOrder(body, submitTimeoutMs);
    const WriteOutcome out = co_await std::move(posting);
    if (cart) cart->unlock(lockTicket);
    if (session.generation() != generation || session.orgId() != org) co_return;
    if (!guard) {
        // The page was closed meanwhile, so the till never hears of the order: its cart is done
        // with all the same, or it would be ordered twice.
        if (out.accepted()) {
            if (cart) cart->clear();
            spawn(TillData::instance().refresh(), QStringLiteral("till data refresh"));
        }
        const QString number =
            out.done() ? idText(out.record.toObject().value(QStringLiteral("number"))) : QString();
        if (window)
            toast(window,
                  out.done() ? kestrova::tr("order_created") + (number.isEmpty() ? QString() : " №" + number)
                             : out.text(),
                  !out.accepted());
        co_return;
    }
    hold.end();
    if (!out.accepted()) {
        _busy = false;
        refresh();
        toast(this, out.text(), true);
        co_return;
    }
    const QJsonObject order = out.record.toObject();
    const QString number = out.queued() ? QString() : idText(order.value(QStringLiteral("number")));
    if (ui::Route* route = ui::Route::of(this))
        route->close(number.isEmpty() ? queuedOrderResult() : QVariant(number));
}

QCoro::Task<> OrderFormScreen::_addItem() {
    if (_busy) co_return;
    ui::Guard guard(this);
    const ItemPickerFunction pick = itemPicker();
    if (!pick) co_return;
    auto picking = pick(this, {});
    const std::optional<Item> chosen = co_await std::move(picking);
    if (!guard || !chosen || !_cart || _busy) co_return;
    _cart->add(*chosen);
}

QCoro::Task<> OrderFormScreen::_pickDate() {
    ui::Guard guard(this);
    const QDate today = Clock::now().date();
    ui::DatePickerOptions options;
    options.first = today;
    options.last = Clock::now().addDays(365).date();
    options.initial = _date.value_or(today);
    options.today = today;
    options.title = kestrova::tr("delivery_date");
    options.monthNames = kestrova::tr("pick_date_months").split(QLatin1Char(','));
    options.weekdayNames = kestrova::tr("pick_date_weekdays").split(QLatin1Char(','));
    options.cancelText = kestrova::tr("cancel");
    options.okText = kestrova::tr("pick_date_ok");
    options.formatDay = [](const QDate& d) {
        return orders::dayMonth(d) + QLatin1Char(' ') + QString::number(d.year());
    };
    auto picking = ui::showDatePicker(this, options);
    const std::optional<QDate> day = co_await std::move(picking);
    if (!guard || !day) co_return;
    _date = *day;
    scheduleRefresh();
}

namespace {

// The till's order button opens this form: registered once, at start-up, as the sections
// register their tab pages.
struct OrderFormRegistration {
    OrderFormRegistration() {
        registerOrderForm([](Cart& cart) -> QWidget* { return new OrderFormScreen(cart); });
    }
};
const OrderFormRegistration _orderFormRegistration;

} // namespace

} // namespace kestrova
