/*
 * Lets the user choose what comes back from a sale and what goes out instead, then sends both as
 * one exchange. The choices live in _back, keyed by order item id, and in _new, one entry per
 * variant; the widgets are only a picture of them. A stepper, the item picker or the method field
 * changes this state and schedules refresh(), which recomputes the difference and updates the
 * steppers, the method field, the result and the button. _submit() builds the request from the
 * same state, and its busy flag comes back through refresh().
 */
#include "sales/ExchangeScreen.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "sales/SaleWrite.h"
#include "shell/Doors.h"
#include "ui/Async.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Both methods start at the shop's first payment method; the sale's own payments play no part.
std::optional<QString> _exchangeFirstMethod() {
    const QList<QJsonObject>& methods = Store::instance().paymentMethods();
    // A shop without payment methods leaves both choices empty, and refresh() then keeps the
    // method field hidden.
    if (methods.isEmpty()) return std::nullopt;
    return idText(methods.first().value(QStringLiteral("id")));
}

// A line of the page: its title, its price below, the stepper at the end.
QWidget* _exchangeRow(const QString& name, const QString& title, double price, QWidget* stepper) {
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 4, 0, 4);
    box->setSpacing(8);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* titleLabel = new ui::Label(title, theme().text.bodyLarge);
    titleLabel->setMaxLines(2);
    text->addWidget(titleLabel);
    text->addWidget(new ui::Label(formatMoney(price, Session::instance().currency()),
                                  theme().text.bodyMedium.withColor(theme().colors.textSecondary)));
    box->addLayout(text, 1);
    box->addWidget(stepper, 0, Qt::AlignVCenter);
    return row;
}

ui::Label* _exchangeHeading(const QString& key) {
    auto* heading = new ui::Label(kestrova::tr(key), theme().text.titleMedium.withWeight(700));
    heading->setWordWrap(false);
    return heading;
}

} // namespace

// _sale is declared ahead of _lines, so it already holds the sale when the returnable lines are
// worked out from it. Reordering the members would break this.
ExchangeScreen::ExchangeScreen(QJsonObject sale, QWidget* parent)
    : ui::View(parent), _sale(std::move(sale)), _lines(returnableLines(_sale)),
      _payMethodId(_exchangeFirstMethod()), _refundMethodId(_exchangeFirstMethod()) {
    setObjectName(QStringLiteral("exchangeScreen"));
    for (const ReturnableLine& line : _lines)
        _back.insert(line.orderItemId(), 0);

    auto* scaffold = new ui::Scaffold;
    scaffold->setAppBar(new ui::AppBar(kestrova::tr("exchange")));
    auto* list = new ui::ScrollColumn;
    list->setContentMargins(16, 16, 16, 24);
    list->setSpacing(8);

    list->addWidget(_exchangeHeading(QStringLiteral("exchange_back")));
    // The rows are made in the order of _lines, and so are the entries of _backSteppers; refresh()
    // pairs the two by index.
    for (const ReturnableLine& line : _lines)
        list->addWidget(_backRow(line));
    list->addWidget(new ui::Divider);

    auto* newHead = new QWidget;
    auto* newHeadBox = new QHBoxLayout(newHead);
    newHeadBox->setContentsMargins(0, 0, 0, 0);
    newHeadBox->addWidget(_exchangeHeading(QStringLiteral("exchange_new")), 1);
    auto* add = new ui::TextButton(kestrova::tr("add"));
    add->setObjectName(QStringLiteral("exchangeAdd"));
    add->setGlyph(ui::icons::add);
    connect(add, &QPushButton::clicked, this, [this] { ui::spawn(_addItem()); });
    newHeadBox->addWidget(add);
    list->addWidget(newHead);

    auto* newBlock = new QWidget;
    // Left empty here: _newRowsDirty starts as true, so a refresh() fills this block from _new.
    _newRows = new QVBoxLayout(newBlock);
    _newRows->setContentsMargins(0, 0, 0, 0);
    _newRows->setSpacing(8);
    list->addWidget(newBlock);
    list->addWidget(new ui::Divider);

    _method = new ui::DropdownField;
    _method->setObjectName(QStringLiteral("exchangeMethod"));
    connect(_method, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) { _chooseMethod(v); });
    list->addWidget(_method);

    _result = new ui::Label(QString(), theme().text.bodyLarge.withSize(18, 1.3).withWeight(800));
    _result->setObjectName(QStringLiteral("exchangeResult"));
    list->addWidget(_result);

    _send = new ui::FilledButton(kestrova::tr("exchange"));
    _send->setObjectName(QStringLiteral("exchangeSubmit"));
    connect(_send, &QPushButton::clicked, this, [this] { ui::spawn(_submit()); });
    list->addWidget(_send);
    list->column()->addStretch(1);

    scaffold->setBody(list);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scaffold);
    refresh();
}

