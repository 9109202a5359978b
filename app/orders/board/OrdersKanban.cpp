/*
 * Runs the kanban board: it loads the orders, spreads them over the status columns and turns a
 * long press on a card into a drag that changes the order's status. Rows reach the columns through
 * place() and refresh(), which holds a rebuild back while a card is pressed or dragged. A drop
 * changes the row at once, then sends the change and takes it back if it is refused. Loads and
 * moves draw numbers from one counter, _clock, so an answer older than a move cannot put the card
 * back.
 */
#include "orders/board/OrdersKanban.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "core/Writes.h"
#include "orders/OrderRecord.h"
#include "orders/OrderWrites.h"
#include "orders/board/KanbanColumns.h"
#include "orders/board/KanbanViews.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Spinner.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace kestrova {

OrdersKanban::OrdersKanban(QString search, std::function<void(const QJsonObject&)> onOpen, QWidget* parent)
    : ui::View(parent), _search(std::move(search)), _onOpen(std::move(onOpen)) {
    setObjectName(QStringLiteral("ordersKanban"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _spinner = new ui::Spinner;
    box->addWidget(_spinner, 1, Qt::AlignCenter);
    _message = new ui::Label(kestrova::tr("orders_need_network"),
                             theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    _message->setObjectName(QStringLiteral("kanbanMessage"));
    _message->setAlignment(Qt::AlignHCenter);
    box->addWidget(_message, 1, Qt::AlignCenter);
    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("kanbanScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // _layoutColumns sizes the row itself, so that it can be wider than the viewport and scroll
    // sideways.
    _scroll->setWidgetResizable(false);
    _row = new QWidget;
    _row->setObjectName(QStringLiteral("kanbanRow"));
    for (const QString& status : kanbanStatuses()) {
        auto* column = new KanbanColumn(status, this, _row);
        // The columns are made in the order of kanbanStatuses(), which is also the order of
        // kanbanColumns(); _rebuildColumns pairs the two by index.
        _columns.append(column);
    }
    _scroll->setWidget(_row);
    // The columns fill the viewport's height, which a horizontal scroll bar takes from.
    _scroll->viewport()->installEventFilter(this);
    box->addWidget(_scroll, 1);

    _timer = new QTimer(this);
    _timer->setInterval(refreshMs);
    connect(_timer, &QTimer::timeout, this, [this] { _tick(); });
    _pressTimer = new QTimer(this);
    _pressTimer->setSingleShot(true);
    _pressTimer->setInterval(pressMs);
    connect(_pressTimer, &QTimer::timeout, this, [this] { _startDrag(); });
    _edgeTimer = new QTimer(this);
    _edgeTimer->setInterval(16);
    connect(_edgeTimer, &QTimer::timeout, this, [this] { _edgeScroll(); });

    // Sets which of the spinner, the message and the columns shows before the first answer
    // arrives.
    refresh();
    spawn(load(), QStringLiteral("orders board"));
    _timer->start();
}

OrdersKanban::~OrdersKanban() {
    if (_filtering) qApp->removeEventFilter(this);
}

// Reads the orders for the current search and places them. The constructor, the timer, a new
// search and a pull on a column all come here, so several loads can be out at once.
QCoro::Task<> OrdersKanban::load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    const QString asked = _search.trimmed();
    // Noted before the request goes out: a move made after it is newer than its answer.
    const quint64 sent = ++_clock;
    QJsonObject query{{QStringLiteral("limit"), kanbanMaxOrders}};
    if (!asked.isEmpty()) query.insert(QStringLiteral("q"), asked);
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/orders"), query);
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    // After the wait the board may be gone or the session may be another one; either way the
    // answer is dropped before a member is touched.
    if (!guard || session.generation() != generation) co_return;
    // The rows: a map's "data" (none when it has none) or a bare list; any other answer is none.
    std::optional<QJsonArray> rows;
    if (!failure) {
        const QJsonObject map = answer.toObject();
        if (answer.isObject() && !map.contains(QStringLiteral("data")))
            rows = QJsonArray{};
        else
            rows = Offline::rowsOf(answer);
        if (!rows) failure = ApiException(0, QStringLiteral("The answer is not a list of orders"));
    }
    if (failure) {
        // The rows already held stay on show: refresh() puts the message up only when there are
        // none.
        _failed = true;
    } else if (_search.trimmed() == asked) {
        // Reached only when the search is still the one that was asked for. An answer for an
        // earlier text is left out, since setSearch has already sent a load for the newer one.
        _failed = false;
        place(_withMoves(*rows, sent));
    }
    _loading = false;
    scheduleRefresh();
}

// Lays the user's recent moves over the rows of a load numbered `sent`. Say a load goes out as 5,
// a move is made at 6 and accepted at 7: the answer to load 5 still gets the move laid over it,
// while load 8 went out after the move ended, so its answer is taken as it is and the entry is
// erased. An endedAt of 0 means the move is still being sent.
QJsonArray OrdersKanban::_withMoves(QJsonArray rows, quint64 sent) {
    // A move the service may not have had when it answered keeps its card where it was dropped:
    // one still being sent, or one that ended after the load went out.
    for (auto it = _moves.begin(); it != _moves.end();) {
        if (it->endedAt != 0 && it->endedAt < sent)
            it = _moves.erase(it);
        else
            ++it;
    }
    if (_moves.isEmpty()) return rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        const auto move = _moves.constFind(idText(row.value(QStringLiteral("id"))));
        if (move == _moves.cend() || row.value(QStringLiteral("status")).toString() == move->status) continue;
        row.insert(QStringLiteral("status"), move->status);
        rows.replace(i, row);
    }
    return rows;
}

// Replaces the board's rows with at most kanbanMaxOrders of the given ones, skipping values that
// are not objects. The cards follow in refresh(), at once or after the release of a held card.
void OrdersKanban::place(const QJsonArray& rows) {
    QList<QJsonObject> held;
    held.reserve(std::min<qsizetype>(rows.size(), kanbanMaxOrders));
    for (const QJsonValue& v : rows) {
        if (held.size() == kanbanMaxOrders) break;
        if (v.isObject()) held.append(v.toObject());
    }
    _rows = std::move(held);
    _loading = false;
    _rowsChanged = true;
    refresh();
}

void OrdersKanban::setSearch(const QString& search) {
    if (search == _search) return;
    _search = search;
    spawn(load(), QStringLiteral("orders board"));
}

bool OrdersKanban::willAccept(const QJsonObject& order, const QString& status) const {
    return order.value(QStringLiteral("status")).toString() != status;
}

// Lights the column the held card could be dropped on. The card's own column, a missing order or
// no drag at all leaves every column unlit, and the columns repaint only when the result changes.
void OrdersKanban::hoverTo(const std::optional<QString>& status) {
    std::optional<QString> lit;
    if (status && _dragging)
        for (const QJsonObject& o : _rows)
            if (idText(o.value(QStringLiteral("id"))) == *_dragging) {
                if (willAccept(o, *status)) lit = status;
                break;
            }
    if (lit == _hover) return;
    _hover = lit;
    for (KanbanColumn* c : _columns) c->update();
}

void OrdersKanban::drop(const QString& status) {
    hoverTo(std::nullopt);
    if (!_dragging) return;
    // The id is copied because the caller clears _dragging after the drop, while the move goes on.
    const QString id = *_dragging;
    std::optional<QJsonObject> order;
    for (const QJsonObject& o : _rows)
        if (idText(o.value(QStringLiteral("id"))) == id) order = o;
    if (!order || !willAccept(*order, status)) return;
    // A delivered order with money still due would never be paid: the order's completion takes
    // the payment, so the order opens instead and the card stays where it was.
    if (status == u"delivered" && orderLeftToPay(*order) > 0) {
        toast(this, kestrova::tr("orders_due_before_done"), true);
        if (_onOpen) _onOpen(*order);
        return;
    }
    spawn(_move(id, status), QStringLiteral("orders board move"));
}

// Moves an order to a status: the row changes first, then the change is sent, and a refusal
// restores the old status. The parameters are taken by value because the coroutine outlives the
// caller's variables.
QCoro::Task<> OrdersKanban::_move(QString orderId, QString status) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < _rows.size(); ++i)
        if (idText(_rows.at(i).value(QStringLiteral("id"))) == orderId) {
            at = i;
            break;
        }
    if (at < 0) co_return;
    QJsonObject moved = _rows.at(at);
    const QString old = moved.value(QStringLiteral("status")).toString();
    if (old == status) co_return;
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    moved.insert(QStringLiteral("status"), status);
    _rows[at] = moved;
    _rowsChanged = true;
    scheduleRefresh();
    const quint64 madeAt = ++_clock;
    // Entered before the first wait, so a load answered while the change is being sent already
    // finds it. A second move of the same order replaces this entry.
    _moves.insert(orderId, KanbanMove{status, madeAt, 0});
    // The order's detail beside the board shows the move as the card does.
    emit OrderNotices::instance().orderMoved(orderId, status);

    auto sending = changeOrder(orderId, QJsonObject{{QStringLiteral("status"), status}});
    const WriteOutcome out = co_await std::move(sending);
    if (!guard || session.generation() != generation) co_return;
    // Only this move's own entry: a later move of the same card stands.
    const auto mine = _moves.find(orderId);
    // If this move was made at 6 and the card was moved again at 9, the entry now says 9: the
    // earlier move then neither ends the entry nor rolls the card back.
    const bool current = mine != _moves.end() && mine->madeAt == madeAt;
    // Taken or queued: the card stays; loads sent from now on see the change (or lay the queued
    // one over what they get).
    if (out.accepted()) {
        // From here on the entry matters only to loads numbered below this; a later one erases it
        // in _withMoves.
        if (current) mine->endedAt = ++_clock;
        co_return;
    }
    // Without this, later loads would go on laying the refused status over the service's rows.
    if (current) _moves.erase(mine);
    // A refresh may have replaced the rows meanwhile: the order is found again by its id, and
    // only it goes back.
    if (current)
        for (QJsonObject& o : _rows)
            if (idText(o.value(QStringLiteral("id"))) == orderId) {
                o.insert(QStringLiteral("status"), old);
                _rowsChanged = true;
                scheduleRefresh();
                emit OrderNotices::instance().orderMoved(orderId, old);
                break;
            }
    toast(this, out.text(), true);
}

