#pragma once

// The movement history of the working location: chips by movement type, pages of 40 as the list
// scrolls, pull-to-refresh, and the correction of a write-off (or its cancellation) from a tap.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QStyledItemDelegate>

#include <optional>

namespace kestrova {

class JsonRowsModel;
class StockListFrame;

namespace ui {
class Chip;
}

// A movement row: the variant's name, the type and time (and the notes on a third line), the
// signed quantity in green or red by direction.
class MovementDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
};

// The subtitle of a movement row: the type's label, " · " and the local time; a movement without
// a readable time shows its label alone. The notes, when present, follow on a line of their own.
QString movementSubtitle(const QJsonObject& movement);
// "+" or "-" by direction, then the quantity without its sign.
QString movementAmount(const QJsonObject& movement);

class MovementsTab : public ui::View {
public:
    static constexpr int pageSize = 40;

    explicit MovementsTab(QWidget* parent = nullptr);

    const QList<QJsonObject>& rows() const;
    std::optional<QString> type() const { return _type; }
    bool busy() const { return _busy; }
    bool hasMore() const { return _hasMore; }
    int page() const { return _page; }
    StockListFrame* list() const { return _list; }

    void setType(std::optional<QString> type);
    QCoro::Task<> load(int page = 1);
    // What a tap on a row does.
    void tap(int row);

protected:
    void refresh() override;

private:
    QCoro::Task<> _editWriteoff(QJsonObject movement);

    std::optional<QString> _type;
    bool _busy = true;
    bool _hasMore = false;
    int _page = 1;
    QString _error;
    quint64 _seq = 0; // the newest load; answers of older ones are dropped
    JsonRowsModel* _model;
    StockListFrame* _list;
    QList<ui::Chip*> _chips;
};

// The write-off correction dialog: the quantity the write-off should have taken (whole, 0 or
// more), 0 from its restore button, nothing when cancelled. A bad value keeps it open.
QCoro::Task<std::optional<qint64>> askWriteoff(QWidget* context, QJsonObject movement);

} // namespace kestrova
