// The overview's sales cards: key figures, revenue by day, top products, payment methods, top by
// quantity, the customer funnel, categories and revenue by hour. Each reads its entry of the data
// map leniently: a missing or mistyped entry shows the card's no-data line (the key figures show
// zeros, the quantity table leaves itself out), never a division by zero.

#include "analytics/AnHelpers.h"
#include "analytics/charts/AnChart.h"
#include "analytics/charts/Donut.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnTable.h"
#include "analytics/kit/AnViews.h"
#include "analytics/kit/Bars.h"
#include "analytics/tabs/OverviewPeriod.h"
#include "analytics/tabs/OverviewTab.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Labels.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// A count as the service sent it; 0 when absent.
QString _cardsCount(const QJsonObject& row) {
    // Goes through text so that a count sent as a string is shown as it came. An empty result
    // turns into "0", which keeps a figure in front of the word in the captions.
    const QString text = sentText(row.value(QStringLiteral("count")), {});
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QString _cardsOrders(const QJsonObject& row) {
    return _cardsCount(row) + QLatin1Char(' ') + kestrova::tr("an_orders_word");
}

QWidget* _cardsCard(const char* title, QWidget* child) {
    // `title` is a translation key, not the text itself. The null stands where other cards pass a
    // control, such as the heatmap's metric switch.
    return new AnCard(kestrova::tr(QString::fromUtf8(title)), nullptr, child);
}

// A legend square of the donut's palette.
class CardsSquare : public QWidget {
public:
    explicit CardsSquare(const QColor& color) : _color(color) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Plain fill without antialiasing or rounding, which keeps the small square's edges sharp.
        p.fillRect(rect(), _color);
    }

private:
    QColor _color;
};

// A chart kept across builds: given new data only when its answer changed, so that its picture
// and its pick stay.
AnChart* _cardsChart(QPointer<AnChart>& kept, QJsonValue& keptRows, const QJsonValue& rows,
                     const std::function<AnChartConfig()>& make) {
    // Equal rows are not enough: the guarded pointer is null on the first build and after the
    // chart was destroyed, and then a new chart is needed. On this path make() does not run, so an
    // unchanged answer costs no new configuration.
    if (kept && keptRows == rows) return kept;
    if (kept)
        kept->setChart(make());
    else
        kept = new AnChart(make());
    // Remembered after the chart has taken the data, so the next build compares with what is on
    // screen.
    keptRows = rows;
    return kept;
}

} // namespace

// A missing overview becomes an empty object, so the tiles are built in any case and the grid
// keeps its shape.
QWidget* AnalyticsOverviewTab::_kpis() const {
    const QJsonObject o = asMap(data().value(QStringLiteral("overview"))).value_or(QJsonObject());
    const QJsonObject changes = asMap(o.value(QStringLiteral("changes"))).value_or(QJsonObject());
    const auto tile = [&](const char* label, const QString& value, const char* key) -> QWidget* {
        // One key serves the value's change: "revenue" in the overview has its change under
        // "revenue" in `changes`. A missing change reaches the tile as an undefined JSON value,
        // not as 0, so the two can be told apart.
        return new Kpi(kestrova::tr(QString::fromUtf8(label)), value, changes.value(QString::fromUtf8(key)), true);
    };
    return kpiGrid({tile("an_kpi_revenue", money(o.value(QStringLiteral("revenue"))), "revenue"),
                    tile("an_kpi_orders", groupDigits(asNum(o.value(QStringLiteral("orderCount")))), "orderCount"),
                    tile("an_kpi_units", formatQty(asNum(o.value(QStringLiteral("unitsSold")))), "unitsSold"),
                    tile("an_kpi_new_customers", groupDigits(asNum(o.value(QStringLiteral("newCustomers")))),
                         "newCustomers"),
                    tile("an_kpi_aov", money(o.value(QStringLiteral("aov"))), "aov")},
                   5, 120);
}

