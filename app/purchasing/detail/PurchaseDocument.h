#pragma once

// What the purchase-order page computes without widgets: the quantity still to receive of a line
// and its suffix, the receive body from the texts typed into the receive dialog, the name of the
// exported spreadsheet and the text of an exchange rate.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// Units ordered less units received, never below 0, as the receive dialog prefills it: plain
// digits for a whole number ("1000"), else up to three decimals after a point, trailing zeros cut.
QString remainingText(const QJsonObject& line);
// "/ " and the units still open, as formatQty writes them; negative for an over-received line.
QString remainingSuffix(const QJsonObject& line);

// One line's field of the receive dialog: the line's id and the text typed for it.
struct ReceiveField {
    QString lineId;
    QString text;
};

// The receive body, or what keeps it from going: the positions of the fields whose text is not a
// whole number of 0 or more, and a margin that is not a plain number.
struct ReceiveBody {
    std::optional<QJsonObject> body;
    QList<int> badLines;
    bool badMargin = false;
};

// {"items": [{"itemId", "quantityReceived"}, ...] in line order, "marginPct"}: every line, also
// those with 0; "marginPct" only for a margin above 0, divided by 100, "," read as the point. An
// empty quantity is 0; an empty, zero or negative margin sends none; an exponent, "inf" or "nan"
// is no margin at all.
ReceiveBody receiveBody(const QList<ReceiveField>& fields, const QString& margin);

// The spreadsheet's file name without its ending: the order's "number" ("purchase" without one)
// with every run of characters other than A-Z, a-z, 0-9, "_" and "-" made one "_".
QString exportFileName(const QJsonValue& number);

// An exchange rate as the page writes it: grouped without decimals when whole ("12 650"), else
// with a decimal comma and four decimals ("0,0125").
QString poRateText(double rate);

} // namespace kestrova
