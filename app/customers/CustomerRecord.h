#pragma once

// The customer record as every customer screen reads it. A customer stays the service's JSON
// object; these are the shared readings of it and the tag badge.

#include <QColor>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrova {

// The rows of a list answer: a bare list, or an object whose "data" holds it; every element taken
// as an object (a non-object as an empty one); nothing for null or an absent list.
QList<QJsonObject> customerRows(const QJsonValue& answer);

// day.month.year of the date's own calendar fields ("05.03.1990"), the year as its plain number;
// no conversion between time zones. Empty for an invalid date.
QString dayText(const QDate& date);

// The short day of a date text: characters 8-9, ".", 5-6 ("1990-03-05" gives "05.03"); the text of
// a local date-time works too. Empty for null and for texts shorter than 10 characters.
QString customerDayMonth(const QJsonValue& value);

// "cu_today" for 0, "cu_tomorrow" for 1, else "cu_in_days" with {n}: the whole part of the number
// (fractions cut toward zero). Empty for null or absent.
QString daysUntilText(const QJsonValue& value);

// "male", "female" or "other"; the legacy "men" and "women" read as "male" and "female"; anything
// else (other letter case included) is none. Exact comparison.
std::optional<QString> normalizeGender(const QJsonValue& value);

// The translated gender, or none when there is no known gender.
std::optional<QString> genderLabel(const QJsonValue& value);

// The name a customer is shown under: "name", else "phone", else empty.
QString customerDisplayName(const QJsonObject& customer);

// Five or more visits ("visitCount", a number or numeric text) make a regular customer.
bool isRegularCustomer(const QJsonObject& customer);

// The loyalty points of "loyaltyAccount"."balance"; none when the account is absent or not an object.
std::optional<double> loyaltyBalance(const QJsonObject& customer);

// The opaque colour of a "#RRGGBB" text; none when the text is missing, shorter than 7 characters or
// its six digits are not hexadecimal.
std::optional<QColor> tagHexColour(const QJsonValue& color);

// A tag badge's colour: the text's colour; blue-grey when the text is missing or shorter than 7
// characters; grey when its digits are not hexadecimal.
QColor tagColour(const QJsonValue& color);

// A tag: its name in white (12 px, 600, one line cut with an ellipsis) on a box of its colour,
// radius 6, 6 pixels of inset either side and 2 above and below.
class ColorBadge : public QWidget {
public:
    ColorBadge(const QString& name, const QJsonValue& color, QWidget* parent = nullptr);

    QString name() const { return _name; }
    QColor colour() const { return _colour; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _name;
    QColor _colour;
};

} // namespace kestrova
