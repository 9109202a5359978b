#pragma once

#include "core/Async.h"
#include "core/Notifier.h"
#include "core/Theme.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace kestrova {

// One amount of sum as another currency shows it: the code, the shop's colour for that currency
// (none: the caller's own text colour) and the text with its symbol ("10,00 $").
struct ConvertedAmount {
    QString code;
    std::optional<QColor> color;
    QString text;

    bool operator==(const ConvertedAmount&) const = default;
};

// A colour text of the form "#RRGGBB" as an opaque colour. The first character is not looked
// at and characters after the seventh are ignored; a text shorter than seven characters gives
// `fallback`, six characters that are not all hexadecimal digits give the theme's grey of an
// unreadable shop colour (`shopDataColors().unreadable`) whatever `fallback` is. The shop's
// currency settings read their colours with this same routine.
QColor currencyColor(QStringView text, QColor fallback = shopDataColors().unreadable);

// The exchange rates of the service against the sum ("UZS"), the currencies' decimals and
// symbols and the colours the shop gave its currencies, for showing an amount of sum in every
// other currency. Loaded with three requests at most once in 300 seconds, one load at a time;
// the contents change only when a later load succeeds (a failed one keeps them, and so does
// leaving or switching a shop). Notifies after every successful load.
class CurrencyRates : public Notifier {
    Q_OBJECT
public:
    // How long a successful load stays fresh.
    static constexpr qint64 freshForMs = 300 * 1000;

    static CurrencyRates& instance();
    // Empty again, never loaded; a load still running no longer stores anything.
    static void resetForTests();
    // Tests and the gallery: these contents, as if a load had just succeeded (and notifies).
    static void setForTests(QJsonArray rates, QJsonObject currencies, QJsonObject colors);

    // The rate objects of the last "/exchange-rates/latest" answer, in the service's order:
    // {"code", "rateToUzs"} (how many sum one unit is worth, a number or a text holding one).
    const QJsonArray& rates() const { return _rates; }
    // The currency objects of the last "/currencies" answer ({"code", "precision", "symbol"})
    // under their code.
    const QJsonObject& currencies() const { return _currencies; }
    // The "color" of each item of the last "/org-currencies" answer (a text or null) under its code.
    const QJsonObject& colors() const { return _colors; }
    // When the last load succeeded; nothing before the first.
    const std::optional<QDateTime>& loadedAt() const { return _loadedAt; }
    bool loading() const { return _flight.running(); }

    // Completes when the rates are fresh: nothing is requested within 300 seconds of the last
    // successful load, and a call during a load joins it. An API error ends the load quietly
    // without storing anything, so that the next call tries again at once.
    QCoro::Task<> load();

    // An amount of the shop's currency (Session's) in every other currency the rates reach.
    QList<ConvertedAmount> convert(double amount) const;
    // An amount of `from` in every currency whose rate is above 0, in the order of the rates,
    // through the sum: from another currency than the sum, the sum first (unless the rates list
    // it); nothing when `from` has no rate, and nothing for 0. Decimals are the currency's
    // "precision" (2 without one; the sum's 0), followed by a space and its symbol, else its code.
    QList<ConvertedAmount> convert(double amount, const QString& from) const;

    // Sum per unit of the currency when its rate is above 0, else nothing.
    std::optional<double> rateOf(const QString& code) const;
    // Units of `to` that one unit of `from` is worth, through the sum (which is worth 1 sum);
    // nothing when a currency other than the sum has no rate above 0.
    std::optional<double> rateBetween(const QString& from, const QString& to) const;
    // The decimals the currency's record gives ("precision", cut to 0..6); nothing without a
    // record or without a precision in it.
    std::optional<int> precisionOf(const QString& code) const;

private:
    CurrencyRates();
    bool _fresh() const;
    QCoro::Task<> _load(quint64 epoch);
    int _precision(const QString& code) const;
    QString _symbol(const QString& code) const;
    std::optional<QColor> _color(const QString& code) const;

    QJsonArray _rates;
    QJsonObject _currencies;
    QJsonObject _colors;
    std::optional<QDateTime> _loadedAt;
    SingleFlight<void> _flight;
    quint64 _epoch = 1;
};

// Money of a currency with the decimals its record gives: a fractional precision as that many
// fixed decimals after a decimal comma ("2,55 USD", "3,00 USD"), a precision of 0 in whole units
// as formatMoney writes them; a currency without a record keeps whole amounts whole and shows a
// fraction with two decimals rather than round it away. Wrapped in U+202A and U+202C like
// formatMoney.
QString formatMoneyPrecise(double amount, const QString& currency);
// The figure of formatMoneyPrecise without the unit and the wrapping ("0,85", "1 500").
QString moneyDigitsPrecise(double amount, const QString& currency);

} // namespace kestrova
