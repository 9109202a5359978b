/*
 * Holds an open order as editable members and turns them into one request when the user saves. The
 * constructor copies the order's fields and lines, starts loading the couriers and hands the
 * layout to a WindowSwitch. Actions on lines, day and delivery change the members and then call
 * scheduleRefresh, while a typed price updates its row and the totals in place. body() reads only
 * members, so an edit counts once it has reached them. _saving is the shared lock: while it is
 * set, adding, removing and counting lines, a second save and leaving are turned away.
 */
#include "orders/edit/OrderEditScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "orders/OrderDays.h"
#include "orders/OrderFormViews.h"
#include "orders/OrderLineRow.h"
#include "orders/OrderWrites.h"
#include "orders/WindowSwitch.h"
#include "orders/detail/OrderDetailModel.h"
#include "shell/Doors.h"
#include "trade/ReceiptData.h"
#include "ui/DatePicker.h"
#include "ui/Hold.h"
#include "ui/Navigator.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLineEdit>

#include <algorithm>

namespace kestrova {

namespace {

QString _orderEditText(const QJsonValue& v) {
    return v.isString() ? v.toString() : idText(v);
}

// An empty text becomes nullopt, so an empty id counts as no id: body() then leaves the key out of
// a line, or sends null for the courier.
std::optional<QString> _orderEditOptional(const QJsonValue& v) {
    const QString t = _orderEditText(v);
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// The normal form of a typed price: its digits in groups of three, nothing for 0.
QString _orderEditPriceText(qint64 value) {
    return value != 0 ? groupDigits(value) : QString();
}

// Keys of a loaded line that the editor does not change and sends back as they came.
const char* const _orderEditCarriedKeys[] = {"bouquetListingId", "composition", "groupLabel", "lineNote"};

EditLine _orderEditLine(const QJsonObject& item) {
    EditLine line;
    line.productId = _orderEditOptional(item.value(QStringLiteral("productId")));
    line.variantId = _orderEditOptional(item.value(QStringLiteral("variantId")));
    const QJsonValue name = item.value(QStringLiteral("productName"));
    line.productName = name.isString() ? name.toString() : saleItemTitle(item);
    line.variantName = _orderEditOptional(item.value(QStringLiteral("variantName")));
    line.imageUrl =
        _orderEditText(item.value(QStringLiteral("product")).toObject().value(QStringLiteral("imageUrl")));
    line.qty = asNum(item.value(QStringLiteral("quantity")));
    // The price is kept as the number that came and as the text the field shows. loadedText has to
    // start out equal to price, since EditLine::unitPrice gives the loaded number only while the
    // two match.
    line.loadedPrice = asNum(item.value(QStringLiteral("unitPrice")));
    line.price = groupDigits(*line.loadedPrice);
    line.loadedText = line.price;
    for (const char* key : _orderEditCarriedKeys) {
        const QJsonValue v = item.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull()) line.carried.insert(QLatin1String(key), v);
    }
    return line;
}

// Writes one text of the request, trimmed. When trimming leaves nothing, whenEmpty decides:
// Undefined leaves the key out, a defined value is sent instead, so a field of blanks passed with
// Null goes out as null.
void _putOrderEditText(QJsonObject& body, const char* key, const QString& text, const QJsonValue& whenEmpty) {
    const QString t = text.trimmed();
    if (!t.isEmpty())
        body.insert(QLatin1String(key), t);
    else if (!whenEmpty.isUndefined())
        body.insert(QLatin1String(key), whenEmpty);
}

} // namespace

double EditLine::unitPrice() const {
    // Texts are compared instead of keeping a changed flag, so a price typed over and then typed
    // back counts as untouched. A loaded 1250.5 shows in whole units, and 1250.5 still goes into
    // the totals and the request while that text stands. A line from _add has no loadedPrice and
    // is read from its text.
    if (loadedPrice && price == loadedText) return *loadedPrice;
    return double(parseMoneyInput(price).value_or(0));
}

QString EditLine::title() const {
    if (variantName && !variantName->isEmpty()) return productName + QStringLiteral(", ") + *variantName;
    return productName;
}

OrderEditScreen::OrderEditScreen(QJsonObject order, QWidget* parent)
    : ui::View(parent), _order(std::move(order)) {
    setObjectName(QStringLiteral("orderEdit"));
    _orderId = _orderEditText(_order.value(QStringLiteral("id")));
    const QJsonObject customer = _order.value(QStringLiteral("customer")).toObject();
    // Only a missing or null first value lets the second one in: a customer whose name is an empty
    // string gives an empty name even if "customerName" has text.
    auto firstOf = [](const QJsonValue& a, const QJsonValue& b) {
        return (a.isUndefined() || a.isNull()) ? _orderEditText(b) : _orderEditText(a);
    };
    _name = firstOf(customer.value(QStringLiteral("name")), _order.value(QStringLiteral("customerName")));
    _phone = firstOf(customer.value(QStringLiteral("phone")), _order.value(QStringLiteral("customerPhone")));
    _recipient = _orderEditText(_order.value(QStringLiteral("recipientName")));
    _recipientPhone = _orderEditText(_order.value(QStringLiteral("recipientPhone")));
    _slot = _orderEditText(_order.value(QStringLiteral("deliveryTimeSlot")));
    _address = _orderEditText(_order.value(QStringLiteral("deliveryAddress")));
    _card = _orderEditText(_order.value(QStringLiteral("cardText")));
    _notes = _orderEditText(_order.value(QStringLiteral("notes")));
    _dnotes = _orderEditText(_order.value(QStringLiteral("deliveryNotes")));
    _delivery = !_address.trimmed().isEmpty();
    // When courierRef is an object its id is the one used, and "courierId" is not looked at even
    // if the two differ.
    const QJsonValue ref = _order.value(QStringLiteral("courierRef"));
    _courierId = _orderEditOptional(ref.isObject() ? ref.toObject().value(QStringLiteral("id"))
                                                   : _order.value(QStringLiteral("courierId")));
    if (const std::optional<QDateTime> due = parseDate(_order.value(QStringLiteral("deliveryDate")))) {
        // Kept in local time, because the picker and _ownDay deal in the user's calendar days:
        // 22:30 UTC is already the next day at UTC+3. body() converts back with isoUtc.
        _date = due->toLocalTime();
        _ownDay = _date->date();
    }
    for (const QJsonValue& v : _order.value(QStringLiteral("items")).toArray())
        _lines.append(_orderEditLine(v.toObject()));

    spawn(_loadCouriers(), QStringLiteral("order editor couriers"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // _build gets the form to lay out as its argument, so edited values belong in this class and
    // not in the widgets of one form.
    _layout = new WindowSwitch(wideWindow, [this](bool wide) { return _build(wide); });
    box->addWidget(_layout);
}

bool OrderEditScreen::wide() const {
    return window()->width() >= wideWindow;
}

QCoro::Task<> OrderEditScreen::_loadCouriers() {
    ui::Guard guard(this);
    QJsonValue answer;
    try {
        auto request = Api::instance().get(QStringLiteral("/couriers"));
        answer = co_await std::move(request);
    } catch (const ApiException&) {
        co_return; // the drop-down offers "no courier" alone; the order's courier stays
    }
    if (!guard) co_return;
    const std::optional<QJsonArray> rows = Offline::rowsOf(answer);
    if (!rows) co_return;
    QList<QJsonObject> couriers;
    // Only an explicit false hides a courier; a row without "isActive" is kept.
    for (const QJsonValue& v : *rows)
        if (v.isObject() && v.toObject().value(QStringLiteral("isActive")) != QJsonValue(false))
            couriers.append(v.toObject());
    _couriers = couriers;
    scheduleRefresh();
}

double OrderEditScreen::_total() const {
    double sum = 0;
    for (const EditLine& line : _lines)
        sum += line.unitPrice() * line.qty;
    return sum;
}

double OrderEditScreen::paid() const {
    double sum = 0;
    for (const QJsonObject& p : orderCountedPayments(_order))
        sum += asNum(p.value(QStringLiteral("amount")));
    return sum;
}

void OrderEditScreen::plus(int index) {
    if (_saving || index < 0 || index >= _lines.size()) return;
    _lines[index].qty += 1;
    _linesDirty = true;
    scheduleRefresh();
}

void OrderEditScreen::minus(int index) {
    // The limit is 2 so that this step cannot bring a quantity below 1: 2.5 goes to 1.5 and stops
    // there. Taking the line out is left to remove.
    if (_saving || index < 0 || index >= _lines.size() || _lines.at(index).qty < 2) return;
    _lines[index].qty -= 1;
    _linesDirty = true;
    scheduleRefresh();
}

void OrderEditScreen::remove(int index) {
    if (_saving || index < 0 || index >= _lines.size()) return;
    _lines.removeAt(index);
    _linesDirty = true;
    scheduleRefresh();
}

void OrderEditScreen::_setDelivery(bool on) {
    // _address is left alone, so the address is still there after switching to pickup and back;
    // body() sends an empty one for pickup.
    _delivery = on;
    scheduleRefresh();
}

void OrderEditScreen::_onPriceTyped(int index, const QString& text) {
    // The setText below can call this handler again through the field's change signal; _regrouping
    // makes that inner call return at once.
    if (_regrouping || index < 0 || index >= _lines.size()) return;
    EditLine& line = _lines[index];
    const std::optional<qint64> value = parseMoneyInput(text);
    // Digits beyond what money can hold are refused: the field keeps the price it had.
    const QString shown = value ? _orderEditPriceText(*value) : line.price;
    // The field is written only when its text differs from the normal form, so the cursor stays
    // put otherwise. _rows may be shorter than _lines and its pointers can turn null, hence both
    // checks.
    if (shown != text && index < _rows.size() && _rows.at(index)) {
        if (auto* input = _rows.at(index)->findChild<FormInput*>(QStringLiteral("orderEditPrice"))) {
            _regrouping = true;
            input->setText(shown);
            if (QLineEdit* edit = input->lineEdit()) edit->setCursorPosition(int(shown.size()));
            _regrouping = false;
        }
    }
    // Must come before the row and totals are updated, since unitPrice reads the number back from
    // this text.
    line.price = shown;
    if (index < _rows.size() && _rows.at(index)) _rows.at(index)->setPrice(line.unitPrice());
    _syncTotals();
}

QCoro::Task<> OrderEditScreen::_add() {
    if (_saving) co_return;
    ui::Guard guard(this);
    const ItemPickerFunction pick = itemPicker();
    if (!pick) co_return;
    auto picking = pick(this, {});
    const std::optional<Item> chosen = co_await std::move(picking);
    // _saving is tested again because a save may have started while the picker was open, and its
    // payload would not contain this line.
    if (!guard || !chosen || _saving) co_return;
    // A variant already on the order gets one more at that line's price, not the picked item's.
    // Items without a variant id are not matched, so picking one twice gives two lines.
    for (EditLine& line : _lines)
        if (line.variantId && !chosen->variantId.isEmpty() && *line.variantId == chosen->variantId) {
            line.qty += 1;
            _linesDirty = true;
            scheduleRefresh();
            co_return;
        }
    EditLine line;
    if (!chosen->productId.isEmpty()) line.productId = chosen->productId;
    if (!chosen->variantId.isEmpty()) line.variantId = chosen->variantId;
    line.productName = chosen->name;
    if (!chosen->variantName.isEmpty()) line.variantName = chosen->variantName;
    line.imageUrl = chosen->imageUrl;
    line.qty = 1;
    line.price = groupDigits(chosen->price);
    _lines.append(line);
    _linesDirty = true;
    scheduleRefresh();
}

QCoro::Task<> OrderEditScreen::_pickDay() {
    if (_saving) co_return;
    ui::Guard guard(this);
    const QDateTime now = Clock::now();
    ui::DatePickerOptions options;
    // An order already due further back than 30 days can keep its own day.
    options.first = now.addDays(-daysBack).date();
    // For an order due 45 days ago the range opens 45 days back instead of 30. _ownDay is used and
    // not _date, so the loaded day stays on offer after another was picked.
    if (_ownDay && *_ownDay < options.first) options.first = *_ownDay;
    options.last = now.addDays(daysAhead).date();
    options.initial = _date ? _date->date() : now.date();
    options.today = now.date();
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
    // The day changes; the time of day stays (00:00 for an order that had no day).
    const QTime time = _date ? QTime(_date->time().hour(), _date->time().minute()) : QTime(0, 0);
    _date = QDateTime(*day, time);
    scheduleRefresh();
}

QJsonObject OrderEditScreen::body() const {
    QJsonObject body;
    // A blank customer name or phone is left out of the request. Blank recipient, card and note
    // texts go out as null, so clearing them reaches the service, and a blank time slot goes out
    // as an empty string.
    _putOrderEditText(body, "customerName", _name, QJsonValue::Undefined);
    _putOrderEditText(body, "customerPhone", _phone, QJsonValue::Undefined);
    _putOrderEditText(body, "recipientName", _recipient, QJsonValue::Null);
    _putOrderEditText(body, "recipientPhone", _recipientPhone, QJsonValue::Null);
    _putOrderEditText(body, "deliveryTimeSlot", _slot, QString());
    _putOrderEditText(body, "cardText", _card, QJsonValue::Null);
    // A default QJsonValue is null, so having no courier is stated outright; inserting Undefined
    // would drop the key from the object.
    body.insert(QStringLiteral("courierId"), _courierId ? QJsonValue(*_courierId) : QJsonValue());
    body.insert(QStringLiteral("deliveryAddress"), _delivery ? _address.trimmed() : QString());
    _putOrderEditText(body, "deliveryNotes", _dnotes, QJsonValue::Null);
    _putOrderEditText(body, "notes", _notes, QJsonValue::Null);
    body.insert(QStringLiteral("deliveryDate"), _date ? QJsonValue(isoUtc(*_date)) : QJsonValue());
    QJsonArray items;
    for (const EditLine& line : _lines) {
        QJsonObject item = line.carried;
        if (line.productId) item.insert(QStringLiteral("productId"), *line.productId);
        if (line.variantId) item.insert(QStringLiteral("variantId"), *line.variantId);
        item.insert(QStringLiteral("productName"), line.productName);
        if (line.variantName) item.insert(QStringLiteral("variantName"), *line.variantName);
        item.insert(QStringLiteral("unitPrice"), line.unitPrice());
        item.insert(QStringLiteral("quantity"), line.qty);
        items.append(item);
    }
    body.insert(QStringLiteral("items"), items);
    // New lines give the order a new total on the service; a total agreed with the customer stays
    // only when it goes along.
    const QJsonValue discount = _order.value(QStringLiteral("discount"));
    // A discount of 0 is left out, while customTotal is sent whenever it is present and not null,
    // 0 included.
    if (asNum(discount) > 0) body.insert(QStringLiteral("discount"), discount);
    const QJsonValue custom = _order.value(QStringLiteral("customTotal"));
    if (!custom.isUndefined() && !custom.isNull()) body.insert(QStringLiteral("customTotal"), custom);
    return body;
}

QCoro::Task<> OrderEditScreen::_save() {
    if (_saving) co_return;
    if (_lines.isEmpty()) {
        toast(this, kestrova::tr("add_items_first"), true);
        co_return;
    }
    // What the user saw when they pressed save is what is sent.
    const QJsonObject payload = body();
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    // Taken before the wait, because a page that is gone cannot be asked for its window; the
    // pointer turns null if the window goes too.
    const QPointer<QWidget> window = this->window();
    // The page stays until the service answers: its back, cancel and add wait with the save.
    ui::Hold hold(_saveButton ? static_cast<QWidget*>(_saveButton.data()) : this,
                  {_cancelButton.data(), _addButton.data(), _backButton.data()});
    // Set before the wait, so a second press returns at the top. It stays set after an accepted
    // save, as the page then closes.
    _saving = true;
    refresh();
    // The detail behind reloads by the change's notice, also when this page is gone by then.
    auto sending = changeOrder(_orderId, payload);
    const WriteOutcome out = co_await std::move(sending);
    if (!guard || session.generation() != generation) {
        // With the page gone but the same session and window still there, a save that is not done
        // is reported on the window.
        if (window && session.generation() == generation && !out.done())
            toast(window, out.text(), !out.accepted());
        co_return;
    }
    hold.end();
    if (!out.accepted()) {
        _saving = false;
        refresh();
        toast(this, out.text(), true);
        co_return;
    }
    // A queued save closes the page as a saved one does, and says it waits.
    if (out.queued()) toast(this, out.text());
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

void OrderEditScreen::_leave() {
    if (_saving) return;
    ui::Route* route = ui::Route::of(this);
    // Pops only while this page is the current one, so that maybePop does not act on something
    // lying over it.
    if (!route || !route->isCurrent()) return;
    if (ui::Navigator* nav = route->navigator()) nav->maybePop();
}

} // namespace kestrova
