/*
 * Shows one shift and lets the user take cash out of it or close it. _load, _onChanged and _close
 * put the newest record into _shift, which is replaced as a whole and not edited in place, and
 * call scheduleRefresh. refresh then compares a text key of that record with the one last shown
 * and rebuilds the rows only on a difference. The buttons start _expense and _close, which ask for
 * an amount through askMoney and send it through _send. The page can be gone after a wait, so a
 * guard is checked before members are touched again.
 */
#include "sales/shifts/ShiftScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "sales/shifts/MoneyDialog.h"
#include "sales/shifts/ShiftRecord.h"
#include "sales/shifts/ShiftWrites.h"
#include "shell/kit/Panel.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QJsonArray>

#include <cmath>

namespace kestrova {

namespace {

QString _screenMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

QString _screenWhen(const QJsonValue& value) {
    const std::optional<QDateTime> time = parseDate(value);
    return time ? formatDateTime(*time) : QString();
}

// A null counts as absent: a shift sent with "closedAt": null is treated as one without it.
bool _screenGiven(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

// One fact: a grey label at the start, the value at the end.
QWidget* _screenFact(const QString& name, const QString& label, const QString& value, bool bold = false,
                     QColor color = {}) {
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 8, 16, 8);
    h->setSpacing(12);
    const TextStyle base = bold ? theme().text.bodyMedium.withWeight(700) : theme().text.bodyMedium;
    h->addWidget(
        new ui::Label(label, base.withWeight(bold ? 700 : 400).withColor(theme().colors.textSecondary)), 1);
    auto* v = new ui::Label(value, moneyStyle(bold ? 15 : 14, {.color = color, .weight = bold ? 700 : 500}));
    v->setObjectName(name + QStringLiteral("Value"));
    v->setWordWrap(false);
    v->setAlignment(Qt::AlignTrailing);
    h->addWidget(v, 0, Qt::AlignVCenter);
    return row;
}

// One line of an entry list: title and time in the tile, the amount as its trailing widget. It is
// made without a parent; _entries gives it one by adding it to a layout.
QWidget* _screenEntry(const QString& title, const QJsonValue& createdAt, const QString& amount,
                      QColor color = {}) {
    auto* tile = new ui::ListTile(title, _screenWhen(createdAt));
    tile->setObjectName(QStringLiteral("shiftEntry"));
    auto* value = new ui::Label(amount, moneyStyle(15, {.color = color, .weight = 600}));
    value->setWordWrap(false);
    tile->setTrailing(value);
    return tile;
}

} // namespace

// The layout must exist before refresh, which adds the scaffold to layout(). refresh runs before
// _load so that the page shows the spinner while the first read is under way. Both connections use
// this as context and end with the page.
ShiftScreen::ShiftScreen(QString id, QWidget* parent) : ui::View(parent), _id(std::move(id)) {
    setObjectName(QStringLiteral("shiftScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // A close or cash-out of this shift, made here or from the desktop page, is shown once made,
    // also when the dialog that made it was the only thing left of it.
    connect(&ShiftChanges::instance(), &ShiftChanges::changed, this,
            [this](const QString& id, const QJsonValue& record) { _onChanged(id, record); });
    // A closing that waits in Store's outbox is shown as waiting until it has left.
    connect(&Store::instance(), &Notifier::changed, this, [this] { scheduleRefresh(); });
    refresh();
    spawn(_load(), QStringLiteral("shift detail"));
}

// The sign is judged on the rounded value, but the money text is made from the unrounded one. A
// difference of 0.5 rounds to 1 and is a surplus with a plus; -0.4 rounds to zero and is shown as
// exact, from a plain 0.0 so that no minus can appear.
std::pair<QString, QColor> ShiftScreen::differenceText(double difference, const QString& currency) {
    const double shown = std::round(difference);
    const QString money = formatMoney(difference, currency);
    if (shown > 0) return {withPlus(money), shiftColors().over};
    if (shown < 0) return {money, shiftColors().under};
    return {formatMoney(0.0, currency) + QStringLiteral(" \u00B7 ") + kestrova::tr("st_shift_exact"),
            shiftColors().open};
}

// Reads the shift and stores either the record or an error text. A failed read leaves _shift as it
// was, so a page that already shows figures keeps them, and the error is seen just while there is
// no record.
QCoro::Task<> ShiftScreen::_load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    // Noted before the request and compared after it: an answer that arrives under another
    // generation is dropped, and so is a failure.
    const quint64 generation = session.generation();
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/shifts/") + pathSegment(_id));
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    if (!guard || session.generation() != generation) co_return;
    ++_loads;
    // An answer of another type counts as a failure too; _shift must hold nothing but an object.
    if (!failure && !answer.isObject())
        failure = ApiException(0, QStringLiteral("The answer is not a shift"));
    // A failure with status 0 shows the "need_online" text, any other the message that came with
    // it.
    if (failure)
        _error = failure->status() != 0 ? failure->message() : kestrova::tr("need_online");
    else
        _shift = answer.toObject();
    scheduleRefresh();
}

void ShiftScreen::_onChanged(const QString& id, const QJsonValue& record) {
    if (id != _id) return;
    // The service answered with the whole shift: shown as it is; otherwise it is read again.
    if (record.isObject()) {
        _shift = record.toObject();
        scheduleRefresh();
        return;
    }
    spawn(_reload(), QStringLiteral("shift after a write"));
}

// Runs _load with _reloading raised around it. It is a count and not a flag because two reloads
// can overlap: it goes 1, 2, then 1 and 0 again, and the first to end must not mark the other as
// done.
QCoro::Task<> ShiftScreen::_reload() {
    ui::Guard guard(this);
    ++_reloading;
    scheduleRefresh();
    auto loading = _load();
    co_await std::move(loading);
    if (!guard) co_return;
    --_reloading;
    scheduleRefresh();
}

// Wraps sendFromMoneyDialog with the page's _writing flag. The bool is passed on even when the
// page is gone, because the dialog still needs it to decide whether to close.
QCoro::Task<bool> ShiftScreen::_send(QPointer<QWidget> dialog, QCoro::Task<std::optional<WriteOutcome>> write,
                                     QString doneText) {
    ui::Guard guard(this);
    _writing = true;
    scheduleRefresh();
    auto sending = sendFromMoneyDialog(dialog, std::move(write), doneText);
    const bool made = co_await std::move(sending);
    if (guard) {
        _writing = false;
        scheduleRefresh();
    }
    co_return made;
}

// Checks, reads the shift again, then asks for the counted cash with the fresh expected figure as
// hint. The write itself runs while the dialog is open, through options.submit.
QCoro::Task<> ShiftScreen::_close() {
    if (!_shift || busy()) co_return;
    if (shiftCloseWaiting(_id)) {
        toast(this, kestrova::tr("write_waiting"), true);
        co_return;
    }
    {
        // The expected cash as the service has it now: a cash-out queued offline and sent since the
        // page was read has changed it.
        if (_closeReading) co_return;
        ui::Guard guard(this);
        const quint64 generation = Session::instance().generation();
        // Set before the wait, so a second press during the read ends at the test above instead of
        // opening a second dialog.
        _closeReading = true;
        QJsonValue answer;
        try {
            auto reading = Api::instance().get(QStringLiteral("/shifts/") + pathSegment(_id));
            answer = co_await std::move(reading);
        } catch (const ApiException&) {
            // Without an answer the hint keeps the figure the page shows.
        }
        // The guard comes first because _closeReading is a member. The flag is lowered before the
        // generation test, so that this early return cannot leave it set and block later closes.
        if (!guard) co_return;
        _closeReading = false;
        if (Session::instance().generation() != generation) co_return;
        if (answer.isObject()) {
            _shift = answer.toObject();
            scheduleRefresh();
        }
        if (!_shift || busy()) co_return;
    }
    MoneyDialogOptions options;
    options.title = kestrova::tr("st_shift_close");
    options.hint = kestrova::tr("expected_cash") + QStringLiteral(": ") +
                   _screenMoney(shiftNum(*_shift, QStringLiteral("expectedCash")));
    options.regroup = true;
    // The dialog may outlive the page, so the write gets a weak pointer and its own copy of the id
    // instead of this.
    const QPointer<ShiftScreen> self(this);
    const QString id = _id;
    options.submit = [self, id](QPointer<QWidget> dialog, MoneyAnswer answer) {
        auto write = closeShift(id, answer.amount);
        const QString done = kestrova::tr("st_shift_closed");
        // With the page alive its _writing flag is kept as well; without it the write still runs
        // and reports on its own.
        return self ? self->_send(dialog, std::move(write), done)
                    : sendFromMoneyDialog(dialog, std::move(write), done);
    };
    auto asking = askMoney(this, options);
    // The answer is not used: submit has already sent the amount by the time the dialog closes
    // with it.
    co_await std::move(asking);
}

// Works like _close but with no new read first, since its dialog has no hint and so no figure that
// could be stale. The second field's text goes along as answer.extra.
QCoro::Task<> ShiftScreen::_expense() {
    if (!_shift || busy()) co_return;
    MoneyDialogOptions options;
    options.title = kestrova::tr("st_shift_expense");
    options.extraLabel = kestrova::tr("st_shift_expense_cat");
    options.regroup = true;
    const QPointer<ShiftScreen> self(this);
    const QString id = _id;
    options.submit = [self, id](QPointer<QWidget> dialog, MoneyAnswer answer) {
        auto write = takeCashOut(id, answer.amount, answer.extra);
        const QString done = kestrova::tr("st_shift_expense_done");
        return self ? self->_send(dialog, std::move(write), done)
                    : sendFromMoneyDialog(dialog, std::move(write), done);
    };
    auto asking = askMoney(this, options);
    co_await std::move(asking);
}

void ShiftScreen::refresh() {
    // The page is built once; the body only when what it shows changes, so that an action (busy
    // on and off) or a reload with the same figures keeps the scroll position.
    if (!_content) {
        auto* scaffold = new ui::Scaffold;
        _bar = new ui::AppBar(kestrova::tr("shift"));
        _bar->setObjectName(QStringLiteral("shiftBar"));
        scaffold->setAppBar(_bar);
        _content = scaffold;
        layout()->addWidget(_content);
    }
    const QJsonValue location = _shift ? _shift->value(QStringLiteral("location")) : QJsonValue();
    _bar->setTitle(location.isObject() ? jsonValueText(location.toObject().value(QStringLiteral("name")))
                                       : kestrova::tr("shift"));
    // The key joins the whole record with whether a closing waits, as that swaps the close button
    // for a note without changing the record. An error has its own prefix, and an empty key means
    // that nothing has arrived yet.
    const QString key = _shift ? QString::fromUtf8(compactJson(*_shift)) + QLatin1Char('|') +
                                     QString::number(shiftCloseWaiting(_id))
                        : _error ? QStringLiteral("error:") + *_error
                                 : QString();
    // On the first run the key and _shownKey may both be empty; the test of _body makes sure the
    // spinner is still built.
    if (key != _shownKey || !_body) {
        _shownKey = key;
        if (_shift && _scroll) {
            // The same column with new rows: its scroll position stays where the user left it.
            QVBoxLayout* column = _scroll->column();
            for (int i = column->count() - 1; i >= 0; --i)
                if (QWidget* w = column->itemAt(i)->widget()) ui::discard(w);
            _fill(_scroll, *_shift);
            // Shown at once, so that no layout in between sees an empty column and scrolls it to the top.
            for (int i = 0; i < column->count(); ++i)
                if (QWidget* w = column->itemAt(i)->widget(); w && !ui::isDiscarded(w)) w->show();
        } else {
            _body = _shift ? _column() : _state();
            static_cast<ui::Scaffold*>(_content)->setBody(_body);
        }
    }
    // Kept outside the key test, so that busy turning on or off greys the buttons without a
    // rebuild. Either pointer is null when its button is not on the page.
    if (_expenseButton) _expenseButton->setEnabled(!busy());
    if (_closeButton) _closeButton->setEnabled(!busy());
}

// Makes a new label at each call, because the note can stand in two places at once: where the
// close button was and below the row of buttons.
QWidget* ShiftScreen::_queuedNote() const {
    auto* note =
        new ui::Label(kestrova::tr("queued"), theme().text.labelLarge.withColor(theme().colors.pending));
    note->setObjectName(QStringLiteral("shiftQueued"));
    note->setAlignment(Qt::AlignHCenter);
    return note;
}

QWidget* ShiftScreen::_state() {
    // Cleared so that the next record builds a new column instead of filling one that is no longer
    // the body.
    _scroll = nullptr;
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(24, 24, 24, 24);
    if (_error) {
        auto* text = new ui::Label(*_error, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        text->setObjectName(QStringLiteral("shiftError"));
        text->setAlignment(Qt::AlignHCenter);
        col->addWidget(text, 0, Qt::AlignCenter);
    } else {
        auto* spinner = new ui::Spinner;
        spinner->setObjectName(QStringLiteral("shiftLoading"));
        col->addWidget(spinner, 0, Qt::AlignCenter);
    }
    return holder;
}

QWidget* ShiftScreen::_column() {
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("shiftScroll"));
    scroll->setContentMargins(16, 16, 16, 24);
    scroll->setSpacing(16);
    scroll->setOnRefresh([this] { return _load(); });
    _scroll = scroll;
    _fill(scroll, *_shift);
    return scroll;
}

// Adds the rows for a new column and for a refill alike, in a fixed order: facts, the actions of
// an open shift, sales, expenses, supplier payments.
void ShiftScreen::_fill(ui::ScrollColumn* scroll, const QJsonObject& shift) {
    scroll->addWidget(_facts(shift));
    // The old buttons go with the discarded rows and a closed shift gets no new ones, so the
    // pointers are cleared first; refresh would otherwise go on enabling buttons of the old rows.
    _expenseButton = nullptr;
    _closeButton = nullptr;

    if (shiftOpen(shift)) {
        auto* buttons = new QWidget;
        auto* h = new QHBoxLayout(buttons);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        auto* expense = new ui::OutlinedButton(kestrova::tr("st_shift_expense"));
        expense->setObjectName(QStringLiteral("shiftExpense"));
        expense->setEnabled(!busy());
        connect(expense, &QPushButton::clicked, this,
                [this] { spawn(_expense(), QStringLiteral("shift cash-out")); });
        h->addWidget(expense, 1);
        _expenseButton = expense;
        if (shiftCloseWaiting(_id)) {
            // Closed without network: the closing waits in the outbox and is not made twice.
            h->addWidget(_queuedNote(), 1, Qt::AlignVCenter);
        } else {
            auto* close = new ui::FilledButton(kestrova::tr("st_shift_close"));
            close->setObjectName(QStringLiteral("shiftClose"));
            close->setEnabled(!busy());
            connect(close, &QPushButton::clicked, this,
                    [this] { spawn(_close(), QStringLiteral("shift close")); });
            h->addWidget(close, 1);
            _closeButton = close;
        }
        scroll->addWidget(buttons);
        // A cash-out made without network is not in the figures yet.
        if (shift.value(QStringLiteral("_queued")).toBool()) scroll->addWidget(_queuedNote());
    }

    QList<QWidget*> sales;
    for (const QJsonObject& e : shiftEntries(shift, QStringLiteral("orders"))) {
        QString text = jsonValueText(e.value(QStringLiteral("number")));
        const double cash = asNum(e.value(QStringLiteral("cash")));
        // The cash part is named in the title and the total stands at the end: a total of 100 with
        // 40 in cash shows both, an order without cash just its number and total.
        if (cash > 0)
            text += QStringLiteral(" \u00B7 ") + kestrova::tr("st_shift_cash") + QLatin1Char(' ') +
                    _screenMoney(cash);
        sales << _screenEntry(text, e.value(QStringLiteral("createdAt")),
                              _screenMoney(asNum(e.value(QStringLiteral("total")))));
    }
    scroll->addWidget(_entries(kestrova::tr("st_shift_sales"), QStringLiteral("shiftSales"), sales, true));

    QList<QWidget*> expenses;
    for (const QJsonObject& e : shiftEntries(shift, QStringLiteral("expenseEntries"))) {
        QString text = jsonValueText(e.value(QStringLiteral("category")));
        const QString notes = jsonValueText(e.value(QStringLiteral("notes")));
        if (!notes.isEmpty()) text += QStringLiteral(", ") + notes;
        // The minus is put on here, in front of the amount as received: 50 is shown as -50, in the
        // colour for money taken out.
        expenses << _screenEntry(text, e.value(QStringLiteral("createdAt")),
                                 QStringLiteral("-") + _screenMoney(asNum(e.value(QStringLiteral("amount")))),
                                 shiftColors().under);
    }
    scroll->addWidget(
        _entries(kestrova::tr("st_shift_expenses"), QStringLiteral("shiftExpenses"), expenses, true));

    QList<QWidget*> payments;
    for (const QJsonObject& e : shiftEntries(shift, QStringLiteral("supplierPaymentEntries"))) {
        QString text = jsonValueText(e.value(QStringLiteral("supplierName")));
        const QString note = jsonValueText(e.value(QStringLiteral("note")));
        if (!note.isEmpty()) text += QStringLiteral(", ") + note;
        payments << _screenEntry(text, e.value(QStringLiteral("createdAt")),
                                 QStringLiteral("-") + _screenMoney(asNum(e.value(QStringLiteral("amount")))),
                                 shiftColors().under);
    }
    // With keepEmpty false an empty list yields null and no card; the two cards above pass true
    // and are never null.
    if (QWidget* card = _entries(kestrova::tr("supplier_payments"), QStringLiteral("shiftSupplierPayments"),
                                 payments, false))
        scroll->addWidget(card);
}

// Builds the panel of facts from one record. A money row is left out when its amount is absent,
// but an amount of 0 is still shown, except for supplier payments, which need more than 0.
QWidget* ShiftScreen::_facts(const QJsonObject& shift) {
    auto* col = new QWidget;
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 8, 0, 8);
    v->setSpacing(0);
    const auto money = [](const std::optional<double>& amount) {
        return amount ? _screenMoney(*amount) : QString();
    };

    v->addWidget(_screenFact(QStringLiteral("factOpened"), kestrova::tr("opened"),
                             _screenWhen(shift.value(QStringLiteral("openedAt")))));
    // Decided by closedAt and not by status: without it the row shows the word for an open shift.
    v->addWidget(_screenFact(QStringLiteral("factClosed"), kestrova::tr("closed"),
                             _screenGiven(shift, QStringLiteral("closedAt"))
                                 ? _screenWhen(shift.value(QStringLiteral("closedAt")))
                                 : kestrova::tr("shift_open")));
    if (const auto opening = shiftMoney(shift, {}, QStringLiteral("openingCash")))
        v->addWidget(
            _screenFact(QStringLiteral("factOpening"), kestrova::tr("opening_cash"), money(opening)));
    if (const auto cash = shiftMoney(shift, QStringLiteral("cashSalesTotal"), QStringLiteral("cashSales")))
        v->addWidget(_screenFact(QStringLiteral("factCashSales"), kestrova::tr("cash_sales"), money(cash)));
    if (const auto expenses = shiftMoney(shift, QStringLiteral("expensesTotal"), QStringLiteral("expenses")))
        v->addWidget(_screenFact(QStringLiteral("factExpenses"), kestrova::tr("expenses"), money(expenses)));
    const auto suppliers =
        shiftMoney(shift, QStringLiteral("supplierPaymentsTotal"), QStringLiteral("supplierPayments"));
    if (suppliers && *suppliers > 0)
        v->addWidget(_screenFact(QStringLiteral("factSupplierPayments"), kestrova::tr("supplier_payments"),
                                 money(suppliers)));
    v->addWidget(new ui::Divider);
    if (const auto expected = shiftMoney(shift, {}, QStringLiteral("expectedCash")))
        v->addWidget(_screenFact(QStringLiteral("factExpected"), kestrova::tr("expected_cash"),
                                 money(expected), true));
    if (const auto counted = shiftMoney(shift, {}, QStringLiteral("countedCash")))
        v->addWidget(
            _screenFact(QStringLiteral("factCounted"), kestrova::tr("counted_cash"), money(counted), true));
    if (const auto difference = shiftDifference(shift)) {
        const auto [text, color] = differenceText(*difference, Session::instance().currency());
        v->addWidget(
            _screenFact(QStringLiteral("factDifference"), kestrova::tr("difference"), text, true, color));
    }
    v->addWidget(new ui::Divider);
    v->addWidget(_screenFact(QStringLiteral("factOrders"), kestrova::tr("st_shift_orders"),
                             QString::number(shiftOrdersCount(shift))));
    if (const auto noncash = shiftMoney(shift, {}, QStringLiteral("nonCashSales")))
        v->addWidget(
            _screenFact(QStringLiteral("factNonCash"), kestrova::tr("st_shift_noncash"), money(noncash)));
    v->addWidget(_screenFact(QStringLiteral("factOpenedBy"), kestrova::tr("st_shift_opened_by"),
                             shiftPerson(shift, QStringLiteral("openedBy")).value_or(QStringLiteral("-"))));
    if (!shiftOpen(shift))
        v->addWidget(
            _screenFact(QStringLiteral("factClosedBy"), kestrova::tr("st_shift_closed_by"),
                        shiftPerson(shift, QStringLiteral("closedBy")).value_or(QStringLiteral("-"))));
    const QString note = jsonValueText(shift.value(QStringLiteral("note")));
    if (!note.isEmpty()) v->addWidget(_screenFact(QStringLiteral("factNote"), kestrova::tr("notes"), note));
    auto* panel = new Panel(col);
    panel->setObjectName(QStringLiteral("shiftFacts"));
    return panel;
}

// The test for an empty list comes before anything is made, so returning null leaves no widget
// behind. With keepEmpty a grey line says that there is nothing yet.
QWidget* ShiftScreen::_entries(const QString& title, const QString& name, const QList<QWidget*>& rows,
                               bool keepEmpty) {
    if (rows.isEmpty() && !keepEmpty) return nullptr;
    auto* col = new QWidget;
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 12, 0, 8);
    v->setSpacing(0);
    auto* heading = new ui::Label(title, theme().text.titleSmall.withWeight(700));
    heading->setContentsMargins(16, 0, 16, 4);
    v->addWidget(heading);
    if (rows.isEmpty()) {
        auto* none = new ui::Label(kestrova::tr("st_none_yet"),
                                   theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        none->setObjectName(name + QStringLiteral("None"));
        none->setContentsMargins(16, 8, 16, 8);
        v->addWidget(none);
    }
    for (QWidget* row : rows)
        v->addWidget(row);
    auto* panel = new Panel(col);
    panel->setObjectName(name);
    return panel;
}

} // namespace kestrova