QWidget* AnalyticsOverviewTab::_revenue() {
    // The raw answer is kept beside the parsed rows because _cardsChart() compares it with the one
    // of the last build.
    const QJsonValue answer = data().value(QStringLiteral("chart"));
    const QList<QJsonObject> rows = asList(answer);
    // Returns before _cardsChart(), so the remembered chart and rows are left as they were.
    if (rows.isEmpty()) return _cardsCard("an_chart_revenue", emptyLine(kestrova::tr("an_no_data_period")));
    AnChart* chart = _cardsChart(_revenueChart, _revenueRows, answer, [rows] {
        AnChartConfig c;
        // Every day from the first row to the last: a day the service sent no row for is a gap.
        ChartSeries s{kestrova::tr("an_kpi_revenue"), {}, analyticsColors().accent, false, true, true};
        // Stands in for a date that cannot be read, in the axis label; the caption leaves its date
        // empty instead.
        const QDate today = Clock::now().toLocalTime().date();
        const QList<DailyPlace> places = dailyPlaces(rows);
        for (const DailyPlace& place : places) {
            c.labels << dayMonth(place.day.value_or(today));
            // A row with a revenue of 0 is drawn at 0; a day without a row has no point at all.
            s.values << (place.row ? std::optional<double>(asNum(place.row->value(QStringLiteral("revenue"))))
                                   : std::nullopt);
        }
        c.series = {s};
        c.kind = ChartKind::line;
        c.height = 220;
        c.axisLabel = shortNum;
        // The places are copied into the callback, which is called long after this function has
        // returned.
        c.caption = [places](int i) {
            // at() does not allow an index outside the list, so it is pulled to the nearest end:
            // with 30 places, 30 becomes 29 and -1 becomes 0.
            const DailyPlace& place = places.at(std::clamp<qsizetype>(i, 0, places.size() - 1));
            const QString date = place.day ? fullDate(*place.day) : QString();
            if (!place.row) return date + QStringLiteral(" · -");
            return date + QStringLiteral(" · ") + money(place.row->value(QStringLiteral("revenue"))) +
                   QStringLiteral(" · ") + _cardsOrders(*place.row);
        };
        return c;
    });
    return _cardsCard("an_chart_revenue", chart);
}

QWidget* AnalyticsOverviewTab::_topProducts() const {
    // Takes the first ten as the service ordered them, without sorting here. mid() copes with a
    // shorter list.
    const QList<QJsonObject> rows = asList(data().value(QStringLiteral("products"))).mid(0, 10);
    if (rows.isEmpty()) return _cardsCard("an_chart_top_products", emptyLine(kestrova::tr("an_no_data")));
    // Each bar gets its revenue twice: formatted for reading, and as a number for its length.
    QList<BarItem> items;
    for (const QJsonObject& row : rows)
        items << BarItem{productRowTitle(row), money(row.value(QStringLiteral("revenue"))),
                         asNum(row.value(QStringLiteral("revenue")))};
    return _cardsCard("an_chart_top_products", new Bars(items));
}

