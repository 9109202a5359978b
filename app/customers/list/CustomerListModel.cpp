/*
 * Turns customer, birthday and event JSON into list rows and makes the texts a delegate asks for.
 * setRows fixes the kind, currency and current day for the whole list, and append adds rows under
 * the same settings. Both pass each row through _entry, which notes ahead whether a customer tile
 * has a third line or tags. data then reads the stored JSON for one role at a time and leaves the
 * longer texts to static functions that need no model. The kind decides which keys are read, so
 * rows must have the shape of the kind given with them.
 */
#include "customers/list/CustomerListModel.h"

#include "core/Clock.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Tr.h"
#include "customers/CustomerRecord.h"

#include <QJsonArray>
#include <QVariantMap>

#include <cmath>

namespace kestrova {

namespace {

// A missing or null value becomes an empty string, which _joined then drops from the line.
QString _listText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : jsonValueText(v);
}

// Empty parts go before the join, so that no separator is left hanging: an empty contact followed
// by two texts gives those two with one separator, and empty parts alone give an empty string.
QString _joined(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept << p;
    return kept.join(QStringLiteral(" · "));
}

// Counts only objects, by the same test as TagsRole: an array holding nothing but strings gives
// false here and an empty list there.
bool _hasTags(const QJsonObject& row) {
    for (const QJsonValue& v : row.value(QStringLiteral("tags")).toArray())
        if (v.isObject()) return true;
    return false;
}

bool _present(const QJsonValue& v) { return !v.isNull() && !v.isUndefined(); }

// The days of a birthday or event row, when given.
std::optional<double> _days(CustomerListModel::Kind kind, const QJsonObject& row) {
    const QJsonValue v =
        row.value(kind == CustomerListModel::Kind::birthday ? QStringLiteral("daysUntilBirthday") : QStringLiteral("daysUntil"));
    // A missing count stays apart from a number, so that soon answers false for it.
    if (!_present(v)) return std::nullopt;
    return asNum(v);
}

} // namespace

void CustomerListModel::setRows(Kind kind, QList<QJsonObject> rows, QString currency) {
    beginResetModel();
    // Must be set before the rows are converted, because _entry reads it to decide the flags.
    _kind = kind;
    _currency = std::move(currency);
    _today = Clock::now().date();
    _rows.clear();
    _rows.reserve(rows.size());
    for (const QJsonObject& row : rows)
        _rows.append(_entry(row));
    endResetModel();
}

void CustomerListModel::append(const QList<QJsonObject>& rows) {
    // Without this an empty page would announce a range that ends before it begins: with 20 rows
    // held, 20 to 19.
    if (rows.isEmpty()) return;
    const int first = int(_rows.size());
    // The last index is inclusive: 20 rows held and 20 added announce 20 to 39.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (const QJsonObject& row : rows)
        _rows.append(_entry(row));
    endInsertRows();
}

QList<QJsonObject> CustomerListModel::rows() const {
    QList<QJsonObject> out;
    out.reserve(_rows.size());
    for (const Entry& e : _rows)
        out.append(e.json);
    return out;
}

CustomerListModel::Entry CustomerListModel::_entry(const QJsonObject& row) const {
    Entry e{row};
    if (_kind == Kind::customer) {
        // Mirrors the two conditions in customerThirdLine. If they drift apart, a tile is sized
        // for a line it doesn't have, or lacks room for one it does.
        e.third = parseDate(row.value(QStringLiteral("lastVisitAt"))).has_value() ||
                  _present(row.value(QStringLiteral("birthday")));
        e.tags = _hasTags(row);
    }
    return e;
}

int CustomerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QString CustomerListModel::customerSubtitle(const QJsonObject& customer) {
    QString contact = _listText(customer, "phone");
    if (contact.isEmpty()) contact = _listText(customer, "email");
    QStringList parts{contact};
    if (const std::optional<double> points = loyaltyBalance(customer); points && *points > 0)
        parts << kestrova::tr("loyalty_points") + QStringLiteral(": ") + formatQty(*points);
    if (customer.value(QStringLiteral("_queued")) == QJsonValue(true)) parts << kestrova::tr("queued");
    return _joined(parts);
}

