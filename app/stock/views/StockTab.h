#pragma once

// The phone stock list of the working location: searched on the service 350 ms after the last
// keystroke, a low-stock chip, the location's summary, pages of 30 as the list scrolls,
// pull-to-refresh, and the adjustment sheet from a tap.

#include "ui/HeldPages.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QStyledItemDelegate>
#include <QTimer>

#include <optional>

namespace kestrova {

class JsonRowsModel;
class StockListFrame;

namespace ui {
class Chip;
class Label;
class TextField;
} // namespace ui

// The phone row's subtitle: reserved, threshold and the low mark, those that apply, " · " apart.
QString stockRowSubtitle(const QJsonObject& row);

class StockRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
};

class StockTab : public ui::View {
public:
    static constexpr int pageSize = 30;
    static constexpr int debounceMs = 350;

    explicit StockTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& rows() const;
    std::optional<QJsonObject> summary() const { return _summary; }
    bool busy() const { return _busy; }
    bool hasMore() const { return _hasMore; }
    int page() const { return _page; }
    bool lowStock() const { return _lowStock; }
    StockListFrame* list() const { return _list; }

    void setSearch(const QString& text); // as typing does: the load follows after the pause
    void setLowStock(bool on);
    QCoro::Task<> load(int page = 1);
    QCoro::Task<> open(int row);

protected:
    void refresh() override;

private:
    // Without `fresh`, a first page held from a moment ago may answer.
    QCoro::Task<> _load(int page, bool fresh);

    QString _search;
    bool _lowStock = false;
    bool _busy = true;
    bool _hasMore = false;
    int _page = 1;
    QString _error;
    std::optional<QJsonObject> _summary;
    quint64 _seq = 0; // the newest load; answers of older ones are dropped
    ui::HeldPages _held;
    QTimer _debounce;
    ui::TextField* _field;
    QWidget* _summaryRow;
    ui::Label* _units;
    ui::Label* _value;
    ui::Chip* _lowChip;
    JsonRowsModel* _model;
    StockListFrame* _list;
};

} // namespace kestrova