void OrdersKanban::_tick() {
    // Counted even when the load below is skipped; a skipped tick is made up for by the next one,
    // as the timer repeats.
    ++_ticks;
    // A refresh would replace the cards under the user's hand.
    if (_dragging || _pressed) return;
    spawn(load(), QStringLiteral("orders board"));
}

double OrdersKanban::columnWidth() const {
    return kanbanColumnWidth(width());
}

KanbanColumn* OrdersKanban::column(const QString& status) const {
    for (KanbanColumn* c : _columns)
        if (c->status() == status) return c;
    return nullptr;
}

// Shows the spinner or the message only while there are no rows, so a repeated load or a failed
// one leaves the cards in view. A board that loaded but is empty shows its empty columns.
void OrdersKanban::refresh() {
    const bool empty = _rows.isEmpty();
    _spinner->setVisible(_loading && empty);
    _message->setVisible(!_loading && _failed && empty);
    _scroll->setVisible(!(_loading && empty) && !(_failed && empty));
    // Cards are not rebuilt under a held card: the rows' news waits for the release.
    if (_rowsChanged && !_dragging && !_pressed) {
        _rowsChanged = false;
        _rebuildColumns();
    }
}

void OrdersKanban::_rebuildColumns() {
    const KanbanColumnOrders columns = kanbanColumns(_rows);
    for (int i = 0; i < kanbanColumnCount; ++i) _columns[i]->setOrders(columns[size_t(i)]);
}

