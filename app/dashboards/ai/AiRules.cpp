/*
 * Turns analytics rows into ready-to-show insights by three rules of one shape: filter the rows,
 * collect a sort key with each row's index, sort stably, and write out the first few.
 * buildInsights runs the rules in turn on one output list, so the order of its calls is the order
 * of the insights. The texts are translated while the list is built, so a finished list keeps the
 * language it was built in. figureText and quantityText format the numbers for the rules, and
 * prevWeek gives the date range that the growth rule's earlier rows are asked for.
 */
#include "dashboards/ai/AiRules.h"

#include "analytics/AnHelpers.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Tr.h"
#include "ui/controls/Icons.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrova {

namespace {

// Replaces each occurrence of the placeholder: "Running out: {name}" with "Milk" gives "Running
// out: Milk". A text without the placeholder comes back unchanged.
QString _aiRulesFill(const char* key, const char* field, const QString& value) {
    return kestrova::tr(key).replace(QLatin1String(field), value);
}

double _aiRulesNum(const QJsonObject& o, const char* key) {
    return asNum(o.value(QLatin1String(key)));
}

QString _aiRulesText(const QJsonObject& o, const char* key) {
    return jsonValueText(o.value(QLatin1String(key)));
}

// Rule 1: what runs out within a week (or is below its reorder point) while it sells.
void _aiRulesRunsOut(const std::optional<QJsonObject>& plan, QList<Insight>& out) {
    if (!plan) return;
    const QList<QJsonObject> items = asList(plan->value(QStringLiteral("items")));
    struct Kept {
        double days;
        int index;
    };
    // Holds row numbers instead of copies of the rows, so `items` must stay unchanged until the
    // insights are written.
    std::vector<Kept> kept;
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject& item = items.at(i);
        // Written as a negated comparison so that a NaN is dropped along with zero and negative
        // sales.
        if (!(_aiRulesNum(item, "avgDailySales") > 0)) continue;
        const double days = _aiRulesNum(item, "daysUntilStockout");
        // Either reason is enough: 12 days left with the reorder flag is kept, 7 days without it
        // too, 8 days without it is not.
        if (isTrue(item.value(QStringLiteral("belowReorder"))) || days <= runsOutWithinDays) kept.push_back({days, i});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.days < b.days; });
    for (std::size_t k = 0; k < kept.size() && k < std::size_t(runsOutShown); ++k) {
        const QJsonObject& item = items.at(kept[k].index);
        const double d = kept[k].days;
        const double q = _aiRulesNum(item, "suggestedQty");
        // Depends on the days alone: 2 days left is urgent, while an item kept for its reorder
        // flag with 12 days left is only a warning.
        const bool urgent = d <= urgentWithinDays;
        Insight in;
        in.tone = urgent ? Tone::danger : Tone::warning;
        in.icon = urgent ? InsightIcons::urgent() : InsightIcons::stockLow();
        in.title = _aiRulesFill("v4_ai_runs_out", "{name}", _aiRulesText(item, "name"));
        in.text = _aiRulesFill("v4_ai_runs_out_text", "{d}", figureText(d));
        in.evidence = {{kestrova::tr("v4_ai_stock"), quantityText(_aiRulesNum(item, "stock"))},
                       {kestrova::tr("v4_ai_demand"), quantityText(_aiRulesNum(item, "avgDailySales"))},
                       {kestrova::tr("v4_ai_reorder_point"), quantityText(_aiRulesNum(item, "reorderPoint"))},
                       {kestrova::tr("v4_ai_days_left"), QStringLiteral("≈ ") + figureText(d)}};
        in.advice = q > 0 ? _aiRulesFill("v4_ai_advice_order", "{q}", figureText(q)) : kestrova::tr("v4_ai_advice_watch");
        in.actionLabel = kestrova::tr("v4_ai_open_stock");
        in.tab = QStringLiteral("inventory");
        out << in;
    }
}

// Rule 2: what sold at least 20 % more this week than the week before (twice at least).
void _aiRulesGrows(const QList<QJsonObject>& thisWeek, const QList<QJsonObject>& lastWeek, QList<Insight>& out) {
    // Last week's quantities by product. If a product has several rows, the last one counts, since
    // insert replaces the earlier value.
    QHash<QString, double> before;
    before.reserve(lastWeek.size());
    for (const QJsonObject& row : lastWeek)
        before.insert(_aiRulesText(row, "productId"), _aiRulesNum(row, "quantity"));
    struct Growing {
        double growth;
        double now;
        double was;
        int index;
    };
    std::vector<Growing> growing;
    for (int i = 0; i < thisWeek.size(); ++i) {
        const QJsonObject& row = thisWeek.at(i);
        const double p = before.value(_aiRulesText(row, "productId"), 0);
        const double n = _aiRulesNum(row, "quantity");
        // A product missing last week reads as 0 and stops here, which also keeps the division
        // below from dividing by zero.
        if (!(p > 0) || !(n >= 2)) continue;
        // From 5 to 6 pieces is (6 - 5) / 5 * 100 = 20 and just passes; from 10 to 11 is 10 and
        // does not.
        const double growth = (n - p) / p * 100.0;
        if (growth >= growthAtLeastPct) growing.push_back({growth, n, p, i});
    }
    std::stable_sort(growing.begin(), growing.end(),
                     [](const Growing& a, const Growing& b) { return a.growth > b.growth; });
    for (std::size_t k = 0; k < growing.size() && k < std::size_t(growsShown); ++k) {
        const Growing& g = growing[k];
        // Rounded for display only, after filtering and sorting used the exact growth: from 3 to 4
        // pieces shows 33.
        const QString pct = QString::number(qint64(std::round(g.growth)));
        Insight in;
        in.tone = Tone::success;
        in.icon = InsightIcons::growth();
        in.title = _aiRulesFill("v4_ai_grows", "{name}", _aiRulesText(thisWeek.at(g.index), "name"));
        in.text = _aiRulesFill("v4_ai_grows_text", "{pct}", pct);
        in.evidence = {{kestrova::tr("v4_ai_sold_week"), quantityText(g.now)},
                       {kestrova::tr("v4_ai_was"), quantityText(g.was)},
                       {kestrova::tr("v4_ai_growth"), withPlus(ltrValue(pct + QStringLiteral("%")))}};
        in.advice = kestrova::tr("v4_ai_advice_grow");
        in.actionLabel = kestrova::tr("v4_ai_open_products");
        in.tab = QStringLiteral("products");
        out << in;
    }
}

