#include "purchasing/PurchaseFormScreen.h"

#include "core/Api.h"
#include "core/Clock.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "purchasing/CurrencySheet.h"
#include "purchasing/PurchaseWrites.h"
#include "shell/Doors.h"
#include "shell/PurchaseFormDoor.h"
#include "stock/StockHelpers.h"
#include "ui/DatePicker.h"
#include "ui/Hold.h"
#include "ui/Navigator.h"

#include <cmath>

namespace kestrova {

namespace {

// A prefilled quantity as its field shows it: a whole number as plain digits, a fraction rounded
// up to the next whole number (the form orders whole units), anything else as formatQty writes it.
QString _prefillQty(double quantity) {
    if (std::isfinite(quantity) && std::abs(quantity) < 1e15)
        return QString::number(qint64(std::ceil(quantity)));
    return formatQty(quantity);
}

} // namespace

PurchaseFormScreen::PurchaseFormScreen(std::optional<QString> supplierId, QList<PurchasePrefill> prefill,
                                       QWidget* parent)
    : ui::View(parent) {
    setObjectName(QStringLiteral("purchaseForm"));
    _d.base = Session::instance().currency();
    _d.currency = _d.base;
    _d.supplier = supplierId && !supplierId->isEmpty() ? supplierId : std::nullopt;
    for (const PurchasePrefill& p : prefill) {
        const std::optional<Item> item = Store::instance().byVariant(p.variantId);
        if (item) _d.addItem(*item, _prefillQty(p.quantity));
    }
    spawn(CurrencyRates::instance().load(), QStringLiteral("purchase form rates"));
    spawn(_loadCurrencies(), QStringLiteral("purchase form currencies"));
    spawn(_loadSuppliers(), QStringLiteral("purchase form suppliers"));
    connect(&CurrencyRates::instance(), &Notifier::changed, this, [this] { scheduleRefresh(); });
    _build();
    refresh();
}

QCoro::Task<> PurchaseFormScreen::_loadCurrencies() {
    ui::Guard guard(this);
    QJsonValue answer;
    try {
        auto request = Api::instance().get(QStringLiteral("/currencies"));
        answer = co_await std::move(request);
    } catch (const ApiException&) {
        co_return; // the sheet offers the shop's currency alone
    }
    if (!guard || !answer.isArray()) co_return;
    _currencies = objectsOf(answer);
}

QCoro::Task<> PurchaseFormScreen::_loadSuppliers() {
    ui::Guard guard(this);
    QJsonArray rows;
    try {
        auto request = Api::instance().all(QStringLiteral("/suppliers"));
        rows = co_await std::move(request);
    } catch (const ApiException&) {
        co_return; // the drop-down offers "-" alone
    }
    if (!guard) co_return;
    QList<QJsonObject> active;
    for (const QJsonObject& s : objectsOf(rows))
        if (s.value(QStringLiteral("isActive")) != QJsonValue(false)) active.append(s);
    _suppliers = active;
    _syncSuppliers();
}

QCoro::Task<> PurchaseFormScreen::_add() {
    if (_saving) co_return;
    ui::Guard guard(this);
    const ItemPickerFunction pick = itemPicker();
    if (!pick) co_return;
    auto picking = pick(this, {});
    const std::optional<Item> chosen = co_await std::move(picking);
    if (!guard || !chosen) co_return;
    if (_d.addItem(*chosen)) _rebuildLines();
}

QCoro::Task<> PurchaseFormScreen::_pickCurrency() {
    if (_saving) co_return;
    ui::Guard guard(this);
    auto picking = pickCurrency(this, _currencies, _d.base);
    const std::optional<QString> code = co_await std::move(picking);
    if (!guard || !code) co_return;
    if (!_d.chooseCurrency(*code, CurrencyRates::instance().rateBetween(*code, _d.base))) co_return;
    if (_rateField) {
        _regrouping = true;
        _rateField->setText(_d.rate);
        _regrouping = false;
    }
    refresh();
}

QCoro::Task<> PurchaseFormScreen::_pickExpected() {
    ui::Guard guard(this);
    const QDate today = Clock::now().date();
    ui::DatePickerOptions options;
    options.first = today.addDays(-30);
    options.last = today.addDays(365);
    options.initial = _d.expectedAt.value_or(today);
    options.today = today;
    options.title = kestrova::tr("expected_date");
    options.monthNames = kestrova::tr("pick_date_months").split(QLatin1Char(','));
    options.weekdayNames = kestrova::tr("pick_date_weekdays").split(QLatin1Char(','));
    options.cancelText = kestrova::tr("cancel");
    options.okText = kestrova::tr("pick_date_ok");
    auto picking = ui::showDatePicker(this, options);
    const std::optional<QDate> day = co_await std::move(picking);
    if (!guard || !day) co_return;
    _d.expectedAt = *day;
    refresh();
}

QCoro::Task<> PurchaseFormScreen::_save(bool receive) {
    if (_saving) co_return;
    std::optional<QString> id = _createdId;
    QJsonObject body;
    if (!id) {
        _d.locationId = Session::instance().locationId();
        switch (_d.problem()) {
        case PurchaseProblem::noItems:
            toast(this, kestrova::tr("add_items_first"), true);
            co_return;
        case PurchaseProblem::badFields:
            _marking = true;
            _markFields();
            toast(this, kestrova::tr("po_fix_fields"), true);
            co_return;
        case PurchaseProblem::rateRequired:
            toast(this, kestrova::tr("cu_rate_required"), true);
            co_return;
        case PurchaseProblem::none:
            break;
        }
        // What the user confirmed is what is sent: the body is made before the first await.
        body = _d.body();
    } else if (!receive) {
        // The order was created by an earlier press whose receiving failed: it is the draft.
        _close();
        co_return;
    }

    ui::Guard guard(this);
    // The page waits for the write: a back press does nothing until it ends.
    ui::Hold hold(receive ? _receiveButton.data() : _draftButton.data(),
                  {receive ? _draftButton.data() : _receiveButton.data()});
    _saving = true;
    auto saving = savePurchaseOrder(body, id, receive);
    const PurchaseSaved saved = co_await std::move(saving);
    // What follows the save (the lists' reload, the till's sync) has run in the section.
    const WriteOutcome& last = saved.received ? *saved.received : *saved.created;
    // Gone while held: only a shop switch or a sign-out closes the page, and drops the outcome.
    if (!guard) co_return;
    hold.end();
    _saving = false;
    if (saved.created && saved.created->accepted()) _createdId = saved.orderId;
    if (!saved.complete()) {
        // Created, but not received: the order stays on the service as saved, and the form says
        // that the next press receives it as saved, not as it would be edited now.
        if (_createdId && !_lockedAsSaved) _lockAsSaved();
        refresh();
        toast(this, last.text(), true);
        co_return;
    }
    if (last.queued()) toast(this, last.text());
    _close();
}

void PurchaseFormScreen::_close() {
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

namespace {

// The planning tab opens the form with its one prefilled line through its door.
struct PurchaseFormDoor {
    PurchaseFormDoor() {
        registerPurchaseForm([](QWidget* context, QString variantId, double quantity, qreal maxWidth) -> QCoro::Task<> {
            auto opening = openPurchaseForm(context, std::nullopt, {PurchasePrefill{variantId, quantity}}, maxWidth);
            co_await std::move(opening);
        });
    }
};
const PurchaseFormDoor _purchaseFormDoor;

} // namespace

QCoro::Task<bool> openPurchaseForm(QWidget* context, std::optional<QString> supplierId,
                                   QList<PurchasePrefill> prefill, qreal maxWidth) {
    ui::Navigator* nav = ui::Navigator::of(context);
    if (!nav) co_return false;
    auto pushing = nav->push(new ui::AppRoute(
        [supplierId, prefill]() -> QWidget* { return new PurchaseFormScreen(supplierId, prefill); },
        maxWidth));
    const QVariant result = co_await std::move(pushing);
    co_return result.toBool();
}

} // namespace kestrova
