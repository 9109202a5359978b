#pragma once

// The small card of one order in the week grid. Its values (the time, the short number, the money
// figure and the status word) are never cut: when the time and the number do not fit on one line
// the number goes on a line of its own under the time, and only the customer's name is shortened.
// The grid keeps its day columns at least as wide as the widest value of a week's cards.

#include <QJsonObject>
#include <QRect>
#include <QString>

class QPainter;

namespace kestrova::orders {

struct ChipLayout {
    QString time;         // the slot's start, else the order's hour; may be empty
    QString number;       // `shortOrderNo`
    bool stacked = false; // the number stands under the time instead of beside it
    QString customer;     // shortened to the card's width; empty when the order names nobody
    QString money;        // the total, whole
    QString status;       // the pill's word
    int height = 0;
};

// The card of `order` laid out in a box `width` pixels wide.
ChipLayout layChip(const QJsonObject& order, int width);
// The narrowest box in which every value of the card shows whole.
int chipMinWidth(const QJsonObject& order);
// Paints the card into `box` as `layChip` lays it out for the box's width.
void paintChip(QPainter& p, const QRect& box, const QJsonObject& order);

} // namespace kestrova::orders
