/*
 * Shows the shifts and the expenses on two tabs and runs the opening, the closing and the
 * cash-outs of a shift. The rows belong to an owner, who passes them in through setOwnerState and
 * reloads them through the loader; the open shift's detail is read here. Changes of state schedule
 * a refresh, and refresh() compares keys to rebuild only what differs. Writes go out from a money
 * dialog through _send, while the reload after them hangs on the ShiftChanges notice, so it also
 * happens when the write was started elsewhere.
 */
#include "sales/shifts/ShiftsPc.h"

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
#include "shell/kit/Chips.h"
#include "ui/Async.h"
#include "ui/Navigator.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QPointer>

namespace kestrova {

namespace {

QString _pcMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

} // namespace

ShiftsPc::ShiftsPc(Loader load, QWidget* parent) : ui::View(parent), _load(std::move(load)) {
    setObjectName(QStringLiteral("shiftsPc"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Noted before Store is listened to, so that its first notice is not taken for a change of
    // shift.
    if (const auto& shift = Store::instance().shift())
        _storeShiftId = idText(shift->value(QStringLiteral("id")));
    connect(&Store::instance(), &Notifier::changed, this, [this] { _onStore(); });
    // A shift opened, closed or with cash taken out, here or on a shift's own screen, is read again
    // with the first page of shifts, also when the dialog that made it outlived this page's action.
    connect(&ShiftChanges::instance(), &ShiftChanges::changed, this,
            [this] { spawn(_afterWrite(), QStringLiteral("shifts after a write")); });
    // Needs the layout made above, as the first content is added to it.
    refresh();
}

void ShiftsPc::setOwnerState(const QList<QJsonObject>& rows, bool loading,
                             const std::optional<QString>& error) {
    _rows = rows;
    _ownerLoading = loading;
    _ownerError = error;
    scheduleRefresh();
}

void ShiftsPc::setTab(int tab) {
    if (tab == _tab) return;
    _tab = tab;
    scheduleRefresh();
}

// The first open row in the owner's order; an open shift outside the loaded rows is not found.
std::optional<QJsonObject> ShiftsPc::current() const {
    for (const QJsonObject& row : _rows)
        if (shiftOpen(row)) return row;
    return std::nullopt;
}

// Prefers the detail to the list row, but only for the same shift. A detail left over from an
// earlier shift is passed over, which is why nothing has to clear it.
std::optional<QJsonObject> ShiftsPc::shownCurrent() const {
    const std::optional<QJsonObject> open = current();
    if (!open) return std::nullopt;
    if (_detail && idText(_detail->value(QStringLiteral("id"))) == idText(open->value(QStringLiteral("id"))))
        return _detail;
    return open;
}

// Goes by the rows and not by the form of the id: it stays true after the opening has got its real
// id, until the reloaded list contains the shift. That keeps the open button disabled in between.
bool ShiftsPc::openingQueued() const {
    const auto& shift = Store::instance().shift();
    if (!shift) return false;
    const QString id = idText(shift->value(QStringLiteral("id")));
    for (const QJsonObject& row : _rows)
        if (idText(row.value(QStringLiteral("id"))) == id) return false;
    return true;
}

void ShiftsPc::_onStore() {
    const auto& shift = Store::instance().shift();
    const QString id = shift ? idText(shift->value(QStringLiteral("id"))) : QString();
    // Store tells of every sale and sync; only a change of its current shift matters here.
    if (id == _storeShiftId) return;
    // Only a step from a local id to a service id counts as delivered. From no shift to "57" is
    // not one, nor from a local id to no shift.
    const bool delivered = isLocalId(_storeShiftId) && !id.isEmpty() && !isLocalId(id);
    _storeShiftId = id;
    scheduleRefresh();
    // The queued opening has reached the service: the list is read again so that it shows it.
    if (delivered && !busy()) spawn(_refresh(), QStringLiteral("shifts after opening"));
}

// Reads one shift for the card. Reads may overlap, so an answer is kept only if its shift is still
// the last one asked for and the session has not changed.
QCoro::Task<> ShiftsPc::_loadDetail(QString id) {
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    // Set here too, because _refresh and _close come without passing through refresh(). A failed
    // read leaves it set, so refresh() does not ask for the same shift over and over.
    _askedId = id;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/shifts/") + pathSegment(id));
        answer = co_await std::move(reading);
    } catch (const ApiException&) {
        // The card keeps the list row's figures.
        co_return;
    }
    // The page may be gone after the await, so the guard is tested before any member is touched.
    if (!guard) co_return;
    // Counted ahead of the checks below: an answer that is then dropped counts, a failed read does
    // not.
    ++_detailAnswers;
    if (Session::instance().generation() != generation || _askedId != id || !answer.isObject()) co_return;
    _detail = answer.toObject();
    scheduleRefresh();
}

// Reads the first page and then the detail of the shift open in it. current() looks at _rows, so
// the owner has to have passed the new rows on by the time the loader's task ends.
QCoro::Task<> ShiftsPc::_refresh() {
    ui::Guard guard(this);
    auto loading = _load(1);
    co_await std::move(loading);
    if (!guard) co_return;
    if (const std::optional<QJsonObject> open = current()) {
        auto detail = _loadDetail(idText(open->value(QStringLiteral("id"))));
        co_await std::move(detail);
    }
}

QCoro::Task<> ShiftsPc::_afterWrite() {
    ui::Guard guard(this);
    // A count and not a flag, since notices can overlap: two writes take it to 2, and the first
    // reload to end leaves 1.
    ++_refreshing;
    scheduleRefresh();
    auto refreshing = _refresh();
    co_await std::move(refreshing);
    if (!guard) co_return;
    --_refreshing;
    scheduleRefresh();
}

// Marks the page busy while the dialog's write runs. The result is returned even if the page has
// gone meanwhile, because the dialog still needs it; only the page's own state depends on the
// guard.
QCoro::Task<bool> ShiftsPc::_send(QPointer<QWidget> dialog, QCoro::Task<std::optional<WriteOutcome>> write,
                                  QString doneText) {
    ui::Guard guard(this);
    _busy = true;
    scheduleRefresh();
    auto sending = sendFromMoneyDialog(dialog, std::move(write), doneText);
    const bool made = co_await std::move(sending);
    // The reload after it is the shift notice's.
    if (guard) {
        _busy = false;
        scheduleRefresh();
    }
    co_return made;
}

namespace {

// "save" that writes nothing and closes the dialog.
QCoro::Task<bool> _nothingToSend() {
    co_return true;
}

} // namespace

QCoro::Task<> ShiftsPc::_openShift() {
    // Asked before the dialog appears; the submit below looks at the list again, as it can change
    // while the dialog is open.
    if (busy() || openingQueued()) co_return;
    MoneyDialogOptions options;
    options.title = kestrova::tr("open_shift");
    options.hint = kestrova::tr("open_shift_hint");
    // The dialog may outlive the page, so the page is held weakly and the write then goes out
    // without it.
    const QPointer<ShiftsPc> self(this);
    options.submit = [self](QPointer<QWidget> dialog, MoneyAnswer answer) -> QCoro::Task<bool> {
        // A shift opened meanwhile in the list is not opened a second time.
        if (self && self->current()) return _nothingToSend();
        // A QCoro task runs at once up to its first suspension, so the write notes its shop here,
        // before _send is entered.
        auto write = openShift(answer.amount);
        return self ? self->_send(dialog, std::move(write), QString())
                    : sendFromMoneyDialog(dialog, std::move(write), QString());
    };
    auto asking = askMoney(this, options);
    co_await std::move(asking);
}

// Reads the shift again, then asks for the counted cash with the expected cash as the hint. If
// that read fails, the dialog still opens with the figures known before.
QCoro::Task<> ShiftsPc::_close() {
    std::optional<QJsonObject> shown = shownCurrent();
    if (!shown || busy()) co_return;
    const QString id = idText(shown->value(QStringLiteral("id")));
    // Checked before the read and the dialog, so that nobody counts cash for a closing already
    // waiting; closeShift checks it once more when sending.
    if (shiftCloseWaiting(id)) {
        toast(this, kestrova::tr("write_waiting"), true);
        co_return;
    }
    {
        // The expected cash as the service has it now: a cash-out queued offline and sent since the
        // card was read has changed it.
        if (_closeReading) co_return;
        ui::Guard guard(this);
        // A second call during the read ends at the test above, so that two dialogs do not open.
        _closeReading = true;
        auto reading = _loadDetail(id);
        co_await std::move(reading);
        if (!guard) co_return;
        // Reset before the checks that may end the method; left set, it would block every later
        // closing on this page.
        _closeReading = false;
        shown = shownCurrent();
        // During the read the shift may have been closed, another may have become the open one, or
        // a write may have begun. In each case the dialog would ask about the wrong state.
        if (!shown || busy() || idText(shown->value(QStringLiteral("id"))) != id) co_return;
    }
    MoneyDialogOptions options;
    options.title = kestrova::tr("sk_close_shift");
    options.hint = kestrova::tr("sk_expected_cash") + QStringLiteral(": ") +
                   _pcMoney(shiftNum(*shown, QStringLiteral("expectedCash")));
    const QPointer<ShiftsPc> self(this);
    // Captures the id and not the current shift, so the closing goes to the shift whose expected
    // cash was shown, even if the rows change while the dialog is open.
    options.submit = [self, id](QPointer<QWidget> dialog, MoneyAnswer answer) {
        auto write = closeShift(id, answer.amount);
        const QString done = kestrova::tr("st_shift_closed");
        return self ? self->_send(dialog, std::move(write), done)
                    : sendFromMoneyDialog(dialog, std::move(write), done);
    };
    auto asking = askMoney(this, options);
    co_await std::move(asking);
}

QCoro::Task<> ShiftsPc::_takeOut(QJsonObject shift) {
    if (busy()) co_return;
    const QString id = idText(shift.value(QStringLiteral("id")));
    MoneyDialogOptions options;
    options.title = kestrova::tr("sk_take_out");
    // The extra field is the category; it is passed on as typed, and takeCashOut trims it.
    options.extraLabel = kestrova::tr("st_shift_expense_cat");
    const QPointer<ShiftsPc> self(this);
    options.submit = [self, id](QPointer<QWidget> dialog, MoneyAnswer answer) -> QCoro::Task<bool> {
        // Nothing taken out: nothing to send.
        if (answer.amount <= 0) return _nothingToSend();
        auto write = takeCashOut(id, answer.amount, answer.extra);
        const QString done = kestrova::tr("st_shift_expense_done");
        return self ? self->_send(dialog, std::move(write), done)
                    : sendFromMoneyDialog(dialog, std::move(write), done);
    };
    auto asking = askMoney(this, options);
    co_await std::move(asking);
}

// Works in steps: asks for the open shift's detail once, rebuilds the frame if its key changed,
// refills the column if the content key changed, and finally sets which buttons are enabled.
void ShiftsPc::refresh() {
    const std::optional<QJsonObject> open = current();
    if (open) {
        const QString id = idText(open->value(QStringLiteral("id")));
        if (_askedId != id) {
            // Marked at once, so that the builds before the frame ask only once.
            _askedId = id;
            ui::afterFrame(this, [this, id] { spawn(_loadDetail(id), QStringLiteral("shift detail")); });
        }
    }
    // The page is built again only for another tab or the first rows; what it shows is built
    // again only when it changes, in the same scrolling column, so that an action (busy on and
    // off, the reload after it) keeps the scroll position.
    const bool waiting = _rows.isEmpty() && _ownerLoading;
    const QString frame = waiting ? QStringLiteral("waiting") : QString::number(_tab);
    if (!_content || frame != _frameKey) {
        _frameKey = frame;
        // The new column starts empty, so it has to be filled even if the content equals what the
        // old one showed.
        _shownKey.clear();
        if (_content) ui::discard(_content);
        _scroll = nullptr;
        _actions.clear();
        _openButton = nullptr;
        if (waiting) {
            auto* holder = new QWidget;
            auto* col = new QVBoxLayout(holder);
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("shiftsPcLoading"));
            col->addWidget(spinner, 0, Qt::AlignCenter);
            _content = holder;
            layout()->addWidget(_content);
            return;
        }
        auto* page = new QWidget;
        auto* col = new QVBoxLayout(page);
        col->setContentsMargins(24, 20, 24, 0);
        col->setSpacing(16);
        auto* tabs = new ChipTabs({kestrova::tr("sk_shifts"), kestrova::tr("expenses")}, _tab,
                                  [this](int i) { setTab(i); });
        tabs->setObjectName(QStringLiteral("shiftsPcTabs"));
        col->addWidget(tabs);
        auto* scroll = new ui::ScrollColumn;
        scroll->setObjectName(_tab == 0 ? QStringLiteral("shiftsPcScroll")
                                        : QStringLiteral("shiftsPcExpensesScroll"));
        scroll->setContentMargins(0, 0, 0, 24);
        scroll->setSpacing(_tab == 0 ? 16 : 0);
        _scroll = scroll;
        col->addWidget(scroll, 1);
        _content = page;
        layout()->addWidget(_content);
    }
    // A refresh that finds the spinner already in place ends here, as there is no column to fill.
    if (waiting || !_scroll) return;
    const QString key = _contentKey();
    if (key != _shownKey) {
        _shownKey = key;
        QVBoxLayout* column = _scroll->column();
        // From the end, so that an item leaving the column does not shift those still to be
        // visited.
        for (int i = column->count() - 1; i >= 0; --i)
            if (QWidget* w = column->itemAt(i)->widget()) ui::discard(w);
        // Emptied before the fill, so that the enabling below does not reach buttons of discarded
        // content.
        _actions.clear();
        _openButton = nullptr;
        if (_tab == 0)
            _fillShifts(_scroll);
        else
            _fillExpenses(_scroll);
        // Shown at once, so that no layout in between sees an empty column and scrolls it to the top.
        for (int i = 0; i < column->count(); ++i)
            if (QWidget* w = column->itemAt(i)->widget(); w && !ui::isDiscarded(w)) w->show();
    }
    // Runs on every pass that reaches it, outside the key check: busy() is not in the content key,
    // so a write switches the buttons without rebuilding the column.
    for (const QPointer<QWidget>& action : _actions)
        if (action) action->setEnabled(!busy());
    if (_openButton) _openButton->setEnabled(!busy() && !openingQueued());
}

// Whatever the column shows has to be part of this key, or a change to it would not appear. The
// detail counts on its own as well, so a new one refills the column even if it is not the shift
// shown.
QString ShiftsPc::_contentKey() const {
    QJsonArray rows;
    for (const QJsonObject& r : _rows)
        rows.append(r);
    const std::optional<QJsonObject> shown = shownCurrent();
    return QString::fromUtf8(compactJson(rows)) + QLatin1Char('|') +
           (shown ? QString::fromUtf8(compactJson(*shown)) : QString()) + QLatin1Char('|') +
           (_detail ? QString::fromUtf8(compactJson(*_detail)) : QString()) + QLatin1Char('|') +
           _ownerError.value_or(QString()) + QLatin1Char('|') + QString::number(openingQueued());
}

} // namespace kestrova
