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
    if (const auto& shift = Store::instance().shift())
        _storeShiftId = idText(shift->value(QStringLiteral("id")));
    connect(&Store::instance(), &Notifier::changed, this, [this] { _onStore(); });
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

std::optional<QJsonObject> ShiftsPc::current() const {
    for (const QJsonObject& row : _rows)
        if (shiftOpen(row)) return row;
    return std::nullopt;
}

std::optional<QJsonObject> ShiftsPc::shownCurrent() const {
    const std::optional<QJsonObject> open = current();
    if (!open) return std::nullopt;
    if (_detail && idText(_detail->value(QStringLiteral("id"))) == idText(open->value(QStringLiteral("id"))))
        return _detail;
    return open;
}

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
    const bool delivered = isLocalId(_storeShiftId) && !id.isEmpty() && !isLocalId(id);
    _storeShiftId = id;
    scheduleRefresh();
    // The queued opening has reached the service: the list is read again so that it shows it.
    if (delivered && !_busy) spawn(_refresh(), QStringLiteral("shifts after opening"));
}

QCoro::Task<> ShiftsPc::_loadDetail(QString id) {
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    _askedId = id;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/shifts/") + pathSegment(id));
        answer = co_await std::move(reading);
    } catch (const ApiException&) {
        // The card keeps the list row's figures.
        co_return;
    }
    if (!guard) co_return;
    ++_detailAnswers;
    if (Session::instance().generation() != generation || _askedId != id || !answer.isObject()) co_return;
    _detail = answer.toObject();
    scheduleRefresh();
}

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

QCoro::Task<> ShiftsPc::_run(std::function<QCoro::Task<>()> action) {
    ui::Guard guard(this);
    _busy = true;
    scheduleRefresh();
    try {
        auto acting = action();
        co_await std::move(acting);
        if (!guard) co_return;
        auto refreshing = _refresh();
        co_await std::move(refreshing);
    } catch (const ApiException& e) {
        if (guard) toast(this, e.status() != 0 ? e.message() : kestrova::tr("need_online"), true);
    }
    if (!guard) co_return;
    _busy = false;
    scheduleRefresh();
}

QCoro::Task<> ShiftsPc::_openShift() {
    if (_busy || openingQueued()) co_return;
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    MoneyDialogOptions options;
    options.title = kestrova::tr("open_shift");
    options.hint = kestrova::tr("open_shift_hint");
    auto asking = askMoney(this, options);
    const std::optional<MoneyAnswer> answer = co_await std::move(asking);
    if (!answer || !guard || _busy || Session::instance().generation() != generation) co_return;
    // A shift opened meanwhile (at the till, or queued) is not opened twice.
    if (current() || openingQueued()) co_return;
    const double amount = double(answer->amount);
    auto running = _run([amount]() { return Store::instance().openShift(amount); });
    co_await std::move(running);
}

QCoro::Task<> ShiftsPc::_close() {
    const std::optional<QJsonObject> shown = shownCurrent();
    if (!shown || _busy) co_return;
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    const QString id = idText(shown->value(QStringLiteral("id")));
    MoneyDialogOptions options;
    options.title = kestrova::tr("sk_close_shift");
    options.hint = kestrova::tr("sk_expected_cash") + QStringLiteral(": ") +
                   _pcMoney(shiftNum(*shown, QStringLiteral("expectedCash")));
    auto asking = askMoney(this, options);
    const std::optional<MoneyAnswer> answer = co_await std::move(asking);
    if (!answer || !guard || _busy || Session::instance().generation() != generation) co_return;
    const qint64 amount = answer->amount;
    QPointer<ShiftsPc> self(this);
    auto running = _run([id, amount, self]() -> QCoro::Task<> {
        Store& store = Store::instance();
        if (store.shift() && idText(store.shift()->value(QStringLiteral("id"))) == id) {
            auto closing = store.closeShift(double(amount));
            co_await std::move(closing);
        } else {
            auto posting =
                Api::instance().post(QStringLiteral("/shifts/") + pathSegment(id) + QStringLiteral("/close"),
                                     QJsonObject{{QStringLiteral("countedCash"), amount}}, false);
            co_await std::move(posting);
        }
        if (self) toast(self, kestrova::tr("st_shift_closed"));
    });
    co_await std::move(running);
}

QCoro::Task<> ShiftsPc::_takeOut(QJsonObject shift) {
    if (_busy) co_return;
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    const QString id = idText(shift.value(QStringLiteral("id")));
    MoneyDialogOptions options;
    options.title = kestrova::tr("sk_take_out");
    options.extraLabel = kestrova::tr("st_shift_expense_cat");
    auto asking = askMoney(this, options);
    const std::optional<MoneyAnswer> answer = co_await std::move(asking);
    if (!answer || answer->amount <= 0 || !guard || _busy || Session::instance().generation() != generation)
        co_return;
    QJsonObject body{{QStringLiteral("amount"), answer->amount}};
    const QString category = answer->extra.trimmed();
    if (!category.isEmpty()) body.insert(QStringLiteral("category"), category);
    QPointer<ShiftsPc> self(this);
    auto running = _run([id, body, self]() -> QCoro::Task<> {
        auto posting = Api::instance().post(
            QStringLiteral("/shifts/") + pathSegment(id) + QStringLiteral("/expense"), body);
        co_await std::move(posting);
        if (self) toast(self, kestrova::tr("st_shift_expense_done"));
    });
    co_await std::move(running);
}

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
    if (waiting || !_scroll) return;
    const QString key = _contentKey();
    if (key != _shownKey) {
        _shownKey = key;
        QVBoxLayout* column = _scroll->column();
        for (int i = column->count() - 1; i >= 0; --i)
            if (QWidget* w = column->itemAt(i)->widget()) ui::discard(w);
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
    for (const QPointer<QWidget>& action : _actions)
        if (action) action->setEnabled(!_busy);
    if (_openButton) _openButton->setEnabled(!_busy && !openingQueued());
}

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
