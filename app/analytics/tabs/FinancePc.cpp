// The desktop figures of the finance tab: tiles of revenue, cost of goods and expenses, the cash
// flow by month, the figures, the break-even and the payment methods. Stateless: rebuilt with
// the tab from the answers it is given; an empty answer shows zeros and the panels' empty lines.

#include "analytics/tabs/FinancePc.h"

#include "analytics/AnHelpers.h"
#include "analytics/charts/AnChart.h"
#include "analytics/charts/Donut.h"
#include "analytics/kit/AnViews.h"
#include "core/AnalyticsTheme.h"
#include "core/Format.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// The line height is the size plus 6: 14 gives 20 and 17 gives 23.
TextStyle _finPcText(int size, int weight, const QColor& color) {
    return TextStyle{size, qreal(size + 6), weight, color, {}};
}

// A small square swatch.
class FinPcSwatch : public QWidget {
public:
    explicit FinPcSwatch(const QColor& color) : _color(color) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    QColor _color;
};

// A line of figures: plain with a thin rule below, or strong (a total) tinted without a rule.
class FinPcLine : public QWidget {
public:
    explicit FinPcLine(bool strong) : _strong(strong) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (_strong) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(analyticsColors().iconBox);
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        } else {
            p.fillRect(QRect(0, height() - 1, width(), 1), analyticsColors().divider);
        }
    }

private:
    bool _strong;
};

// Stacks the panels in the order given and makes them children of the box. The stretch below them
// takes spare height, so they are not pulled apart in a tall column.
QWidget* _finPcColumn(QList<QWidget*> panels) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    for (QWidget* p : panels)
        col->addWidget(p);
    col->addStretch(1);
    return box;
}

// Returns the Panel itself, not a plain QWidget, and sets its object name from UTF-8 text.
Panel* _finPcPanel(QWidget* content, const char* name, int padding = 20) {
    auto* panel = new Panel(content, QMargins(padding, padding, padding, padding));
    panel->setObjectName(QString::fromUtf8(name));
    return panel;
}

// Creates the box as well as its layout: whatever pointer the caller passes in is overwritten, so
// it should not own anything yet.
QVBoxLayout* _finPcBox(QWidget*& box) {
    box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    return col;
}

QWidget* _finPcTile(char16_t icon, const QColor& background, const QColor& foreground, const QString& label,
                    const QJsonValue& value, const char* name) {
    // The icon and the label over the figure, which gets the tile's whole width: a third of the
    // column beside the icon cannot hold a large sum at a readable size.
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* square = new TintBox(background, 10);
    square->setFixedSize(40, 40);
    auto* sq = new QHBoxLayout(square);
    sq->setContentsMargins(0, 0, 0, 0);
    sq->addWidget(new ui::Icon(icon, 22, foreground), 0, Qt::AlignCenter);
    row->addWidget(square, 0, Qt::AlignVCenter);
    row->addWidget(new ui::ElidedLabel(label, _finPcText(14, 500, analyticsColors().grey)), 1,
                   Qt::AlignVCenter);
    col->addLayout(row);
    auto* figure = new ui::FitLabel(money(value), moneyStyle(26, {analyticsColors().ink, 800}));
    figure->setObjectName(QStringLiteral("anFinTileValue"));
    col->addWidget(figure);
    // The tiles share a third of the left column each: a narrower frame leaves the figure more room.
    Panel* panel = _finPcPanel(box, name, 16);
    // The width hint is ignored so that a long sum does not widen its own tile. The three tiles
    // have equal stretch: a column of 924 pixels less two gaps of 12 gives 300 to each.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return panel;
}

QWidget* _finPcTitle(const QString& text, QWidget* trailing = nullptr) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 14);
    h->setSpacing(12);
    // The title takes all the spare width, which pushes the trailing widget to the far end of the
    // row.
    h->addWidget(new ui::Label(text, _finPcText(17, 700, analyticsColors().ink)), 1);
    if (trailing) h->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

QWidget* _finPcDot(const QColor& color, const QString& text) {
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(new FinPcSwatch(color), 0, Qt::AlignVCenter);
    auto* label = new ui::Label(text, _finPcText(13, 400, analyticsColors().grey));
    label->setWordWrap(false);
    h->addWidget(label, 0, Qt::AlignVCenter);
    return box;
}

