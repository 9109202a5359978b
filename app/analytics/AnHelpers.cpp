/*
 * Reads loosely typed JSON into plain values and turns figures and dates into the section's texts.
 * Readers answer a wrong type with an empty or absent result instead of failing, so callers can
 * pass fields unchecked. Dates go through one day reader, which the calendar layout relies on, and
 * compact figures go through the one-decimal rounding, so both follow the same rules wherever they
 * are shown.
 */
#include "analytics/AnHelpers.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/Tr.h"

#include <QJsonArray>

#include <charconv>
#include <cmath>
#include <string>

namespace kestrova {

std::optional<QJsonObject> asMap(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    return value.toObject();
}

QList<QJsonObject> asList(const QJsonValue& value) {
    QList<QJsonObject> out;
    if (!value.isArray()) return out;
    const QJsonArray list = value.toArray();
    out.reserve(list.size());
    for (const QJsonValue& v : list)
        if (v.isObject()) out.append(v.toObject());
    return out;
}

bool isJsonNumber(const QJsonValue& value) {
    return value.isDouble();
}

bool isTrue(const QJsonValue& value) {
    return value.isBool() && value.toBool();
}

QString sentText(const QJsonValue& value, const QString& absent) {
    if (value.isString()) return value.toString();
    // Fifteen significant digits drop the noise of binary fractions: 0.30000000000000004 reads
    // "0.3".
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 15);
    if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return absent;
}

