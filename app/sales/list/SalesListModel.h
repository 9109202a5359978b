#pragma once

// The rows of the sales list as a model, since a day offline can leave thousands of sales in the
// till's outbox: the queued section (every outbox entry counted, shift operations not shown), the
// refused sales with retry and dismiss, then the service's sales or the state of their load. Texts
// are made when a row is shown, not when the model is built.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

class SalesListModel : public QAbstractListModel {
public:
    enum class Kind { header, queued, refused, loading, message, sale };
    enum Role {
        KindRole = Qt::UserRole + 1,
        TitleRole,    // header text, the amount of a local entry, "number · customer" of a sale
        SubtitleRole, // the lines under the title
        TrailingRole, // the amount of a sale
        GreyRole,     // a fully returned sale: its amount in grey
        ClientIdRole, // a refused sale's client id
        SaleRole,     // a sale's record (QJsonObject)
    };

    struct Source {
        QList<QJsonObject> outbox;
        QList<QJsonObject> rejected;
        std::optional<QList<QJsonObject>> rows; // absent: nothing loaded yet
        bool failed = false;
        QString currency;
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces every row.
    void rebuild(Source source);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    Kind kind(int row) const { return _entries.at(row).kind; }
    // The first row of that kind, -1 when there is none.
    int firstOf(Kind kind) const;

    // The texts of an outbox entry or a refused sale: the amount, and up to three lines (its time,
    // its goods, the service's refusal).
    static QString localTitle(const QJsonObject& entry, const QString& currency);
    static QString localSubtitle(const QJsonObject& entry);

private:
    struct Entry {
        Kind kind;
        int index = -1; // into the outbox, the rejected list or the rows
        QString text;   // header and message texts
    };
    QList<Entry> _entries;
    Source _source;
};

} // namespace kestrova
