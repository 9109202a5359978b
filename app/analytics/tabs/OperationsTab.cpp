/*
 * Shows one shop's operations from the loaded answer, with the user's choices held as fields. A
 * new period or location starts a reload, and requests() reads the fields just set; a new metric
 * or picked cell needs no request and works on the data at hand. buildTab() makes the header and
 * hands page() a function that builds the cards from data(), in one column or through
 * opsPcLayout(). The guarded pointers refer to the widgets of the latest build and are cleared
 * before new ones are made.
 */
#include "analytics/tabs/OperationsTab.h"

#include "analytics/AnHelpers.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnTable.h"
#include "analytics/kit/PeriodMenu.h"
#include "analytics/tabs/HeatmapView.h"
#include "analytics/tabs/OperationsPc.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Segments.h"
#include "ui/Labels.h"
#include "ui/Responsive.h"

#include <QBoxLayout>

#include <cmath>

namespace kestrova {

namespace {

TextStyle _opsTabText(int size, int weight, const QColor& color) {
    return TextStyle{size, qreal(size + 6), weight, color, {}};
}

// Presence is what counts here: a 0, such as midnight for an hour, is there; null is not.
bool _opsTabHas(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

QString _opsTabSent(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    // Up to 15 significant digits without trailing zeros, so 12 is printed as 12 and 12.5 as 12.5.
    return QString::number(asNum(v), 'g', 15);
}

int _opsTabWhole(const QJsonValue& v) {
    // Drops a fraction, so 5.9 becomes weekday 5, the same cut heatmapModel() makes.
    return int(std::trunc(asNum(v)));
}

} // namespace

OperationsTab::OperationsTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_operations"));
}

QList<AnOption> OperationsTab::_periods() {
    // The number is what the menu or chip hands back to setDays(); the text is just its label.
    return {
        {30, kestrova::tr("an_p_30d")}, {90, kestrova::tr("an_p_90d")}, {365, kestrova::tr("an_p_1y_short")}};
}

void OperationsTab::setDays(int days) {
    // Must be set before the reload, because requests() reads it. The value is not compared with
    // the old one, so picking the same period again also loads again.
    _days = days;
    spawn(reload(), QStringLiteral("analytics load"));
}

void OperationsTab::setLocation(const QString& locationId) {
    // The picked cell is left alone, so after the reload the selection line may name a cell that
    // the new answer lacks; heatSelection() then shows just its weekday and hour.
    _locationId = locationId;
    spawn(reload(), QStringLiteral("analytics load"));
}

void OperationsTab::setByRevenue(bool byRevenue) {
    // Spares a rebuild of the whole tab when the metric stays the same.
    if (byRevenue == _byRevenue) return;
    _byRevenue = byRevenue;
    rebuild();
}

void OperationsTab::selectCell(HeatKey cell) {
    // Stored first, because both the text below and a rebuild read the field.
    _selectedCell = cell;
    // Both pointers are set when the last build had a grid and its widgets still exist. Updating
    // the line in place then avoids a rebuild.
    if (_heatView && _selLine) {
        _selLine->setText(heatSelection(_heatView->model(), _selectedCell));
        // A grid that already marks this cell needs nothing more. One that still marks another, as
        // after a call from outside the grid, is rebuilt from the stored selection.
        if (_heatView->selected() != _selectedCell) rebuild();
        return;
    }
    rebuild();
}

AnRequests OperationsTab::requests() const {
    // The time is read on each call, so a later reload asks for a window based on the current
    // moment.
    return operationsRequests(_days, _locationId, wide(), Clock::now());
}

QWidget* OperationsTab::pcPeriod() {
    return daysPeriodMenu(_periods(), _days, [this](int days) { setDays(days); });
}

HeatmapView* OperationsTab::heatmap() const {
    return _heatView;
}

AnChart* OperationsTab::aovChart() const {
    return _aov;
}

QWidget* OperationsTab::_aovCard() const {
    // A missing or mistyped entry becomes an empty object, then an empty list, and so ends in the
    // empty-period line.
    const QJsonObject ops = asMap(data().value(QStringLiteral("ops"))).value_or(QJsonObject());
    const QList<QJsonObject> rows = asList(ops.value(QStringLiteral("aovTrend")));
    QWidget* child = nullptr;
    if (rows.isEmpty()) {
        child = emptyLine(kestrova::tr("an_empty_period"));
    } else {
        const AovChartData d = aovChartData(rows, Clock::now().date());
        AnChartConfig c;
        c.kind = ChartKind::line;
        c.height = 220;
        c.showLegend = true;
        c.captionOnlyAfterPick = false;
        c.axisLabel = shortNum;
        c.labels = d.labels;
        // A day without a check is a gap in the line, not a straight line to the next one.
        c.series = {
            ChartSeries{kestrova::tr("an_kpi_aov"), d.values, analyticsColors().accent, false, true, true}};
        const QStringList captions = d.captions;
        // The captions are copied into the callback, which outlives this method. value() gives an
        // empty text for an index outside the list, where at() would not allow it.
        c.caption = [captions](int i) { return captions.value(i); };
        AnChart* chart = keptChart(_aov, std::move(c));
        chart->setObjectName(QStringLiteral("anOpsAovChart"));
        child = chart;
    }
    auto* card = new AnCard(kestrova::tr("an_ops_aov"), nullptr, child);
    card->setObjectName(QStringLiteral("anOpsAovCard"));
    return card;
}

// Builds the line and the grid and records both for selectCell(). The caller passes a list that is
// not empty.
QWidget* OperationsTab::_heatmap(const QList<QJsonObject>& cells) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // The grid keeps this callback, so it holds a guarded pointer and does nothing once the tab is
    // gone.
    QPointer<OperationsTab> self(this);
    auto* view = new HeatmapView(cells, _byRevenue, _selectedCell, [self](HeatKey key) {
        if (self) self->selectCell(key);
    });
    // A width of 0 will do: the text depends on the cells of the model, not on its geometry.
    auto* line = new ui::Label(heatSelection(heatmapModel(cells, _byRevenue, 0), _selectedCell),
                               _opsTabText(14, 600, analyticsColors().ink));
    line->setObjectName(QStringLiteral("anHeatSelection"));
    col->addWidget(line);
    col->addWidget(new HeatmapArea(view));
    _heatView = view;
    _selLine = line;
    return box;
}

