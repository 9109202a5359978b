/*
 * Collects one payment to a supplier and sends it, closing with true once it is accepted. The
 * method, shift and day are kept in members, and _sync writes them into the fields; the amount and
 * the note are read from their fields when body() is made. The shift lookups run beside the open
 * dialog and add their choice when finished. The dialog's own waits check on return that it still
 * exists before they touch it.
 */
#include "purchasing/suppliers/PaymentDialog.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "purchasing/PurchaseOrder.h"
#include "purchasing/PurchaseWrites.h"
#include "purchasing/suppliers/SupplierLedger.h"
#include "stock/StockHelpers.h"
#include "ui/DatePicker.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QTimer>

namespace kestrova {

// Makes the widgets ahead of the dialog, because the base class takes the content and the buttons
// in its constructor. It is static for that reason: no member exists yet.
PaymentDialog::Parts PaymentDialog::_parts() {
    Parts p;
    const Theme& t = theme();
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);

    p.amount = new ui::TextField(kestrova::tr("amount"));
    p.amount->setObjectName(QStringLiteral("payAmount"));
    // Only a hint for on-screen keyboards; other input still reaches the field and is dealt with
    // in _regroup.
    if (p.amount->lineEdit()) p.amount->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(p.amount);

    p.method = new ui::DropdownField(kestrova::tr("cu_sp_method"));
    p.method->setObjectName(QStringLiteral("payMethod"));
    QList<std::pair<QVariant, QString>> methods;
    for (const QString& code : paymentMethods())
        methods.append({code, methodName(code)});
    p.method->setItems(methods);
    p.method->setValue(QStringLiteral("cash"));
    column->addWidget(p.method);

    p.shiftBox = new QWidget;
    p.shiftBox->setObjectName(QStringLiteral("payShiftBox"));
    auto* shiftColumn = new QVBoxLayout(p.shiftBox);
    shiftColumn->setContentsMargins(0, 0, 0, 0);
    shiftColumn->setSpacing(4);
    p.shift = new ui::DropdownField(kestrova::tr("cu_sp_from_till"));
    p.shift->setObjectName(QStringLiteral("payShift"));
    shiftColumn->addWidget(p.shift);
    auto* hint = new ui::Label(kestrova::tr("cu_sp_from_till_hint"), t.text.bodySmall.withColor(t.colors.textSecondary));
    hint->setObjectName(QStringLiteral("payShiftHint"));
    hint->setWordWrap(true);
    hint->setMaxLines(3);
    shiftColumn->addWidget(hint);
    p.shiftBox->hide();
    column->addWidget(p.shiftBox);

    p.date = new ui::OutlinedButton(QString());
    p.date->setObjectName(QStringLiteral("payDate"));
    p.date->setGlyph(ui::icons::calendarToday);
    column->addWidget(p.date);

    p.note = new ui::TextField(kestrova::tr("note"));
    p.note->setObjectName(QStringLiteral("payNote"));
    column->addWidget(p.note);

    inner->setObjectName(QStringLiteral("payContent"));
    inner->setFixedWidth(contentWidth);
    p.content = inner;

    auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
    cancel->setObjectName(QStringLiteral("payCancel"));
    p.save = new ui::FilledButton(kestrova::tr("save"));
    p.save->setObjectName(QStringLiteral("paySave"));
    // The order counts: the constructor connects the first entry as cancel.
    p.actions = {cancel, p.save};
    return p;
}

PaymentDialog::PaymentDialog(QString supplierId) : PaymentDialog(std::move(supplierId), _parts()) {}

