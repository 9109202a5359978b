/*
 * Turns an order record into the texts and widgets of a tappable card. `TapCard` draws the rounded
 * frame and turns a left press and release into one callback; `OrderTile` fills it with lines
 * built once in the constructor. The static text functions take the order and, for the date line,
 * today's date as arguments, so they give their results without a card. `slotTime` feeds the large
 * time label and is open to other views too.
 */
#include "orders/cards/OrderTile.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderRecord.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kestrova {

namespace {

// Pads to two digits with a zero: 7 gives "07", 12 stays "12".
QString _tileTwo(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Takes text as it is and numbers through `idText`; a missing key, null, boolean, array or object
// reads as empty text.
QString _tileText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return idText(v);
    return {};
}

// A small grey icon and a one-line text.
QWidget* _tileLine(char16_t glyph, const QString& text, const char* name) {
    auto* row = new QWidget;
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    box->addWidget(new ui::Icon(glyph, 16, theme().colors.textSecondary));
    auto* label = new ui::ElidedLabel(text, theme().text.bodyMedium);
    label->setObjectName(QString::fromLatin1(name));
    box->addWidget(label, 1);
    return row;
}

} // namespace

QString slotTime(const QJsonObject& order) {
    const QString slot = _tileText(order.value(QStringLiteral("deliveryTimeSlot"))).trimmed();
    // Just the ASCII hyphen splits the slot; one written with a longer dash, such as "10:00 –
    // 12:00", comes back whole.
    const qsizetype dash = slot.indexOf(QLatin1Char('-'));
    return dash < 0 ? slot : slot.left(dash).trimmed();
}

TapCard::TapCard(int radius, QWidget* parent) : QWidget(parent), _radius(radius) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void TapCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme().colors.border, 1));
    p.setBrush(theme().colors.surface);
    // A one-pixel pen is centred on its path, so the half-pixel inset puts the border on whole
    // pixels and keeps its outer half from being cut off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
}

void TapCard::mousePressEvent(QMouseEvent* e) {
    // A press of another button clears the flag, so a left press followed by a right one no longer
    // counts as a tap.
    _pressed = e->button() == Qt::LeftButton;
    e->accept();
}

void TapCard::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing outside the card cancels the tap, which lets the user change their mind by
    // dragging away.
    const bool tap = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _pressed = false;
    e->accept();
    // The callback comes last, after the flag is reset and the event accepted, so the handler uses
    // no member of the card once it returns.
    if (tap && _onTap) _onTap();
}

double OrderTile::leftToPay(const QJsonObject& order) {
    return orderLeftToPay(order);
}

QString OrderTile::timeLabel(const QJsonObject& order) {
    const QString slot = slotTime(order);
    // The full slot text is tested, not the part before the hyphen: a slot "-12:00" gives an empty
    // label and does not fall back to the due time.
    if (!_tileText(order.value(QStringLiteral("deliveryTimeSlot"))).trimmed().isEmpty()) return slot;
    const std::optional<QDateTime> due = parseDate(order.value(QStringLiteral("deliveryDate")));
    if (!due) return {};
    const QTime t = due->toLocalTime().time();
    // Local midnight stands for a date without a time. A due time of 00:00 gives no label, while
    // 09:05 gives "09:05".
    if (t.hour() == 0 && t.minute() == 0) return {};
    return _tileTwo(t.hour()) + QLatin1Char(':') + _tileTwo(t.minute());
}

QString OrderTile::dateLine(const QJsonObject& order, const QDate& today) {
    const QString number = _tileText(order.value(QStringLiteral("number")));
    const std::optional<QDateTime> due = parseDate(order.value(QStringLiteral("deliveryDate")));
    if (!due) return number;
    // Both sides must be local dates: near midnight the UTC date can be a day off and would show a
    // date on an order due today.
    const QDate d = due->toLocalTime().date();
    if (d == today) return number;
    return _tileTwo(d.day()) + QLatin1Char('.') + _tileTwo(d.month()) + QStringLiteral(" \u00B7 ") + number;
}

OrderTile::OrderTile(QJsonObject order, std::function<void()> onTap, QWidget* parent)
    : TapCard(12, parent), _order(std::move(order)) {
    setObjectName(QStringLiteral("orderTile"));
    setOnTap(std::move(onTap));
    const Theme& t = theme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    // 1. Time, date and number, status.
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    // From here on the body reads `_order`, as the `order` parameter was moved into it. Without a
    // time the divider is left out along with the label, so the date starts at the card's edge.
    const QString time = timeLabel(_order);
    if (!time.isEmpty()) {
        auto* label = new ui::Label(time, moneyStyle(32, {.weight = 800}));
        label->setObjectName(QStringLiteral("orderTileTime"));
        label->setWordWrap(false);
        top->addWidget(label);
        top->addWidget(new ui::Divider(Qt::Vertical));
    }
    auto* date = new ui::ElidedLabel(dateLine(_order, Clock::now().date()),
                                     t.text.bodyMedium.withColor(t.colors.textSecondary));
    date->setObjectName(QStringLiteral("orderTileDate"));
    top->addWidget(date, 1);
    top->addWidget(orderStatusPill(_order.value(QStringLiteral("status")).toString()), 0, Qt::AlignVCenter);
    column->addLayout(top);

    // 2. The customer; 3. delivery or pickup.
    const QString customer = orderCustomer(_order);
    if (!customer.isEmpty()) column->addWidget(_tileLine(ui::icons::person, customer, "orderTileCustomer"));
    const QString address = _tileText(_order.value(QStringLiteral("deliveryAddress"))).trimmed();
    // The address alone decides between delivery and pickup; a blank one means pickup.
    if (!address.isEmpty())
        column->addWidget(_tileLine(ui::icons::localShipping,
                                    kestrova::tr("v3_delivery") + QStringLiteral(" \u00B7 ") + address,
                                    "orderTileDelivery"));
    else
        column->addWidget(_tileLine(ui::icons::store, kestrova::tr("pickup"), "orderTileDelivery"));

    // 4. Divider; 5. the total, what is left to pay, a chevron.
    column->addWidget(new ui::Divider);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(10);
    const QString currency = Session::instance().currency();
    auto* total = new ui::FitLabel(formatMoney(asNum(_order.value(QStringLiteral("total"))), currency),
                                   moneyStyle(22, {.weight = 800}));
    total->setObjectName(QStringLiteral("orderTileTotal"));
    // Total and amount due share the free width 10 to 6; when nothing is due the total takes it
    // all and the chevron stays at the right.
    footer->addWidget(total, 10);
    const double left = leftToPay(_order);
    if (left > 0) {
        footer->addWidget(new ui::Divider(Qt::Vertical));
        auto* due = new QWidget;
        due->setObjectName(QStringLiteral("orderTileDue"));
        auto* dueBox = new QVBoxLayout(due);
        dueBox->setContentsMargins(0, 0, 0, 0);
        dueBox->setSpacing(0);
        dueBox->addWidget(new ui::ElidedLabel(kestrova::tr("left_to_pay"),
                                              t.text.bodySmall.withColor(t.colors.textSecondary)));
        auto* amount = new ui::FitLabel(formatMoney(left, currency),
                                        moneyStyle(15, {.color = orderColors().partial, .weight = 700}));
        amount->setObjectName(QStringLiteral("orderTileDueAmount"));
        dueBox->addWidget(amount);
        footer->addWidget(due, 6);
    }
    footer->addWidget(new ui::Icon(ui::icons::chevronRight, 20, t.colors.textSecondary));
    column->addLayout(footer);
}

} // namespace kestrova