// Takes the amount as a JSON value, so fields of the answer can be passed on directly and plain
// doubles convert implicitly.
QWidget* _finPcLine(const QString& label, const QJsonValue& value, bool strong = false) {
    auto* line = new FinPcLine(strong);
    line->setObjectName(strong ? QStringLiteral("anFinLineStrong") : QStringLiteral("anFinLine"));
    auto* h = new QHBoxLayout(line);
    // A strong line is tinted, so its text needs 12 pixels of room inside the tint; a plain line
    // has none and its label stays flush with the panel's title.
    h->setContentsMargins(strong ? 12 : 0, 10, strong ? 12 : 0, 10);
    h->setSpacing(12);
    auto* name = new ui::ElidedLabel(label, _finPcText(14, strong ? 700 : 400, analyticsColors().ink));
    name->setObjectName(QStringLiteral("anFinLineLabel"));
    h->addWidget(name, 1, Qt::AlignVCenter);
    auto* sum = new ui::Label(money(value), moneyStyle(strong ? 18 : 14, {analyticsColors().ink, strong ? 800 : 500}));
    sum->setObjectName(QStringLiteral("anFinLineValue"));
    // The sum stays on one line and gets no stretch, so when space is short it is the label that
    // is cut, not the amount.
    sum->setWordWrap(false);
    sum->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    h->addWidget(sum, 0, Qt::AlignVCenter);
    return line;
}

// Draws two columns for each month, `revenue` as money in and `opex` as money out; the cost of
// goods is not added to the latter. With a null `kept` the chart is new on each build.
QWidget* _finPcCashFlow(const QList<QJsonObject>& months, QPointer<AnChart>* kept) {
    QWidget* box = nullptr;
    QVBoxLayout* col = _finPcBox(box);
    auto* dots = new QWidget;
    auto* dh = new QHBoxLayout(dots);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->setSpacing(14);
    dh->addWidget(_finPcDot(analyticsColors().accent, kestrova::tr("v4_money_in")));
    dh->addWidget(_finPcDot(analyticsTabColors().moneyOut, kestrova::tr("v4_money_out")));
    col->addWidget(_finPcTitle(kestrova::tr("v4_cash_flow"), dots));
    // Leaves before a chart is made. The caption below also relies on this: with no months its
    // upper bound would be -1, and std::clamp must not get a bound below 0 there.
    if (months.isEmpty()) {
        col->addWidget(emptyLine(kestrova::tr("an_empty_period")));
        return _finPcPanel(box, "anCashFlow");
    }
    AnChartConfig c;
    c.kind = ChartKind::columns;
    c.height = 240;
    c.showLegend = false;
    c.captionOnlyAfterPick = true;
    c.axisLabel = shortNum;
    ChartSeries in{kestrova::tr("v4_money_in"), {}, analyticsColors().accent, false, false};
    ChartSeries out{kestrova::tr("v4_money_out"), {}, analyticsTabColors().moneyOut, false, false};
    // Each month adds one label and one value to both series, so the index the caption receives is
    // also the index into `months`.
    for (const QJsonObject& m : months) {
        c.labels << monthLabel(m.value(QStringLiteral("ym")).toString());
        in.values << asNum(m.value(QStringLiteral("revenue")));
        out.values << asNum(m.value(QStringLiteral("opex")));
    }
    c.series = {in, out};
    // `months` is captured by value, since the chart keeps this function after the caller's list
    // may be gone; a QList copy only shares its data. The index is held within the list: of six
    // months, 9 reads the last and -1 the first.
    c.caption = [months](int i) {
        const QJsonObject& m = months.at(std::clamp<qsizetype>(i, 0, months.size() - 1));
        return monthLabel(m.value(QStringLiteral("ym")).toString()) + QStringLiteral(" · ") +
               money(m.value(QStringLiteral("revenue"))) + QStringLiteral(" · ") + money(m.value(QStringLiteral("opex")));
    };
    // Only one of the two branches runs, so the configuration is moved once and must not be used
    // after this line.
    AnChart* chart = kept ? keptChart(*kept, std::move(c)) : new AnChart(std::move(c));
    chart->setObjectName(QStringLiteral("anCashFlowChart"));
    col->addWidget(chart);
    return _finPcPanel(box, "anCashFlow");
}

QWidget* _finPcFigures(const QJsonObject& totals) {
    QWidget* box = nullptr;
    QVBoxLayout* col = _finPcBox(box);
    col->addWidget(_finPcTitle(kestrova::tr("v4_fin_figures")));
    col->addWidget(_finPcLine(kestrova::tr("an_kpi_revenue"), totals.value(QStringLiteral("revenue"))));
    col->addWidget(_finPcLine(kestrova::tr("an_cogs"), totals.value(QStringLiteral("cogs"))));
    col->addWidget(_finPcLine(kestrova::tr("an_opex"), totals.value(QStringLiteral("opex"))));
    col->addSpacing(10);
    // The net profit is the answer's own field and is not worked out from the three lines above,
    // so it need not equal revenue less those two costs.
    col->addWidget(_finPcLine(kestrova::tr("an_net_profit"), totals.value(QStringLiteral("netProfit")), true));
    return _finPcPanel(box, "anFinFigures");
}

