#pragma once

// The desktop head of the products tab: the units sold, the number of products and the returns
// against the window before, a rating of the five products with the most revenue (sold, revenue,
// margin, trend), the same five as revenue bars, and the three ABC classes; and what it computes,
// as pure functions.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace kestrova {

// The change in percent from `previous` to `current`, rounded half away from zero; none when the
// previous figure is 0 or less.
std::optional<int> changePct(double current, double previous);
// A change as a pill: none for no change; "+12%" or "−7%" (U+2212), a rise from 0 up; the success
// tone for a good change (a rise, or with `bad` a fall), the danger tone otherwise.
QWidget* trendPill(std::optional<int> change, bool bad = false);
// The text of that pill ("+0%" for 0).
QString trendText(int change);

// The quantities of the previous window's ABC items by product id; a later item of an id replaces
// an earlier one (quantities sent as text are read).
QHash<QString, double> prevQuantities(const QJsonObject& prevAbc);
// The margins of the profit report by product id: "lowMargin", then "topByMargin", then
// "topByProfit", a later list's entry replacing an earlier one's.
QHash<QString, QJsonValue> marginMap(const QJsonObject& profit);

// The views of the head, in order: the key figures, the rating beside the top five, the ABC panel.
QList<QWidget*> productsPcTop(QWidget* context, const QJsonObject& data);

} // namespace kestrova