QWidget* AnalyticsOverviewTab::_payments() const {
    // The folded list is the base for the rest of the card: the donut's amounts, the coloured
    // squares and the text lines go by the same index, so nothing below may reorder or skip a row.
    const QList<QJsonObject> rows =
        foldRows(asList(data().value(QStringLiteral("payments"))), kestrova::tr("an_other"));
    if (rows.isEmpty()) return _cardsCard("an_chart_payments", emptyLine(kestrova::tr("an_no_data")));
    QList<double> amounts;
    double total = 0;
    for (const QJsonObject& row : rows) {
        amounts << asNum(row.value(QStringLiteral("amount")));
        // Summed from the rows shown, so the shares refer to the same total that stands in the
        // donut's middle.
        total += amounts.last();
    }
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("anPayments"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new Donut(amounts, shortNum(total), 180), 0, Qt::AlignHCenter);
    col->addSpacing(12);
    const QString currency = Session::instance().currency();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject& row = rows.at(i);
        const QString label = paymentLabel(row);
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("anPaymentLine"));
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 4, 0, 4);
        r->setSpacing(8);
        // The palette index stops at 5, so a seventh row would take the colour of the sixth
        // instead of reading past the colours used here.
        r->addWidget(new CardsSquare(chartColors().palette.at(std::size_t(std::min<qsizetype>(i, 5)))), 0,
                     Qt::AlignVCenter);
        auto* name = new ui::ElidedLabel(label, TextStyle{14, 20, 400, analyticsColors().ink, {}});
        name->setObjectName(QStringLiteral("anPaymentName"));
        // The name takes the spare width and is elided when it is too long; the amount and the
        // share keep theirs.
        r->addWidget(name, 1);
        auto* amount = new ui::Label(formatMoney(amounts.at(i), currency), TextStyle{14, 20, 600, analyticsColors().ink, {}});
        amount->setWordWrap(false);
        r->addWidget(amount);
        auto* share = new ui::Label(sharePct(amounts.at(i), total), TextStyle{14, 20, 400, analyticsColors().grey, {}});
        share->setObjectName(QStringLiteral("anPaymentShare"));
        share->setAlignment(Qt::AlignTrailing);
        share->setWordWrap(false);
        // Each line is a layout of its own, so a shared fixed width is what lines the percentages
        // up in a column and lets the amounts end at the same edge.
        share->setFixedWidth(44);
        r->addWidget(share);
        col->addWidget(line);
    }
    return _cardsCard("an_chart_payments", box);
}

QWidget* AnalyticsOverviewTab::_topByQty() const {
    // A list of its own, so the sort below does not touch the loaded data, which _topProducts()
    // reads in the service's order.
    QList<QJsonObject> rows = asList(data().value(QStringLiteral("products")));
    // Null instead of a card with an empty line; the caller has to allow for that.
    if (rows.isEmpty()) return nullptr;
    // Equal quantities keep the service's order (its order is by revenue).
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
        // Greater-than puts the largest quantity first. It must stay strict: with >= two equal
        // rows would each come before the other, which the sort does not permit.
        return asNum(a.value(QStringLiteral("quantity"))) > asNum(b.value(QStringLiteral("quantity")));
    });
    const QString currency = Session::instance().currency();
    QList<AnRow> table;
    // Cut to ten after sorting, unlike _topProducts(), which cuts first. A product in twentieth
    // place by revenue can still lead this table.
    for (qsizetype i = 0; i < std::min<qsizetype>(10, rows.size()); ++i) {
        const QJsonObject& row = rows.at(i);
        // The rank is the position after the sort, counted from 1.
        table << AnRow{{AnCell(QString::number(i + 1) + QStringLiteral(". ") + productRowTitle(row)),
                        AnCell(formatMoney(asNum(row.value(QStringLiteral("revenue"))), currency)),
                        AnCell(formatQty(asNum(row.value(QStringLiteral("quantity")))))},
                       {},
                       {}};
    }
    return _cardsCard("an_chart_top_qty",
                      new AnTable({kestrova::tr("an_col_product"), kestrova::tr("an_kpi_revenue"),
                                   kestrova::tr("an_col_qty")},
                                  table, {4, 2, 1}));
}

