#pragma once

// The phone grid of the shop's bouquet listings: a search over the names and the stems' names,
// painted tiles (ListingTile) with the picture and the out-of-stock, off and queued labels, the
// name, the price and how many can be made. A tile opens the listing editor; after an editor that
// saved, the till's data is synced and the grid read again.

#include "bouquets/tab/BouquetCards.h"
#include "bouquets/tab/BouquetRows.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QVBoxLayout;

namespace kestrova {

class BouquetListingsViewState : public ui::View {
public:
    explicit BouquetListingsViewState(QWidget* parent = nullptr);

    const QList<QJsonObject>& listings() const { return _listings; }
    QString search() const { return _search; }
    bool busy() const { return _answered != _asked; }
    std::optional<QString> error() const { return _error; }
    // The listings that pass the search, in the service's order.
    QList<QJsonObject> shown() const { return matchingRows(_listings, _keys, _search); }
    void setSearch(const QString& text);
    // The tiles shown now, and the grid that shows them (null without listings to show).
    QList<ListingTile> tiles() const;
    BouquetGridView* grid() const;

    // Reads the listings again; returns once the answer is in.
    QCoro::Task<> load();
    // Opens the editor of the listing `id`, or of a new listing without one; returns once it closed
    // (and, after a save, the grid is read again).
    QCoro::Task<> open(QString id = {});

protected:
    void refresh() override;

private:
    void _build();

    QList<QJsonObject> _listings;
    QList<BouquetSearchKey> _keys;
    QString _search;
    std::optional<QString> _error;
    // Only the newest load's answer is applied.
    quint64 _asked = 0, _answered = 0;

    QVBoxLayout* _root;
    QPointer<QWidget> _searchRow;
    // Built once: the state of an empty grid, and the scrolling column over the grid of tiles.
    BouquetListState _emptyState;
    QWidget* _scroll;
    BouquetGridView* _grid;
    ListingTilesModel* _tiles;
};

using BouquetListingsView = BouquetListingsViewState;

} // namespace kestrova