// Rule 3: the stock that holds the most money without selling.
void _aiRulesIdle(const std::optional<QJsonObject>& deadStock, QList<Insight>& out) {
    if (!deadStock) return;
    const QList<QJsonObject> items = asList(deadStock->value(QStringLiteral("items")));
    struct Frozen {
        double sum;
        int index;
    };
    std::vector<Frozen> frozen;
    // Only what is still in stock counts. A row with no frozen sum is kept as well, but sorts
    // behind those with a positive one.
    for (int i = 0; i < items.size(); ++i)
        if (_aiRulesNum(items.at(i), "qty") > 0) frozen.push_back({_aiRulesNum(items.at(i), "frozenSum"), i});
    std::stable_sort(frozen.begin(), frozen.end(), [](const Frozen& a, const Frozen& b) { return a.sum > b.sum; });
    for (std::size_t k = 0; k < frozen.size() && k < std::size_t(idleShown); ++k) {
        const QJsonObject& item = items.at(frozen[k].index);
        Insight in;
        in.tone = Tone::info;
        in.icon = InsightIcons::idle();
        in.title = _aiRulesFill("v4_ai_idle", "{name}", _aiRulesText(item, "name"));
        in.text = kestrova::tr("v4_ai_idle_text");
        in.evidence = {{kestrova::tr("v4_ai_stock"), quantityText(_aiRulesNum(item, "qty"))}};
        if (frozen[k].sum > 0) in.evidence.append(qMakePair(kestrova::tr("v4_ai_frozen"), money(frozen[k].sum)));
        // A missing or null count leaves the evidence row out, whereas a count of 0 is shown.
        const QJsonValue idle = item.value(QStringLiteral("daysIdle"));
        if (!idle.isUndefined() && !idle.isNull()) in.evidence.append(qMakePair(kestrova::tr("v4_ai_idle_days"), jsonValueText(idle)));
        in.advice = kestrova::tr("v4_ai_advice_idle");
        in.actionLabel = kestrova::tr("v4_ai_open_products");
        in.tab = QStringLiteral("products");
        out << in;
    }
}

} // namespace

char16_t InsightIcons::urgent() {
    return ui::icons::error;
}
char16_t InsightIcons::stockLow() {
    return ui::icons::inventory;
}
char16_t InsightIcons::growth() {
    return ui::icons::trendingUp;
}
char16_t InsightIcons::idle() {
    return ui::icons::schedule;
}

QList<Insight> buildInsights(const std::optional<QJsonObject>& plan, const QList<QJsonObject>& thisWeek,
                             const QList<QJsonObject>& lastWeek, const std::optional<QJsonObject>& deadStock) {
    QList<Insight> out;
    // The rules don't compare their results, so one product can appear under two of them.
    _aiRulesRunsOut(plan, out);
    _aiRulesGrows(thisWeek, lastWeek, out);
    _aiRulesIdle(deadStock, out);
    return out;
}

QString figureText(double value) {
    // Guards the floor test and the integer cast below against NaN and infinity.
    if (!std::isfinite(value)) return QStringLiteral("0");
    if (value == std::floor(value)) {
        // Past this bound the digits are written without a cast: 1e19, for one, does not fit a
        // qint64.
        if (std::fabs(value) < 9e15) return QString::number(qint64(value));
        return QString::number(value, 'f', 0);
    }
    return oneDecimal(value);
}

QString quantityText(double value) {
    return figureText(value) + QLatin1Char(' ') + kestrova::tr("pcs");
}

QJsonObject prevWeek(const QDateTime& now) {
    // The day is read in the time zone `now` carries, while startOfDay gives local midnight, so
    // `now` should be a local time. For 15 March at 10:00 the range runs from 1 March 00:00 to 7
    // March 23:59:59.
    const QDate first = now.addSecs(-1209600).date();
    const QDate last = now.addSecs(-691200).date();
    const QDateTime from = first.startOfDay();
    const QDateTime to(last, QTime(23, 59, 59));
    return QJsonObject{{QStringLiteral("from"), isoUtc(from)}, {QStringLiteral("to"), isoUtc(to)}};
}

QJsonObject prevWeek() {
    return prevWeek(Clock::now());
}

} // namespace kestrova
