/*
 * Turns the service's JSON rows into plain values a widget can draw or print. heatmapModel()
 * builds the grid once; cellAt(), boxOf() and heatSelection() then read that model, and share its
 * sizes so that drawing and hit testing agree. aovChartData() and opsTotals() work on the trend
 * rows alone or together with the order counts. No state is kept between calls, so a change of
 * metric, width or data needs a new model.
 */
#include "analytics/tabs/OperationsModel.h"

#include "analytics/AnHelpers.h"
#include "core/Format.h"
#include "core/Tr.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// A figure as the service sent it: a text unchanged, a number in its shortest form, "0" for
// nothing.
QString _opsModelSent(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    return QStringLiteral("0");
}

// An absent key and an explicit null count alike, while a number 0 is a value and must not become
// a gap.
bool _opsModelMissing(const QJsonValue& v) {
    return v.isUndefined() || v.isNull();
}

} // namespace

std::optional<HeatKey> HeatmapModel::cellAt(double x, double y) const {
    // A default model has no hours and a column of 0, which the division below could not take.
    if (hours.isEmpty() || column <= 0) return std::nullopt;
    // Tested before the casts, which cut towards zero: y = 10 gives (10 - 20) / 24 = -0.4, and
    // that would land in row 0.
    if (x < labelWidth || y < headerHeight) return std::nullopt;
    const int col = int((x - labelWidth) / column);
    const int row = int((y - headerHeight) / rowHeight);
    if (col < 0 || col >= hours.size() || row < 0 || row >= 7) return std::nullopt;
    // Rows count from 0 but weekdays from 1, and the column is an index into the hours shown. With
    // 22-pixel columns and hours from 9, the point (60, 50) is column 1, row 1: Tuesday at 10.
    return HeatKey{row + 1, hours.at(col)};
}

std::optional<HeatmapModel::Box> HeatmapModel::boxOf(const HeatKey& key) const {
    // An hour outside the shown range gives -1, hence no box.
    const qsizetype col = hours.indexOf(key.second);
    if (col < 0 || key.first < 1 || key.first > 7) return std::nullopt;
    return Box{labelWidth + col * column + 1, headerHeight + (key.first - 1) * rowHeight + 1, column - 2,
               rowHeight - 2};
}

HeatmapModel heatmapModel(const QList<QJsonObject>& cells, bool byRevenue, double available) {
    HeatmapModel m;
    const QString dowKey = QStringLiteral("dow");
    const QString hourKey = QStringLiteral("hour");
    const QString countKey = QStringLiteral("count");
    const QString revenueKey = QStringLiteral("revenue");
    m.cells.reserve(cells.size());
    for (const QJsonObject& c : cells) {
        // Fractions are cut first, so weekday 7.9 counts as 7. The range is checked on the
        // doubles, before the casts to int.
        const double dow = std::trunc(asNum(c.value(dowKey)));
        const double hour = std::trunc(asNum(c.value(hourKey)));
        if (dow < 1 || dow > 7 || hour < 0 || hour > 23) continue;
        m.cells.insert(HeatKey{int(dow), int(hour)}, HeatCell{asNum(c.value(countKey)), asNum(c.value(revenueKey))});
    }
    // Both start outside the valid hours, so last is still -1 when no cell has a value.
    int first = 24, last = -1;
    for (auto it = m.cells.cbegin(); it != m.cells.cend(); ++it) {
        const double v = byRevenue ? it->revenue : it->count;
        m.max = std::max(m.max, v);
        // Either metric widens the range, so switching between them keeps the same hours on
        // screen.
        if (it->count > 0 || it->revenue > 0) {
            first = std::min(first, it.key().second);
            last = std::max(last, it.key().second);
        }
    }
    if (last < 0) {
        first = 0;
        last = 23;
    }
    const int n = last - first + 1;
    for (int h = first; h <= last; ++h) {
        m.hours << h;
        // Above 14 columns the hours divisible by 3 keep their number: 8 to 23 is 16 columns,
        // labelled 9, 12, 15, 18 and 21. The empty texts keep this list in step with the hours.
        m.hourLabels << ((n <= 14 || h % 3 == 0) ? QString::number(h) : QString());
    }
    // May exceed the available width: 24 hours need at least 24 * 22 + 36 = 564.
    m.width = std::max(available, n * HeatmapModel::minColumn + HeatmapModel::labelWidth);
    m.column = (m.width - HeatmapModel::labelWidth) / n;
    for (int w = 1; w <= 7; ++w) {
        QList<std::optional<double>>& row = m.opacity[std::size_t(w - 1)];
        row.reserve(n);
        for (int h : std::as_const(m.hours)) {
            const auto it = m.cells.constFind(HeatKey{w, h});
            const double v = it == m.cells.cend() ? 0 : (byRevenue ? it->revenue : it->count);
            // Opacity starts at 0.12 so that small values stay visible: 5 of a maximum of 20 gives
            // 0.12 + 0.22 = 0.34. The maximum starts at 1, so the division holds.
            row << (v > 0 ? std::optional<double>(0.12 + 0.88 * v / m.max) : std::nullopt);
        }
    }
    return m;
}