// Makes the row of one sold line, whose stepper is given line.max() as its limit. The callback
// captures the id and not the line, writes the quantity to _back and leaves the redraw to
// refresh().
QWidget* ExchangeScreen::_backRow(const ReturnableLine& line) {
    const QString id = line.orderItemId();
    auto* stepper =
        new QtyStepper(QStringLiteral("exchangeBack_") + id, line.max(), {}, [this, id](int value) {
            _back[id] = value;
            scheduleRefresh();
        });
    _backSteppers.append(stepper);
    return _exchangeRow(QStringLiteral("exchangeBackLine_") + id, line.title(), line.unitPrice(), stepper);
}

// The variant id decides whether an entry is the same, so picking a variant twice gives one row
// with quantity 2. At the limit another pick changes nothing: 998 becomes 999 and stays 999.
void ExchangeScreen::addItem(const Item& item) {
    auto same = std::find_if(_new.begin(), _new.end(),
                             [&](const ExchangeItem& e) { return e.item.variantId == item.variantId; });
    if (same != _new.end())
        same->quantity = std::min(same->quantity + 1, maxNewQuantity);
    else
        _new.append(ExchangeItem{item, 1});
    _newRowsDirty = true;
    scheduleRefresh();
}

// Zero or less removes the entry, which is how the stepper deletes a row. An unknown variant is
// ignored, since a row already on its way out may still report a value.
void ExchangeScreen::_setNewQuantity(const QString& variantId, int quantity) {
    auto entry = std::find_if(_new.begin(), _new.end(),
                              [&](const ExchangeItem& e) { return e.item.variantId == variantId; });
    if (entry == _new.end()) return;
    if (quantity > 0)
        entry->quantity = std::min(quantity, maxNewQuantity);
    else
        _new.erase(entry);
    // Needed even when just the number changes: the rows of new goods get their quantity when they
    // are built, and refresh() builds them only if this is set.
    _newRowsDirty = true;
    scheduleRefresh();
}

