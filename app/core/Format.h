#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>

namespace kestrova {

// Numbers, money and times as every screen, table, receipt and chart shows them, and typed amounts
// and quantities read back. Pure functions: the only outside inputs are the UI language (the name
// of the sum), the month names of the translations and, for "today", the clock.

namespace detail {
template <typename T>
concept OtherInteger =
    std::integral<T> && !std::same_as<T, qint64> && !std::same_as<T, quint64> && !std::same_as<T, bool>;
template <typename T> using Wide = std::conditional_t<std::is_signed_v<T>, qint64, quint64>;
} // namespace detail

// The no-break space that holds digit groups together where text is laid out.
inline constexpr char16_t groupSeparator = u'\u00A0';
// The marks that set a left-to-right value apart inside right-to-left text.
inline constexpr char16_t ltrIsolate = u'\u2066';
inline constexpr char16_t popIsolate = u'\u2069';

// Whether the UI language is written right to left.
bool rightToLeft();

// A value that reads left to right (a figure, a phone number, a date, an identifier) set apart
// from the right-to-left text around it: wrapped in U+2066 ... U+2069 when the UI language is
// written right to left (once: an isolated text is returned as it is), unchanged otherwise.
QString ltrValue(const QString& text);

// The figure with a sign in front, inside the isolate or embedding that keeps it left to right
// (the figure's own, or one of its own in a right-to-left language), so that right-to-left text
// shows "+1", "+12 000 UZS" and "−5%", never "1+".
QString withSign(QChar sign, const QString& figure);
inline QString withPlus(const QString& figure) {
    return withSign(u'+', figure);
}

// Whether `u` is one of the marks that set text of one direction apart inside the other (the
// embeddings and isolates above): plain text such as a printed receipt leaves them out.
inline bool isDirectionMark(char16_t u) {
    return u == 0x202A || u == 0x202C || (u >= 0x2066 && u <= 0x2069);
}

// The text as it is laid out on screen: every space between two digits becomes a no-break space,
// so that a figure ("11 823 500") is never broken across lines nor cut at a group.
QString keepFiguresTogether(QString text);

// A line cut with an ellipsis (`shown`, cut from `whole`), set apart as an isolate of its own
// direction when it was cut (U+2068 ... U+2069), so that the ellipsis stands at the end its own
// text runs to, also inside text of the other direction. A line that was not cut is returned as it is.
QString cutLine(const QString& shown, const QString& whole);

// The number rounded to a whole number (halves away from zero), its digits in groups of three
// separated by one space, "-" in front when it is below zero. Not-finite numbers show as "0".
QString groupDigits(double value);
QString groupDigits(qint64 value);
QString groupDigits(quint64 value);
template <detail::OtherInteger T> QString groupDigits(T value) {
    return groupDigits(static_cast<detail::Wide<T>>(value));
}

// The unit shown after amounts: the sum's name in Russian and Uzbek, else the code itself.
QString currencyUnit(const QString& code);

// U+202A, the grouped whole amount, a space, the unit, U+202C: the embedding keeps figure and
// unit in order inside right-to-left text.
QString formatMoney(double amount, const QString& currency);
QString formatMoney(qint64 amount, const QString& currency);
QString formatMoney(quint64 amount, const QString& currency);
template <detail::OtherInteger T> QString formatMoney(T amount, const QString& currency) {
    return formatMoney(static_cast<detail::Wide<T>>(amount), currency);
}

// An amount taken off (a discount): U+2212 and the money of the amount, the minus inside the
// amount's left-to-right embedding, so that it stays before the figure in right-to-left text.
QString formatMinusMoney(double amount, const QString& currency);

// A foreign amount with `decimals` (clamped to 0..6) fixed decimals after a decimal comma, the
// integer part grouped: fixedMoney(1234.5, 2) is "1 234,50".
QString fixedMoney(double amount, int decimals);

// A quantity cut to three decimals: whole numbers grouped like money, fractions with up to three
// decimals after a "." and no grouping.
QString formatQty(double value);

// The text without the spaces between digit groups (plain and no-break) and the marks that set a
// value apart in right-to-left text: a figure as shown, ready to be read back.
QString plainFigure(QString text);

// The whole number that the ASCII digits of the text spell, every other character dropped; 0 when
// there are none. Nothing when the digits spell more than a signed 64-bit integer holds, so that
// an absurd entry is refused rather than wrapped into a wrong amount.
std::optional<qint64> parseMoneyInput(const QString& text);

// The text trimmed, inner spaces removed and "," read as ".", then read as a decimal number
// (sign, digits, optional point; no exponent); nothing when it is no finite number.
std::optional<double> parseQtyInput(const QString& text);

// A number the service sends as a number or as a text: a number unchanged, a text parsed as an
// integer or decimal number, anything else (and "inf", "nan", overflowing texts) 0.
double asNum(const QJsonValue& value);

// Times and dates below read left to right: in a right-to-left language they come isolated.
// day.month.year hours:minutes in local time ("05.03.2026 09:07"); empty for an invalid time.
QString formatDateTime(const QDateTime& time);
// hours:minutes when the time falls on the local day of `now`, else day.month hours:minutes.
QString formatShortDateTime(const QDateTime& time, const QDateTime& now = QDateTime::currentDateTime());
// hours:minutes in local time.
QString formatTime(const QDateTime& time);

// A date or date-time as the service sends them (ISO-8601): with "Z" or an offset the instant in
// UTC, without a zone local time, a bare date local midnight; nothing for a missing value or a
// text that does not parse.
std::optional<QDateTime> parseDate(const QJsonValue& value);

// The local day of the month, a space and the month's name ("home_months"); optionally the year
// and then hours:minutes.
QString humanDate(const QDateTime& date, bool time = false, bool year = false);
// The same with the comma-separated month names given: a list of other than twelve names gives
// the two-digit month number instead.
QString humanDate(const QDateTime& date, bool time, bool year, const QString& months);

// A plain date as local year-month-day ("2026-03-05"; the year unpadded); empty when invalid.
QString _iso(const QDate& date);
QString _iso(const QDateTime& date);

// An instant as ISO-8601 in UTC with milliseconds and "Z" ("2026-03-05T19:00:00.000Z"); empty
// when invalid.
QString isoUtc(const QDateTime& time);

// A range of whole local days as the service takes it: from local midnight at the start of
// `first` (the day's first moment when a clock change skips midnight) to 23:59:59.999 local time
// on `last`, both as isoUtc.
struct DayRange {
    QString from;
    QString to;
};
DayRange dayRangeUtc(const QDate& first, const QDate& last);

} // namespace kestrova
