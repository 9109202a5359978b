/*
 * Builds a side pane for one day in a single pass: the heading and count, then a scrolling list of
 * tappable rows or an empty notice, then the new-order button. The constructor moves the day's
 * orders and both callbacks into members and has `_row` make a card for each order. Taps go
 * straight out through those callbacks, so the pane changes no order itself. It has no setters:
 * another day or a changed list takes a new pane.
 */
#include "orders/cards/DayOrders.h"

#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderColors.h"
#include "orders/OrderDays.h"
#include "orders/OrderRecord.h"
#include "orders/cards/OrderTile.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>
#include <QPainter>

namespace kestrova {

namespace {

// The 8-pixel status dot of a row.
class DayOrdersDot : public QWidget {
public:
    explicit DayOrdersDot(QColor color) : _color(std::move(color)) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        // The widget is fixed at 8 by 8, so filling its whole rectangle gives a circle and not an
        // oval.
        p.drawEllipse(rect());
    }

private:
    QColor _color;
};

} // namespace

// For example, the slot "10:00 - 12:00" and the number 118 give "10:00  118".
QString DayOrders::rowTitle(const QJsonObject& order) {
    const QString number = idText(order.value(QStringLiteral("number")));
    const QString slot = slotTime(order);
    return slot.isEmpty() ? number : slot + QStringLiteral("  ") + number;
}

DayOrders::DayOrders(QDate day, QList<QJsonObject> orders, std::function<void(const QJsonObject&)> onOpen,
                     std::function<void()> onNew, QWidget* parent)
    : QWidget(parent), _day(day), _orders(std::move(orders)), _onOpen(std::move(onOpen)), _onNew(std::move(onNew)) {
    setObjectName(QStringLiteral("dayOrders"));
    // A plain QWidget child paints no background by default; auto-fill with the Window colour of
    // the palette makes the pane opaque.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    setPalette(pal);
    const Theme& t = theme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* title = new ui::Label(orders::dayMonth(_day), t.text.headlineSmall.withWeight(800));
    title->setObjectName(QStringLiteral("dayOrdersTitle"));
    column->addWidget(title);
    auto* weekday = new ui::Label(orders::weekdayName(_day), t.text.bodyMedium.withColor(t.colors.textSecondary));
    column->addWidget(weekday);
    // The count and the list below read `_orders`, because the `orders` parameter has already been
    // moved from by the time the body runs.
    auto* count = new ui::Label(kestrova::tr("v3_deliveries") + QStringLiteral(" (") +
                                    QString::number(_orders.size()) + QLatin1Char(')'),
                                t.text.titleSmall);
    count->setObjectName(QStringLiteral("dayOrdersCount"));
    column->addWidget(count);

    if (_orders.isEmpty()) {
        auto* empty = new ui::Label(kestrova::tr("no_orders"), t.text.bodyMedium.withColor(t.colors.textSecondary));
        empty->setObjectName(QStringLiteral("dayOrdersEmpty"));
        empty->setAlignment(Qt::AlignHCenter);
        // The stretches above and below share the spare height, which centres the notice and keeps
        // the button at the bottom edge.
        column->addStretch(1);
        column->addWidget(empty);
        column->addStretch(1);
    } else {
        auto* list = new ui::ScrollColumn;
        list->setObjectName(QStringLiteral("dayOrdersList"));
        list->setSpacing(8);
        for (const QJsonObject& o : _orders) list->addWidget(_row(o));
        // The trailing stretch takes the leftover height, so a few rows stay together at the top
        // instead of spreading over the list.
        list->column()->addStretch(1);
        column->addWidget(list, 1);
    }

    auto* add = new ui::FilledButton(kestrova::tr("v3_new_order"));
    add->setObjectName(QStringLiteral("dayOrdersNew"));
    add->setGlyph(ui::icons::add);
    add->setFixedHeight(48);
    connect(add, &QPushButton::clicked, this, [this] {
        // The callbacks may be empty; calling an empty std::function throws, so it is tested
        // first, here and in `_row`.
        if (_onNew) _onNew();
    });
    column->addWidget(add);
}

QWidget* DayOrders::_row(const QJsonObject& order) {
    const Theme& t = theme();
    auto* card = new TapCard(12);
    card->setObjectName(QStringLiteral("dayOrdersRow"));
    // The lambda holds its own copy of the order, since the reference passed to `_row` need not
    // live until the tap.
    card->setOnTap([this, order] {
        if (_onOpen) _onOpen(order);
    });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    const QString status = order.value(QStringLiteral("status")).toString();

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new DayOrdersDot(orderStatusColor(status)), 0, Qt::AlignVCenter);
    auto* title = new ui::ElidedLabel(rowTitle(order), t.text.titleSmall.withWeight(800));
    title->setObjectName(QStringLiteral("dayOrdersRowTitle"));
    // The title gets the stretch and the dot none, so a long title is the part that shortens in a
    // narrow pane.
    head->addWidget(title, 1);
    column->addLayout(head);
    column->addWidget(new ui::ElidedLabel(orderCustomer(order), t.text.bodyMedium));
    // An address of blanks counts as none and leaves out the whole line, icon included.
    const QString address = idText(order.value(QStringLiteral("deliveryAddress"))).trimmed();
    if (!address.isEmpty()) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(new ui::Icon(ui::icons::localShipping, 14, t.colors.textSecondary));
        line->addWidget(new ui::ElidedLabel(address, t.text.bodySmall.withColor(t.colors.textSecondary)), 1);
        column->addLayout(line);
    }
    auto* pill = orderStatusPill(status);
    column->addWidget(pill, 0, Qt::AlignLeading);
    row->addLayout(column, 1);
    row->addWidget(new ui::Icon(ui::icons::chevronRight, 20, t.colors.textSecondary), 0, Qt::AlignVCenter);
    return card;
}

} // namespace kestrova
