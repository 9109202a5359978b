#pragma once

// The requests behind every analytics tab's data map: for each tab, a pure function from the tab's
// choices (and the moment of the read) to the ordered list of named calls. A tab reads its list
// afresh at the start of every load; every dated query of one read is built once from one moment,
// so one period gives one cache key per call, the same key the cache warm-up asked with.

#include "analytics/AnRange.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// One call of a tab: the name it is stored under in the data map, the path and the query. `all`
// reads every page of a paged list (Api.all) instead of one answer.
struct AnRequest {
    QString name;
    QString path;
    QJsonObject query;
    bool all = false;
    bool operator==(const AnRequest&) const = default;
};
using AnRequests = QList<AnRequest>;

// The overview's period: a preset key ("7d", "30d", "90d"; any other key counts as a year) or
// "custom" with the picked days.
struct OverviewPeriod {
    QString key = QStringLiteral("30d");
    std::optional<std::pair<QDate, QDate>> custom;
};
// The overview's window at `now` (`_range` of the overview tab).
AnWindow overviewWindow(const OverviewPeriod& period, const QDateTime& now);

// The overview: 16 calls, 19 while the desktop flag is set; the uz-calendar with `lang` for a
// flower shop, the store insights otherwise. No location.
AnRequests overviewRequests(const OverviewPeriod& period, bool wide, bool flowerShop, const QString& lang,
                            const QDateTime& now);
// The products tab: the current window and the one before, each with the location.
AnRequests productsRequests(int days, const QString& locationId, const QDateTime& now);
// A field's trimmed text as a whole number: an optional sign and digits only; nothing otherwise.
std::optional<qint64> wholeFieldNumber(const QString& text);
// The planning tab's query: "lookbackDays"; "safetyDays" (the trimmed field as a whole number, 0
// when it is not one); "locationId" when chosen; "leadTimeDays" only when the trimmed field is a
// whole number above 0.
QJsonObject planningQuery(int lookbackDays, const QString& safetyText, const QString& leadTimeText,
                          const QString& locationId);
AnRequests planningRequests(int lookbackDays, const QString& safetyText, const QString& leadTimeText,
                            const QString& locationId);
// The forecast tab: the monthly forecast, and on desktops the last 56 days of the chart.
AnRequests forecastRequests(int months, const QString& locationId, bool wide, const QDateTime& now);
// The customers tab: never a location.
AnRequests customersRequests(int churnDays, bool wide, const QDateTime& now);
// The operations tab: "ops" and "emp" with the window and location; on desktops the order stats
// of the window's delivery dates (no location) and the whole pipeline.
AnRequests operationsRequests(int days, const QString& locationId, bool wide, const QDateTime& now);
// The finance tab: profit and loss, and on desktops the payment methods of the same window.
AnRequests financeRequests(int days, const QString& locationId, bool wide, const QDateTime& now);

} // namespace kestrova
