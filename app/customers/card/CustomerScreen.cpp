/*
 * Runs the loads and actions behind a customer card, with the session, the navigator and the
 * offline-capable writes as its partners. The constructor draws an empty card, then starts
 * separate reads of the customer, the sales and the orders; the reads store what they got in
 * members and call _rebuild to show it. After a wait, the loads and the delete touch those members
 * only if the card still exists and the session generation is the one they started with. Edits and
 * deletions leave their result through _close, where _changed carries an edit until the user goes
 * back.
 */
#include "customers/card/CustomerScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/CustomerTheme.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "customers/CustomerEditScreen.h"
#include "customers/CustomerRecord.h"
#include "customers/CustomerWrites.h"
#include "engine/Channels.h"
#include "engine/MethodChannel.h"
#include "shell/DetailPages.h"
#include "shell/HomeShell.h"
#include "stock/StockHelpers.h"
#include "trade/TillCart.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QVariantMap>

#include <cmath>

namespace kestrova {

namespace {

// A read whose failure is kept rather than thrown, so that the card's loads each run to their end.
struct CardRead {
    // Stays a JSON null when the read fails, so failure has to be looked at first: a null by
    // itself could also be an answer.
    QJsonValue value;
    std::optional<ApiException> failure;
};

// Path and query are taken by value because the coroutine keeps its own copies while it is
// suspended; references to a caller's temporaries would dangle by then. Only an ApiException is
// kept, anything else still reaches the awaiting caller.
QCoro::Task<CardRead> _cardRead(QString path, QJsonObject query) {
    CardRead out;
    try {
        auto request = Api::instance().get(path, query);
        out.value = co_await std::move(request);
    } catch (const ApiException& e) {
        out.failure = e;
    }
    co_return out;
}

QString _customerPath(const QString& id) { return QStringLiteral("/customers/") + pathSegment(id); }

} // namespace

CustomerScreen::CustomerScreen(QString customerId, QWidget* parent) : ui::View(parent), _id(std::move(customerId)) {
    setObjectName(QStringLiteral("customerCard"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The layout follows its own width (a pane) and the window's (a desktop).
    _ownWidth = new ui::Breakpoints(this, {compactBelow}, ui::Basis::Own);
    _windowWidth = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    // Both widths only schedule a refresh, since a crossing of either one can change which layout
    // is wanted.
    connect(_ownWidth, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    connect(_windowWidth, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    _rebuild();
    // The three loads run side by side, none waiting for another.
    spawn(_load(), QStringLiteral("customer card"));
    spawn(_loadSales(1), QStringLiteral("customer sales"));
    spawn(_loadOrders(), QStringLiteral("customer orders"));
    // The customer as the service now has it after a save or an event change, wherever it was
    // made (this card's own writes included).
    connect(&CustomerNotices::instance(), &CustomerNotices::customerChanged, this, [this](const QString& id) {
        // The notice names one customer and goes to every listener, so other ids are dropped.
        // While a delete runs it is ignored too, as _delete decides by itself whether the card
        // closes.
        if (id == _id && !_busy) spawn(_load(), QStringLiteral("customer card"));
    });
}

// Two spellings or stages can share one label, such as "canceled" and "cancelled". A status
// outside the list is shown as it came, so a new one stays visible instead of turning blank.
QString CustomerScreen::saleStatusText(const QString& status) {
    if (status == u"completed" || status == u"delivered") return kestrova::tr("cu_st_completed");
    if (status == u"returned") return kestrova::tr("cu_st_returned");
    if (status == u"partial_return") return kestrova::tr("cu_st_partial_return");
    if (status == u"pending") return kestrova::tr("cu_st_pending");
    if (status == u"draft") return kestrova::tr("cu_st_draft");
    if (status == u"canceled" || status == u"cancelled") return kestrova::tr("cu_st_canceled");
    return status;
}

// For example, 1001 spent over 2 visits is 500.5 and gives 501; a total of -1001 gives -501.
std::optional<qint64> CustomerScreen::averageCheck(const QJsonObject& customer) {
    const double visits = asNum(customer.value(QStringLiteral("visitCount")));
    // Written as a negation so that NaN is refused along with zero and negative counts, which also
    // keeps the division below from dividing by zero.
    if (!(visits > 0)) return std::nullopt;
    // std::round takes halves away from zero.
    const double average = std::round(asNum(customer.value(QStringLiteral("totalSpent"))) / visits);
    if (!std::isfinite(average)) return std::nullopt;
    // The bound lies below 2^53 (about 9.007e15), so the value is an exact whole number as a
    // double and its conversion to qint64 cannot overflow.
    return qint64(std::clamp(average, -9e15, 9e15));
}

QString CustomerScreen::telLink(const QString& phone) {
    const QString t = phone.trimmed();
    QString digits;
    // Only ASCII digits count, unlike QChar::isDigit, which takes digits of other scripts as well.
    // "+1 (20) 3-4" becomes "tel:+12034", and a lone "+" becomes an empty string.
    for (const QChar ch : t)
        if (ch >= u'0' && ch <= u'9') digits += ch;
    if (digits.isEmpty()) return {};
    return QStringLiteral("tel:") + (t.startsWith(u'+') ? QStringLiteral("+") : QString()) + digits;
}

QCoro::Task<> CustomerScreen::_load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    auto reading = _cardRead(_customerPath(_id), {});
    CardRead read = co_await std::move(reading);
    // The guard comes first because nothing of the card may be read once it is destroyed. A
    // changed generation means that the answer belongs to an earlier session and must not be shown
    // in this one.
    if (!guard || session.generation() != generation) co_return;
    // An answer that is not a customer is no answer.
    if (!read.failure && !read.value.isObject())
        read.failure = ApiException(0, QStringLiteral("The answer is not a customer"));
    // A failed read leaves the customer of an earlier load in place, so a reload that fails does
    // not empty the card.
    if (read.failure)
        _error = _err(*read.failure);
    else
        _customer = read.value.toObject();
    _rebuild();
}

// Page 1 starts the list afresh and a later page adds to it, so pages have to be asked for in
// order. A failed read changes neither the rows nor the page number.
QCoro::Task<> CustomerScreen::_loadSales(int page) {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    // Set and drawn before the request, so the card can show the wait.
    _salesLoading = true;
    _rebuild();
    auto reading = _cardRead(_customerPath(_id) + QStringLiteral("/sales"),
                             QJsonObject{{QStringLiteral("page"), page}, {QStringLiteral("limit"), salesLimit}});
    const CardRead read = co_await std::move(reading);
    if (!guard || session.generation() != generation) co_return;
    if (!read.failure && (read.value.isArray() || read.value.isObject())) {
        const QList<QJsonObject> rows = customerRows(read.value);
        // Cleared only once a usable answer is here; until then the old rows stay on show.
        if (page == 1) _sales.clear();
        _sales.append(rows);
        _salesPage = page;
        if (read.value.isObject()) {
            const double total = asNum(read.value.toObject().value(QStringLiteral("total")));
            // The clamp keeps the conversion to int in range: 41.7 gives 41, -3 gives 0 and 5e12
            // gives 1000000000. NaN and infinities are caught beforehand because clamping would
            // not remove a NaN.
            _salesTotal = std::isfinite(total) ? int(std::clamp(std::trunc(total), 0.0, 1e9)) : 0;
        } else {
            // A bare array carries no total, so the rows held so far stand in for it: 20 rows on
            // page 1 give a total of 20.
            _salesTotal = int(_sales.size());
        }
    }
    // Reached after a failed read as well, so the loading state ends either way.
    _salesLoading = false;
    _rebuild();
}

QCoro::Task<> CustomerScreen::_loadOrders() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    auto reading = _cardRead(QStringLiteral("/orders"),
                             QJsonObject{{QStringLiteral("customerId"), _id}, {QStringLiteral("limit"), ordersLimit}});
    const CardRead read = co_await std::move(reading);
    if (!guard || session.generation() != generation) co_return;
    // A failure is silent here: the orders already held stay and _error is not touched.
    if (read.failure || !(read.value.isArray() || read.value.isObject())) co_return;
    _orders = customerRows(read.value);
    _rebuild();
}

// QCoro tasks start when they are called, so all three requests are under way before the first
// co_await. The awaits only gather them, and the whole takes about as long as the slowest one.
QCoro::Task<> CustomerScreen::reload() {
    ui::Guard guard(this);
    auto customer = _load();
    auto sales = _loadSales(1);
    auto orders = _loadOrders();
    co_await std::move(customer);
    co_await std::move(sales);
    co_await std::move(orders);
}

QCoro::Task<> CustomerScreen::_edit() {
    if (!_customer) co_return;
    ui::Guard guard(this);
    // A copy, because a load can replace _customer while the editor is open.
    const QJsonObject customer = *_customer;
    // The editor is a full page: from inside a pane it goes on the stack that holds the pane.
    ui::Navigator* nav = ui::Navigator::of(this);
    // The search for the outer navigator starts at the parent of the inner one, as starting from
    // the card would find the inner one again. Without an outer navigator the editor opens on the
    // inner one.
    if (_builtCompact && nav && nav->parentWidget())
        if (ui::Navigator* outer = ui::Navigator::of(nav->parentWidget())) nav = outer;
    if (!nav) co_return;
    auto pushing = nav->push(new ui::AppRoute([customer] { return new CustomerEditScreen(customer); }, pageWidth));
    const QVariant result = co_await std::move(pushing);
    // The saved customer is read again by the save's notice.
    if (guard && result == QVariant(true)) _changed = true;
}

QCoro::Task<> CustomerScreen::_delete(QPointer<QWidget> trigger) {
    if (_busy) co_return;
    ui::Guard guard(this);
    auto asking = ui::showConfirm(this, kestrova::tr("delete_customer_q"), kestrova::tr("cu_delete_hint"),
                                  kestrova::tr("cancel"), kestrova::tr("delete"), customerColors().danger);
    const bool confirmed = co_await std::move(asking);
    // _busy is tested again because another delete may have begun while the question was open; the
    // test at the top only covers the moment of the press.
    if (!guard || !confirmed || _busy) co_return;
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    // Kept so that the outcome can still be reported after the card is gone; the QPointer turns
    // null if the window goes too.
    const QPointer<QWidget> window = this->window();
    // The card stays until the service answers; the list behind reloads by the notice.
    ui::Hold hold(trigger ? trigger.data() : static_cast<QWidget*>(this));
    _busy = true;
    // The answer is not read: a deletion queued offline closes the card as well.
    auto sending = deleteCustomer(_id);
    const WriteOutcome out = co_await std::move(sending);
    if (!guard || session.generation() != generation) {
        // With the card gone, only an outcome that is not done is worth telling, which covers both
        // queued and refused. Nothing is shown once the session has changed.
        if (window && session.generation() == generation && !out.done())
            toast(window, out.text(), !out.accepted());
        co_return;
    }
    hold.end();
    _busy = false;
    // A refused deletion leaves the card open with its buttons usable again, since the hold and
    // _busy were released just before.
    if (!out.accepted()) {
        toast(this, out.text(), true);
        co_return;
    }
    if (out.queued()) toast(this, out.text());
    _close(true);
}

void CustomerScreen::_newOrder(const QJsonObject& customer) {
    // Nothing goes to the service: the till's cart takes the customer and the till tab opens.
    tillCart().setCustomer(customer);
    HomeShell::openTab(this, QStringLiteral("till"));
}

QCoro::Task<> CustomerScreen::_openMenu(QPointer<QWidget> anchor) {
    if (!_customer || !anchor) co_return;
    ui::Guard guard(this);
    QList<ui::MenuEntry> entries;
    ui::MenuEntry edit;
    edit.value = QStringLiteral("edit");
    edit.text = kestrova::tr("cu_edit");
    ui::MenuEntry event;
    event.value = QStringLiteral("event");
    event.text = kestrova::tr("events");
    ui::MenuEntry remove;
    remove.value = QStringLiteral("delete");
    remove.text = kestrova::tr("delete");
    // The text is captured by copy because the view is built later, when the local entry no longer
    // exists.
    remove.view = [text = remove.text] {
        return new ui::ElidedLabel(text, theme().text.labelLarge.withColor(theme().colors.error));
    };
    entries << edit << event << remove;
    constexpr int width = 220;
    auto showing = ui::showMenu(anchor, ui::menuPositionBelow(anchor, width), width, entries);
    // An empty result matches none of the branches, so the menu then ends without an action.
    const QString chosen = (co_await std::move(showing)).toString();
    if (!guard) co_return;
    if (chosen == u"edit") {
        auto t = _edit();
        co_await std::move(t);
    } else if (chosen == u"event") {
        auto t = _event(std::nullopt, anchor);
        co_await std::move(t);
    } else if (chosen == u"delete") {
        auto t = _delete(anchor);
        co_await std::move(t);
    }
}

// The coroutine lambda takes the navigator and the route as parameters, not captures: captures
// would die with the temporary lambda at the first suspension, while parameters live on in the
// coroutine's frame. The navigator is a QPointer, as it is not owned here.
void CustomerScreen::_openSale(const QString& id) {
    const DetailPageFactory page = detailPage(QStringLiteral("sale"));
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!page || !nav || id.isEmpty()) return;
    const auto build = page.build;
    // The card does not reload when the sale closes.
    spawn(
        [](QPointer<ui::Navigator> nav, ui::Route* route) -> QCoro::Task<> {
            if (!nav) co_return;
            auto pushed = nav->push(route);
            co_await std::move(pushed);
        }(nav, new ui::AppRoute([build, id] { return build(id); }, pageWidth)),
        QStringLiteral("customer sale"));
}

// Follows the same path as _openSale, with the "order" page; without a registered page, a
// navigator or an id the press does nothing.
void CustomerScreen::_openOrder(const QString& id) {
    const DetailPageFactory page = detailPage(QStringLiteral("order"));
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!page || !nav || id.isEmpty()) return;
    const auto build = page.build;
    spawn(
        [](QPointer<ui::Navigator> nav, ui::Route* route) -> QCoro::Task<> {
            if (!nav) co_return;
            auto pushed = nav->push(route);
            co_await std::move(pushed);
        }(nav, new ui::AppRoute([build, id] { return build(id); }, pageWidth)),
        QStringLiteral("customer order"));
}

void CustomerScreen::_call(const QString& link) {
    if (link.isEmpty()) return;
    // Runs detached, so the caller does not wait for the platform's reply, and the link is copied
    // into the coroutine as a parameter.
    spawn(
        [](QString url) -> QCoro::Task<> {
            QVariantMap args;
            args.insert(QStringLiteral("url"), url);
            try {
                auto launch = platform::channel(engine::channels::urlLauncher)->invokeMethod("launch", args);
                co_await std::move(launch);
            } catch (...) {
                // Whether the dialler opened is not the card's concern.
            }
        }(link),
        QStringLiteral("customer call"));
}

void CustomerScreen::_close(bool result) {
    // Without a route around the card there is nothing to close and the result is dropped.
    if (ui::Route* route = ui::Route::of(this)) route->close(QVariant(result));
}

// The card answers the back gesture and the back button itself, closing with what changed.
void CustomerScreen::_takeBack() {
    ui::Route* route = ui::Route::of(this);
    if (!route) return;
    QPointer<CustomerScreen> self = this;
    // The handler is held by the route and may be called after the card is destroyed, hence the
    // QPointer; returning false then says that the request was not taken. _changed is read when
    // the user goes back, so edits made after the handler was set still count.
    route->setBackHandler([self] {
        if (!self) return false;
        self->_close(self->_changed);
        return true;
    });
}

void CustomerScreen::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    // Done on each show and not in the constructor, where the card may not yet sit inside its
    // route. Setting the handler again merely repeats the same behaviour.
    _takeBack();
    scheduleRefresh();
}

} // namespace kestrova