QWidget* OperationsTab::_heatmapCard() {
    // Cleared first, because an empty answer skips _heatmap(). Otherwise selectCell() could write
    // to a line of the build before.
    _heatView = nullptr;
    _selLine = nullptr;
    const QJsonObject ops = asMap(data().value(QStringLiteral("ops"))).value_or(QJsonObject());
    const QJsonObject heat = asMap(ops.value(QStringLiteral("heatmap"))).value_or(QJsonObject());
    const QList<QJsonObject> cells = asList(heat.value(QStringLiteral("cells")));
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* help = new ui::Label(kestrova::tr("an_heat_help"), _opsTabText(14, 400, analyticsColors().grey));
    col->addWidget(help);
    col->addWidget(cells.isEmpty() ? emptyLine(kestrova::tr("an_empty_period")) : _heatmap(cells));

    // Each peak sentence needs its three fields together, or a placeholder would be filled with a
    // made-up value. The two sentences are independent, so there may be none, one or both.
    const std::optional<QJsonObject> insight = asMap(ops.value(QStringLiteral("insight")));
    QStringList peaks;
    if (insight && _opsTabHas(*insight, "peakDow") && _opsTabHas(*insight, "peakHour") &&
        _opsTabHas(*insight, "peakCount"))
        peaks << kestrova::tr("an_ops_peak")
                     .replace(QStringLiteral("{day}"), dowLabel(_opsTabWhole(insight->value(QStringLiteral("peakDow")))))
                     .replace(QStringLiteral("{hour}"), hourLabel(_opsTabWhole(insight->value(QStringLiteral("peakHour")))))
                     .replace(QStringLiteral("{count}"), _opsTabSent(insight->value(QStringLiteral("peakCount"))));
    if (insight && _opsTabHas(*insight, "peakAovDow") && _opsTabHas(*insight, "peakAovHour") &&
        _opsTabHas(*insight, "peakAovValue"))
        peaks << kestrova::tr("an_ops_aov_peak")
                     .replace(QStringLiteral("{day}"), dowLabel(_opsTabWhole(insight->value(QStringLiteral("peakAovDow")))))
                     .replace(QStringLiteral("{hour}"),
                              hourLabel(_opsTabWhole(insight->value(QStringLiteral("peakAovHour")))))
                     .replace(QStringLiteral("{value}"), money(insight->value(QStringLiteral("peakAovValue"))));
    for (const QString& peak : peaks) {
        auto* label = new ui::Label(QStringLiteral("• ") + peak, _opsTabText(14, 400, analyticsColors().ink));
        label->setObjectName(QStringLiteral("anOpsPeak"));
        col->addWidget(label);
    }

    // Segment 0 is the count and 1 the revenue. The starting segment comes from the field, so a
    // rebuild keeps the choice.
    auto* metric = new SegmentTabs({kestrova::tr("an_metric_count"), kestrova::tr("an_metric_revenue")},
                                   _byRevenue ? 1 : 0, [this](int index) { setByRevenue(index == 1); });
    metric->setObjectName(QStringLiteral("anHeatMetric"));
    metric->setFixedWidth(240);
    auto* card = new AnCard(kestrova::tr("an_heat_title"), metric, box);
    card->setObjectName(QStringLiteral("anOpsHeatCard"));
    return card;
}

