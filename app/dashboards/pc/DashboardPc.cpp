/*
 * Builds the desktop dashboard page from a summary handed in and a round of service reads. The
 * constructor, the scroll column's refresh callback and a new summary revision start _load(),
 * which collects the answers and gives them to _take(); that replaces _figures, moves _loadsEnded
 * on and schedules a refresh. refresh() compares _loadsEnded and _revision with the values of the
 * last build and, if either differs, replaces the whole widget tree with a new one from
 * _content(). The rule methods in between work on their arguments alone, turning raw order JSON
 * into cell texts and sums.
 */
#include "dashboards/pc/DashboardPc.h"

#include "analytics/AnHelpers.h"
#include "analytics/AnRange.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Tr.h"
#include "ui/Navigator.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollBar>

#include <cmath>
#include <exception>

namespace kestrova {

namespace {

// Casting NaN or infinity to an integer is undefined in C++, so an unreadable count becomes 0
// first. Fractions are cut off: 3.9 gives 3.
qint64 _dashPcCount(const QJsonValue& v) {
    const double n = asNum(v);
    return std::isfinite(n) ? qint64(n) : 0;
}

bool _dashPcHas(const QString& tab) {
    return Session::instance().tabs().contains(tab);
}

} // namespace

DashboardPc::DashboardPc(QJsonObject summary, quint64 revision, OpenTab openTab, Reload reload, QWidget* parent)
    : ui::View(parent), _summary(std::move(summary)), _revision(revision), _openTab(std::move(openTab)),
      _reload(std::move(reload)) {
    setObjectName(QStringLiteral("dashboardPc"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    _scroll = new ui::ScrollColumn;
    _scroll->setObjectName(QStringLiteral("dashPcScroll"));
    _scroll->setContentMargins(16, 16, 16, 16);
    _scroll->setSpacing(0);
    // The owner's reload ends before the page's own reads start. The view may be destroyed while
    // that reload is awaited, so the guard is asked before _load() touches any member.
    _scroll->setOnRefresh([this]() -> QCoro::Task<> {
        ui::Guard guard(this);
        if (_reload) {
            auto reloaded = _reload();
            co_await std::move(reloaded);
        }
        if (!guard) co_return;
        auto loaded = _load();
        co_await std::move(loaded);
    });
    col->addWidget(_scroll);
    spawn(_load(), QStringLiteral("desktop dashboard load"));
    // The first page goes up without waiting for the reads; _load() schedules another build when
    // they have ended.
    refresh();
}

void DashboardPc::setSummary(const QJsonObject& summary, quint64 revision) {
    // The revision alone decides: a changed summary under the same revision is ignored.
    if (revision == _revision) return;
    _summary = summary;
    _revision = revision;
    // The page is built again when the reads have ended, with the new summary's figures too.
    spawn(_load(), QStringLiteral("desktop dashboard load"));
}

// ---- rules ----

QString DashboardPc::_hello(const QDateTime& now, const QString& userName) {
    // Each bound belongs to the later greeting: 4 is night, 5 morning, 12 day and 18 to 23
    // evening.
    const int hour = now.time().hour();
    const char* key = hour < 5 ? "v4_hi_night" : hour < 12 ? "v4_hi_morning" : hour < 18 ? "v4_hi_day" : "v4_hi_evening";
    const QString greeting = kestrova::tr(key);
    // Trimming comes first, as a leading space would make the first section empty. " Ann Lee "
    // gives "Ann", and a blank name leaves the bare greeting.
    const QString first = userName.trimmed().section(u' ', 0, 0);
    return first.isEmpty() ? greeting : greeting + QStringLiteral(", ") + first;
}

std::optional<std::pair<QString, Tone>> DashboardPc::_changeText(const QJsonValue& change) {
    if (!isJsonNumber(change)) return std::nullopt;
    const double v = change.toDouble();
    if (!std::isfinite(v)) return std::nullopt;
    // The size is rounded without its sign, which the two branches put back: 12.4 gives "▲ +12%",
    // -12.6 gives "▼ −13%". Zero counts as a rise.
    const QString whole = QString::number(std::llround(std::abs(v)));
    if (v >= 0) return std::pair{QStringLiteral("▲ +") + whole + u'%', Tone::success};
    return std::pair{QStringLiteral("▼ ") + QChar(0x2212) + whole + u'%', Tone::danger};
}

double DashboardPc::_paid(const QJsonObject& order) {
    double paid = 0;
    for (const QJsonObject& p : asList(order.value("payments"))) {
        const QString status = p.value("status").toString();
        // A payment with any other status counts, even one with no status: 500 paid, 200 refunded
        // and 300 without a status make 800.
        if (status == u"refunded" || status == u"failed") continue;
        const double amount = asNum(p.value("amount"));
        if (std::isfinite(amount)) paid += amount;
    }
    return paid;
}

DashboardPc::Unpaid DashboardPc::_unpaid(const QList<QJsonObject>& openOrders) {
    Unpaid out;
    for (const QJsonObject& order : openOrders) {
        if (order.value("paymentStatus").toString() == u"paid") continue;
        const double total = asNum(order.value("total"));
        // An unreadable total counts as 0, so such an order drops out below. With a total of 1000
        // and 400 paid, 600 is added to the sum due.
        const double left = (std::isfinite(total) ? total : 0) - _paid(order);
        // Overpaid orders are skipped rather than added as negative sums, so they don't hide what
        // others owe.
        if (left <= 0) continue;
        ++out.count;
        out.due += left;
    }
    return out;
}

QString DashboardPc::_customerCell(const QJsonObject& order) {
    const QString name = jsonValueText(order.value("customerName"));
    // The flat field wins over the nested customer object; a dash stands for neither.
    if (!name.isEmpty()) return name;
    const QString inner = jsonValueText(order.value("customer").toObject().value("name"));
    return inner.isEmpty() ? QStringLiteral("-") : inner;
}

QString DashboardPc::_itemsCell(const QJsonObject& order) {
    const QList<QJsonObject> items = asList(order.value("items"));
    if (items.isEmpty()) return QStringLiteral("-");
    const QJsonObject& first = items.first();
    QString text = jsonValueText(first.value("productName"));
    if (text.isEmpty()) text = jsonValueText(first.value("product").toObject().value("name"));
    const double qty = asNum(first.value("quantity"));
    // An amount of one or an unreadable one is not written out.
    if (std::isfinite(qty) && qty > 1) text += QStringLiteral(" × ") + formatQty(qty);
    // Counts the further order lines, not pieces: three lines show the first one and "+2".
    if (items.size() >= 2) text += QStringLiteral(" +") + QString::number(items.size() - 1);
    return text;
}

QString DashboardPc::_deliveryCell(const QJsonObject& order) {
    // A named slot wins over the clock time. The date itself is not compared with today, so this
    // text fits just those orders that _load() asks for within today's window.
    const QJsonValue slot = order.value("deliveryTimeSlot");
    if (slot.isString() && !slot.toString().isEmpty())
        return kestrova::tr("v4_today") + QStringLiteral(", ") + slot.toString();
    if (const auto at = parseDate(order.value("deliveryDate"))) {
        const QTime t = at->toLocalTime().time();
        return kestrova::tr("v4_today") + QStringLiteral(", ") + two(t.hour()) + u':' + two(t.minute());
    }
    return QStringLiteral("-");
}

qint64 DashboardPc::_lowStock(const std::optional<QJsonObject>& plan) {
    if (!plan) return 0;
    const QJsonObject summary = plan->value("summary").toObject();
    return _dashPcCount(summary.value("belowReorder")) + _dashPcCount(summary.value("outOfStock"));
}

QDateTime DashboardPc::_day(const QJsonValue& date, const QDateTime& now) {
    if (const auto parsed = parseDate(date)) return *parsed;
    // A plain date gets noon, far enough from midnight that a shift of a few hours keeps it on the
    // same calendar day. If nothing can be read, the result is now.
    if (const QDate day = QDate::fromString(date.toString(), Qt::ISODate); day.isValid())
        return QDateTime(day, QTime(12, 0));
    return now;
}

// ---- loading ----

QCoro::Task<std::optional<QJsonValue>> DashboardPc::_get(QString path, QJsonObject query, bool cache) {
    // A service error becomes an empty answer, so one failed read leaves the others usable; other
    // exceptions travel on to _load(). The parameters are taken by value because the coroutine may
    // outlive the caller's temporaries.
    try {
        auto read = Api::instance().get(path, query, cache);
        const QJsonValue answer = co_await std::move(read);
        co_return answer;
    } catch (const ApiException&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> DashboardPc::_load() {
    ui::Guard guard(this);
    // Kept to recognise, after the awaits, answers that belong to an earlier session.
    const quint64 generation = Session::instance().generation();
    const QDateTime now = Clock::now();
    const QDate today = now.date();
    const QDateTime midnight = dayWindow(today, today).from;
    const QDateTime lastSecond(today, QTime(23, 59, 59));
    const bool orders = _dashPcHas(QStringLiteral("orders"));
    const bool inquiries = _dashPcHas(QStringLiteral("inquiries"));
    const bool inventory = _dashPcHas(QStringLiteral("inventory"));
    // Stands in for a read whose tab the session lacks, so the awaits below need no branches and
    // _take() sees the same as after a failed read.
    const auto none = []() -> QCoro::Task<std::optional<QJsonValue>> { co_return std::nullopt; };
    try {
        // All go out before the first answer is awaited.
        auto todayRead = _get(QStringLiteral("/analytics/overview"),
                              QJsonObject{{"from", isoUtc(midnight)}, {"to", isoUtc(now)}}, false);
        auto weekRead = _get(QStringLiteral("/analytics/overview"), lastDays(7));
        auto chartRead = _get(QStringLiteral("/analytics/chart"), lastDays(7));
        auto todayOrdersRead =
            orders ? _get(QStringLiteral("/orders"), QJsonObject{{"deliveryDateFrom", isoUtc(midnight)},
                                                                 {"deliveryDateTo", isoUtc(lastSecond)},
                                                                 {"limit", 5}})
                   : none();
        auto openRead = orders ? _get(QStringLiteral("/orders"), QJsonObject{{"openOnly", "true"}, {"limit", 100}})
                               : none();
        auto inquiriesRead = inquiries ? _get(QStringLiteral("/inquiries/unread-count")) : none();
        auto planRead = inventory
                            ? _get(QStringLiteral("/analytics/inventory-planning"), QJsonObject{{"lookbackDays", 30}})
                            : none();
        Answers a;
        // The reads are already under way, so awaiting them in turn takes about as long as the
        // slowest one.
        a.today = co_await std::move(todayRead);
        a.week = co_await std::move(weekRead);
        a.chart = co_await std::move(chartRead);
        a.todayOrders = co_await std::move(todayOrdersRead);
        a.openOrders = co_await std::move(openRead);
        a.inquiries = co_await std::move(inquiriesRead);
        a.plan = co_await std::move(planRead);
        // One check after the last await is enough, since until here the answers went into a
        // local. A changed session drops them without a rebuild.
        if (!guard || Session::instance().generation() != generation) co_return;
        _take(a);
    } catch (const std::exception&) {
        // Not an answer of the service: the page keeps what the last load brought.
        if (!guard) co_return;
        // Moved on even without new figures, otherwise refresh() could see nothing to do.
        ++_loadsEnded;
        scheduleRefresh();
    }
}

void DashboardPc::_take(const Answers& a) {
    const auto value = [](const std::optional<QJsonValue>& v) { return v.value_or(QJsonValue()); };
    // Starts from defaults, so a part whose read failed falls back to its default instead of
    // keeping the previous load's value.
    Figures f;
    f.today = asMap(value(a.today));
    f.week = asMap(value(a.week));
    f.weekRows = asList(value(a.chart));
    if (const auto todayOrders = asMap(value(a.todayOrders))) {
        f.todayOrders = asList(todayOrders->value("data"));
        // The total is read apart from the rows, as the request limits those to 5.
        f.todayOrderTotal = _dashPcCount(todayOrders->value("total"));
    }
    if (const auto open = asMap(value(a.openOrders))) f.openOrders = asList(open->value("data"));
    if (const auto unread = asMap(value(a.inquiries))) f.unreadInquiries = _dashPcCount(unread->value("count"));
    f.lowStock = _lowStock(asMap(value(a.plan)));
    _figures = std::move(f);
    ++_loadsEnded;
    scheduleRefresh();
}

void DashboardPc::_open(const QString& tab) {
    if (_openTab && _dashPcHas(tab)) _openTab(tab);
}

// ---- the page ----

void DashboardPc::refresh() {
    if (_shown && _built == _loadsEnded && _builtRevision == _revision) return;
    // Read before the old page leaves, because the scroll range shrinks with it.
    const int scrolled = _scroll->verticalScrollBar()->value();
    if (_shown) {
        _scroll->column()->removeWidget(_shown);
        ui::discard(_shown);
    }
    _built = _loadsEnded;
    _builtRevision = _revision;
    _shown = _content();
    _scroll->column()->insertWidget(0, _shown);
    // A count of one means the page stands alone, as on the first build. Later builds find the
    // stretch still there and don't add a second.
    if (_scroll->column()->count() == 1) _scroll->column()->addStretch(1);
    if (scrolled > 0) {
        QPointer<ui::ScrollColumn> scroll = _scroll;
        // A scroll bar clamps its value to the current range, so the old position is set after a
        // frame, once the new page can have been laid out. The column may be gone by then.
        ui::afterFrame(scroll, [scroll, scrolled] {
            if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
        });
    }
}

QWidget* DashboardPc::_content() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashPcContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(_greeting());
    col->addWidget(_tiles());
    auto* middle = new QHBoxLayout;
    middle->setSpacing(16);
    // Stretch factors 3 and 2 share the width about 60 to 40; the bottom row uses the same pair,
    // so the columns line up.
    middle->addWidget(_ordersCard(), 3);
    middle->addWidget(_attentionCard(), 2);
    col->addLayout(middle);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(16);
    bottom->addWidget(_weekCard(), 3);
    bottom->addWidget(_topCard(), 2);
    col->addLayout(bottom);
    return content;
}

} // namespace kestrova
