#pragma once

// The sheet in which a user picks one sellable variant of the till's local catalog: a search
// field and the first 60 matching items by title. Services are offered only when asked for (an
// exchange hands them out like goods); the held-sales page and the stock screens never ask. It
// reads the catalog as it is when it builds and needs no network.

#include "core/Item.h"
#include "shell/Doors.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class QListView;

namespace kestrova {

namespace ui {
class TextField;
}

// The items a picker shows for a query: Store's items in their order, services left out unless
// `includeServices` and items of the products in `excludeProductIds` always, those whose search
// text holds the trimmed, lower-cased query, at most `limit` of them.
QList<Item> pickableItems(const QString& query, int limit = 60, bool includeServices = false,
                          const QSet<QString>& excludeProductIds = {});

class ItemPickerModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setItems(QList<Item> items);
    const QList<Item>& items() const { return _items; }
    void setShowPrices(bool on) { _showPrices = on; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Item> _items;
    bool _showPrices = false;
};

class ItemPicker : public QWidget {
public:
    static constexpr int maxRows = 60;

    explicit ItemPicker(ItemPickerOptions options = {}, QWidget* parent = nullptr);
    const ItemPickerOptions& options() const { return _options; }

    QString query() const { return _query; }
    void setQuery(const QString& text);
    const QList<Item>& shown() const { return _model->items(); }
    // Closes the sheet with the item of a row.
    void choose(int row);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _rebuild();

    ItemPickerOptions _options;
    QString _query;
    ui::TextField* _search;
    QListView* _list;
    ItemPickerModel* _model;
};

// Opens the picker in an adaptive modal (scroll-controlled, with a drag handle); the chosen item,
// or nothing when the user closes it without choosing.
QCoro::Task<std::optional<Item>> pickItem(QWidget* context, ItemPickerOptions options = {});

} // namespace kestrova

Q_DECLARE_METATYPE(kestrova::Item)