PaymentDialog::PaymentDialog(QString supplierId, Parts parts)
    : ui::AlertDialog(kestrova::tr("pay_supplier"), parts.content, parts.actions),
      _supplierId(std::move(supplierId)), _date(Clock::now().date()), _p(parts) {
    setObjectName(QStringLiteral("paymentDialog"));
    connect(static_cast<QAbstractButton*>(_p.actions.at(0)), &QAbstractButton::clicked, this, [this] {
        if (ui::Route* r = ui::Route::of(this)) r->close(QVariant());
    });
    connect(_p.save, &QAbstractButton::clicked, this, [this] { spawn(_save(), QStringLiteral("supplier payment")); });
    connect(_p.amount, &ui::TextField::textChanged, this, [this] { _regroup(); });
    connect(_p.method, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        setMethod(v.isValid() ? v.toString() : QStringLiteral("cash"));
    });
    connect(_p.shift, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        // The entry for no till has an empty text as its value; it must become no shift, not a
        // shift with an empty id.
        setShift(v.isValid() && !v.toString().isEmpty() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    connect(_p.date, &QAbstractButton::clicked, this, [this] { spawn(_pickDate(), QStringLiteral("payment day")); });
    _sync();
    // The amount takes the keyboard as soon as the dialog is on screen.
    QTimer::singleShot(0, _p.amount, [amount = QPointer<ui::TextField>(_p.amount)] {
        if (amount && amount->lineEdit()) amount->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
    // Only a stored true counts; a missing setting or one of another type starts no lookup.
    if (Store::instance().orgSettings().value(QStringLiteral("shiftsEnabled")) == QJsonValue(true))
        spawn(_loadShifts(), QStringLiteral("payment shifts"));
    else
        _shiftsLooked = true;
}

// An amount that cannot be read becomes 0 here; _save turns it away before it takes this body.
QJsonObject PaymentDialog::body() const {
    return supplierPaymentBody(parseMoneyInput(_p.amount->text()).value_or(0), _method, _date, _p.note->text(),
                               _shiftId);
}

// The shift goes with every change, because only cash can come from one: a shift picked for cash
// must not be sent with another method. Going back to cash starts without a shift.
void PaymentDialog::setMethod(const QString& method) {
    _method = method;
    _shiftId.reset();
    _sync();
}

void PaymentDialog::setShift(std::optional<QString> shiftId) {
    _shiftId = std::move(shiftId);
    _sync();
}

void PaymentDialog::setDate(const QDate& date) {
    _date = date;
    _sync();
}

// Setting the text raises the change signal again, and _regrouping stops that inner call. A text
// the grouping refuses is replaced by _lastAmount, which is read back from the field after each
// edit. The caret goes to the end, as grouping can change the length.
void PaymentDialog::_regroup() {
    if (_regrouping) return;
    QLineEdit* line = _p.amount->lineEdit();
    const QString typed = _p.amount->text();
    const std::optional<QString> formatted = regroupPaymentAmount(typed);
    _regrouping = true;
    if (!formatted) {
        // Digits past the largest amount: the edit is undone.
        _p.amount->setText(_lastAmount);
    } else if (*formatted != typed) {
        _p.amount->setText(*formatted);
    }
    if (line) line->setCursorPosition(int(line->text().size()));
    _lastAmount = _p.amount->text();
    _regrouping = false;
}

// Writes the state into the fields; every setter ends here. The dropdowns are set only when they
// differ, so a choice that came from the field itself is not written back to it.
void PaymentDialog::_sync() {
    if (_p.method->value() != QVariant(_method)) _p.method->setValue(_method);
    const bool offerShifts = _method == QLatin1String("cash") && !_shifts.isEmpty();
    _p.shiftBox->setVisible(offerShifts);
    // No shift is shown as the empty text, the value of the first entry that _loadShifts puts in
    // the list.
    const QVariant shown = _shiftId ? QVariant(*_shiftId) : QVariant(QString());
    if (_p.shift->value() != shown) _p.shift->setValue(shown);
    _p.date->setText(poDayText(_date));
    _p.content->updateGeometry();
    updateGeometry();
    // Showing or hiding the shift box changes the height, so the modal has to be placed again.
    if (ui::Route* route = ui::Route::of(this))
        if (auto* modal = qobject_cast<ui::ModalRoute*>(route)) modal->place();
}

// Asks one location at a time and offers the result in one go at the end. A location that fails is
// passed over: with three locations, one failing and one without an open shift, one shift is
// offered.
QCoro::Task<> PaymentDialog::_loadShifts() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QList<QJsonObject> locations = Store::instance().locations();
    QList<std::pair<QString, QString>> found;
    for (const QJsonObject& location : locations) {
        const QString id = idText(location.value(QStringLiteral("id")));
        if (id.isEmpty()) continue;
        try {
            // Past the cache: a shift remembered from earlier may have been closed since.
            auto asking = Api::instance().get(QStringLiteral("/shifts/current"), {{QStringLiteral("locationId"), id}},
                                              false);
            const QJsonValue answer = co_await std::move(asking);
            if (!guard || session.generation() != generation) co_return;
            const QJsonValue shiftId = answer.toObject().value(QStringLiteral("id"));
            if (answer.isObject() && !shiftId.isNull() && !shiftId.isUndefined())
                found.append({idText(shiftId), jsonValueText(location.value(QStringLiteral("name")))});
        } catch (const ApiException&) {
            if (!guard) co_return;
        }
    }
    // Needed after the loop too: the catch looks only at the guard, so a session change during a
    // failed last request is noticed here.
    if (!guard || session.generation() != generation) co_return;
    _shifts = found;
    _shiftsLooked = true;
    QList<std::pair<QVariant, QString>> items{{QString(), kestrova::tr("cu_sp_not_from_till")}};
    for (const auto& [id, name] : _shifts)
        items.append({id, name});
    // The entries go in before _sync, which sets the current value among them.
    _p.shift->setItems(items);
    _sync();
}

// A second call while a payment is on its way does nothing. The body is fixed before the wait, so
// what is sent is what the fields held at the press.
QCoro::Task<> PaymentDialog::_save() {
    if (_saving) co_return;
    ui::Guard guard(this);
    const std::optional<qint64> amount = parseMoneyInput(_p.amount->text());
    // An empty, unreadable, zero or negative amount stops here, before the dialog is held, so the
    // user can correct it.
    if (!amount || *amount <= 0) {
        toast(this, kestrova::tr("amount_required"), true);
        co_return;
    }
    // What the user confirmed: taken before the first await.
    const QJsonObject sent = body();
    // The dialog stays until the service or the queue has the payment: every button is greyed and
    // neither a tap outside nor Escape closes it.
    ui::Hold hold(_p.save);
    QPointer<QWidget> window = this->window();
    _saving = true;
    auto paying = paySupplier(_supplierId, sent);
    const WriteOutcome out = co_await std::move(paying);
    // The act and the lists that show the supplier load again on the section's notice; the word
    // that the payment went is said on the window, whichever page is shown by then.
    const QString said = out.done() ? kestrova::tr("cu_sp_payment_added") : out.text();
    // Gone while held: only a shop switch or a sign-out closes the dialog, and drops the outcome.
    if (!guard) co_return;
    // Released before the outcome is looked at, so that a refused payment can be changed and sent
    // again; _saving has to fall with it, or the next press would do nothing.
    hold.end();
    _saving = false;
    // Accepted is wider than done: a queued payment closes the dialog too, with the outcome's own
    // text instead of the message for a saved one.
    if (!out.accepted()) {
        _sync();
        toast(this, said, true);
        co_return;
    }
    if (window) toast(window, said);
    if (ui::Route* r = ui::Route::of(this)) r->close(true);
}

// Offers the days from 1 January 2020 to the day 24 hours from now: on 31 December the last one is
// 1 January. A cancelled picker gives no day, and the date stays.
QCoro::Task<> PaymentDialog::_pickDate() {
    ui::Guard guard(this);
    const QDateTime now = Clock::now();
    ui::DatePickerOptions options;
    options.first = QDate(2020, 1, 1);
    options.last = now.addSecs(86400).date();
    options.initial = _date;
    options.today = now.date();
    options.title = kestrova::tr("pay_supplier");
    // One translation holds all the names, separated by commas, so no name may contain a comma and
    // their order must be kept.
    options.monthNames = kestrova::tr("pick_date_months").split(QLatin1Char(','));
    options.weekdayNames = kestrova::tr("pick_date_weekdays").split(QLatin1Char(','));
    options.cancelText = kestrova::tr("cancel");
    options.okText = kestrova::tr("pick_date_ok");
    auto picking = ui::showDatePicker(this, options);
    const std::optional<QDate> day = co_await std::move(picking);
    if (!guard || !day) co_return;
    setDate(*day);
}

// Cancel closes with an empty value and _save with true; whatever is not true, a dismissal
// included, counts as false.
QCoro::Task<bool> showSupplierPayment(QWidget* context, QString supplierId) {
    auto dialog = ui::showDialog(context, [supplierId]() -> QWidget* { return new PaymentDialog(supplierId); });
    const QVariant answer = co_await std::move(dialog);
    co_return answer == QVariant(true);
}

} // namespace kestrova