void OrdersKanban::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    _layoutColumns();
}

// Places the columns by hand. At a width of 1400 the column is 265.6, floored to 265; they start
// at 12, 289, 566, 843 and 1120 and the row ends at 1397, so rounding never causes a scroll bar.
// At 1000 the columns keep 264 and the row is 1392 wide, which scrolls.
void OrdersKanban::_layoutColumns() {
    const int w = int(std::floor(columnWidth()));
    const int h = std::max(0, _scroll->viewport()->height());
    int x = kanbanGap;
    for (KanbanColumn* c : _columns) {
        c->setGeometry(x, kanbanGap, w, std::max(0, h - 2 * kanbanGap));
        x += w + kanbanGap;
    }
    _row->resize(x, h);
}

// Starts the wait that decides between a tap and a drag: a release before _pressTimer fires opens
// the order, and the timer firing first picks the card up.
void OrdersKanban::cardPressed(KanbanCard* card, QPointF global) {
    if (_dragging) return;
    _pressed = card;
    _pointer = global;
    // Where in the card it was grabbed, so that the copy can hang from the same spot.
    _grabOffset = card->mapFromGlobal(global);
    _pressTimer->start();
    // While a card is pressed or held, the filter on the application catches Escape and the loss
    // of focus wherever they go. The flag lets a later press reuse a filter that is still in
    // place.
    if (!_filtering) {
        qApp->installEventFilter(this);
        _filtering = true;
    }
}

void OrdersKanban::cardMoved(QPointF global) {
    if (_dragging) {
        _follow(global);
        return;
    }
    // Moving before the press has lasted long enough is neither a tap nor a drag.
    if (_pressed && (global - _pointer).manhattanLength() > QApplication::startDragDistance()) {
        // Small movement up to the start-drag distance is tolerated. Beyond it the press is
        // forgotten, so the release opens nothing.
        _pressTimer->stop();
        _pressed = nullptr;
        scheduleRefresh();
    }
}

void OrdersKanban::cardReleased(QPointF global) {
    if (_dragging) {
        _endDrag(global);
        return;
    }
    if (!_pressed) return;
    // Copied before the press is cleared, as the order comes from the pressed card and a rebuild
    // may then replace that card.
    const QJsonObject order = _pressed->order();
    _pressTimer->stop();
    _pressed = nullptr;
    // Rows that arrived during the press were held back; now they may be built.
    scheduleRefresh();
    if (_onOpen) _onOpen(order);
}