QWidget* _finPcBreakEven(const QJsonObject& pnl) {
    QWidget* box = nullptr;
    QVBoxLayout* col = _finPcBox(box);
    col->addWidget(_finPcTitle(kestrova::tr("an_be_title")));
    // A value here also means that `breakEvenMonthly` is present and not null, so the amounts
    // below can be read without another test.
    const std::optional<QJsonObject> be = breakEvenOf(pnl);
    if (!be) {
        col->addWidget(emptyLine(kestrova::tr("an_be_no_opex")));
        return _finPcPanel(box, "anBreakEvenPc");
    }
    const QJsonValue cm = be->value(QStringLiteral("cmRatio"));
    // A text is shown as it came. A number is written with at most 15 significant digits and no
    // trailing zeros: 37.5 stays 37.5, and 0.30000000000000004 becomes 0.3. The value is taken as
    // a percentage already and is not multiplied by 100: 0.4 would read 0.4%.
    const QString cmText = cm.isString() ? cm.toString() : QString::number(asNum(cm), 'g', 15);
    col->addWidget(new FieldFact(kestrova::tr("an_be_monthly"), money(be->value(QStringLiteral("breakEvenMonthly")))));
    col->addWidget(new FieldFact(kestrova::tr("an_be_current"), money(be->value(QStringLiteral("avgMonthlyRevenue")))));
    col->addWidget(new FieldFact(kestrova::tr("an_be_cm"), cmText + QLatin1Char('%')));
    col->addSpacing(10);
    // The one flag picks the text, the tone and the icon together. It comes from the answer, not
    // from a comparison of the two amounts shown above.
    const bool above = aboveBreakEven(*be);
    auto* pill = new Pill(kestrova::tr(above ? "an_be_above" : "an_be_below"), above ? Tone::success : Tone::danger,
                          above ? ui::icons::trendingUp : ui::icons::trendingDown);
    pill->setObjectName(QStringLiteral("anBreakEvenPill"));
    // The alignment keeps the pill at its own width; without it the layout would stretch it across
    // the panel.
    col->addWidget(pill, 0, Qt::AlignLeft);
    return _finPcPanel(box, "anBreakEvenPc");
}

QWidget* _finPcPayments(const QList<QJsonObject>& payments) {
    QWidget* box = nullptr;
    QVBoxLayout* col = _finPcBox(box);
    col->addWidget(_finPcTitle(kestrova::tr("an_chart_payments")));
    // The donut, the legend and the lines below all use these shortened rows, so there are at most
    // four entries in each.
    const QList<QJsonObject> rows = financePayments(payments);
    if (rows.isEmpty()) {
        col->addWidget(emptyLine(kestrova::tr("an_no_data")));
        return _finPcPanel(box, "anPaymentsPc");
    }
    // `amounts` runs parallel to `rows`, and both loops below read the two by the same index. The
    // total also covers the merged row, so it is the sum of all the payments and not just of the
    // named ones.
    QList<double> amounts;
    double total = 0;
    for (const QJsonObject& r : rows) {
        amounts << asNum(r.value(QStringLiteral("amount")));
        total += amounts.last();
    }
    auto* top = new QHBoxLayout;
    top->setSpacing(20);
    top->addWidget(new Donut(amounts, shortNum(total), 170), 0, Qt::AlignVCenter);
    auto* legend = new QVBoxLayout;
    legend->setSpacing(8);
    const auto& palette = chartColors().palette;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto* entry = new QWidget;
        entry->setObjectName(QStringLiteral("anPaymentPcEntry"));
        auto* h = new QHBoxLayout(entry);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        // Rows beyond the palette repeat its last colour: with three colours, four rows take 0, 1,
        // 2 and 2. The size is made signed before 1 is subtracted, to match the type of `i`. The
        // palette must hold at least one colour.
        h->addWidget(new FinPcSwatch(palette.at(std::size_t(std::min<qsizetype>(i, qsizetype(palette.size()) - 1)))), 0,
                     Qt::AlignVCenter);
        auto* name = new ui::ElidedLabel(paymentLabel(rows.at(i)), _finPcText(14, 400, analyticsColors().ink));
        name->setObjectName(QStringLiteral("anPaymentPcName"));
        h->addWidget(name, 1, Qt::AlignVCenter);
        // Without a positive total there is no share to show, and a total of 0 would mean a
        // division by zero; the entry then has only its swatch and name.
        if (total > 0) {
            // Each share is rounded by itself, so the shown figures may not add up to 100: three
            // equal amounts read 33% each, 99% together.
            const double share = std::round(amounts.at(i) / total * 100);
            auto* pct = new ui::Label(QString::number(share, 'f', 0) + QLatin1Char('%'),
                                      _finPcText(14, 600, analyticsColors().ink));
            pct->setObjectName(QStringLiteral("anPaymentPcShare"));
            pct->setWordWrap(false);
            h->addWidget(pct, 0, Qt::AlignVCenter);
        }
        legend->addWidget(entry);
    }
    legend->addStretch(1);
    top->addLayout(legend, 1);
    col->addLayout(top);
    col->addSpacing(16);
    for (qsizetype i = 0; i < rows.size(); ++i)
        col->addWidget(_finPcLine(paymentLabel(rows.at(i)), amounts.at(i)));
    col->addSpacing(10);
    col->addWidget(_finPcLine(kestrova::tr("total"), total, true));
    return _finPcPanel(box, "anPaymentsPc");
}

} // namespace

