#pragma once

// The catalog pane's parts: its sizes, the models behind its three views, the painted cells
// (tiles, rows, category tiles), the view switch, the pager and the views' tap handling. Only the
// pane uses them.

#include "core/Item.h"
#include "core/Theme.h"
#include "till/catalog/CatalogPane.h"
#include "till/catalog/ItemSelection.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QListView;
class QModelIndex;
class QStyledItemDelegate;

namespace kestrova {
class BoxButton;
}
namespace kestrova::ui {
class ElidedLabel;
}

namespace kestrova::catalogcells {

inline constexpr int sidePad = 16; // the pane's side padding (the grids' "W - 32")
inline constexpr int tileGap = 12; // between tiles
inline constexpr int chipRowHeight = 44;
inline constexpr int categoryTileHeight = 104;
inline constexpr int rowHeight = 72; // a 48-pixel thumbnail and 12 above and below
inline constexpr int listCountHeight = 56;
inline constexpr char16_t gridGlyph = 0xe9b0; // grid_view
inline constexpr char16_t listGlyph = 0xe8ef; // view_list

// A text role of the pane: Inter at `px` pixels and `weight`, line height 1.3 times the size unless
// given.
TextStyle paneText(int px, int weight, const QColor& color, qreal lineHeight = 0);

// ---- models ----

// The items one view shows; what each answers comes from the pane.
class ItemsModel : public QAbstractListModel {
public:
    using DataFn = std::function<QVariant(const Item&, int)>;
    ItemsModel(DataFn data, QObject* parent) : QAbstractListModel(parent), _fn(std::move(data)) {}

    // The same items again (a change of the cart or of stock) repaint in place, so the view keeps
    // its scroll position; other items replace the rows.
    void setRows(ShownItems rows) {
        if (rows.sameRows(_rows)) {
            _rows = std::move(rows);
            if (!_rows.isEmpty()) emit dataChanged(index(0), index(int(_rows.size()) - 1));
            return;
        }
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    }
    const ShownItems& rows() const { return _rows; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const Item* item = index.isValid() ? _rows.at(index.row()) : nullptr;
        return item ? _fn(*item, role) : QVariant();
    }

private:
    DataFn _fn;
    ShownItems _rows;
};

struct CategoryTileRow {
    std::optional<QString> category; // none: "all_products"
    QString label;
    qint64 count = 0;
    std::optional<QColor> fill;
    QString imageUrl;
};

class CategoryModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<CategoryTileRow> rows) {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    }
    const CategoryTileRow& row(int i) const { return _rows[i]; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= _rows.size()) return {};
        const CategoryTileRow& r = _rows[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return r.label;
        case CatalogPane::CategoryRole:
            return r.category ? QVariant(*r.category) : QVariant();
        case CatalogPane::CountRole:
            return r.count;
        case CatalogPane::ColorRole:
            return r.fill ? QVariant(*r.fill) : QVariant();
        case CatalogPane::ImageRole:
            return r.imageUrl;
        default:
            return {};
        }
    }

private:
    QList<CategoryTileRow> _rows;
};

// ---- cells ----

// The stock line's text: empty without a known available stock, "v3_left: n" from 1 to 5, else
// "available: n".
QString stockText(std::optional<double> available);
// "reserve: n", empty without a reservation.
QString reserveText(double reserved);

// The painters of the three views: item tiles of the grid, item rows of the list, category tiles.
QStyledItemDelegate* tileDelegate(QObject* parent);
QStyledItemDelegate* rowDelegate(QObject* parent);
QStyledItemDelegate* categoryDelegate(QObject* parent);

// A view of painted cells that flow in rows (grid) or stack (list), with the pointing hand.
QListView* makeView(const char* name, bool grid, QWidget* parent);

// A view that reports a tap on a cell (the click's release over the cell it began on).
void onTap(QListView* view, std::function<void(const QModelIndex&)> fn);

// ---- the pane's own view switch, pager and list frame, named apart from the kit's ----

// Two adjacent 48 x 42 segments, grid then list, each with a 20-pixel icon and a tooltip, in a
// white box with a 1-pixel border and radius 8; the active one is filled with the accent and
// shows a white icon. Tapping grid reports false (not the list), tapping list true.
class ViewSwitch : public QWidget {
public:
    ViewSwitch(bool list, std::function<void(bool)> onChanged, QWidget* parent);
    void setList(bool list);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void(bool)> _onChanged;
    BoxButton* _grid;
    BoxButton* _list;
};

// The till's pager: 56 high, itemsCount(total) at the start and, with more than one page, a
// previous arrow, the page boxes and a next arrow at the end, each a 38-pixel square 8 apart; the
// current page filled with the accent and a white number; an arrow at its end greyed and inert.
// One footer serves every state: set() renames, relabels and shows only the boxes it needs, so a
// keystroke builds no widget; hidden boxes carry no name.
class PagerFooter : public QWidget {
public:
    PagerFooter(std::function<void(int)> onPage, QWidget* parent);
    void set(qint64 total, int page, int pages);

private:
    static constexpr int boxCount = 5;
    void _go(int which);
    std::function<void(int)> _onPage;
    ui::ElidedLabel* _summary = nullptr;
    BoxButton* _prev = nullptr;
    BoxButton* _next = nullptr;
    QList<BoxButton*> _boxes;
    int _page = 0;
    int _start = 0;
};

// A white box with a 1-pixel border and radius 12 around the rows.
class RoundedFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace kestrova::catalogcells