void OrdersKanban::_startDrag() {
    if (!_pressed || _dragging) return;
    KanbanCard* card = _pressed;
    // Set before the picture and the repaint: from here on refresh() leaves the cards alone, and
    // the card in the column paints itself faded.
    _dragging = card->orderId();
    _ghost = new KanbanGhost(card->picture(), this);
    _ghost->show();
    _ghost->raise();
    // Puts the copy under the pointer at once, without waiting for the next movement.
    _follow(_pointer);
    card->update();
}

void OrdersKanban::_follow(QPointF global) {
    _pointer = global;
    if (_ghost) {
        // The copy is ghostWidth wide whatever the card measures, so the grab point is scaled with
        // it: on a card twice that width, a grab 100 pixels in hangs 50 pixels into the copy.
        const qreal scale = _pressed && _pressed->width() > 0 ? qreal(ghostWidth) / _pressed->width() : 1.0;
        _ghost->move((mapFromGlobal(global) - _grabOffset * scale).toPoint());
    }
    hoverTo(_statusAt(global));
    const qreal x = mapFromGlobal(global).x();
    const bool atEdge = x < edgeZone || x > width() - edgeZone;
    // Starting a running timer would begin its 16 ms anew, and fast mouse moves could keep it from
    // ever firing.
    if (atEdge && !_edgeTimer->isActive()) _edgeTimer->start();
    if (!atEdge) _edgeTimer->stop();
}

// Scrolls the row 12 pixels per timer beat while the pointer rests in an edge zone; the scroll bar
// itself stops at its ends.
void OrdersKanban::_edgeScroll() {
    if (!_dragging) {
        _edgeTimer->stop();
        return;
    }
    const qreal x = mapFromGlobal(_pointer).x();
    QScrollBar* bar = _scroll->horizontalScrollBar();
    const int step = x < edgeZone ? -12 : x > width() - edgeZone ? 12 : 0;
    if (step == 0) {
        _edgeTimer->stop();
        return;
    }
    bar->setValue(bar->value() + step);
    // The columns slid under a pointer that did not move, so no mouse event would update the lit
    // column.
    hoverTo(_statusAt(_pointer));
}

// The status of the column under a point, or nothing over a gap. The visible region is checked
// too, because a column scrolled partly out of the viewport still has its full rectangle.
std::optional<QString> OrdersKanban::_statusAt(QPointF global) const {
    for (KanbanColumn* c : _columns) {
        const QPoint local = c->mapFromGlobal(global).toPoint();
        if (c->rect().contains(local) && c->visibleRegion().contains(local)) return c->status();
    }
    return std::nullopt;
}

// Ends a drag, with a drop when a position is given and as a cancel without one. A position
// outside the columns also moves nothing.
void OrdersKanban::_endDrag(std::optional<QPointF> dropAt) {
    const std::optional<QString> target = dropAt ? _statusAt(*dropAt) : std::nullopt;
    _pressTimer->stop();
    _edgeTimer->stop();
    if (_ghost) {
        _ghost->hide();
        _ghost->deleteLater();
        _ghost = nullptr;
    }
    if (target) drop(*target); // uses the held id, cleared below
    _dragging.reset();
    _pressed = nullptr;
    hoverTo(std::nullopt);
    if (_filtering) {
        qApp->removeEventFilter(this);
        _filtering = false;
    }
    // The card left in its column loses its fade only when it is painted again.
    for (KanbanColumn* c : _columns)
        for (KanbanCard* card : c->cards()) card->update();
    // Both holds are cleared by now, so rows changed by the drop or by a load during the drag can
    // reach the columns.
    scheduleRefresh();
}

// Serves two filters: the one on the viewport, whose height changes also when the horizontal
// scroll bar comes or goes, and the one on the application during a press or drag.
bool OrdersKanban::eventFilter(QObject* watched, QEvent* e) {
    if (watched == _scroll->viewport() && e->type() == QEvent::Resize) _layoutColumns();
    if (_dragging || _pressed) {
        const bool escape = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
        const bool focusLost = (e->type() == QEvent::WindowDeactivate && watched == window()) ||
                               e->type() == QEvent::ApplicationDeactivate;
        if (escape || focusLost) {
            if (_dragging) {
                _endDrag(std::nullopt);
            } else {
                _pressTimer->stop();
                _pressed = nullptr;
            }
            // Escape is used up by the cancel so that it does not also act on the page behind; the
            // loss of focus is passed on to its receiver.
            if (escape) return true;
        }
    }
    return ui::View::eventFilter(watched, e);
}

} // namespace kestrova