// Makes the rows of new goods afresh from _new and clears the dirty flag, so refreshes for other
// reasons leave these rows alone.
void ExchangeScreen::_rebuildNewRows() {
    // Rows go later, not at once: the stepper that asked for this may still be in its click.
    while (QLayoutItem* old = _newRows->takeAt(0)) {
        if (QWidget* w = old->widget()) {
            // Hidden at once, because the old row lives until the event loop deletes it and would
            // otherwise show beside its replacement.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting it does not delete the
        // widget.
        delete old;
    }
    for (const ExchangeItem& entry : _new) {
        const QString variantId = entry.item.variantId;
        auto* stepper = new QtyStepper(QStringLiteral("exchangeNew_") + variantId, maxNewQuantity, {},
                                       [this, variantId](int value) { _setNewQuantity(variantId, value); });
        stepper->setValue(entry.quantity);
        _newRows->addWidget(_exchangeRow(QStringLiteral("exchangeNewLine_") + variantId, entry.item.title(),
                                         entry.item.price, stepper));
    }
    _newRowsDirty = false;
}

// One field serves two choices. With 500 coming back and 700 going out the difference is 200 and
// the payment method is set; with 300 going out it is -200 and the refund method is set. Each
// choice is kept when the difference changes sides.
void ExchangeScreen::_chooseMethod(const QVariant& value) {
    // The side the difference lies on when the choice is made takes it.
    if (diff() > 0)
        _payMethodId = value.toString();
    else
        _refundMethodId = value.toString();
    scheduleRefresh();
}

// Brings the widgets in line with the state. It must be cheap to repeat, as it runs after each
// change and each time the busy flag turns.
void ExchangeScreen::refresh() {
    for (int i = 0; i < _backSteppers.size(); ++i)
        _backSteppers.at(i)->setValue(_back.value(_lines.at(i).orderItemId(), 0));
    if (_newRowsDirty) _rebuildNewRows();

    const double d = diff();
    const QList<QJsonObject>& methods = Store::instance().paymentMethods();
    // An even exchange moves no money, so there is no method to ask for.
    const bool showMethod = d != 0 && !methods.isEmpty();
    _method->setVisible(showMethod);
    if (showMethod) {
        QList<std::pair<QVariant, QString>> items;
        for (const QJsonObject& m : methods)
            items.append({idText(m.value(QStringLiteral("id"))), idText(m.value(QStringLiteral("name")))});
        _method->setLabel(d > 0 ? kestrova::tr("exchange_pay_method") : kestrova::tr("refund_method"));
        _method->setItems(items);
        const std::optional<QString>& chosen = d > 0 ? _payMethodId : _refundMethodId;
        // An invalid value stands for no choice, as when the page was opened before the shop had a
        // payment method.
        _method->setValue(chosen ? QVariant(*chosen) : QVariant());
    }

    const QString currency = Session::instance().currency();
    // The sign picks the wording and the amount is printed without it: -150 gives the refund text
    // with 150.
    if (d == 0)
        _result->setText(kestrova::tr("exchange_even"));
    else
        _result->setText((d > 0 ? kestrova::tr("exchange_to_pay") : kestrova::tr("exchange_to_refund")) +
                         QStringLiteral(": ") + formatMoney(std::abs(d), currency));

    _send->setEnabled(_canSend());
}

// An exchange needs both sides: at least one new item and at least one line with a quantity above
// 0 coming back. While a request is out the answer is false, which prevents a second one.
bool ExchangeScreen::_canSend() const {
    if (_busy || _new.isEmpty()) return false;
    for (const ReturnableLine& line : _lines)
        if (_back.value(line.orderItemId(), 0) > 0) return true;
    return false;
}

// Waits for the item picker and adds what was chosen. Nothing happens if no picker is set, if the
// user picked nothing, or if this page was closed in the meantime.
QCoro::Task<> ExchangeScreen::_addItem() {
    ui::Guard guard(this);
    const ItemPickerFunction pick = itemPicker();
    if (!pick) co_return;
    ItemPickerOptions options;
    options.includeServices = true;
    options.showPrices = true;
    options.focusSearch = false;
    auto picking = pick(this, std::move(options));
    const std::optional<Item> chosen = co_await std::move(picking);
    if (!guard || !chosen) co_return;
    addItem(*chosen);
}

QCoro::Task<> ExchangeScreen::_submit() {
    // Asked again here, because the button's enabled state dates from the last refresh() and
    // scheduled changes may not have reached it.
    if (!_canSend()) co_return;
    // What the page shows when the button is pressed is what is sent; the steppers stay usable
    // meanwhile and only change a later attempt.
    const QJsonObject body = exchangeBody(_lines, _back, _new, _payMethodId, _refundMethodId);
    auto submitting = submitSaleWrite(this, _send, {}, _sale, QStringLiteral("/exchange"), body,
                                      kestrova::tr("exchange_done"), [this](bool busy) {
                                          _busy = busy;
                                          // Called directly, so the button follows the busy flag
                                          // without waiting for a scheduled refresh.
                                          refresh();
                                      });
    co_await std::move(submitting);
}

// The result stays empty if there is no navigator or the page closes without a value; a valid
// value is passed on as true or false.
QCoro::Task<std::optional<bool>> pushExchangeScreen(QWidget* context, QJsonObject sale) {
    std::optional<bool> out;
    ui::Navigator* nav = ui::Navigator::of(context);
    if (!nav) co_return out;
    auto pushed = nav->push(new ui::AppRoute([sale]() -> QWidget* { return new ExchangeScreen(sale); },
                                             ExchangeScreen::pageWidth));
    const QVariant result = co_await std::move(pushed);
    if (result.isValid()) out = result.toBool();
    co_return out;
}

} // namespace kestrova
