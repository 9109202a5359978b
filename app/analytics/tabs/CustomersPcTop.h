#pragma once

// The desktop head of the customers tab: the month's figures, retention by cohort, the segments
// with their shares, the five customers who spent the most and the churn panel whose button
// scrolls the tab to its churn section; and what the phone cohort table and the head compute,
// as pure functions so that the tests can read them at a fixed clock.

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kestrova {

// The churn section title of the customers tab, as one process-wide pointer: the phone body
// attaches its title at every build (the newest title replaces the one before; a title that goes
// away leaves nothing attached), and the desktop head's button scrolls to it.
class ChurnAnchor {
public:
    static void attach(QWidget* title);
    static QWidget* attached();
    // Scrolls the scrolling column that holds the attached title so that the title stands at its
    // top, animated over 300 ms; false, and nothing moves, while no title is attached.
    static bool scrollToTop();

private:
    static QPointer<QWidget>& _title();
};

// One row of the segments panel: the segment's label, its count, its part of the four counts'
// total (0 when the total is not above 0) and the text "30% (30)".
struct SegmentShare {
    QString label;
    double value = 0;
    double fraction = 0;
    QString text;
};
// New, champions and loyal together, at risk, hibernating, from the RFM answer's "counts" (counts
// sent as text are read).
QList<SegmentShare> segmentShares(const QJsonObject& rfm);

// The customers of the five segment lists, in the order champions, loyal, at risk, new,
// hibernating, sorted by "monetary" from the highest, the first `count` kept.
QList<QJsonObject> topCustomers(const QJsonObject& rfm, int count = 5);
// A rating row's name: "name", else "phone", else "-" (blank texts count as absent).
QString ratingName(const QJsonObject& row);
// The day of the last visit: `now` less the whole days of "recencyDays", as fullDate.
QString lastVisit(const QJsonObject& row, const QDateTime& now);

// A desktop cohort cell: unknown (null or absent: light grey, no text), otherwise the accent at
// 0.12 + 0.88 × the share (limited to 0..1), the percentage rounded, white from 40 % (unrounded).
struct CohortCell {
    bool known = false;
    QColor fill;
    QString text;
    QColor textColor;
};
CohortCell cohortCell(const QJsonValue& percent);
// The last six cohort rows, oldest of them first.
QList<QJsonObject> lastCohorts(const QList<QJsonObject>& cohorts);

// The phone retention cell: no fill at 0 or less, else green at 0.10 below 10, 0.22 below 25,
// 0.38 below 50 and 0.55 from 50; its text the value as it is followed by "%", "-" at 0 or less.
double retentionOpacity(double percent);
QString retentionText(double percent);

// The views of the head, in order: the figures row, cohorts and segments, rating and churn.
QList<QWidget*> customersPcTop(QWidget* context, const QJsonObject& data, int churnDays);

} // namespace kestrova