QString productRowTitle(const QJsonObject& row) {
    const QString name = sentText(row.value("name"), {});
    const QString variant = sentText(row.value("variantName"), {}).trimmed();
    // Only the comparison uses the trimmed name; the title keeps the name as sent. "Rose" with the
    // variant " rose " stays "Rose", while the variant "Red" gives "Rose · Red".
    if (variant.isEmpty() || variant.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return name;
    return name + QStringLiteral(" · ") + variant;
}

bool hasNoSales(const QJsonValue& daysUntilStockout) {
    return daysUntilStockout.isNull() || daysUntilStockout.isUndefined();
}

QString paymentLabel(const QJsonObject& payment) {
    const QJsonValue type = payment.value(QStringLiteral("type"));
    const QString t = type.isString() ? type.toString() : QString();
    // The match is exact and case-sensitive. Only these three types have a translation key here,
    // so any other type falls through to the name in the row.
    if (t == QStringLiteral("cash") || t == QStringLiteral("card") || t == QStringLiteral("transfer"))
        return kestrova::tr(QStringLiteral("pm_") + t);
    const QJsonValue name = payment.value(QStringLiteral("name"));
    if (name.isString()) return name.toString();
    if (name.isDouble()) return QString::number(name.toDouble(), 'g', 15);
    return {};
}

QString money(const QJsonValue& value) {
    return formatMoney(asNum(value), Session::instance().currency());
}

QString two(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QString dayMonth(const QDateTime& date) {
    const QDate d = date.toLocalTime().date();
    return two(d.day()) + QLatin1Char('.') + two(d.month());
}

QString fullDate(const QDateTime& date) {
    const QDate d = date.toLocalTime().date();
    return two(d.day()) + QLatin1Char('.') + two(d.month()) + QLatin1Char('.') + QString::number(d.year());
}

QString dayMonth(const QDate& day) {
    return two(day.day()) + QLatin1Char('.') + two(day.month());
}

QString fullDate(const QDate& day) {
    return two(day.day()) + QLatin1Char('.') + two(day.month()) + QLatin1Char('.') +
           QString::number(day.year());
}

std::optional<QDate> dayOf(const QJsonValue& value) {
    if (!value.isString()) {
        // A value that is not text has no written day to keep, so it is read as an instant and the
        // device's zone decides the day, unlike the texts below.
        const std::optional<QDateTime> at = parseDate(value);
        if (!at) return std::nullopt;
        return at->toLocalTime().date();
    }
    const QString text = value.toString();
    // A bare day, the form of every daily row, read without the date-time parser: a year of rows
    // is read on every build of a tab.
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-') {
        int parts[3] = {0, 0, 0};
        // Year, month and day sit at offsets 0, 5 and 8. For "2024-03-05" the loops build 2024, 3
        // and 5; a character other than an ASCII digit rejects the whole text instead of trying
        // the slower parser.
        const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
        for (int k = 0; k < 3; ++k)
            for (int i = starts[k]; i < starts[k] + lengths[k]; ++i) {
                const char16_t c = text.at(i).unicode();
                if (c < u'0' || c > u'9') return std::nullopt;
                parts[k] = parts[k] * 10 + int(c - u'0');
            }
        const QDate day(parts[0], parts[1], parts[2]);
        // Digits alone do not make a date: "2024-02-30" passes the loops and is refused here.
        if (!day.isValid()) return std::nullopt;
        return day;
    }
    // Qt keeps the date as written for every form: a bare date, local time, an offset or "Z".
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return parsed.date();
}

QList<DailyPlace> dailyPlaces(const QList<QJsonObject>& rows, const QString& key) {
    QList<DailyPlace> out;
    QList<QDate> days;
    days.reserve(rows.size());
    bool calendar = !rows.isEmpty();
    for (const QJsonObject& row : rows) {
        const std::optional<QDate> day = dayOf(row.value(key));
        // Days must rise strictly. A repeated or earlier day could not be given one place per day
        // without losing or reordering a row, so a single such row sends the whole list to the
        // plain form.
        if (!day || (!days.isEmpty() && *day <= days.last())) {
            calendar = false;
            break;
        }
        days << *day;
    }
    // 731 days is two years with one leap year among them. The cap keeps one stray year from
    // producing a place for every day up to it. An empty list never gets to first(), because
    // calendar is already false.
    if (calendar && days.first().daysTo(days.last()) > 731) calendar = false;
    if (!calendar) {
        for (const QJsonObject& row : rows)
            out.append({dayOf(row.value(key)), row});
        return out;
    }
    qsizetype next = 0;
    // Rows of 1, 2 and 4 March give four places, the third without a row. The index moves only on
    // a match and the last row matches on the final day, so it is never read past the end.
    for (QDate day = days.first(); day <= days.last(); day = day.addDays(1)) {
        if (days.at(next) == day)
            out.append({day, rows.at(next++)});
        else
            out.append({day, std::nullopt});
    }
    return out;
}

QString hourLabel(int hour) {
    return two(hour) + QStringLiteral(":00");
}

QString dowLabel(int weekday) {
    return kestrova::tr(QStringLiteral("an_dow_") + QString::number(weekday));
}

QString monthLabel(const QString& ym) {
    const QStringList parts = ym.split(QLatin1Char('-'));
    if (parts.size() < 2) return ym;
    bool ok = false;
    // Going through a number drops the leading zero, so "03" finds the key ending in 3.
    int month = parts.at(1).toInt(&ok);
    if (!ok) month = 1;
    QString year = parts.at(0);
    if (year.size() == 4) year = year.right(2);
    return kestrova::tr(QStringLiteral("an_mon_") + QString::number(month)) + QLatin1Char(' ') + year;
}

QString oneDecimal(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0.0");
    const bool negative = std::signbit(value);
    // The shortest text that reads back as this number: the decimal digits as it is written, so
    // that 4.05 rounds up although the binary value lies just below it.
    char buf[512];
    // Fixed notation avoids exponents, and the buffer holds the longest text a double can need:
    // about 309 digits before the point, or somewhat over 340 characters for the tiniest values.
    // The sign is set aside so that rounding works on the magnitude.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    const std::string text(buf, res.ptr);
    const std::size_t dot = text.find('.');
    std::string digits = dot == std::string::npos ? text : text.substr(0, dot);
    const std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // The digits now hold the whole part and the first decimal without the point, so a carry can
    // run through both. The last character is always the decimal, which is how the point finds its
    // place again.
    digits.push_back(frac.empty() ? '0' : frac[0]);
    // Only the second decimal decides; later ones are ignored. For 9.96 the digits are "99" and
    // the 6 rounds up: both nines turn to 0, a 1 is put in front, and "100" becomes "10.0".
    if (frac.size() > 1 && frac[1] >= '5') {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
                if (i == 0) digits.insert(digits.begin(), '1');
                continue;
            }
            ++digits[i];
            break;
        }
    }
    std::string out = digits.substr(0, digits.size() - 1) + '.' + digits.back();
    if (negative) out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

namespace {
QString _anHelpScaled(double value, double unit, const char* suffix) {
    QString text = oneDecimal(value / unit);
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
    return text + kestrova::tr(suffix);
}
} // namespace

QString shortNum(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    const double a = std::fabs(value);
    // The magnitude picks the unit, so negative figures scale alike. 1250 is divided to 1.25 and
    // shown as 1.3 thousands.
    if (a >= 1'000'000) return _anHelpScaled(value, 1'000'000, "an_mln");
    if (a >= 1'000) return _anHelpScaled(value, 1'000, "an_thd");
    // Halves round away from zero, so 999.5 shows as "1000" with no unit.
    return QString::number(std::llround(value));
}

QString errorText(const ApiException& error) {
    return error.status() != 0 ? error.message() : kestrova::tr("an_offline");
}

} // namespace kestrova
