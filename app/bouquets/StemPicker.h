#pragma once

// The sheet in which a florist picks one stem for a recipe: a search field and the first 80 of
// the till's items that match, services and items without stock included. Items of the products
// in `excludeProductIds` (ready bouquets, which are themselves made of stems) are not offered; a
// row whose variant is already in the recipe ends with "×" and its quantity.

#include "core/Item.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QListView;

namespace kestrova {

namespace ui {
class TextField;
}

// The positions in `items` of the rows offered for a query: in the items' order, the excluded
// products left out, those whose search text holds the trimmed, lower-cased query (every one for
// an empty query), at most `limit`.
QList<qsizetype> stemRows(const QList<Item>& items, const QSet<QString>& excludeProductIds,
                          const QString& query, int limit = 80);

// The subtitle of a row: the price, and for an item that is not a service " · " and its stock at
// the working location (0 without an entry or without a working location).
QString stemSubtitle(const Item& item);

// The ids of the ready-bouquet products ("productType" "composite") in the kept catalog
// document; empty when it is missing or unreadable. Never fails.
QCoro::Task<QSet<QString>> compositeProductIds();

class StemRowsModel : public QAbstractListModel {
public:
    static constexpr int subtitleRole = Qt::UserRole + 1;
    static constexpr int markRole = Qt::UserRole + 2;

    using QAbstractListModel::QAbstractListModel;
    // Copies of the offered items: a sync may replace the store's list while the sheet is open.
    void setRows(QList<Item> rows, QMap<QString, int> quantities);
    const Item& item(int row) const { return _rows.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Item> _rows;
    QMap<QString, int> _quantities;
};

class StemPicker : public QWidget {
public:
    static constexpr int maxRows = 80;

    StemPicker(QSet<QString> excludeProductIds, QMap<QString, int> quantities,
               std::function<void(const Item&)> onChosen = {}, QWidget* parent = nullptr);

    QString query() const { return _query; }
    void setQuery(const QString& text);
    int rowCount() const;
    const Item& rowItem(int row) const;
    // Closes the sheet with the item of a row.
    void choose(int row);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _rebuild();

    QSet<QString> _exclude;
    QMap<QString, int> _quantities;
    std::function<void(const Item&)> _onChosen;
    QString _query;
    ui::TextField* _search;
    QHBoxLayout* _searchRow = nullptr;
    QListView* _list;
    StemRowsModel* _model;
};

// Opens the picker in an adaptive modal (scroll-controlled, with a drag handle); the chosen item,
// or nothing when the user closes it without choosing.
QCoro::Task<std::optional<Item>> pickStem(QWidget* context, QSet<QString> excludeProductIds,
                                          QMap<QString, int> quantities);

} // namespace kestrova
