#pragma once

// The stock tab on wide windows: the whole stock of one location (up to 1,000 rows) searched,
// filtered, counted and paged on the client, a side card with the chosen row's figures and its
// six latest movements, adjustments from the toolbar's and the card's movement menus, and the
// transfer form and movement history as pages. The location can be switched in the toolbar.

#include "shell/kit/Table.h"
#include "stock/pc/StockPcModel.h"
#include "stock/views/AdjustSheet.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QStyledItemDelegate>

#include <optional>

class QListView;
class QVBoxLayout;

namespace kestrova {

class ChipTabs;
class ToolbarDropdown;
class ToolbarSearch;

namespace ui {
class Label;
}

// The table's columns: product, unit, on hand, reserve, in bouquets (flower shops), available.
QList<Col> stockPcCols(bool flowers);

class StockPcDelegate : public QStyledItemDelegate {
public:
    StockPcDelegate(const QString* selectedId, QObject* parent)
        : QStyledItemDelegate(parent), _selectedId(selectedId) {}
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    const QString* _selectedId;
};

// A toolbar counter: label and count, white in the neutral tone, else on the tone's colours.
class StockCounter : public QWidget {
public:
    StockCounter(const QString& label, int count, int tone, QWidget* parent = nullptr);
    void setCount(int count);
    int count() const { return _count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _label;
    int _count;
    int _tone;
};

class StockPc : public ui::View {
public:
    static constexpr int rowLimit = 1000;
    static constexpr int movesLimit = 6;

    explicit StockPc(QWidget* parent = nullptr);

    QString location() const { return _loc; }
    const QList<QJsonObject>& rows() const { return _model->rows(); }
    // The filtered rows, and the rows of the page shown.
    int visibleCount() const { return _filtered->rowCount(); }
    QList<QJsonObject> pageRows() const;
    int pageShown() const { return _paged->page(); }
    int pages() const { return stockPages(visibleCount()); }
    int page() const { return _page; }
    int lowCount() const { return _model->lowCount(); }
    int outCount() const { return _model->outCount(); }
    std::optional<QString> selectedId() const {
        return _selectedId.isEmpty() ? std::nullopt : std::optional(_selectedId);
    }
    std::optional<QJsonObject> selectedRow() const;
    const QHash<QString, QList<QJsonObject>>& moves() const { return _moves; }
    bool busy() const { return _busy; }
    QWidget* card() const { return _side; }

    void setLocation(const QString& id);
    void setSearch(const QString& text);
    void setFilter(StockQuickFilter filter);
    void setPage(int page);
    void select(const QString& id);
    // A choice of a movement menu: "in", "out", "set" or "transfer"; the card's menu acts on the
    // card's row, the toolbar's on the selected one.
    void moveChoice(const QString& choice);
    QCoro::Task<> load();
    QCoro::Task<> adjust(QJsonObject row, AdjustMode mode);
    QCoro::Task<> transfer();
    QCoro::Task<> history();

protected:
    void refresh() override;

private:
    QCoro::Task<> _loadMoves(QJsonObject row);
    // Stock changed on the service (or waits for it): the rows are read again, and the recent
    // moves of the rows named.
    void _stockChanged(const QStringList& rowIds);
    QWidget* _moveMenu(bool filled);
    QWidget* _buildCard(const QJsonObject& row);
    QWidget* _moveLine(const QJsonObject& movement);

    QString _loc;
    bool _busy = true;
    QString _error;
    QString _search;
    StockQuickFilter _filter = StockQuickFilter::all;
    int _page = 0;
    QString _selectedId;
    QHash<QString, QList<QJsonObject>> _moves;
    QHash<QString, QString> _movesErrors; // why a row's recent moves could not be read
    quint64 _seq = 0;
    bool _flowers = false;

    StockPcModel* _model;
    StockFilterProxy* _filtered;
    StockPageModel* _paged;
    ToolbarDropdown* _locations;
    StockCounter* _all;
    StockCounter* _low;
    StockCounter* _out;
    ChipTabs* _filters;
    QListView* _table;
    ui::Label* _empty;
    QVBoxLayout* _footerSlot;
    QWidget* _footer = nullptr;
    QWidget* _side;
    QVBoxLayout* _sideBox;
    QWidget* _cardWidget = nullptr;
    QString _cardKey; // what the card shows, so that it is rebuilt only on a change
};

} // namespace kestrova
