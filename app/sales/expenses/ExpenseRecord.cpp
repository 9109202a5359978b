/*
 * Turns raw entry objects and typed text into the values and texts the expense screens show, and
 * wraps a service read so that a failure comes back as a value. The date helpers build on one
 * another: a subtitle goes from the parsed local day to its text, and month ends and choices start
 * from the first of a month. Nothing is kept between calls; the delete right and the income colour
 * are looked up each time.
 */
#include "sales/expenses/ExpenseRecord.h"

#include "core/Api.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"

#include <QJsonArray>

namespace kestrova {

QStringList expenseCategories(const QJsonValue& answer) {
    QStringList out;
    if (!answer.isArray()) return out;
    for (const QJsonValue& item : answer.toArray()) {
        QJsonValue value = item;
        if (item.isObject()) {
            const QJsonObject o = item.toObject();
            // A null "category" falls back to "name" just as a missing one does.
            value = o.contains(QStringLiteral("category")) && !o.value(QStringLiteral("category")).isNull()
                        ? o.value(QStringLiteral("category"))
                        : o.value(QStringLiteral("name"));
        }
        const QString text = jsonValueText(value);
        if (!text.isEmpty()) out.append(text);
    }
    return out;
}

std::optional<QDate> expenseDate(const QJsonObject& entry) {
    const std::optional<QDateTime> at = parseDate(entry.value(QStringLiteral("date")));
    if (!at || !at->isValid()) return std::nullopt;
    // A bare day parses as local midnight; an instant is read as the local day it falls on.
    return at->toLocalTime().date();
}

QString expenseDay(const QDate& date) {
    if (!date.isValid()) return {};
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString expenseSubtitle(const QJsonObject& entry) {
    const std::optional<QDate> day = expenseDate(entry);
    QString out = day ? expenseDay(*day) : QString();
    const QJsonValue notes = entry.value(QStringLiteral("notes"));
    if (!notes.isNull() && !notes.isUndefined()) out += QStringLiteral(" · ") + jsonValueText(notes);
    return out;
}

QDate expenseMonthStart(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

QDate expenseMonthEnd(const QDate& monthStart) {
    // One day before the first of the next month, so month lengths and leap years need no table:
    // 2024-02-01 goes to 2024-03-01 and back to 2024-02-29. A day in mid-month works too, as it is
    // moved to the first before the step.
    return expenseMonthStart(monthStart).addMonths(1).addDays(-1);
}

QString expenseMonthLabel(const QDate& month) {
    const QStringList names = kestrova::tr("sk_months").split(QLatin1Char(','));
    const QString name = names.size() == 12 ? names.at(month.month() - 1) : QString::number(month.month());
    return name + QLatin1Char(' ') + QString::number(month.year());
}

QList<QDate> expenseMonthChoices(const QDate& today) {
    QList<QDate> out;
    const QDate first = expenseMonthStart(today);
    for (int i = 0; i < 12; ++i)
        out.append(first.addMonths(-i));
    return out;
}

QString expenseAmountText(const QString& typed) {
    QString digits;
    // A 0 is skipped only while no digit has been kept yet, so "007 050" gives "7050".
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && !(digits.isEmpty() && c == QLatin1Char('0')))
            digits.append(c);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A space goes before a digit when the count of digits from it to the end divides by
        // three: "1234567" gets one at index 1 (6 left) and index 4 (3 left), giving "1 234 567".
        // Without i > 0, "123" would start with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.append(QLatin1Char(' '));
        out.append(digits.at(i));
    }
    return out;
}

bool canDeleteExpenses() {
    const Session& session = Session::instance();
    const QString role = session.role();
    // "isOwner" has to be the JSON value true; a 1 or the text "true" does not count.
    return role == QStringLiteral("owner") || role == QStringLiteral("admin") ||
           session.user().value(QStringLiteral("isOwner")) == QJsonValue(true);
}

QCoro::Task<ExpenseRead> readExpenses(QString path, QJsonObject query) {
    ExpenseRead out;
    try {
        auto reading = Api::instance().get(path, query);
        out.answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        out.failure = e;
    }
    co_return out;
}

QColor expenseIncomeColor() {
    // The green of profit and rises elsewhere: an income is money coming in.
    return analyticsColors().good;
}

} // namespace kestrova
