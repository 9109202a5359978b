#pragma once

// What the stock screens read from the service: the stock row (one per variant and location),
// the movement types with their labels and directions, and the guard that every stock view takes
// before it awaits the service.

#include "ui/Navigator.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

// Figures of a stock row, read with asNum: numbers may come as numeric texts, absent ones are 0.
double stockQuantity(const QJsonObject& row);
double stockReserved(const QJsonObject& row);
double stockThreshold(const QJsonObject& row); // 0: none set
// The phone's rule: the quantity is at most the threshold (a missing threshold counting as 0).
bool phoneIsLow(const QJsonObject& row);
// The desktop's rules: free is "available" when given, else quantity less reserved; out at 0 or
// below; low when not out and free is at most the threshold, or at most 5 without one.
double stockFree(const QJsonObject& row);
bool stockIsOut(const QJsonObject& row);
bool stockIsLow(const QJsonObject& row);

// A whole number of 0 or more as typed: trimmed, spaces removed (so a grouped "1 000" reads),
// digits only; nothing for an empty text, a sign, a fraction or letters.
std::optional<qint64> parseWhole(const QString& text);

// The movement types in the order the filter offers them.
const QStringList& movementTypes();
// The label of a type ("mv_" + type); an unknown type shows its raw key.
QString movementLabel(const QString& type);
// Into stock: purchase, return_in, transfer_in, and an adjustment that did not lower the quantity;
// everything else, unknown types included, goes out.
bool movementIsIn(const QJsonObject& movement);

// "Still shown and still the same session": a view's guard plus the session generation taken when
// the request went out, so that an answer after a shop switch or a sign-out is dropped.
class StockGuard {
public:
    explicit StockGuard(const QWidget* view);
    explicit operator bool() const;

private:
    ui::Guard _view;
    quint64 _generation;
};

} // namespace kestrova
