#include "core/Format.h"

#include "core/Language.h"
#include "core/Tr.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova {

namespace {

// Digits in groups of three from the right, joined by one space.
QString _group(QStringView digits) {
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype lead = digits.size() % 3;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0) out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}

QString _two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Local hours and minutes, two digits each.
QString _clock(const QDateTime& time) {
    const QTime t = time.toLocalTime().time();
    return _two(t.hour()) + QLatin1Char(':') + _two(t.minute());
}

// A decimal number in the plain notation people and the service write: no hexadecimal, no
// "inf"/"nan" (which QString::toDouble would take), ASCII digits only.
const QRegularExpression& _decimalNumber() {
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    return re;
}

// The value of a text already known to be a decimal number; nothing when it overflows. An
// underflow reads as the zero it nearly is.
std::optional<double> _readDecimal(const QString& text) {
    if (!_decimalNumber().match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

QString _wrapMoney(const QString& figure, const QString& currency) {
    return QChar(0x202A) + figure + QLatin1Char(' ') + currencyUnit(currency) + QChar(0x202C);
}

} // namespace

bool rightToLeft() {
    return language() == QLatin1String("ar");
}

QString ltrValue(const QString& text) {
    if (text.isEmpty() || !rightToLeft()) return text;
    if (text.startsWith(QChar(ltrIsolate)) && text.endsWith(QChar(popIsolate))) return text;
    return QChar(ltrIsolate) + text + QChar(popIsolate);
}

QString withSign(QChar sign, const QString& figure) {
    const bool opened =
        !figure.isEmpty() && (figure.front() == QChar(ltrIsolate) || figure.front() == QChar(0x2068) ||
                              figure.front() == QChar(0x202A));
    return opened ? QString(figure.front()) + sign + figure.mid(1) : ltrValue(sign + figure);
}

namespace {

QString _groupDouble(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    const double n = std::round(value); // halves away from zero
    // 'f' with no decimals writes every digit of the whole number, however large.
    const QString digits = QString::number(std::abs(n), 'f', 0);
    const QString grouped = _group(digits);
    return n < 0 ? QLatin1Char('-') + grouped : grouped;
}

QString _groupSigned(qint64 value) {
    // Unsigned, so that the lowest 64-bit value has a magnitude too.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const QString grouped = _group(QString::number(magnitude));
    return value < 0 ? QLatin1Char('-') + grouped : grouped;
}

} // namespace

QString plainFigure(QString text) {
    // Spaces typed or shown between groups, and the marks that set a figure apart in
    // right-to-left text, are no part of the number.
    text.remove(QLatin1Char(' '));
    for (const char16_t mark :
         {groupSeparator, u'\u202F', ltrIsolate, popIsolate, u'\u2068', u'\u202A', u'\u202C'})
        text.remove(QChar(mark));
    return text;
}

QString keepFiguresTogether(QString text) {
    for (qsizetype i = 1; i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') && text[i - 1].isDigit() && text[i + 1].isDigit())
            text[i] = QChar(groupSeparator);
    return text;
}

QString cutLine(const QString& shown, const QString& whole) {
    if (shown == whole || shown.isEmpty()) return shown;
    return QChar(0x2068) + shown + QChar(popIsolate);
}

QString groupDigits(double value) {
    return ltrValue(_groupDouble(value));
}

QString groupDigits(qint64 value) {
    return ltrValue(_groupSigned(value));
}

QString groupDigits(quint64 value) {
    return ltrValue(_group(QString::number(value)));
}

QString currencyUnit(const QString& code) {
    if (code != QLatin1String("UZS")) return code;
    const QString& lang = language();
    if (lang == QLatin1String("ru")) return QStringLiteral("сум");
    if (lang == QLatin1String("uz")) return QStringLiteral("so\u02BBm");
    return code;
}

QString formatMoney(double amount, const QString& currency) {
    return _wrapMoney(_groupDouble(amount), currency);
}

QString formatMoney(qint64 amount, const QString& currency) {
    return _wrapMoney(_groupSigned(amount), currency);
}

QString formatMinusMoney(double amount, const QString& currency) {
    return _wrapMoney(QChar(0x2212) + _groupDouble(amount), currency);
}

QString fixedMoney(double amount, int decimals) {
    if (!std::isfinite(amount)) amount = 0;
    decimals = std::clamp(decimals, 0, 6);
    // Fixed notation rounds the exact binary value to nearest, ties away from zero.
    const QString fixed = QString::number(std::abs(amount), 'f', decimals);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? QStringView(fixed) : QStringView(fixed).left(point);
    QString out = amount < 0 ? QStringLiteral("-") : QString();
    out += _group(whole);
    if (point >= 0) {
        out += QLatin1Char(',');
        out += QStringView(fixed).mid(point + 1);
    }
    return out;
}

QString formatQty(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    const double scaled = value * 1000;
    // Past about 1e305 the product overflows; such a value has no fraction anyway.
    const double q = std::isfinite(scaled) ? std::round(scaled) / 1000 : value;
    if (q == std::trunc(q)) return groupDigits(q);
    QString text = QString::number(q, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return ltrValue(text);
}

std::optional<qint64> parseMoneyInput(const QString& text) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    qint64 n = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') continue;
        const int d = u - u'0';
        if (n > (max - d) / 10) return std::nullopt;
        n = n * 10 + d;
    }
    return n;
}

std::optional<double> parseQtyInput(const QString& text) {
    QString t = plainFigure(text.trimmed());
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // A typed figure is plain decimal: a letter in it is a slip, never a power of ten.
    if (t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return std::nullopt;
    return _readDecimal(t);
}

double asNum(const QJsonValue& value) {
    if (value.isDouble()) return value.toDouble();
    QString text;
    if (value.isString())
        text = value.toString();
    else if (value.isBool())
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return _readDecimal(text.trimmed()).value_or(0);
}

QString formatTime(const QDateTime& time) {
    if (!time.isValid()) return {};
    return ltrValue(_clock(time));
}

QString formatDateTime(const QDateTime& time) {
    if (!time.isValid()) return {};
    const QDate d = time.toLocalTime().date();
    return ltrValue(_two(d.day()) + QLatin1Char('.') + _two(d.month()) + QLatin1Char('.') +
                    QString::number(d.year()) + QLatin1Char(' ') + _clock(time));
}

QString formatShortDateTime(const QDateTime& time, const QDateTime& now) {
    if (!time.isValid()) return {};
    const QDate d = time.toLocalTime().date();
    if (d == now.toLocalTime().date()) return formatTime(time);
    return ltrValue(_two(d.day()) + QLatin1Char('.') + _two(d.month()) + QLatin1Char(' ') + _clock(time));
}

std::optional<QDateTime> parseDate(const QJsonValue& value) {
    QString text;
    switch (value.type()) {
    case QJsonValue::String:
        text = value.toString();
        break;
    case QJsonValue::Double:
        text = QString::number(value.toDouble(), 'g', 17);
        break;
    case QJsonValue::Bool:
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    default:
        return std::nullopt; // missing, null, or a list or object, which no date is
    }
    // Qt reads a bare date as local midnight, a time without a zone as local time, "Z" as UTC.
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    if (parsed.timeSpec() == Qt::OffsetFromUTC) return parsed.toUTC();
    return parsed;
}

QString humanDate(const QDateTime& date, bool time, bool year) {
    return humanDate(date, time, year, tr(QStringLiteral("home_months")));
}

QString humanDate(const QDateTime& date, bool time, bool year, const QString& months) {
    if (!date.isValid()) return {};
    const QDateTime local = date.toLocalTime();
    const QDate d = local.date();
    // The names are used as they stand: a translator's spacing is kept.
    const QStringList names = months.split(QLatin1Char(','));
    QString out = QString::number(d.day()) + QLatin1Char(' ') +
                  (names.size() == 12 ? names.at(d.month() - 1) : _two(d.month()));
    if (year) out += QLatin1Char(' ') + QString::number(d.year());
    if (time) out += QLatin1Char(' ') + ltrValue(_clock(local));
    return out;
}

QString _iso(const QDate& date) {
    if (!date.isValid()) return {};
    return QString::number(date.year()) + QLatin1Char('-') + _two(date.month()) + QLatin1Char('-') +
           _two(date.day());
}

QString _iso(const QDateTime& date) {
    return date.isValid() ? _iso(date.toLocalTime().date()) : QString();
}

QString isoUtc(const QDateTime& time) {
    if (!time.isValid()) return {};
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

DayRange dayRangeUtc(const QDate& first, const QDate& last) {
    // Qt's start and end of a local day: midnight, or the first valid moment where a clock change
    // skips it, and the day's last millisecond.
    return DayRange{isoUtc(first.startOfDay()), isoUtc(last.endOfDay())};
}

} // namespace kestrova