QString CustomerListModel::customerThirdLine(const QJsonObject& customer, const QDate& today) {
    QStringList parts;
    if (const std::optional<QDateTime> last = parseDate(customer.value(QStringLiteral("lastVisitAt")))) {
        const QDate day = last->toLocalTime().date();
        // This year's visits show the day and month; earlier ones the year too.
        const QString date = formatDateTime(*last).section(QLatin1Char(' '), 0, 0);
        // The first five characters are the day and month: 07.03.2024 is cut to 07.03 while today
        // is in 2024.
        parts << kestrova::tr("last_visit") + QStringLiteral(": ") + (day.year() == today.year() ? date.left(5) : date);
    }
    const QJsonValue birthday = customer.value(QStringLiteral("birthday"));
    if (_present(birthday)) parts << kestrova::tr("birthday") + QLatin1Char(' ') + customerDayMonth(birthday);
    return _joined(parts);
}

QString CustomerListModel::sideSubtitle(Kind kind, const QJsonObject& row) {
    if (kind == Kind::birthday) {
        QStringList parts{customerDayMonth(row.value(QStringLiteral("birthday"))), _listText(row, "phone")};
        const double discount = asNum(row.value(QStringLiteral("personalDiscount")));
        if (discount > 0) parts << QLatin1Char('-') + formatQty(discount) + QLatin1Char('%');
        return _joined(parts);
    }
    // An event nests its customer. If that object is missing, toObject gives an empty one and the
    // line keeps just the date.
    const QJsonObject customer = row.value(QStringLiteral("customer")).toObject();
    return _joined({customerDayMonth(row.value(QStringLiteral("date"))), _listText(customer, "name"),
                    _listText(customer, "phone")});
}

bool CustomerListModel::soon(Kind kind, const QJsonObject& row) {
    const std::optional<double> days = _days(kind, row);
    // The limit is inclusive: 7 days is soon, 8 is not.
    return days && *days <= 7;
}

QVariant CustomerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const QJsonObject& row = _rows.at(index.row()).json;
    switch (role) {
    case RowRole: return row;
    case IdRole:
        // An event opens the card of its customer, not a card of its own.
        return idText(row.value(_kind == Kind::event ? QStringLiteral("customerId") : QStringLiteral("id")));
    case InertRole:
        // A creation still waiting in the queue has no card yet.
        return _kind == Kind::customer && idText(row.value(QStringLiteral("id"))).startsWith(QStringLiteral("local"));
    case Qt::DisplayRole:
    case TitleRole: return _kind == Kind::event ? _listText(row, "title") : customerDisplayName(row);
    case SubtitleRole: return _kind == Kind::customer ? customerSubtitle(row) : sideSubtitle(_kind, row);
    case ThirdRole: return _kind == Kind::customer ? customerThirdLine(row, _today) : QString();
    case TagsRole: {
        QVariantList tags;
        for (const QJsonValue& v : row.value(QStringLiteral("tags")).toArray()) {
            if (!v.isObject()) continue;
            const QJsonObject tag = v.toObject();
            tags << QVariantMap{{QStringLiteral("name"), _listText(tag, "name")},
                                {QStringLiteral("color"), tag.value(QStringLiteral("color")).toVariant()}};
        }
        return tags;
    }
    case SpentRole: return asNum(row.value(QStringLiteral("totalSpent")));
    case AmountRole: return formatMoney(asNum(row.value(QStringLiteral("totalSpent"))), _currency);
    case ConvertedRole: {
        QStringList parts;
        for (const ConvertedAmount& a : CurrencyRates::instance().convert(asNum(row.value(QStringLiteral("totalSpent")))))
            parts << a.text;
        return parts.join(QStringLiteral(" · "));
    }
    case VisitsRole: return formatQty(asNum(row.value(QStringLiteral("visitCount"))));
    case PhoneRole: return _listText(row, "phone");
    case LastPurchaseRole: {
        const std::optional<QDateTime> last = parseDate(row.value(QStringLiteral("lastVisitAt")));
        return last ? formatDateTime(*last).section(QLatin1Char(' '), 0, 0) : QString();
    }
    case DaysRole: {
        const QJsonValue v = row.value(_kind == Kind::birthday ? QStringLiteral("daysUntilBirthday") : QStringLiteral("daysUntil"));
        return daysUntilText(v);
    }
    // Customers are ruled out first, since _days would look for an event's key in them.
    case SoonRole: return _kind != Kind::customer && soon(_kind, row);
    default: return {};
    }
}

} // namespace kestrova
