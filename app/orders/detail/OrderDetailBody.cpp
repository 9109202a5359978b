// The order detail's content: who the order is for, where and when, the lines, the total and what
// was paid and is due, the courier, the comment and the history.
#include "orders/detail/OrderDetailScreen.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderRecord.h"
#include "orders/detail/OrderDetailModel.h"
#include "orders/detail/OrderDetailParts.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ProductThumb.h"
#include "trade/ReceiptData.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QJsonArray>

namespace kestrova {

// Builds the detail's content from top to bottom as one column and hands it to the caller without
// a parent. Widgets added to a layout become children of the body, so they are deleted with it.
// Optional parts add nothing when their data is empty: `_courierSection`, `_history` and `_recipe`
// return null for that, and each result is tested before it is added. `_couriers` and `_events`
// are read while building, so they have to be filled before the call for their sections to appear.
QWidget* OrderDetailScreen::_body(const QJsonObject& order, bool pane) {
    const ThemeColors& c = theme().colors;
    const OrderColors& oc = orderColors();
    auto* body = orderdetail::column(12);
    // The cast is unchecked and relies on `orderdetail::column` giving its widget a QVBoxLayout.
    // The concrete type is needed for `addSpacing` here and `addLayout` further down, which
    // QLayout does not offer.
    auto* col = static_cast<QVBoxLayout*>(body->layout());

    // 1. Status and payment state; the pane's header shows the pill instead.
    if (!pane) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("orderDetailStatusRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(orderdetail::grey(kestrova::tr("col_status")), 0, Qt::AlignVCenter);
        h->addWidget(orderStatusPill(order.value(QStringLiteral("status")).toString()), 0, Qt::AlignVCenter);
        // The value becomes part of the text key, so "paid" looks up "pay_status_paid", and a new
        // payment status needs its own text entry. Just the exact value "paid" gets the paid
        // colour; other values, an empty one included, get the partial colour.
        const QString payStatus = orderdetail::text(order.value(QStringLiteral("paymentStatus")));
        auto* pay = new ui::Label(
            kestrova::tr(QStringLiteral("pay_status_") + payStatus),
            theme().text.bodyMedium.withWeight(600).withColor(payStatus == u"paid" ? oc.paid : oc.partial));
        pay->setObjectName(QStringLiteral("orderDetailPayStatus"));
        pay->setWordWrap(false);
        h->addWidget(pay, 0, Qt::AlignVCenter);
        if (QWidget* queued = orderdetail::queuedMark(order)) h->addWidget(queued, 0, Qt::AlignVCenter);
        h->addStretch(1);
        col->addWidget(row);
    }

    // 2. Who it is for.
    const QString recipient = orderdetail::field(order, "recipientName");
    const QString customer = orderCustomer(order);
    // The phone inside the nested "customer" object wins; the flat "customerPhone" is used when
    // that one is missing or blank.
    QString customerPhone =
        orderdetail::text(order.value(QStringLiteral("customer")).toObject().value(QStringLiteral("phone")))
            .trimmed();
    if (customerPhone.isEmpty()) customerPhone = orderdetail::field(order, "customerPhone");
    const QString name = recipient.isEmpty() ? customer : recipient;
    QString phone = orderdetail::field(order, "recipientPhone");
    if (phone.isEmpty()) phone = customerPhone;
    if (!name.isEmpty() || !phone.isEmpty()) {
        auto* person = orderdetail::column(4);
        person->setObjectName(QStringLiteral("orderDetailPerson"));
        person->layout()->addWidget(
            orderdetail::grey(kestrova::tr(recipient.isEmpty() ? "customer" : "recipient")));
        if (!name.isEmpty()) {
            auto* n = new ui::Label(name, theme().text.titleMedium.withWeight(700));
            n->setObjectName(QStringLiteral("orderDetailPersonName"));
            person->layout()->addWidget(n);
        }
        // A phone that gives no link cannot be dialled from here, so it is shown as plain text
        // instead of a button.
        const QString link = orderPhoneLink(phone);
        if (!link.isEmpty()) {
            auto* chip = new ui::OutlinedButton(phone);
            chip->setObjectName(QStringLiteral("orderDetailPhone"));
            chip->setGlyph(ui::icons::phone);
            chip->setFixedHeight(36);
            // The link is captured by value because the local is gone by the time the button is
            // clicked.
            connect(chip, &QAbstractButton::clicked, this, [link] { orderdetail::call(link); });
            auto* chipRow = new QHBoxLayout;
            chipRow->addWidget(chip);
            // The stretch takes the rest of the row, so the button keeps its natural width instead
            // of filling the column.
            chipRow->addStretch(1);
            static_cast<QVBoxLayout*>(person->layout())->addLayout(chipRow);
        } else if (!phone.isEmpty()) {
            person->layout()->addWidget(new ui::Label(phone, theme().text.bodyMedium));
        }
        col->addWidget(person);
    }

    // 3. Where and when.
    const QString address = orderdetail::field(order, "deliveryAddress");
    const QString when = orderWhen(order);
    // The card text and the delivery notes are shown as they were sent.
    const QString card = orderdetail::text(order.value(QStringLiteral("cardText")));
    const QString deliveryNotes = orderdetail::text(order.value(QStringLiteral("deliveryNotes")));
    // Four texts decide whether the box appears: address, time, card text and notes. The customer
    // line inside is not among them, so a recipient and a customer alone open no box. Blanks are
    // trimmed for the test, while the untrimmed card text and notes are what gets displayed.
    if (!address.isEmpty() || !when.isEmpty() || !card.trimmed().isEmpty() ||
        !deliveryNotes.trimmed().isEmpty()) {
        auto* lines = orderdetail::column(6);
        // With no address the box is titled as pickup, the same rule the order card uses.
        auto* title = new ui::Label(kestrova::tr(address.isEmpty() ? "v3_pickup_info" : "v3_delivery_info"),
                                    theme().text.titleSmall.withWeight(700));
        title->setObjectName(QStringLiteral("orderDetailDeliveryTitle"));
        lines->layout()->addWidget(title);
        if (!address.isEmpty())
            lines->layout()->addWidget(orderdetail::info(ui::icons::localShipping, address));
        if (!when.isEmpty()) lines->layout()->addWidget(orderdetail::info(ui::icons::schedule, when));
        // The customer is repeated here just when the person block above names somebody else;
        // without a recipient the customer is already the name shown there.
        if (!recipient.isEmpty() && !customer.isEmpty())
            lines->layout()->addWidget(orderdetail::info(
                ui::icons::person,
                kestrova::tr("customer") + QStringLiteral(": ") + customer +
                    (customerPhone.isEmpty() ? QString() : QStringLiteral(", ") + customerPhone)));
        if (!card.trimmed().isEmpty())
            lines->layout()->addWidget(
                orderdetail::info(ui::icons::chat, kestrova::tr("card_text") + QStringLiteral(": ") + card));
        if (!deliveryNotes.trimmed().isEmpty())
            lines->layout()->addWidget(orderdetail::info(ui::icons::info, deliveryNotes));
        auto* box = new orderdetail::Box(oc.detailBox, {}, lines, QMargins(16, 14, 16, 14));
        box->setObjectName(QStringLiteral("orderDetailDelivery"));
        col->addWidget(box);
    }

    // 4. The lines.
    const QJsonArray items = order.value(QStringLiteral("items")).toArray();
    // Sums quantities, not lines, and in a double because quantities can be fractional: lines of 2
    // and 0.5 count as 2.5.
    double count = 0;
    for (const QJsonValue& v : items)
        count += asNum(v.toObject().value(QStringLiteral("quantity")));
    col->addWidget(orderdetail::title(kestrova::tr("v3_order_items"), itemsCount(count)));
    for (const QJsonValue& v : items) {
        const QJsonObject item = v.toObject();
        auto* row = new orderdetail::Rule(false);
        row->setObjectName(QStringLiteral("orderDetailItem"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 8, 0, 9);
        h->setSpacing(12);
        const QString title = saleItemTitle(item);
        // `toObject` on a missing or null product gives an empty object, so a line without a
        // product still gets a thumbnail, built from the title.
        auto* thumb = new ProductThumb(
            orderdetail::text(
                item.value(QStringLiteral("product")).toObject().value(QStringLiteral("imageUrl"))),
            title, 8);
        thumb->setFixedSize(48, 48);
        h->addWidget(thumb, 0, Qt::AlignTop);
        auto* text = orderdetail::column(2);
        auto* t = new ui::Label(title, theme().text.bodyMedium.withWeight(700));
        t->setObjectName(QStringLiteral("orderDetailItemTitle"));
        text->layout()->addWidget(t);
        // Reads as unit price × quantity. The amount on the right comes from the line's own
        // "total" and is not multiplied out here, so the two can differ, for instance by a line
        // discount.
        auto* price = orderdetail::grey(orderdetail::money(asNum(item.value(QStringLiteral("unitPrice")))) +
                                        QStringLiteral(" \u00D7 ") +
                                        formatQty(asNum(item.value(QStringLiteral("quantity")))));
        price->setObjectName(QStringLiteral("orderDetailItemPrice"));
        text->layout()->addWidget(price);
        const QString note = orderdetail::field(item, "lineNote");
        if (!note.isEmpty()) text->layout()->addWidget(orderdetail::grey(note));
        // A null result means there is no recipe to show for this line, and the text column simply
        // ends here.
        if (QWidget* recipe = _recipe(item)) text->layout()->addWidget(recipe);
        // The text column takes the free width, and the thumbnail and amount keep theirs, so long
        // titles wrap between them.
        h->addWidget(text, 1);
        auto* amount =
            new ui::Label(orderdetail::money(asNum(item.value(QStringLiteral("total")))), moneyStyle(15));
        amount->setObjectName(QStringLiteral("orderDetailItemTotal"));
        amount->setWordWrap(false);
        h->addWidget(amount, 0, Qt::AlignTop);
        col->addWidget(row);
    }

    // 5 and 6. Discount and total.
    col->addSpacing(12);
    const double discount = asNum(order.value(QStringLiteral("discount")));
    // A zero or missing discount gets no row; `formatMinusMoney` gets the positive amount, as the
    // sign belongs to the formatting.
    if (discount > 0)
        col->addWidget(orderdetail::sum(kestrova::tr("discount"),
                                        formatMinusMoney(discount, Session::instance().currency()),
                                        "orderDetailDiscount"));
    auto* totalRow = new QWidget;
    totalRow->setObjectName(QStringLiteral("orderDetailTotal"));
    auto* th = new QHBoxLayout(totalRow);
    th->setContentsMargins(0, 0, 0, 0);
    th->addWidget(new ui::Label(kestrova::tr("total"), theme().text.titleMedium.withWeight(700)), 1);
    // The total is the one stored in the order. It is not worked out from the lines and the
    // discount above, so changing how those are shown does not change it.
    auto* total = new ui::Label(orderdetail::money(asNum(order.value(QStringLiteral("total")))),
                                moneyStyle(18, {.weight = 800}));
    total->setObjectName(QStringLiteral("orderDetailTotalValue"));
    total->setWordWrap(false);
    th->addWidget(total, 0, Qt::AlignVCenter);
    col->addWidget(totalRow);

    // 7. The payments: failed and refunded ones took no money; they stay listed with their mark
    // and count for nothing in what is due.
    const QList<QJsonObject> payments = orderPayments(order);
    for (const QJsonObject& p : payments) {
        QString method = orderdetail::text(
            p.value(QStringLiteral("paymentMethod")).toObject().value(QStringLiteral("name")));
        // A payment whose method has no name, or a blank one, is labelled with the general word
        // for a payment so the row never ends in a bare separator.
        if (method.trimmed().isEmpty()) method = kestrova::tr("payment");
        QWidget* row = orderdetail::sum(kestrova::tr("v3_paid") + QStringLiteral(" \u00B7 ") + method,
                                        orderdetail::money(asNum(p.value(QStringLiteral("amount")))),
                                        "orderDetailPayment");
        // An empty mark means an ordinary payment, whose row stays as `orderdetail::sum` made it.
        const QString mark = orderPaymentMark(p);
        if (!mark.isEmpty()) {
            auto* pill =
                new Pill(mark, p.value(QStringLiteral("status")).toString() == u"failed" ? Tone::danger
                                                                                         : Tone::neutral);
            pill->setObjectName(QStringLiteral("orderPaymentMark"));
            // Index 1 puts the pill right after the row's first item. This relies on
            // `orderdetail::sum` returning a row with a QHBoxLayout, as the cast is not checked; a
            // change of its layout has to be matched here.
            static_cast<QHBoxLayout*>(row->layout())->insertWidget(1, pill, 0, Qt::AlignVCenter);
            // The amount is looked up by object name and then cast, so renaming it in
            // `orderdetail::sum` raises no error: the row would just keep its normal colour and
            // look like money received.
            if (auto* value =
                    dynamic_cast<ui::Label*>(row->findChild<QWidget*>(QStringLiteral("orderDetailSumValue"))))
                value->setColor(theme().colors.textSecondary);
        }
        col->addWidget(row);
    }
    // The zero row stands in for an empty list alone. An order with one failed payment of 500
    // shows that marked row and no zero row.
    if (payments.isEmpty())
        col->addWidget(
            orderdetail::sum(kestrova::tr("v3_paid"), orderdetail::money(0.0), "orderDetailPayment"));

    // 8. What is still due.
    const double due = orderDetailDue(order);
    if (due > 0) {
        auto* dueRow = new QWidget;
        auto* dh = new QHBoxLayout(dueRow);
        dh->setContentsMargins(0, 0, 0, 0);
        dh->addWidget(new ui::Label(kestrova::tr("v3_left_to_pay"), theme().text.bodyMedium.withWeight(700)),
                      1);
        auto* value = new ui::Label(orderdetail::money(due), moneyStyle(17, {.weight = 800}));
        value->setObjectName(QStringLiteral("orderDetailDueValue"));
        value->setWordWrap(false);
        dh->addWidget(value, 0, Qt::AlignVCenter);
        auto* box = new orderdetail::Box(oc.detailBox, {}, dueRow, QMargins(14, 12, 14, 12));
        box->setObjectName(QStringLiteral("orderDetailDue"));
        col->addWidget(box);
    }

    // 9. The AI-generated bouquets of a flower shop's order.
    if (Session::instance().isFlowerShop() && orderBouquetViews().generated)
        if (QWidget* generated =
                orderBouquetViews().generated(orderdetail::text(order.value(QStringLiteral("id")))))
            col->addWidget(generated);

    // 10. The courier.
    if (QWidget* courier = _courierSection(order)) col->addWidget(courier);

    // 11. The comment, as it was sent.
    const QString notes = orderdetail::text(order.value(QStringLiteral("notes")));
    if (!notes.trimmed().isEmpty()) {
        col->addWidget(orderdetail::title(kestrova::tr("v3_comment")));
        auto* text = new ui::Label(notes, theme().text.bodyMedium);
        text->setObjectName(QStringLiteral("orderDetailNotes"));
        col->addWidget(new orderdetail::Box(c.surface, c.border, text, QMargins(14, 12, 14, 12)));
    }

    // 12. The history.
    if (QWidget* history = _history()) col->addWidget(history);
    return body;
}

// Has three outcomes. An active order with a loaded courier list gets a dropdown, plus the payment
// switch if a courier is assigned. Otherwise an assigned courier is shown as a read-only name and
// phone, which also covers an active order whose list is empty. With no courier assigned in that
// second case the result is null and the caller adds no section.
QWidget* OrderDetailScreen::_courierSection(const QJsonObject& order) {
    const QJsonValue ref = order.value(QStringLiteral("courierRef"));
    const bool assigned = ref.isObject();
    const bool active = orderActive(order.value(QStringLiteral("status")).toString());
    if (active && !_couriers.isEmpty()) {
        auto* section = orderdetail::column(8);
        section->setObjectName(QStringLiteral("orderDetailCourierSection"));
        section->layout()->addWidget(orderdetail::title(kestrova::tr("courier")));
        auto* choice = new ui::DropdownField;
        choice->setObjectName(QStringLiteral("orderDetailCourier"));
        // The first entry carries an empty id, so choosing no courier reaches `_chooseCourier` as
        // an empty string.
        QList<std::pair<QVariant, QString>> entries{{QString(), kestrova::tr("no_courier")}};
        const QString assignedId = assigned ? idText(ref.toObject().value(QStringLiteral("id"))) : QString();
        bool known = false;
        for (const QJsonObject& courier : _couriers) {
            const QString id = idText(courier.value(QStringLiteral("id")));
            QString label = orderdetail::text(courier.value(QStringLiteral("name")));
            const QString phone = orderdetail::text(courier.value(QStringLiteral("phone"))).trimmed();
            if (!phone.isEmpty()) label += QStringLiteral(" \u00B7 ") + phone;
            entries.append({id, label});
            // The empty-id test keeps an order without a courier from matching a list entry that
            // has no id.
            known = known || (!assignedId.isEmpty() && id == assignedId);
        }
        choice->setItems(entries);
        // An assigned courier missing from the list has no entry to select. With courier 7
        // assigned and just 3 and 5 listed, `known` stays false and the field shows the no-courier
        // entry, while the switch below still appears because it depends on `assigned`.
        choice->setValue(known ? assignedId : QString());
        // Connected after the items and value are set, so filling the field cannot call
        // `_chooseCourier` as if the user had picked something.
        connect(choice, &ui::DropdownField::valueChanged, this,
                [this, choice](const QVariant& v) { _chooseCourier(v.toString(), choice); });
        _actions << choice;
        section->layout()->addWidget(choice);
        if (assigned) {
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(new ui::Label(kestrova::tr("courier_collects"), theme().text.bodyMedium), 1);
            auto* toggle = new ui::Switch;
            toggle->setObjectName(QStringLiteral("orderDetailCollects"));
            // The switch is off just for an explicit false; a missing or null value counts as the
            // courier collecting the payment.
            toggle->setChecked(order.value(QStringLiteral("courierCollectsPayment")) != QJsonValue(false));
            // `clicked` comes from a user's click and not from `setChecked`, so putting the switch
            // back in code does not call `_setCollects` again.
            connect(toggle, &QAbstractButton::clicked, this,
                    [this, toggle](bool on) { _setCollects(on, toggle); });
            _actions << toggle;
            h->addWidget(toggle, 0, Qt::AlignVCenter);
            section->layout()->addWidget(row);
        }
        return section;
    }
    // From here on the order is finished or there is no list to choose from, so nothing below is
    // added to `_actions`.
    if (!assigned) return nullptr;
    const QJsonObject courier = ref.toObject();
    auto* section = orderdetail::column(8);
    section->setObjectName(QStringLiteral("orderDetailCourierSection"));
    section->layout()->addWidget(orderdetail::title(kestrova::tr("courier")));
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("orderDetailCourierRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(orderdetail::grey(orderdetail::text(courier.value(QStringLiteral("name")))), 1);
    auto* phone =
        new ui::Label(orderdetail::text(courier.value(QStringLiteral("phone"))), theme().text.bodyMedium);
    phone->setWordWrap(false);
    h->addWidget(phone, 0, Qt::AlignVCenter);
    section->layout()->addWidget(row);
    return section;
}

// Rows follow the order of `_events`; no sorting happens here.
QWidget* OrderDetailScreen::_history() {
    if (_events.isEmpty()) return nullptr;
    auto* section = orderdetail::column(8);
    section->setObjectName(QStringLiteral("orderDetailHistory"));
    section->layout()->addWidget(orderdetail::title(kestrova::tr("history")));
    // One moment is taken for the whole list, so the rows are formatted against the same "now"
    // even if midnight passes while they are built.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QJsonObject& event : _events) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("orderDetailEvent"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        auto* dotBox = new QVBoxLayout;
        // The top margin lowers the dot towards the middle of the first text line, and the stretch
        // under it keeps it there when the text wraps.
        dotBox->setContentsMargins(0, 7, 0, 0);
        dotBox->addWidget(orderdetail::historyDot());
        dotBox->addStretch(1);
        h->addLayout(dotBox);
        auto* text = new ui::Label(_eventText(event), theme().text.bodyMedium);
        text->setObjectName(QStringLiteral("orderDetailEventText"));
        h->addWidget(text, 1);
        const std::optional<QDateTime> at = parseDate(event.value(QStringLiteral("createdAt")));
        // An event whose date cannot be read is shown with the current time.
        auto* time = orderdetail::grey(formatShortDateTime(at.value_or(now), now));
        time->setWordWrap(false);
        h->addWidget(time, 0, Qt::AlignTop);
        section->layout()->addWidget(row);
    }
    return section;
}

QString OrderDetailScreen::_eventText(const QJsonObject& event) const {
    return orderEventText(event);
}

// Gives null when the line has no recipe source or no recipe view is installed. The source is
// checked first, so it is dereferenced just when it holds a value.
QWidget* OrderDetailScreen::_recipe(const QJsonObject& item) const {
    const std::optional<OrderRecipeSource> source = orderRecipeSource(item);
    if (!source || !orderBouquetViews().recipe) return nullptr;
    return orderBouquetViews().recipe(*source);
}

} // namespace kestrova
