/*
 * Paints the board's cards, columns and drag copy, and passes the mouse on a card to the board.
 * The views keep no drag state: a card asks the board which order is held and a column asks which
 * status is hovered, each time they paint, so the board has to call update() on them when either
 * changes. A column is refilled as a whole by setOrders. The copy under the pointer is a picture
 * from the same _paint that draws the card in its column.
 */
#include "orders/board/KanbanViews.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderColors.h"
#include "orders/OrderRecord.h"
#include "orders/board/OrdersKanban.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace kestrova {

namespace {

// The card's box model, top to bottom: [10][number 18][4][line 20]*n[6][divider 1][6][total 22][10].
constexpr int _cardPad = 10;
constexpr int _cardTop = 18;
constexpr int _cardLine = 20;
constexpr int _cardTotal = 22;

// Text passes as it is and a number goes through idText; any other value, null included, gives an
// empty text, which leaves the card's line out.
QString _kanbanText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return idText(v);
    return {};
}

// The 14-pixel icon sits 3 pixels down, which centres it in the 20-pixel line; the text starts 20
// pixels in and is cut to the width that remains.
void _kanbanLine(QPainter& p, const QRectF& box, char16_t glyph, const QString& text, const TextStyle& style) {
    ui::paintIcon(p, QRectF(box.left(), box.top() + 3, 14, 14), glyph, 14, theme().colors.textSecondary);
    p.setFont(style.font());
    p.setPen(style.color);
    const QRectF textBox = box.adjusted(20, 0, 0, 0);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(text, Qt::ElideRight, int(textBox.width())));
}

} // namespace

