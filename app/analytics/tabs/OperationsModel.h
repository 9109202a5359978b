#pragma once

// What the operations tab computes, without views: the weekday-by-hour heatmap (the hours shown,
// their labels, the grid's width and each cell's opacity), the selection line under a tapped
// cell, the order-value trend's chart series and captions, and the desktop's totals.

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace kestrova {

// A weekday (1 Monday .. 7 Sunday) and an hour (0..23).
using HeatKey = std::pair<int, int>;

struct HeatCell {
    double count = 0;
    double revenue = 0;
};

struct HeatmapModel {
    static constexpr double labelWidth = 36; // the weekday labels' column
    static constexpr double minColumn = 22;  // the narrowest hour column
    static constexpr double rowHeight = 24;  // a 22-pixel cell with 1 pixel around it
    static constexpr double headerHeight = 20;

    QHash<HeatKey, HeatCell> cells; // by (weekday, hour); a later cell of one pair replaces the earlier
    QList<int> hours;               // the hours shown, ascending and contiguous
    QStringList hourLabels;         // per hour shown: its number, or empty when left unlabelled
    double max = 1;                 // the scale's top: the largest metric value, at least 1
    double width = 0;               // the grid's width
    double column = 0;              // one hour column's width
    // Per weekday (Monday first), per hour shown: the opacity of the accent, or none for the
    // grey of a cell without a value above 0.
    std::array<QList<std::optional<double>>, 7> opacity;

    double height() const { return headerHeight + 7 * rowHeight; }
    // The cell under a point of the grid; none outside the cells.
    std::optional<HeatKey> cellAt(double x, double y) const;
    // Where a cell is drawn (its box, without the 1-pixel margin).
    struct Box {
        double x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<Box> boxOf(const HeatKey& key) const;
};

// The model of the answer's "cells" for the metric (orders, or revenue with `byRevenue`) at an
// available width. Cells whose weekday is not 1..7 or whose hour is not 0..23 are left out.
HeatmapModel heatmapModel(const QList<QJsonObject>& cells, bool byRevenue, double available);

// The line above the grid: tr("an_heat_tap") without a selection; else the weekday and the hour,
// and when the answer has that cell its orders, revenue and average check.
QString heatSelection(const HeatmapModel& model, const std::optional<HeatKey>& selected);

// The order-value trend: a label, a value or a gap, and a caption per row of "aovTrend". A date
// that does not parse labels the row with `today` and leaves the caption's date empty.
struct AovChartData {
    QStringList labels;
    QList<std::optional<double>> values;
    QStringList captions;
};
AovChartData aovChartData(const QList<QJsonObject>& rows, const QDate& today);

// The desktop figures: receipts and revenue summed over the trend, orders over the stage counts
// of the window.
struct OpsTotals {
    double receipts = 0;
    double revenue = 0;
    double orders = 0;
    double cancelled = 0;
    double aov() const;
};
OpsTotals opsTotals(const QList<QJsonObject>& aovTrend, const QJsonObject& stats);

} // namespace kestrova
