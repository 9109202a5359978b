#include "sales/list/SalesListModel.h"

#include "core/Format.h"
#include "core/Json.h"
#include "core/Tr.h"
#include "sales/SaleRecord.h"

#include <QJsonArray>

namespace kestrova {

void SalesListModel::rebuild(Source source) {
    beginResetModel();
    _source = std::move(source);
    _entries.clear();
    _entries.reserve(_source.outbox.size() + _source.rejected.size() + (_source.rows ? _source.rows->size() : 0) + 4);
    if (!_source.outbox.isEmpty()) {
        // The count takes every entry, the shift operations that are not shown included.
        _entries.append({Kind::header, -1,
                         kestrova::tr("queued") + QStringLiteral(" (") + QString::number(_source.outbox.size()) +
                             QLatin1Char(')')});
        for (int i = 0; i < _source.outbox.size(); ++i)
            if (!_source.outbox.at(i).contains(QStringLiteral("_kind"))) _entries.append({Kind::queued, i, {}});
    }
    if (!_source.rejected.isEmpty()) {
        _entries.append({Kind::header, -1, kestrova::tr("rejected")});
        for (int i = 0; i < _source.rejected.size(); ++i)
            _entries.append({Kind::refused, i, {}});
    }
    _entries.append({Kind::header, -1, kestrova::tr("recent_sales")});
    if (!_source.rows) {
        if (_source.failed)
            _entries.append({Kind::message, -1, kestrova::tr("no_connection")});
        else
            _entries.append({Kind::loading, -1, {}});
    } else if (_source.rows->isEmpty()) {
        _entries.append({Kind::message, -1, kestrova::tr("no_sales")});
    } else {
        for (int i = 0; i < _source.rows->size(); ++i)
            _entries.append({Kind::sale, i, {}});
    }
    endResetModel();
}

int SalesListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_entries.size());
}

int SalesListModel::firstOf(Kind kind) const {
    for (int i = 0; i < _entries.size(); ++i)
        if (_entries.at(i).kind == kind) return i;
    return -1;
}

QString SalesListModel::localTitle(const QJsonObject& entry, const QString& currency) {
    return formatMoney(asNum(entry.value(QStringLiteral("_meta")).toObject().value(QStringLiteral("total"))), currency);
}

QString SalesListModel::localSubtitle(const QJsonObject& entry) {
    QStringList lines;
    lines << formatDateTime(parseDate(entry.value(QStringLiteral("occurredAt"))).value_or(QDateTime::currentDateTime()));
    QStringList goods;
    for (const QJsonValue& v : entry.value(QStringLiteral("_meta")).toObject().value(QStringLiteral("lines")).toArray())
        goods << jsonValueText(v);
    const QString joined = goods.join(QStringLiteral(", "));
    if (!joined.isEmpty()) lines << joined;
    const QString error = jsonValueText(entry.value(QStringLiteral("_error")));
    if (!error.isEmpty()) lines << error;
    return lines.join(QLatin1Char('\n'));
}

QVariant SalesListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _entries.size()) return {};
    const Entry& e = _entries.at(index.row());
    if (role == KindRole) return int(e.kind);
    switch (e.kind) {
    case Kind::header:
    case Kind::message:
        if (role == TitleRole || role == Qt::DisplayRole) return e.text;
        return {};
    case Kind::loading:
        return {};
    case Kind::queued:
    case Kind::refused: {
        const QJsonObject& entry = e.kind == Kind::queued ? _source.outbox.at(e.index) : _source.rejected.at(e.index);
        if (role == TitleRole || role == Qt::DisplayRole) return localTitle(entry, _source.currency);
        if (role == SubtitleRole) return localSubtitle(entry);
        if (role == ClientIdRole) return jsonValueText(entry.value(QStringLiteral("clientId")));
        return {};
    }
    case Kind::sale: {
        const QJsonObject& sale = _source.rows->at(e.index);
        if (role == TitleRole || role == Qt::DisplayRole) {
            QString title = jsonValueText(sale.value(QStringLiteral("number")));
            const QString customer = jsonValueText(sale.value(QStringLiteral("customerName")));
            if (!customer.isEmpty()) title += QStringLiteral(" · ") + customer;
            return title;
        }
        if (role == SubtitleRole) return formatDateTime(saleTime(sale).value_or(QDateTime::currentDateTime()));
        if (role == TrailingRole) return formatMoney(asNum(sale.value(QStringLiteral("total"))), _source.currency);
        if (role == GreyRole) return saleStatusOf(sale) == u"returned";
        if (role == SaleRole) return sale;
        return {};
    }
    }
    return {};
}

} // namespace kestrova