QWidget* OperationsTab::_employeesCard() const {
    const QList<QJsonObject> people = asList(data().value(QStringLiteral("emp")));
    QWidget* child = nullptr;
    if (people.isEmpty()) {
        child = emptyLine(kestrova::tr("an_emp_empty"));
    } else {
        // Rows keep the order of the answer, and a person without a name shows as a dash.
        QList<AnRow> rows;
        rows.reserve(people.size());
        for (const QJsonObject& p : people)
            rows << AnRow{{sentText(p.value(QStringLiteral("name")), QStringLiteral("-")),
                           groupDigits(asNum(p.value(QStringLiteral("orderCount")))),
                           money(p.value(QStringLiteral("revenue"))), money(p.value(QStringLiteral("aov")))},
                          {},
                          {}};
        // The four headings must stay in the order of the four cells filled above.
        child = new AnTable({kestrova::tr("an_col_employee"), kestrova::tr("an_col_receipts"),
                             kestrova::tr("an_kpi_revenue"), kestrova::tr("an_kpi_aov")},
                            std::move(rows));
    }
    auto* card = new AnCard(kestrova::tr("an_emp_title"), nullptr, child);
    card->setObjectName(QStringLiteral("anOpsEmployees"));
    return card;
}

void OperationsTab::buildTab() {
    QList<QWidget*> header{locationPicker(_locationId, [this](const QString& id) { setLocation(id); })};
    // Decided once and captured by value, so the header and the body agree on the layout.
    const bool pc = ui::isPc(this);
    // Desktops get no chips, since pcPeriod() offers the same choices there.
    if (!pc) header << chipRow(_periods(), _days, [this](const QVariant& v) { setDays(v.toInt()); });
    // Without this, aovChart() could still return the earlier chart after a build whose trend is
    // empty.
    _aov = nullptr;
    page(
        [this, pc]() -> QList<QWidget*> {
            if (!pc) return {_aovCard(), _heatmapCard(), _employeesCard()};
            const QJsonObject ops = asMap(data().value(QStringLiteral("ops"))).value_or(QJsonObject());
            // C++ leaves the order in which arguments are evaluated open. That does no harm here,
            // as the three card builders set different members and do not read each other's.
            return opsPcLayout(this, asList(ops.value(QStringLiteral("aovTrend"))),
                               asMap(data().value(QStringLiteral("stats"))).value_or(QJsonObject()),
                               asMap(data().value(QStringLiteral("pipeline"))).value_or(QJsonObject()),
                               _heatmapCard(), _employeesCard(), _aovCard());
        },
        header);
}

} // namespace kestrova