// Up to four rows come back unchanged. From five on the first three stay and the others are summed
// into one: 50, 30, 10, 6, 4 becomes 50, 30, 10, 10. The order is kept as given and nothing is
// sorted here, so the three named rows are the largest only if the list arrives that way.
QList<QJsonObject> financePayments(const QList<QJsonObject>& payments) {
    if (payments.size() <= 4) return payments;
    QList<QJsonObject> out = payments.mid(0, 3);
    double rest = 0;
    for (qsizetype i = 3; i < payments.size(); ++i)
        rest += asNum(payments.at(i).value(QStringLiteral("amount")));
    // The merged row carries just a name and an amount; other fields of the rows it replaces are
    // dropped.
    out << QJsonObject{{"name", kestrova::tr("v4_other")}, {"amount", rest}};
    return out;
}

// Gives nothing both when `breakEven` is not a map and when its monthly figure is missing or null;
// the panel then shows its empty line. A monthly figure of 0 is a value like any other and passes.
std::optional<QJsonObject> breakEvenOf(const QJsonObject& pnl) {
    const std::optional<QJsonObject> be = asMap(pnl.value(QStringLiteral("breakEven")));
    if (!be) return std::nullopt;
    const QJsonValue monthly = be->value(QStringLiteral("breakEvenMonthly"));
    if (monthly.isNull() || monthly.isUndefined()) return std::nullopt;
    return be;
}

bool aboveBreakEven(const QJsonObject& breakEven) {
    return isTrue(breakEven.value(QStringLiteral("aboveBreakEven")));
}

// Zero counts as good. A NaN fails the comparison and gets the bad colour.
QColor signColor(double value) {
    return value >= 0 ? analyticsColors().good : analyticsColors().bad;
}

// Tiles, cash flow and figures go in the left column, break-even and payments in the right one.
// `kept` is passed on to the cash flow chart alone.
QList<QWidget*> financePc(const QJsonObject& pnl, const QList<QJsonObject>& payments,
                          QPointer<AnChart>* kept) {
    // Missing totals become an empty object, so lookups in it give undefined values and the tiles
    // and lines are still built.
    const QJsonObject totals = asMap(pnl.value(QStringLiteral("totals"))).value_or(QJsonObject());
    const QList<QJsonObject> months = asList(pnl.value(QStringLiteral("months")));

    auto* tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("anFinTiles"));
    auto* th = new QHBoxLayout(tiles);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(12);
    th->addWidget(_finPcTile(ui::icons::payments, analyticsColors().iconBox, analyticsColors().accent,
                             kestrova::tr("an_kpi_revenue"), totals.value(QStringLiteral("revenue")), "anFinTileRevenue"),
                  1);
    th->addWidget(_finPcTile(ui::icons::inventory2, analyticsTabColors().cogsBox, analyticsTabColors().cogsIcon,
                             kestrova::tr("an_cogs"), totals.value(QStringLiteral("cogs")), "anFinTileCogs"),
                  1);
    th->addWidget(_finPcTile(ui::icons::receiptLong, analyticsColors().iconBox, analyticsColors().accent,
                             kestrova::tr("an_opex"), totals.value(QStringLiteral("opex")), "anFinTileOpex"),
                  1);

    QWidget* left = _finPcColumn({tiles, _finPcCashFlow(months, kept), _finPcFigures(totals)});
    QWidget* right = _finPcColumn({_finPcBreakEven(pnl), _finPcPayments(payments)});
    // The right column is fixed and the left one takes the rest: a row of 1400 pixels leaves 1400
    // - 460 - 12 = 928.
    right->setFixedWidth(460);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("anFinancePc"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Aligned to the top, each column keeps its own height and the shorter one is not stretched to
    // match the other.
    h->addWidget(left, 1, Qt::AlignTop);
    h->addWidget(right, 0, Qt::AlignTop);
    // The space below is a view of its own, since a returned list carries no spacing.
    auto* gap = new QWidget;
    gap->setFixedHeight(12);
    return {row, gap};
}

} // namespace kestrova
