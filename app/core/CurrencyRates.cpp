#include "core/CurrencyRates.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"

#include <QJsonDocument>
#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kestrova {

using namespace Qt::StringLiterals;

namespace {

CurrencyRates*& _instance() {
    static CurrencyRates* rates = nullptr;
    return rates;
}

// The currency the service's rates are given in.
QString _sum() {
    return QStringLiteral("UZS");
}

bool _isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QColor currencyColor(QStringView text, QColor fallback) {
    if (text.size() < 7) return fallback;
    const QStringView digits = text.mid(1, 6);
    if (!std::all_of(digits.begin(), digits.end(), _isHexDigit))
        return shopDataColors().unreadable;
    return QColor::fromRgb(QRgb(digits.toUInt(nullptr, 16))); // opaque: the alpha of a QRgb is ignored here
}

CurrencyRates::CurrencyRates() = default;

CurrencyRates& CurrencyRates::instance() {
    if (!_instance()) _instance() = new CurrencyRates();
    return *_instance();
}

void CurrencyRates::resetForTests() {
    CurrencyRates& r = instance();
    r._rates = {};
    r._currencies = {};
    r._colors = {};
    r._loadedAt.reset();
    // Callers joined to a running load still get its end; it just stores nothing.
    r._flight.reset();
    ++r._epoch;
}

void CurrencyRates::setForTests(QJsonArray rates, QJsonObject currencies, QJsonObject colors) {
    resetForTests();
    CurrencyRates& r = instance();
    r._rates = std::move(rates);
    r._currencies = std::move(currencies);
    r._colors = std::move(colors);
    r._loadedAt = Clock::now();
    r.notify();
}

bool CurrencyRates::_fresh() const {
    if (!_loadedAt) return false;
    const qint64 elapsed = Clock::msSinceEpoch() - _loadedAt->toMSecsSinceEpoch();
    // A device clock set back before the last load says nothing about its age: load again rather
    // than keep rates that may be far older than 300 seconds.
    return elapsed >= 0 && elapsed < freshForMs;
}

QCoro::Task<> CurrencyRates::load() {
    if (_fresh()) co_return;
    const quint64 epoch = _epoch;
    co_await _flight.run([this, epoch] { return _load(epoch); });
}

QCoro::Task<> CurrencyRates::_load(quint64 epoch) {
    Api& api = Api::instance();
    QJsonArray rates;
    // Nothing when the rate list is empty: the currencies and colours we have stay.
    std::optional<QJsonObject> currencies;
    std::optional<QJsonObject> colors;
    try {
        const QJsonValue latest = co_await api.get(u"/exchange-rates/latest"_s);
        for (const QJsonValue& v : latest.toArray())
            rates.append(v.toObject());
        if (!rates.isEmpty()) {
            const QJsonValue list = co_await api.get(u"/currencies"_s);
            currencies.emplace();
            for (const QJsonValue& v : list.toArray()) {
                const QJsonObject currency = v.toObject();
                currencies->insert(jsonValueText(currency.value(u"code"_s)), currency);
            }
            const QJsonValue shop = co_await api.get(u"/org-currencies"_s);
            colors.emplace();
            for (const QJsonValue& v : shop.toArray()) {
                const QJsonObject row = v.toObject();
                const QJsonValue color = row.value(u"color"_s);
                // An absent colour is kept as null: inserting "undefined" would drop the code.
                colors->insert(jsonValueText(row.value(u"code"_s)), color.isUndefined() ? QJsonValue() : color);
            }
        }
    } catch (const ApiException&) {
        // Quietly: the last rates stay and the next load asks again at once.
        co_return;
    }
    if (epoch != _epoch) co_return;
    _rates = rates;
    if (currencies) _currencies = *currencies;
    if (colors) _colors = *colors;
    _loadedAt = Clock::now();
    notify();
}

int CurrencyRates::_precision(const QString& code) const {
    return precisionOf(code).value_or(2);
}

QString CurrencyRates::_symbol(const QString& code) const {
    const QString symbol = jsonValueText(_currencies.value(code).toObject().value(u"symbol"_s));
    return symbol.isEmpty() ? code : symbol;
}

std::optional<QColor> CurrencyRates::_color(const QString& code) const {
    const QJsonValue color = _colors.value(code);
    if (color.isUndefined() || color.isNull()) return std::nullopt;
    return currencyColor(jsonValueText(color));
}

QList<ConvertedAmount> CurrencyRates::convert(double amount) const {
    return convert(amount, Session::instance().currency());
}

QList<ConvertedAmount> CurrencyRates::convert(double amount, const QString& from) const {
    QList<ConvertedAmount> out;
    if (amount == 0) return out;
    double sum = amount;
    if (from != _sum()) {
        const std::optional<double> fromRate = rateOf(from);
        // Without its rate nothing says what the amount is worth.
        if (!fromRate) return out;
        sum = amount * *fromRate;
        // The sum first, unless the rates list it themselves.
        if (!rateOf(_sum()))
            out.append({_sum(), _color(_sum()),
                        fixedMoney(sum, precisionOf(_sum()).value_or(0)) + u' ' + _symbol(_sum())});
    }
    for (const QJsonValue& v : _rates) {
        const QJsonObject rate = v.toObject();
        const double perUnit = asNum(rate.value(u"rateToUzs"_s));
        if (!(perUnit > 0)) continue;
        const QString code = jsonValueText(rate.value(u"code"_s));
        out.append({code, _color(code), fixedMoney(sum / perUnit, _precision(code)) + u' ' + _symbol(code)});
    }
    return out;
}

std::optional<double> CurrencyRates::rateOf(const QString& code) const {
    for (const QJsonValue& v : _rates) {
        const QJsonObject rate = v.toObject();
        if (jsonValueText(rate.value(u"code"_s)) != code) continue;
        const double perUnit = asNum(rate.value(u"rateToUzs"_s));
        if (perUnit > 0) return perUnit;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> CurrencyRates::rateBetween(const QString& from, const QString& to) const {
    const auto inSum = [this](const QString& code) -> std::optional<double> {
        if (code == _sum()) return 1.0;
        return rateOf(code);
    };
    const std::optional<double> a = inSum(from);
    const std::optional<double> b = inSum(to);
    if (!a || !b) return std::nullopt;
    return *a / *b;
}

std::optional<int> CurrencyRates::precisionOf(const QString& code) const {
    const QJsonValue precision = _currencies.value(code).toObject().value(u"precision"_s);
    if (precision.isUndefined() || precision.isNull()) return std::nullopt;
    // Clamped before the cut so that an absurd value cannot overflow the int.
    return int(std::trunc(std::clamp(asNum(precision), 0.0, 6.0)));
}

QString moneyDigitsPrecise(double amount, const QString& currency) {
    if (!std::isfinite(amount)) amount = 0;
    const std::optional<int> precision = CurrencyRates::instance().precisionOf(currency);
    if (precision) return *precision > 0 ? fixedMoney(amount, *precision) : groupDigits(amount);
    // No record: a whole amount as it is, a fraction with two decimals rather than rounded away.
    const double whole = std::round(amount);
    return std::abs(amount - whole) < 5e-7 ? groupDigits(whole) : fixedMoney(amount, 2);
}

QString formatMoneyPrecise(double amount, const QString& currency) {
    return QChar(0x202A) + moneyDigitsPrecise(amount, currency) + u' ' + currencyUnit(currency) +
           QChar(0x202C);
}

} // namespace kestrova
