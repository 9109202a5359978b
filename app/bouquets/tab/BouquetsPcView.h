#pragma once

// The bouquets tab on wide windows: three tabs over two kinds of rows (the ready bouquets of one
// status; the shop's listings seen as recipes in a table of cost, price, difference and how many
// can be made, and as storefront cards with the switch that publishes them), a search over the
// names and the stems' names, cards or a table, and pages of 50. From here a ready bouquet, a
// listing or a new one opens, and new ready bouquets are assembled.
//
// Each kind of row keeps a request counter: only the newest answer of a kind is applied, so that
// a late answer for a status or a tab left behind never fills the one shown now.

#include "bouquets/tab/BouquetCards.h"
#include "bouquets/tab/BouquetCells.h"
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

namespace ui {
class Button;
}

class ChipTabs;
class ToolbarDropdown;
class ToolbarSearch;
class ViewSwitch;

class BouquetsPcView : public ui::View {
public:
    explicit BouquetsPcView(QWidget* parent = nullptr);

    int tab() const { return _tab; }
    QString status() const { return _status; }
    QString search() const { return _search; }
    bool grid() const { return _grid; }
    int page() const { return _page; }
    const QList<QJsonObject>& ready() const { return _ready; }
    const QList<QJsonObject>& listings() const { return _listings; }
    // A load of the shown tab's kind is running.
    bool busy() const;
    std::optional<QString> error() const;
    // The rows of the current tab that pass the search, and the page of them shown.
    QList<QJsonObject> rows() const;
    int pageShown() const;
    int pages() const;
    // The card grid shown, or null with the table or no rows; the table's rows likewise.
    BouquetGridView* cardGrid() const;
    BouquetGridView* table() const;
    // The cells shown now: the cards of the ready or the listings tab, the rows of the table.
    QList<ReadyCard> readyCards() const;
    QList<ListingCard> listingCards() const;
    QList<BouquetTableRow> tableRows() const;

    // What the controls do (also for the benchmark, which types without a keyboard).
    void setSearch(const QString& text);
    void setTab(int index) { _setTab(index); }
    void setStatus(const QString& status);
    void setGrid(bool grid);
    void setPage(int page);

protected:
    void refresh() override;

private:
    enum class Kind { ready, listings };
    Kind _kindShown() const { return _tab == 0 ? Kind::ready : Kind::listings; }

    QCoro::Task<> _load();
    void _setTab(int index);
    void _build();
    void _showState();
    struct PagerShown {
        qsizetype n = -1;
        int page = -1, pages = -1;
        bool operator==(const PagerShown&) const = default;
    };
    void _setFooter(QWidget* holder, PagerShown& shown, qsizetype n, int page, int pages);
    QCoro::Task<> _openListing(QString id);
    QCoro::Task<> _openReady(QJsonObject bouquet);
    QCoro::Task<> _publish(QJsonObject listing, bool value);
    QCoro::Task<> _create();
    void _setPublished(const QString& id, bool value);


    // State.
    int _tab = 0;
    QString _status = QStringLiteral("available");
    QString _search;
    bool _grid = true;
    int _page = 0;
    QList<QJsonObject> _ready;
    QList<QJsonObject> _listings;
    QList<BouquetSearchKey> _readyKeys;
    QList<BouquetSearchKey> _listingKeys;
    // Request counters per kind: the newest request and the newest one answered.
    quint64 _readyAsked = 0, _readyAnswered = 0;
    quint64 _listingsAsked = 0, _listingsAnswered = 0;
    std::optional<QString> _readyError;
    std::optional<QString> _listingsError;

    // The toolbar stays while the content below it is rebuilt, so the search keeps its focus.
    QVBoxLayout* _slot;
    ToolbarSearch* _searchBox;
    ViewSwitch* _view;
    ui::Button* _add;
    ChipTabs* _tabs;
    ToolbarDropdown* _statusMenu;
    // The content below, built once: the state, the cards with their pager, the table with its
    // pager. A search or a page hands the models other cells.
    QWidget* _state;
    BouquetListState _emptyState;
    QWidget* _cardsArea;
    QWidget* _cardsFooter;
    BouquetGridView* _readyGrid;
    BouquetGridView* _listingGrid;
    ReadyCardsModel* _readyCards;
    ListingCardsModel* _listingCards;
    QWidget* _tableArea;
    QWidget* _tableFooter;
    QWidget* _readyHead;
    QWidget* _recipeHead;
    BouquetGridView* _readyTableView;
    BouquetGridView* _recipeTableView;
    TableRowsModel* _readyRows;
    TableRowsModel* _recipeRows;
    // The rows that passed the search last, and what they were found for: a keystroke filters
    // the rows once, however often they are asked for.
    struct Matched {
        Kind kind = Kind::ready;
        QString query;
        quint64 version = 0;
        QList<int> positions; // into the rows of the kind
    };
    mutable std::optional<Matched> _matched;
    const QList<int>& _matches() const;
    const QList<QJsonObject>& _source() const { return _kindShown() == Kind::ready ? _ready : _listings; }
    // Moves on whenever a list's rows change.
    quint64 _version = 0;
    struct ToolbarShown {
        int tab = -1;
        bool grid = false;
        QString status;
        bool operator==(const ToolbarShown&) const = default;
    };
    ToolbarShown _toolbarShown;
    // What the pagers show, so that they are built again only when it changes.
    PagerShown _cardsPager, _tablePager;
};

} // namespace kestrova