KanbanCard::KanbanCard(QJsonObject order, QColor stripe, OrdersKanban* board, QWidget* parent)
    : QWidget(parent), _order(std::move(order)), _stripe(std::move(stripe)), _board(board) {
    setObjectName(QStringLiteral("kanbanCard"));
    setCursor(Qt::PointingHandCursor);
    // These three texts are read once, and both sizeHint and _paint test them for emptiness, so
    // the height reserved matches the lines drawn.
    _when = orderWhen(_order);
    _customer = orderCustomer(_order);
    _address = _kanbanText(_order.value(QStringLiteral("deliveryAddress"))).trimmed();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString KanbanCard::orderId() const {
    return idText(_order.value(QStringLiteral("id")));
}

// The 13 is the divider with its space, 6 + 1 + 6. With all three lines the height is 10 + 18 + 4
// + 60 + 13 + 22 + 10 = 137; with none it is 77.
QSize KanbanCard::sizeHint() const {
    const int lines = int(!_when.isEmpty()) + int(!_customer.isEmpty()) + int(!_address.isEmpty());
    return {240, _cardPad + _cardTop + 4 + lines * _cardLine + 13 + _cardTotal + _cardPad};
}

QPixmap KanbanCard::picture() {
    const qreal dpr = devicePixelRatioF();
    // The pixmap is made in device pixels and told its ratio, so _paint works in the same logical
    // coordinates as on screen and the copy stays sharp on a scaled display.
    QPixmap pm(size() * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    _paint(p, false);
    return pm;
}

void KanbanCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const std::optional<QString>& held = _board->dragging();
    // The held card is recognised by its order's id, not by its address.
    _paint(p, held && *held == orderId());
}

void KanbanCard::_paint(QPainter& p, bool held) {
    const Theme& t = theme();
    p.setRenderHint(QPainter::Antialiasing);
    // The card left in its column while its copy is held fades.
    if (held) p.setOpacity(0.35);
    // Half a pixel of inset puts the middle of the 1-pixel outline on pixel centres and keeps the
    // outline inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(t.colors.surface);
    p.drawPath(shape);
    p.save();
    // The clip makes the square stripe follow the rounded corners. It is lifted again before the
    // outline, which would otherwise lose the outer half of its stroke.
    p.setClipPath(shape);
    p.fillRect(QRectF(0, 0, 3, height()), _stripe);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(held ? t.colors.accent : t.colors.border, 1));
    p.drawPath(shape);

    // The content starts after the 3-pixel stripe plus the padding.
    const qreal left = _cardPad + 3;
    const qreal width = this->width() - left - _cardPad;
    qreal y = _cardPad;
    // The number, and the payment label at the right.
    const OrderPaymentLook look = orderPaymentLook(_order.value(QStringLiteral("paymentStatus")).toString());
    const QString badge = kestrova::tr(look.badgeKey);
    const TextStyle badgeStyle = t.text.labelSmall.withWeight(700).withColor(look.badgeColor);
    p.setFont(badgeStyle.font());
    const qreal badgeWidth = p.fontMetrics().horizontalAdvance(badge);
    p.setPen(badgeStyle.color);
    p.drawText(QRectF(left + width - badgeWidth, y, badgeWidth, _cardTop), Qt::AlignVCenter | Qt::AlignRight, badge);
    const TextStyle numberStyle = t.text.labelMedium.withWeight(700).withColor(t.colors.textSecondary);
    p.setFont(numberStyle.font());
    p.setPen(numberStyle.color);
    // The payment label is measured first and keeps its full width; the number gets the rest less
    // an 8-pixel gap and is elided when it does not fit.
    const QRectF numberBox(left, y, width - badgeWidth - 8, _cardTop);
    p.drawText(numberBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(_kanbanText(_order.value(QStringLiteral("number"))), Qt::ElideRight,
                                          int(numberBox.width())));
    y += _cardTop + 4;
    if (!_when.isEmpty()) {
        _kanbanLine(p, QRectF(left, y, width, _cardLine), ui::icons::schedule, _when, t.text.bodySmall.withWeight(700));
        y += _cardLine;
    }
    if (!_customer.isEmpty()) {
        _kanbanLine(p, QRectF(left, y, width, _cardLine), ui::icons::person, _customer, t.text.bodySmall);
        y += _cardLine;
    }
    if (!_address.isEmpty()) {
        _kanbanLine(p, QRectF(left, y, width, _cardLine), ui::icons::localShipping, _address,
                    t.text.labelSmall.withColor(t.colors.textSecondary));
        y += _cardLine;
    }
    y += 6;
    p.setPen(QPen(t.colors.border, 1));
    p.drawLine(QPointF(left, y + 0.5), QPointF(left + width, y + 0.5));
    // One pixel for the divider and six below it, which with the six above make the 13 counted in
    // sizeHint.
    y += 7;
    const TextStyle money = moneyStyle(15);
    p.setFont(money.font());
    p.setPen(money.color);
    p.drawText(QRectF(left, y, width, _cardTotal), Qt::AlignVCenter | Qt::AlignRight,
               formatMoney(asNum(_order.value(QStringLiteral("total"))), Session::instance().currency()));
}

void KanbanCard::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Accepting the press makes this card the mouse grabber, so the moves and the release arrive
    // here even when the pointer is over another column. The board needs global positions for that
    // reason.
    e->accept();
    _board->cardPressed(this, e->globalPosition());
}

void KanbanCard::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    _board->cardMoved(e->globalPosition());
}

void KanbanCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    e->accept();
    _board->cardReleased(e->globalPosition());
}

KanbanColumn::KanbanColumn(QString status, OrdersKanban* board, QWidget* parent)
    : QWidget(parent), _status(std::move(status)), _board(board) {
    setObjectName(QStringLiteral("kanbanColumn_") + _status);
    const Theme& t = theme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 12, 10, 4);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* dot = new QWidget;
    dot->setFixedSize(8, 8);
    const QColor colour = orderStatusColor(_status);
    head->addWidget(dot, 0, Qt::AlignVCenter);
    dot->setObjectName(QStringLiteral("kanbanColumnDot"));
    auto* label = new ui::ElidedLabel(orderStatusLabel(_status), t.text.titleSmall.withWeight(700).withColor(colour));
    label->setObjectName(QStringLiteral("kanbanColumnLabel"));
    head->addWidget(label, 1);
    _countHolder = new QWidget;
    auto* countBox = new QHBoxLayout(_countHolder);
    countBox->setContentsMargins(0, 0, 0, 0);
    head->addWidget(_countHolder);
    column->addLayout(head);
    _body = new ui::ScrollColumn;
    _body->setObjectName(QStringLiteral("kanbanColumnBody"));
    _body->setSpacing(8);
    _body->setContentMargins(0, 0, 0, 8);
    // The board is held through a QPointer, so a pull that runs after the board is gone does
    // nothing.
    _body->setOnRefresh([board = QPointer<OrdersKanban>(board)]() -> QCoro::Task<> {
        if (board) {
            auto loading = board->load();
            co_await std::move(loading);
        }
    });
    _empty = new ui::Label(QStringLiteral("\u00B7"), t.text.titleLarge.withColor(t.colors.textSecondary));
    _empty->setAlignment(Qt::AlignHCenter);
    _body->addWidget(_empty);
    // The stretch stays last and takes the spare height, so that a few cards gather at the top.
    _body->column()->addStretch(1);
    column->addWidget(_body, 1);
    // Filling the column with nothing creates the first count pill and shows the dot that marks an
    // empty column.
    setOrders({});
}