QString heatSelection(const HeatmapModel& model, const std::optional<HeatKey>& selected) {
    if (!selected) return kestrova::tr("an_heat_tap");
    QString out = dowLabel(selected->first) + QLatin1Char(' ') + hourLabel(selected->second);
    const auto it = model.cells.constFind(*selected);
    // A selection can outlive its data; then the weekday and hour stand alone.
    if (it == model.cells.cend()) return out;
    const QString sep = QStringLiteral(" · ");
    const double aov = it->count > 0 ? std::round(it->revenue / it->count) : 0;
    out += sep + QString::number(it->count, 'g', 15) + QLatin1Char(' ') + kestrova::tr("an_cell_orders") + sep +
           money(it->revenue) + sep + kestrova::tr("an_cell_aov") + QLatin1Char(' ') + money(aov);
    return out;
}

AovChartData aovChartData(const QList<QJsonObject>& rows, const QDate& today) {
    AovChartData out;
    const QString sep = QStringLiteral(" · ");
    // Every day from the first row to the last; a day without a row is a gap like a missing check.
    for (const DailyPlace& place : dailyPlaces(rows)) {
        out.labels << dayMonth(place.day.value_or(today));
        const QString date = place.day ? fullDate(*place.day) : QString();
        if (!place.row) {
            // Both branches append a value and a caption, which keeps the three lists the same
            // length.
            out.values << std::nullopt;
            out.captions << date + sep + kestrova::tr("an_cell_aov") + QStringLiteral(" -");
            continue;
        }
        const QJsonObject& row = *place.row;
        const QJsonValue aov = row.value(QStringLiteral("aov"));
        const bool gap = _opsModelMissing(aov);
        out.values << (gap ? std::nullopt : std::optional<double>(asNum(aov)));
        out.captions << date + sep + kestrova::tr("an_cell_aov") + QLatin1Char(' ') +
                            (gap ? QStringLiteral("-") : money(aov)) + sep +
                            _opsModelSent(row.value(QStringLiteral("count"))) + QLatin1Char(' ') +
                            kestrova::tr("an_cell_orders");
    }
    return out;
}

double OpsTotals::aov() const {
    // Weighted by receipts, not a mean of daily averages: 100 from 2 receipts and 900 from 8 give
    // 1000 / 10 = 100.
    return receipts > 0 ? std::round(revenue / receipts) : 0;
}

OpsTotals opsTotals(const QList<QJsonObject>& aovTrend, const QJsonObject& stats) {
    OpsTotals t;
    for (const QJsonObject& row : aovTrend) {
        t.receipts += asNum(row.value(QStringLiteral("count")));
        t.revenue += asNum(row.value(QStringLiteral("revenue")));
    }
    // Cancelled orders are part of the order total as well as a figure of their own.
    for (const char* key : {"pending", "confirmed", "inDelivery", "delivered", "cancelled"})
        t.orders += asNum(stats.value(QLatin1String(key)));
    t.cancelled = asNum(stats.value(QStringLiteral("cancelled")));
    return t;
}

} // namespace kestrova
