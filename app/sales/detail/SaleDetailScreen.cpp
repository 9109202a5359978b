/*
 * Loads one sale, keeps it up to date and runs the actions on it. The constructor shows a page
 * without a sale and starts _load(), which stores the sale or an error, marks the data as changed
 * and schedules a refresh that rebuilds the layout. A change in the offline queue or a notice from
 * SaleChanges starts another load. Return, exchange and undo share one gate: a sale must be
 * loaded, none of the three may be open and no write may be queued. Coroutines that use the screen
 * after a wait hold a ui::Guard and test it first.
 */
#include "sales/detail/SaleDetailScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "sales/ExchangeScreen.h"
#include "sales/ReturnDialog.h"
#include "sales/ReturnLines.h"
#include "sales/SaleRecord.h"
#include "sales/SaleWrite.h"
#include "sales/UndoReturnDialog.h"
#include "sales/detail/SaleReturnPage.h"
#include "shell/DetailPages.h"
#include "trade/ReceiptPrinter.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"

#include <QBoxLayout>

namespace kestrova {

SaleDetailScreen::SaleDetailScreen(QString id, QWidget* parent) : ui::View(parent), _id(std::move(id)) {
    setObjectName(QStringLiteral("saleDetail"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _ownWidth = new ui::Breakpoints(this, {cardBelow, pageFrom}, ui::Basis::Own);
    _windowWidth = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    // Crossing a threshold only schedules a refresh; refresh() then decides whether the layout
    // really differs.
    connect(_ownWidth, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    connect(_windowWidth, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    // Read before the first build and before the queue is watched, since _onQueue() acts only on a
    // difference from this value.
    _queued = hasQueuedWrite(_id);
    connect(&Offline::instance(), &Offline::changed, this, [this] { _onQueue(); });
    // A return, an exchange or an undo of this sale, made here or anywhere else, is read back.
    connect(&SaleChanges::instance(), &SaleChanges::changed, this, [this](const QString& saleId) {
        if (saleId == _id) spawn(_afterChange(), QStringLiteral("sale detail after a change"));
    });
    // There is no sale yet, so this builds the phone layout with its spinner.
    _rebuild();
    spawn(_load(), QStringLiteral("sale detail"));
}

bool SaleDetailScreen::returnable(const QJsonObject& sale) {
    return saleStatusOf(sale) != u"returned" && !returnableLines(sale).isEmpty();
}

bool SaleDetailScreen::hasReturns(const QJsonObject& sale) {
    return !saleList(sale, QStringLiteral("returns")).isEmpty();
}

bool SaleDetailScreen::hasQueuedWrite(const QString& saleId) {
    return saleWriteWaiting(saleId);
}

void SaleDetailScreen::_onQueue() {
    const bool queued = hasQueuedWrite(_id);
    // The queue also changes for writes of other sales; without this test each of those would
    // rebuild the page.
    if (queued == _queued) return;
    _queued = queued;
    _dataChanged = true;
    scheduleRefresh();
    // The write has reached the service (or was refused): the record it changed is read again.
    if (!queued) spawn(_load(), QStringLiteral("sale detail reload"));
}

QCoro::Task<> SaleDetailScreen::_load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    // Remembered so that an answer which arrives after the session has moved to another generation
    // is dropped instead of shown.
    const quint64 generation = session.generation();
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/sales/") + pathSegment(_id));
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    if (!guard || session.generation() != generation) co_return;
    // Counted only past the test above, so an answer dropped there does not show in loads().
    ++_loads;
    // An answer that is not a sale is no answer.
    if (!failure && !answer.isObject()) failure = ApiException(0, QStringLiteral("The answer is not a sale"));
    if (failure) {
        // Status 0 gives the no-connection text, also for the answer that was not an object. A
        // failed reload leaves _sale untouched, so a sale already on screen stays there; the phone
        // layout shows the error only when there is no sale.
        _error = failure->status() != 0 ? failure->message() : kestrova::tr("no_connection");
    } else {
        // An answer from before a write of ours reached the service shows the sale as it left it.
        _sale = SaleChanges::instance().newest(answer.toObject());
    }
    _dataChanged = true;
    scheduleRefresh();
}

ReceiptData SaleDetailScreen::_receipt() const {
    QString shop = Session::instance().org().value(QStringLiteral("name")).toString();
    if (shop.isEmpty()) shop = QStringLiteral("Kestrova");
    return ReceiptData::fromSale(_sale.value_or(QJsonObject()), shop);
}

QCoro::Task<> SaleDetailScreen::_print() {
    if (!_sale) co_return;
    ui::Guard guard(this);
    auto loading = PrinterSettings::load();
    const PrinterSettings settings = co_await std::move(loading);
    if (!guard) co_return;
    if (!settings.configured()) {
        toast(this, kestrova::tr("no_printer"), true);
        co_return;
    }
    // The sale as shown now; a reload that emptied it meanwhile leaves nothing to print.
    if (!_sale) co_return;
    // The lines are made before the printer is waited for, so a reload during printing does not
    // alter the receipt.
    const QStringList lines = _receipt().toLines(settings.width, Session::instance().currency());
    // Kept until the guard has been tested, because the toast needs a screen that still exists.
    std::optional<QString> failure;
    try {
        auto printing = ReceiptPrinter::printLines(settings, lines);
        co_await std::move(printing);
    } catch (const PrinterException& e) {
        failure = e.message();
    }
    if (!guard) co_return;
    if (failure)
        toast(this, kestrova::tr("printer_error") + QStringLiteral(": ") + *failure, true);
    else
        toast(this, kestrova::tr("printed"));
}

// Prefers the navigator that enclosing() finds and falls back to the screen's own. The result can
// be null, so callers test it.
ui::Navigator* SaleDetailScreen::_outerNavigator() const {
    if (ui::Navigator* outer = ui::Navigator::enclosing(this)) return outer;
    return ui::Navigator::of(this);
}

QCoro::Task<> SaleDetailScreen::_afterChange() {
    // Nothing is offered until the sale as the service now has it is shown; the sync of the till's
    // stock is the write's own follow-up.
    _sale.reset();
    // Needed for the rebuild: if the phone layout is already shown, dropping the sale does not
    // change the wanted layout, and refresh() would leave the old buttons in place.
    _dataChanged = true;
    refresh();
    auto loading = _load();
    co_await std::move(loading);
}

void SaleDetailScreen::_setBusy(bool busy) {
    _busy = busy;
    _syncBusy();
}

// Finds the buttons by object name, so the names here must match those the layouts give. A layout
// without one of them is simply skipped.
void SaleDetailScreen::_syncBusy() {
    if (!_content) return;
    for (const char* name : {"saleReturn", "saleExchange", "saleUndo"})
        for (QWidget* w : _content->findChildren<QWidget*>(QString::fromLatin1(name)))
            w->setEnabled(!_busy);
}

// The three actions end with their screen; the sale is read again when the write is made (the
// section's notice), also when that screen was gone before its write ended.
QCoro::Task<> SaleDetailScreen::_return() {
    if (!_sale || _busy || _queued) co_return;
    ui::Guard guard(this);
    // A copy for the page or dialog to work on: _afterChange() empties _sale while that screen may
    // still be open.
    const QJsonObject sale = *_sale;
    _setBusy(true);
    if (ui::isPc(this)) {
        ui::Navigator* nav = _outerNavigator();
        if (nav) {
            auto pushed = nav->push(new ui::AppRoute([sale] { return new SaleReturnPage(sale); }));
            co_await std::move(pushed);
        }
    } else {
        auto showing = showReturnDialog(this, sale);
        co_await std::move(showing);
    }
    if (guard) _setBusy(false);
}

QCoro::Task<> SaleDetailScreen::_exchange() {
    if (!_sale || _busy || _queued) co_return;
    ui::Guard guard(this);
    _setBusy(true);
    auto pushing = pushExchangeScreen(this, *_sale);
    co_await std::move(pushing);
    if (guard) _setBusy(false);
}

QCoro::Task<> SaleDetailScreen::_undo() {
    if (!_sale || _busy || _queued) co_return;
    ui::Guard guard(this);
    _setBusy(true);
    auto showing = showUndoReturnDialog(this, *_sale);
    co_await std::move(showing);
    if (guard) _setBusy(false);
}

// Pushes a second screen for the same id, which loads the sale itself; when it closes, this one
// reads the sale again. Only the id is captured, so the route's builder does not depend on this
// screen. It writes nothing and therefore skips the busy and queue tests.
QCoro::Task<> SaleDetailScreen::_openSale() {
    ui::Guard guard(this);
    ui::Navigator* nav = _outerNavigator();
    if (!nav) co_return;
    const QString id = _id;
    auto pushed = nav->push(new ui::AppRoute([id] { return new SaleDetailScreen(id); }));
    co_await std::move(pushed);
    if (!guard) co_return;
    auto loading = _load();
    co_await std::move(loading);
}

QCoro::Task<> SaleDetailScreen::_menu(QPointer<QWidget> anchor) {
    if (!_sale || !anchor) co_return;
    ui::Guard guard(this);
    // These flags only decide what the menu lists. _return(), _exchange() and _undo() test again
    // after the choice, so a write queued while the menu was open still stops them.
    const bool canReturn = returnable(*_sale) && !_queued && !_busy;
    const bool canUndo = hasReturns(*_sale) && !_queued && !_busy;
    QList<ui::MenuEntry> entries;
    auto add = [&entries](const char* value, const char* key) {
        ui::MenuEntry e;
        e.value = QString::fromLatin1(value);
        e.text = kestrova::tr(key);
        entries << e;
    };
    add("print", "print_receipt");
    if (canReturn) {
        add("return", "return_goods");
        add("exchange", "exchange");
    }
    if (canUndo) add("undo", "undo_return");
    constexpr int width = 240;
    auto showing = ui::showMenu(anchor, ui::menuPositionBelow(anchor, width), width, entries);
    // A result without text matches none of the branches below, and nothing runs.
    const QString chosen = (co_await std::move(showing)).toString();
    if (!guard) co_return;
    if (chosen == u"print") {
        auto p = _print();
        co_await std::move(p);
    } else if (chosen == u"return") {
        auto r = _return();
        co_await std::move(r);
    } else if (chosen == u"exchange") {
        auto x = _exchange();
        co_await std::move(x);
    } else if (chosen == u"undo") {
        auto u = _undo();
        co_await std::move(u);
    }
}

namespace {

// A notification or an event about a sale opens this page through the shell.
const DetailPage _saleDetailPage("sale", "sale", [](const QString& id) { return new SaleDetailScreen(id); });

} // namespace

} // namespace kestrova
