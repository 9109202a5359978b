#pragma once

// The board of the orders: up to 200 orders of the shop that match the tab's search, in five
// columns by status, each sorted by delivery time. A card is dragged to another column after a
// press of 180 ms: it moves at once, the service is told, and a refusal puts it back and says why.
// A drop on "delivered" while money is still due moves nothing and opens the order instead, whose
// completion takes the payment. The board loads every 30 seconds, but not while a card is held.
//
// The drag is the board's own (no platform drag and drop): the pressed card keeps the mouse, a
// copy of it follows the pointer, the column under it lights up when it would take the card, and
// the release, Escape or the window losing focus ends it. Held within 48 pixels of the board's
// left or right edge, the columns scroll.

#include "ui/View.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QScrollArea;
class QTimer;

namespace kestrova {

namespace ui {
class Label;
class Spinner;
} // namespace ui

class KanbanCard;
class KanbanColumn;
class KanbanGhost;

class OrdersKanban : public ui::View {
public:
    static constexpr int refreshMs = 30000;
    static constexpr int pressMs = 180;
    static constexpr int ghostWidth = 248;
    static constexpr int edgeZone = 48;

    OrdersKanban(QString search, std::function<void(const QJsonObject&)> onOpen, QWidget* parent = nullptr);
    ~OrdersKanban() override;

    // Loads the board (also the columns' pull-to-refresh).
    QCoro::Task<> load();
    // Puts the orders of an answer on the board (what a load that answered does): the first 200.
    void place(const QJsonArray& rows);
    // The tab's search text; a text that differs (untrimmed) loads the board again.
    void setSearch(const QString& search);
    const QString& search() const { return _search; }

    // The column of `status` takes `order` only when the order is not already in it.
    bool willAccept(const QJsonObject& order, const QString& status) const;
    // The column under the held card: lit when it would take the card; none clears the light.
    void hoverTo(const std::optional<QString>& status);
    // The held card let go over the column of `status`.
    void drop(const QString& status);

    // What the board holds now.
    const QList<QJsonObject>& orders() const { return _rows; }
    bool loading() const { return _loading; }
    bool failed() const { return _failed; }
    const std::optional<QString>& hover() const { return _hover; }
    const std::optional<QString>& dragging() const { return _dragging; }
    double columnWidth() const;
    KanbanColumn* column(const QString& status) const;
    QScrollArea* scroller() const { return _scroll; }
    // The periodic refresh, and how many of its ticks came (a skipped one included).
    QTimer* refreshTimer() const { return _timer; }
    int ticks() const { return _ticks; }
    QTimer* pressTimer() const { return _pressTimer; }

    // The cards' mouse, in global coordinates.
    void cardPressed(KanbanCard* card, QPointF global);
    void cardMoved(QPointF global);
    void cardReleased(QPointF global);

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QCoro::Task<> _move(QString orderId, QString status);
    // The rows of a load sent at `sent` with the moves it may not know of laid over them.
    QJsonArray _withMoves(QJsonArray rows, quint64 sent);
    void _tick();
    void _startDrag();
    void _endDrag(std::optional<QPointF> dropAt);
    void _follow(QPointF global);
    void _edgeScroll();
    std::optional<QString> _statusAt(QPointF global) const;
    void _rebuildColumns();
    void _layoutColumns();

    QString _search;
    std::function<void(const QJsonObject&)> _onOpen;
    QList<QJsonObject> _rows;
    bool _loading = true;
    bool _failed = false;
    std::optional<QString> _hover;
    std::optional<QString> _dragging;
    bool _rowsChanged = true;
    int _ticks = 0;
    // The board's own order of events: loads sent and moves made and ended, counted up.
    quint64 _clock = 0;
    struct KanbanMove {
        QString status;
        quint64 madeAt = 0;
        quint64 endedAt = 0; // 0 while it is sent
    };
    QHash<QString, KanbanMove> _moves; // by order id

    QTimer* _timer;
    QTimer* _pressTimer;
    QTimer* _edgeTimer;
    QPointer<KanbanCard> _pressed;
    QPointF _grabOffset; // where the card was grabbed, in its own coordinates
    QPointF _pointer;    // the last pointer position, global
    bool _filtering = false;

    ui::Spinner* _spinner;
    ui::Label* _message;
    QScrollArea* _scroll;
    QWidget* _row;
    QList<KanbanColumn*> _columns;
    KanbanGhost* _ghost = nullptr;
};

} // namespace kestrova
