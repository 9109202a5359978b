/*
 * Shows the shop's summary for today and keeps it fresh with a repeating timer. _load() stores the
 * answer or an error and schedules refresh(), which picks one of three states (spinner, error,
 * summary) and one of three width buckets. It rebuilds the page only if the state, the bucket or
 * the summary has changed; the desktop page is instead handed each new summary. Narrower windows
 * get a scroll column built by _content() from the header, the tiles and the two panels. A summary
 * once loaded stays on show when later reads fail.
 */
#include "dashboards/DashboardScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/DashboardTheme.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "dashboards/DashTimer.h"
#include "dashboards/DashViews.h"
#include "dashboards/pc/DashboardPc.h"
#include "shell/DetailPages.h"
#include "shell/SectionPages.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPointer>
#include <QScrollBar>

#include <cmath>

namespace kestrova {

namespace {

// The states refresh() chooses between; _shownState remembers the one last built.
enum { _dashSpinner, _dashError, _dashSummary };

// Drops a fraction and turns a value that is not finite into 0, because converting NaN or infinity
// to an integer is undefined in C++.
qint64 _dashCount(const QJsonValue& v) {
    const double n = asNum(v);
    return std::isfinite(n) ? qint64(n) : 0;
}

QString _dashMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// Ids may come as text or as numbers. The 'f' format with no decimals writes 12345678 in full,
// where the default would give 1.23457e+07. Another type gives an empty text, which _openSale()
// refuses.
QString _dashIdText(const QJsonValue& id) {
    if (id.isString()) return id.toString();
    if (id.isDouble()) return QString::number(id.toDouble(), 'f', 0);
    return {};
}

// A namespace-scope object, so it is constructed at program start; the lambda makes a screen only
// when it is called.
const SectionPage _dashHomePage("home", [](std::function<void(QString)> openTab) -> QWidget* {
    return new DashboardScreen(std::move(openTab));
});

} // namespace

// The breakpoints must exist before the first refresh(), which asks them for the bucket: 0 below
// fourColumnsFrom, 1 from there, 2 from the desktop width. Crossing a limit schedules a refresh
// but no new read, since the summary does not depend on the width.
DashboardScreen::DashboardScreen(std::function<void(QString)> openTab, QWidget* parent)
    : ui::View(parent), _openTab(std::move(openTab)) {
    setObjectName(QStringLiteral("dashboardScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    _widths = new ui::Breakpoints(this, {fourColumnsFrom, ui::breakpoints::pc}, ui::Basis::Window);
    connect(_widths, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    // Not single-shot, so it goes on ticking after a failed read and the page recovers without the
    // retry button.
    _timer = new DashTimer(
        false, [this] { spawn(_load(), QStringLiteral("dashboard reload")); }, this);
    spawn(_load(), QStringLiteral("dashboard load"));
    _timer->start(refreshMs);
    scheduleRefresh();
}

// Null while the spinner, the error or the narrow layout is on show.
DashboardPc* DashboardScreen::desktop() const {
    return _pc.data();
}

// Rounds to a whole amount, halves away from zero: 1001 over 2 sales is 500.5 and gives 501. With
// no completed sales it returns 0 and so avoids dividing by zero.
qint64 DashboardScreen::averageSale(const QJsonObject& summary) {
    const double revenue = asNum(summary.value("today_revenue"));
    const qint64 completed = _dashCount(summary.value("completed_sales_count"));
    if (completed <= 0) return 0;
    return qint64(std::llround(revenue / double(completed)));
}

// The month names are one translated text parted by commas; the other overload copes with a list
// of the wrong length.
QString DashboardScreen::dateLine(const QDateTime& now) {
    return dateLine(now, kestrova::tr("home_months").split(QLatin1Char(',')));
}

// The moment is turned into local time first, since the day can differ from the UTC day around
// midnight. The names count from 0, so March, month 3, takes names.at(2).
QString DashboardScreen::dateLine(const QDateTime& now, const QStringList& names) {
    // The month's number, not humanDate's two digits, when the names do not come to twelve.
    const QDate day = now.toLocalTime().date();
    return QString::number(day.day()) + QLatin1Char(' ') +
           (names.size() == 12 ? names.at(day.month() - 1) : QString::number(day.month())) +
           QLatin1Char(' ') + QString::number(day.year());
}

// Used by the first read, the timer, the retry button, the pull to refresh, the desktop page and
// the return from a sale. An answer that is not an object changes neither the summary nor the
// error.
QCoro::Task<> DashboardScreen::_load() {
    ui::Guard guard(this);
    try {
        auto read = Api::instance().get(QStringLiteral("/organizations/me/dashboard"));
        const QJsonValue answer = co_await std::move(read);
        if (!guard) co_return;
        if (answer.isObject()) {
            _summary = answer.toObject();
            // Goes up with each stored answer, even one equal to the last, so the desktop page can
            // tell a new read from a repeated hand-over.
            ++_summaryRevision;
            _error.clear();
        }
    } catch (const ApiException& e) {
        if (!guard) co_return;
        // A status of 0 is taken as no reply from the service and gets the text about being
        // online; otherwise the exception's own message is shown.
        _error = e.status() != 0 ? e.message() : kestrova::tr("need_online");
    } catch (...) {
        // Nothing else changes the page.
        if (!guard) co_return;
    }
    ++_loadsEnded;
    scheduleRefresh();
}

// A stored summary wins over an error, so the error page appears only before the first success.
// What follows has three ways out: hand the summary to the desktop page, leave the page as it is,
// or rebuild it.
void DashboardScreen::refresh() {
    const int state = _summary ? _dashSummary : _error.isEmpty() ? _dashSpinner : _dashError;
    const int bucket = _widths->bucket();
    // The desktop page takes every new summary itself and decides whether to read again.
    if (state == _dashSummary && bucket >= 2 && _pc && state == _shownState && bucket == _shownBucket) {
        _pc->setSummary(*_summary, _summaryRevision);
        return;
    }
    // A timed read that brings an equal summary stops here, which spares the narrow page a rebuild
    // and leaves its scroll position alone.
    if (state == _shownState && bucket == _shownBucket &&
        (state != _dashSummary || *_summary == _shownSummary)) {
        // The error page is kept, but a retry may have failed for another reason, so its text is
        // renewed in place.
        if (state == _dashError)
            if (auto* text = dynamic_cast<ui::Label*>(findChild<QWidget*>(QStringLiteral("dashError"))))
                text->setText(_error);
        return;
    }
    // Must be read before the old page is discarded. It is 0 after a change of state or when the
    // old page had no scroll column, as on the desktop.
    const int scrolled = state == _shownState && _scroll ? _scroll->verticalScrollBar()->value() : 0;
    if (_shown) ui::discard(_shown);
    // Both pointed into the page just discarded, and only one of the branches below sets one
    // again.
    _scroll = nullptr;
    _pc = nullptr;
    _shownState = state;
    _shownBucket = bucket;
    // Recorded for the comparison at the next refresh; without a summary it is an empty object.
    _shownSummary = _summary.value_or(QJsonObject());

    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    if (state == _dashSpinner) {
        auto* spinner = new ui::Spinner;
        spinner->setObjectName(QStringLiteral("dashSpinner"));
        col->addWidget(spinner, 0, Qt::AlignCenter);
    } else if (state == _dashError) {
        col->addStretch(1);
        auto* text = new ui::Label(_error, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        text->setObjectName(QStringLiteral("dashError"));
        text->setAlignment(Qt::AlignHCenter);
        col->addWidget(text);
        col->addSpacing(12);
        auto* retry = new ui::OutlinedButton(kestrova::tr("home_retry"));
        retry->setObjectName(QStringLiteral("dashRetry"));
        connect(retry, &QAbstractButton::clicked, this,
                [this] { spawn(_load(), QStringLiteral("dashboard retry")); });
        col->addWidget(retry, 0, Qt::AlignHCenter);
        col->addStretch(1);
    } else if (bucket >= 2) {
        // The desktop page receives _load() as a function, so a reload it asks for goes through
        // this screen and comes back through setSummary().
        _pc = new DashboardPc(*_summary, _summaryRevision, _openTab, [this] { return _load(); });
        col->addWidget(_pc);
    } else {
        _scroll = new ui::ScrollColumn;
        _scroll->setObjectName(QStringLiteral("dashScroll"));
        _scroll->setContentMargins(16, 16, 16, 16);
        _scroll->setSpacing(0);
        // The column gets the coroutine itself and can wait until the read has ended.
        _scroll->setOnRefresh([this] { return _load(); });
        _scroll->addWidget(_content());
        _scroll->column()->addStretch(1);
        col->addWidget(_scroll);
        if (scrolled > 0) {
            QPointer<ui::ScrollColumn> scroll = _scroll;
            // A scroll bar cuts its value to its range, and that range is still 0 before the new
            // content is laid out, so setting the value now would leave the page at the top.
            ui::afterFrame(scroll, [scroll, scrolled] {
                if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
            });
        }
    }
    layout()->addWidget(holder);
    _shown = holder;
}

// Needs a stored summary, as do the builders it calls, because they read _summary without
// checking; refresh() comes here only in the summary state. It serves buckets 0 and 1.
QWidget* DashboardScreen::_content() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_header());
    col->addSpacing(16);
    col->addWidget(_tiles());
    const qint64 soldOut = _dashCount(_summary->value("sold_out_count"));
    if (soldOut > 0) {
        col->addSpacing(12);
        // The strip links to the stock only when this session has that tab; the sale button and
        // the recent sales follow the same rule with theirs.
        const bool linked = Session::instance().tabs().contains(QStringLiteral("inventory"));
        auto* strip = new DashSoldOut(int(soldOut), linked);
        connect(strip, &QAbstractButton::clicked, this, [this] {
            if (_openTab) _openTab(QStringLiteral("inventory"));
        });
        col->addWidget(strip);
    }
    col->addSpacing(16);
    QWidget* recent = _recentSales();
    QWidget* top = _topProducts();
    // From bucket 1 the panels stand side by side, two parts to one: of 900 pixels, 884 remain
    // after the gap, about 589 and 295. Top alignment lets the shorter panel keep its own height.
    if (_widths->bucket() >= 1) {
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        row->addWidget(recent, 2, Qt::AlignTop);
        row->addWidget(top, 1, Qt::AlignTop);
        col->addLayout(row);
    } else {
        col->addWidget(recent);
        col->addSpacing(16);
        col->addWidget(top);
    }
    return content;
}

QWidget* DashboardScreen::_header() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* date =
        new ui::ElidedLabel(dateLine(Clock::now()), TextStyle{17, 24, 600, theme().colors.textSecondary, {}});
    date->setObjectName(QStringLiteral("dashDate"));
    row->addWidget(date, 1);
    if (Session::instance().tabs().contains(QStringLiteral("till"))) {
        auto* sale = new ui::FilledButton(kestrova::tr("home_new_sale"));
        sale->setObjectName(QStringLiteral("dashNewSale"));
        sale->setGlyph(ui::icons::add);
        connect(sale, &QAbstractButton::clicked, this, [this] {
            if (_openTab) _openTab(QStringLiteral("till"));
        });
        row->addWidget(sale);
    }
    return header;
}

QWidget* DashboardScreen::_tiles() {
    const QJsonObject& s = *_summary;
    const DashboardColors& c = dashboardColors();
    const double revenue = asNum(s.value("today_revenue"));
    const qint64 completed = _dashCount(s.value("completed_sales_count"));
    const qint64 today = _dashCount(s.value("today_sales"));
    const qint64 customers = _dashCount(s.value("total_customers"));
    const qint64 average = averageSale(s);
    // The count of today's sales is added only when it differs from the completed ones: 12 today
    // with 10 completed shows 10 and a second line with 12, while 10 and 10 shows no second line.
    const QString second =
        today != completed ? kestrova::tr("home_sales_today") + QStringLiteral(": ") + QString::number(today)
                           : QString();
    QList<QWidget*> tiles{
        new DashKpi(kestrova::tr("home_revenue_today"), _dashMoney(revenue), ui::icons::attachMoney,
                    c.revenueTile),
        new DashKpi(kestrova::tr("home_sales_done"), QString::number(completed), ui::icons::checkCircle,
                    c.doneTile, second),
        new DashKpi(kestrova::tr("home_avg_sale"),
                    average <= 0 ? QStringLiteral("0") : _dashMoney(double(average)), ui::icons::pointOfSale,
                    c.averageTile),
        new DashKpi(kestrova::tr("home_customers"), QString::number(customers), ui::icons::people,
                    c.customersTile),
    };
    // Matched to the tiles by position, so a tile added or moved above needs the same change here.
    // These names replace the default that DashKpi sets.
    const QStringList names{"dashRevenue", "dashCompleted", "dashAverage", "dashCustomers"};
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("dashTiles"));
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(12);
    const int columns = _widths->bucket() >= 1 ? 4 : 2;
    for (int i = 0; i < tiles.size(); ++i) {
        tiles[i]->setObjectName(names[i]);
        // Fills row by row: the fourth tile, i = 3, lands in row 1, column 1 with two columns and
        // in row 0, column 3 with four.
        g->addWidget(tiles[i], i / columns, i % columns);
    }
    // Equal stretches keep the columns the same width whatever the length of their figures.
    for (int i = 0; i < columns; ++i)
        g->setColumnStretch(i, 1);
    return grid;
}

// Lists the sales in the order of the summary, without sorting or limiting them.
QWidget* DashboardScreen::_recentSales() {
    const QList<QJsonObject> sales = objectsOf(_summary->value("recent_sales"));
    QWidget* body = nullptr;
    if (sales.isEmpty()) {
        body = new DashEmpty(kestrova::tr("home_no_sales"));
    } else {
        body = new QWidget;
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        const bool tappable = Session::instance().tabs().contains(QStringLiteral("sales"));
        for (int i = 0; i < sales.size(); ++i) {
            const QJsonObject& sale = sales[i];
            if (i > 0) col->addWidget(new ui::Divider);
            const QJsonObject customer = sale.value("customer").toObject();
            QString subtitle = customer.value("name").toString();
            // Covers a sale without a customer as well as a customer without a name, since a
            // missing object reads as an empty one.
            if (subtitle.isEmpty()) subtitle = kestrova::tr("home_walk_in");
            // A date that cannot be parsed is left out, and the customer's name stands alone.
            if (const auto at = parseDate(sale.value("createdAt")))
                subtitle += QStringLiteral(" · ") + formatDateTime(*at);
            const QJsonValue number = sale.value("number");
            auto* tile =
                new ui::ListTile(number.isString() ? number.toString() : _dashIdText(number), subtitle);
            tile->setObjectName(QStringLiteral("dashSale"));
            tile->titleLabel()->setTextStyle(
                theme().text.bodyMedium.withWeight(600).withColor(dashboardColors().link));
            auto* end = new QWidget;
            auto* endCol = new QVBoxLayout(end);
            endCol->setContentsMargins(0, 0, 0, 0);
            endCol->setSpacing(2);
            auto* total = new ui::Label(_dashMoney(asNum(sale.value("total"))), moneyStyle(14));
            total->setObjectName(QStringLiteral("dashSaleTotal"));
            total->setWordWrap(false);
            total->setAlignment(Qt::AlignRight);
            endCol->addWidget(total, 0, Qt::AlignRight);
            endCol->addWidget(statusBadge(sale.value("status").toString()), 0, Qt::AlignRight);
            tile->setTrailing(end);
            tile->setClickable(tappable);
            if (tappable) {
                // Copied into the lambda by value, because `sale` refers to a local list that is
                // gone once this method returns.
                const QString id = _dashIdText(sale.value("id"));
                connect(tile, &ui::ListTile::clicked, this, [this, id] { _openSale(id); });
            }
            col->addWidget(tile);
        }
    }
    auto* panel = new DashPanel(kestrova::tr("home_recent_sales"), body);
    panel->setObjectName(QStringLiteral("dashRecent"));
    return panel;
}

// The rank is just the row's position, so the numbers are right only as far as the summary comes
// sorted.
QWidget* DashboardScreen::_topProducts() {
    const QList<QJsonObject> rows = objectsOf(_summary->value("top_products"));
    QWidget* body = nullptr;
    if (rows.isEmpty()) {
        body = new DashEmpty(kestrova::tr("home_no_top"), ui::icons::category);
    } else {
        body = new QWidget;
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        for (int i = 0; i < rows.size(); ++i) {
            const QJsonObject& row = rows[i];
            if (i > 0) col->addWidget(new ui::Divider);
            const QString name = row.value("productName").toString();
            const QString variant = row.value("variantName").toString();
            QStringList lines;
            // A variant named like its product would repeat the title, so it gets a line only when
            // the two differ: "Tea" with "Green" has one, "Tea" with "Tea" has none.
            if (!variant.isEmpty() && variant != name) lines << variant;
            lines << formatQty(asNum(row.value("quantity"))) + QLatin1Char(' ') + kestrova::tr("home_pcs") +
                         QStringLiteral(" · ") + _dashMoney(asNum(row.value("revenue")));
            auto* tile = new ui::ListTile(name, lines.join(QLatin1Char('\n')));
            tile->setObjectName(QStringLiteral("dashTop"));
            tile->titleLabel()->setMaxLines(1);
            tile->titleLabel()->setWordWrap(false);
            tile->setLeading(new DashRank(i + 1));
            col->addWidget(tile);
        }
    }
    auto* panel = new DashPanel(kestrova::tr("home_top_month"), body);
    panel->setObjectName(QStringLiteral("dashTopPanel"));
    return panel;
}

// Does nothing when no sale page is registered, no navigator is found or the id is empty.
// Otherwise it waits for the pushed page and then reads the summary again, since the sale may have
// been changed there.
void DashboardScreen::_openSale(const QString& id) {
    const DetailPageFactory page = detailPage(QStringLiteral("sale"));
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!page || !nav || id.isEmpty()) return;
    spawn(
        [](QPointer<DashboardScreen> self, QPointer<ui::Navigator> nav, DetailPageFactory page,
           QString id) -> QCoro::Task<> {
            if (!nav) co_return;
            auto pushed = nav->push(new ui::AppRoute([page, id] { return page.build(id); }, 840));
            co_await std::move(pushed);
            // The screen can be closed while the sale is open, and then there is nothing left to
            // reload.
            if (!self) co_return;
            auto reload = self->_load();
            co_await std::move(reload);
        }(this, nav, page, id),
        QStringLiteral("dashboard sale"));
}

} // namespace kestrova
