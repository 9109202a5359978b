#pragma once

// The rules of the desktop AI insights, pure: three analytics answers of the service (the
// inventory plan, the products sold this week and the week before, the dead stock) give a short
// ranked list of insights: at most three products that run out soon, then two whose demand grows,
// then two that hold money without selling. Equal sort keys keep the service's order.
//
// Every number is read leniently (a number, or a numeric text; anything else, a missing key
// included, is 0). So a plan item kept for being below its reorder point without a day count
// counts 0 days: it ranks first and is urgent.

#include "shell/kit/Tone.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace kestrova {

// One insight: the tone of its icon box, its icon, a title naming the product, one sentence, its
// evidence as (label, value) texts, one piece of advice and the shell tab its action opens.
struct Insight {
    Tone tone = Tone::info;
    char16_t icon = 0;
    QString title;
    QString text;
    QString advice;
    QString actionLabel;
    QString tab; // "inventory" or "products"
    QList<QPair<QString, QString>> evidence;
    bool operator==(const Insight&) const = default;
};

// The icons of the rules.
struct InsightIcons {
    static char16_t urgent();
    static char16_t stockLow();
    static char16_t growth();
    static char16_t idle();
};

// Limits of the rules.
inline constexpr int runsOutShown = 3;
inline constexpr int growsShown = 2;
inline constexpr int idleShown = 2;
inline constexpr double runsOutWithinDays = 7;
inline constexpr double urgentWithinDays = 2;
inline constexpr double growthAtLeastPct = 20;

// The list of insights; `plan` and `deadStock` are none when their read gave nothing.
QList<Insight> buildInsights(const std::optional<QJsonObject>& plan, const QList<QJsonObject>& thisWeek,
                             const QList<QJsonObject>& lastWeek, const std::optional<QJsonObject>& deadStock);

// A count of days or pieces: a whole number as its integer ("3", "12"), any other with exactly one
// decimal, rounded half away from zero ("2.5" for 2.46).
QString figureText(double value);
// figureText, a space and tr("pcs").
QString quantityText(double value);

// The week before this week's `lastDays(7)`: from local midnight of the day 14 days (1,209,600
// seconds) before `now` through 23:59:59, without milliseconds, of the day 8 days before it, as
// {"from", "to"} in ISO-8601 UTC. It ends the day before this week begins.
QJsonObject prevWeek(const QDateTime& now);
QJsonObject prevWeek();

} // namespace kestrova