QWidget* AnalyticsOverviewTab::_funnel() const {
    const std::optional<QJsonObject> f = asMap(data().value(QStringLiteral("funnel")));
    const double total = f ? asNum(f->value(QStringLiteral("total"))) : 0;
    // A missing map and a total of 0 end alike, because the percentages below would have nothing
    // to refer to.
    if (!f || total == 0) return _cardsCard("an_chart_funnel", emptyLine(kestrova::tr("an_no_data")));
    QList<BarItem> items;
    // The total comes first and is measured against itself, so its bar reads 100%. The others are
    // also shares of the total, not of the step above: with 200 in all, 50 active and 20 repeat
    // customers, they read 25% and 10%.
    const std::pair<const char*, const char*> keys[] = {{"an_funnel_total", "total"},
                                                        {"an_funnel_active", "activePeriod"},
                                                        {"an_funnel_repeat", "repeatAll"},
                                                        {"an_funnel_loyal", "loyal"}};
    for (const auto& [label, key] : keys) {
        const double v = asNum(f->value(QString::fromUtf8(key)));
        // Percentages are rounded to whole numbers with halves going up: 1 of 8 is 12.5 and reads
        // 13%.
        items << BarItem{kestrova::tr(QString::fromUtf8(label)),
                         groupDigits(v) + QStringLiteral(" (") + QString::number(qint64(std::round(v / total * 100))) +
                             QStringLiteral("%)"),
                         v};
    }
    return _cardsCard("an_chart_funnel", new Bars(items));
}

QWidget* AnalyticsOverviewTab::_categories() const {
    const QList<QJsonObject> rows = asList(data().value(QStringLiteral("categories")));
    if (rows.isEmpty()) return _cardsCard("an_chart_categories", emptyLine(kestrova::tr("an_no_data")));
    QList<BarItem> items;
    for (const QJsonObject& row : rows) {
        const QString name = sentText(row.value(QStringLiteral("name")), {});
        // The dash is for a name that is absent or null. The text alone cannot show that, since a
        // name sent as an empty text also ends up empty, and that one is left empty.
        items << BarItem{row.contains(QStringLiteral("name")) && !row.value("name").isNull() ? name : QStringLiteral("-"),
                         money(row.value(QStringLiteral("revenue"))), asNum(row.value(QStringLiteral("revenue")))};
    }
    return _cardsCard("an_chart_categories", new Bars(items));
}

QWidget* AnalyticsOverviewTab::_hourly() {
    const QJsonValue answer = data().value(QStringLiteral("hourly"));
    // Rows are used as they came: an hour the service left out gets no column, whereas the daily
    // chart fills its missing days with gaps.
    const QList<QJsonObject> rows = asList(answer);
    if (rows.isEmpty()) return _cardsCard("an_chart_hourly", emptyLine(kestrova::tr("an_no_data")));
    AnChart* chart = _cardsChart(_hourlyChart, _hourlyRows, answer, [rows] {
        AnChartConfig c;
        ChartSeries s{kestrova::tr("an_kpi_revenue"), {}, analyticsColors().accent, false, false};
        for (const QJsonObject& row : rows) {
            const QJsonValue label = row.value(QStringLiteral("label"));
            const int hour = int(asNum(row.value(QStringLiteral("hour"))));
            // The service's own label wins when it is a text or a number; otherwise one is made
            // from the hour, so 14 gives 14:00.
            c.labels << (label.isString() || label.isDouble() ? sentText(label, {})
                                                              : two(hour) + QStringLiteral(":00"));
            // A plain number for each row, so this series has no gaps.
            s.values << asNum(row.value(QStringLiteral("revenue")));
        }
        c.series = {s};
        c.kind = ChartKind::columns;
        c.height = 180;
        c.axisLabel = shortNum;
        c.caption = [rows](int i) {
            // The clamp needs at least one row, which the early return above ensures.
            const QJsonObject& row = rows.at(std::clamp<qsizetype>(i, 0, rows.size() - 1));
            const QJsonValue label = row.value(QStringLiteral("label"));
            // Makes the same choice as the axis label, but falls back to hourLabel(), the form the
            // heatmap's selection line uses.
            const QString head = label.isString() || label.isDouble()
                                     ? sentText(label, {})
                                     : hourLabel(int(asNum(row.value(QStringLiteral("hour")))));
            return head + QStringLiteral(" · ") + money(row.value(QStringLiteral("revenue"))) +
                   QStringLiteral(" · ") + _cardsOrders(row);
        };
        return c;
    });
    return _cardsCard("an_chart_hourly", chart);
}

} // namespace kestrova