void KanbanColumn::setOrders(const QList<QJsonObject>& orders) {
    for (KanbanCard* c : _cards) {
        // Deletion waits for the event loop, so the old card is hidden at once: a hidden widget
        // takes no room in the layout beside the new cards.
        c->hide();
        c->deleteLater();
    }
    _cards.clear();
    const QColor colour = orderStatusColor(_status);
    int at = 0;
    for (const QJsonObject& o : orders) {
        auto* card = new KanbanCard(o, colour, _board);
        // Cards go in from index 0 upwards, which keeps them in order and ahead of the empty mark
        // and the stretch.
        _body->column()->insertWidget(at++, card);
        _cards.append(card);
    }
    _empty->setVisible(orders.isEmpty());
    // The pill is replaced, not updated; on the first call the pointer is null and delete does
    // nothing. Deleting the old one also takes it out of the holder's layout.
    delete _count;
    _count = new Pill(QString::number(orders.size()), Tone::neutral);
    _count->setObjectName(QStringLiteral("kanbanColumnCount"));
    _countHolder->layout()->addWidget(_count);
}

KanbanCard* KanbanColumn::card(const QString& orderId) const {
    for (KanbanCard* c : _cards)
        if (c->orderId() == orderId) return c;
    return nullptr;
}

bool KanbanColumn::lit() const {
    // With no column hovered the optional is empty and equals no status, so the column is unlit.
    return _board->hover() == _status;
}

void KanbanColumn::paintEvent(QPaintEvent*) {
    const Theme& t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = lit();
    // The outline grows from 1 to 1.5 pixels when lit; insetting by half the pen keeps either
    // width inside the widget.
    const qreal pen = on ? 1.5 : 1.0;
    p.setPen(QPen(on ? orderColors().boardHoverBorder : t.colors.border, pen));
    p.setBrush(on ? orderColors().boardHover : orderColors().boardColumn);
    p.drawRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), 12, 12);
    // The status dot of the header.
    if (QWidget* dot = findChild<QWidget*>(QStringLiteral("kanbanColumnDot"))) {
        p.setPen(Qt::NoPen);
        p.setBrush(orderStatusColor(_status));
        // The dot's widget only holds the place in the header. It is a direct child of the column,
        // so its geometry is already in the coordinates painted here.
        p.drawEllipse(QRectF(dot->geometry()));
    }
}

KanbanGhost::KanbanGhost(QPixmap picture, QWidget* parent) : QWidget(parent), _picture(std::move(picture)) {
    setObjectName(QStringLiteral("kanbanGhost"));
    // The copy lies under the pointer, so it must let mouse events through to what is below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSizeF logical = _picture.deviceIndependentSize();
    // The height keeps the picture's proportions: a card twice as wide as ghostWidth is shown at
    // half its height. A picture without width gives height 0 instead of a division by zero.
    setFixedSize(OrdersKanban::ghostWidth,
                 int(logical.width() > 0 ? logical.height() * OrdersKanban::ghostWidth / logical.width() : 0));
}

void KanbanGhost::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(0.92);
    p.drawPixmap(rect(), _picture);
}

} // namespace kestrova
