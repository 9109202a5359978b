#pragma once

// The rows of the customers tab as a model: the customers of tab all page after page, the coming
// birthdays, or the upcoming events. A page is appended as an insertion, so that the rows already
// laid out stay; texts are made when a row is shown, not when a page arrives.

#include <QAbstractListModel>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace kestrova {

class CustomerListModel : public QAbstractListModel {
public:
    enum class Kind { customer, birthday, event };
    enum Role {
        RowRole = Qt::UserRole + 1, // the row's JSON (QJsonObject)
        IdRole,        // the id the row opens: the customer's, or an event's "customerId"
        InertRole,     // a customer whose id begins with "local" (a creation still queued): no tap
        TitleRole,     // the display name, or an event's title
        SubtitleRole,  // the grey line under the title
        ThirdRole,     // a customer tile's last visit and birthday line (empty: no line)
        TagsRole,      // a customer's tags: a list of {"name", "color"} maps (QVariantList)
        SpentRole,     // "totalSpent" as a number
        AmountRole,    // "totalSpent" as money (empty for a tile when it is 0)
        ConvertedRole, // the amount in the other currencies (plain text)
        VisitsRole,    // a tile's purchases text; the table's count
        PhoneRole,     // the table's phone cell
        LastPurchaseRole, // the table's last purchase cell: day.month.year
        DaysRole,      // the days badge of a birthday or event row
        SoonRole,      // a birthday or event at most 7 days away
    };

    using QAbstractListModel::QAbstractListModel;

    Kind kind() const { return _kind; }
    // Replaces every row.
    void setRows(Kind kind, QList<QJsonObject> rows, QString currency);
    // Adds a page after the rows held.
    void append(const QList<QJsonObject>& rows);
    const QJsonObject& row(int i) const { return _rows.at(i).json; }
    QList<QJsonObject> rows() const;
    // What a customer tile needs to size itself without making its texts.
    bool hasThirdLine(int i) const { return _rows.at(i).third; }
    bool hasTags(int i) const { return _rows.at(i).tags; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The texts of the rows, as the tiles, the table and the birthday and event rows show them.
    static QString customerSubtitle(const QJsonObject& customer);
    static QString customerThirdLine(const QJsonObject& customer, const QDate& today);
    static QString sideSubtitle(Kind kind, const QJsonObject& row);
    // At most 7 days away: "daysUntilBirthday" of a birthday, "daysUntil" of an event.
    static bool soon(Kind kind, const QJsonObject& row);

private:
    struct Entry {
        QJsonObject json;
        bool third = false; // a customer tile with its third line
        bool tags = false;  // a customer tile with its tags
    };
    Entry _entry(const QJsonObject& row) const;

    Kind _kind = Kind::customer;
    QList<Entry> _rows;
    QString _currency;
    QDate _today;
};

} // namespace kestrova
