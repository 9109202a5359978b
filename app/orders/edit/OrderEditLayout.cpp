// The order editor's layouts: from a window width of 900 a header row, the fields' panel, and the
// lines with the texts beside the payments; below an app bar over one column. Both are built from
// the editor's state; the refresh keeps the parts on show in line with it.
#include "orders/edit/OrderEditScreen.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderDays.h"
#include "orders/OrderFormViews.h"
#include "orders/OrderLineRow.h"
#include "orders/OrderRecord.h"
#include "orders/WindowSwitch.h"
#include "orders/detail/OrderDetailModel.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Table.h"
#include "ui/Labels.h"
#include "ui/Paint.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace kestrova {

namespace {

QString _orderEditMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// Takes the height of the dense inputs, so the courier's box lines up with the address input in
// the same row.
class OrderEditDropdown : public ui::DropdownField {
public:
    OrderEditDropdown() : ui::DropdownField(QString()) {}

protected:
    int boxHeight() const override { return FormInput::denseHeight; }
};

// A filled box of radius 8: what is left to pay.
class OrderEditBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(orderColors().detailBox);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// The bottom bar: white with a 1-pixel line along its top.
class OrderEditBar : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().colors.surface);
        // Painted after the fill, which would otherwise cover it.
        p.fillRect(QRect(0, 0, width(), 1), theme().colors.border);
    }
};

// The green check mark of a payment.
class OrderEditCheck : public QWidget {
public:
    OrderEditCheck() { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ui::paintIcon(p, QRectF(rect()), ui::icons::checkCircle, 20, orderColors().paid);
    }
};

// The widgets become children of the returned host, which then owns them. Its layout is a
// QVBoxLayout, and _paymentBlock relies on that when it inserts a mark.
QWidget* _orderEditColumn(QList<QWidget*> children, int spacing) {
    auto* host = new QWidget;
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    for (QWidget* w : children)
        col->addWidget(w);
    return host;
}

// Wrapping is off so that a sum stays on one line. The labels made with empty text get their
// content from _syncTotals.
ui::Label* _orderEditOneLine(const QString& text, const TextStyle& style, const char* name = nullptr) {
    auto* l = new ui::Label(text, style);
    l->setWordWrap(false);
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// Makes a complete set of widgets for one layout and points the members (_linesBox, _totalLabel,
// _saveButton and so on) at it, so refresh works on the latest build. The inputs start from the
// values held by the screen. The line rows and the sums are still empty when this returns; the
// refresh scheduled here fills them.
QWidget* OrderEditScreen::_build(bool wide) {
    _linesDirty = true;
    scheduleRefresh();
    const QString title =
        kestrova::tr("edit_order") + QLatin1Char(' ') +
        (_order.value(QStringLiteral("number")).isString() ? _order.value(QStringLiteral("number")).toString()
                                                           : idText(_order.value(QStringLiteral("number"))));
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("orderEditScroll"));
    QWidget* page = nullptr;
    if (wide) {
        scroll->setContentMargins(24, 24, 24, 24);
        scroll->setSpacing(16);
        auto* head = new QWidget;
        auto* h = new QHBoxLayout(head);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* back = new ui::IconButton(ui::icons::arrowBack);
        back->setObjectName(QStringLiteral("orderEditBack"));
        connect(back, &QAbstractButton::clicked, this, [this] { _leave(); });
        _backButton = back;
        h->addWidget(back, 0, Qt::AlignVCenter);
        auto* t = new ui::ElidedLabel(title, theme().text.headlineSmall.withWeight(800));
        t->setObjectName(QStringLiteral("orderEditTitle"));
        h->addWidget(t, 0, Qt::AlignVCenter);
        h->addWidget(orderStatusPill(_order.value(QStringLiteral("status")).toString()), 0, Qt::AlignVCenter);
        // The spare width goes behind the pill, which keeps the pill right beside the title.
        h->addStretch(1);
        scroll->addWidget(head);
        scroll->addWidget(new Panel(_fieldsGroup(), QMargins(16, 16, 16, 16)));
        QWidget* left =
            _orderEditColumn({_itemsBlock(true), new Panel(_textsGroup(), QMargins(16, 16, 16, 16))}, 16);
        // The lines and texts share the width with the payments 5 to 2: of 1400 pixels, before
        // spacing, about 1000 and 400.
        scroll->addWidget(orderFormRow({left, _paymentBlock()}, {5, 2}));
        page = scroll;
    } else {
        scroll->setContentMargins(16, 16, 16, 16);
        scroll->setSpacing(16);
        scroll->addWidget(_fieldsGroup());
        scroll->addWidget(_itemsBlock(false));
        scroll->addWidget(_textsGroup());
        scroll->addWidget(_paymentBlock());
        auto* scaffold = new ui::Scaffold;
        auto* bar = new ui::AppBar(title);
        bar->setObjectName(QStringLiteral("orderEditAppBar"));
        scaffold->setAppBar(bar);
        scaffold->setBody(scroll);
        page = scaffold;
    }
    // The bottom bar sits outside the scrolling page, so Cancel and Save stay in view however long
    // the order is.
    auto* holder = new QWidget;
    holder->setObjectName(wide ? QStringLiteral("orderEditWide") : QStringLiteral("orderEditNarrow"));
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(page, 1);
    col->addWidget(_bottomBar());
    return holder;
}

// Each input writes its text straight into a member of the screen when it changes. That is why a
// new build for the other width shows what was typed. The reverse does not happen: refresh puts no
// text back into the inputs, so a member changed elsewhere shows only after a new build.
QWidget* OrderEditScreen::_fieldsGroup() {
    // The callback keeps the raw pointer for as long as the input lives, so target must be a
    // member of the screen, never a local variable.
    auto input = [](QString* target, const QString& hint, std::optional<FormKeyboard> keyboard,
                    const char* name) {
        auto* field =
            new FormInput(*target, 0, hint, keyboard, 1, [target](const QString& t) { *target = t; });
        field->setObjectName(QLatin1String(name));
        return field;
    };
    // This label is only a starting value; refresh puts the chosen day in its place once _date is
    // set.
    auto* dateButton = new FormButton(
        kestrova::tr("delivery_date"), [this] { spawn(_pickDay(), QStringLiteral("order editor day")); },
        ui::icons::calendarToday, true);
    dateButton->setObjectName(QStringLiteral("orderEditDate"));
    _dateButton = dateButton;
    QWidget* row1 = orderFormRow({
        new LabeledField(kestrova::tr("customer"), input(&_name, {}, std::nullopt, "orderEditName")),
        new LabeledField(kestrova::tr("v3_delivery"), dateButton),
        new LabeledField(kestrova::tr("time_slot"),
                         input(&_slot, QStringLiteral("16:00-17:00"), std::nullopt, "orderEditSlot")),
        new LabeledField(kestrova::tr("phone"), input(&_phone, {}, FormKeyboard::Phone, "orderEditPhone")),
    });
    // The toggle reports to _setDelivery, and refresh sets it back from _delivery, so the member
    // decides what it shows.
    auto* toggle = new PickupDeliveryToggle(_delivery, [this](bool on) { _setDelivery(on); });
    toggle->setObjectName(QStringLiteral("orderEditHowToGet"));
    _toggle = toggle;
    // Of four shares the toggle takes two, as much as both recipient fields together.
    QWidget* row2 = orderFormRow(
        {
            new LabeledField(kestrova::tr("recipient"),
                             input(&_recipient, {}, std::nullopt, "orderEditRecipient")),
            new LabeledField(kestrova::tr("recipient_phone"),
                             input(&_recipientPhone, {}, FormKeyboard::Phone, "orderEditRecipientPhone")),
            new LabeledField(kestrova::tr("v3_how_to_get"), toggle),
        },
        {1, 1, 2});
    // In pickup mode the address gives way to an empty cell; its text stays for a switch back.
    auto* addressCell = _orderEditColumn(
        {new LabeledField(kestrova::tr("address"), input(&_address, {}, std::nullopt, "orderEditAddress"))},
        0);
    _addressCell = addressCell;
    auto* courier = new OrderEditDropdown;
    courier->setObjectName(QStringLiteral("orderEditCourier"));
    // The "no courier" entry carries an empty id, which is stored as no value, so _courierId does
    // not hold an empty string from here.
    connect(courier, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        const QString id = v.toString();
        _courierId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        scheduleRefresh();
    });
    _courierField = courier;
    QWidget* row3 = orderFormRow({addressCell, new LabeledField(kestrova::tr("courier"), courier)}, {2, 1});
    // Must come after _courierField is set, since the call returns at once without a field.
    _syncCouriers();
    return _orderEditColumn({row1, row2, row3}, 16);
}

// Builds the frame around the lines: the add button, the column heads in the wide layout only, an
// empty box for the rows and the footer with the sums. _fillLines puts the rows in later.
QWidget* OrderEditScreen::_itemsBlock(bool wide) {
    auto* add = new ui::OutlinedButton(kestrova::tr("add_item"));
    add->setObjectName(QStringLiteral("orderEditAddItem"));
    add->setGlyph(ui::icons::add);
    add->setFixedHeight(44);
    connect(add, &QAbstractButton::clicked, this,
            [this] { spawn(_add(), QStringLiteral("order editor item")); });
    _addButton = add;

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (wide) col->addWidget(new TableHead(OrderLineRow::heads()));
    // The rows have a box of their own so that _fillLines can empty it without touching the heads
    // or the footer, and refresh can disable it alone during a save.
    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("orderEditLines"));
    auto* linesCol = new QVBoxLayout(lines);
    linesCol->setContentsMargins(0, 0, 0, 0);
    linesCol->setSpacing(0);
    _linesBox = lines;
    col->addWidget(lines);

    auto* footerRow = new QWidget;
    auto* footer = new QHBoxLayout(footerRow);
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(16);
    _count = _orderEditOneLine({}, theme().text.bodyMedium.withColor(theme().colors.textSecondary),
                               "orderEditCount");
    footer->addWidget(_count, 1, Qt::AlignVCenter);
    footer->addWidget(_orderEditOneLine(kestrova::tr("total"), theme().text.bodyMedium.withWeight(700)), 0,
                      Qt::AlignVCenter);
    _totalLabel = _orderEditOneLine({}, moneyStyle(17, {.weight = 800}), "orderEditTotal");
    footer->addWidget(_totalLabel, 0, Qt::AlignVCenter);
    col->addWidget(footerRow);
    // The new box has no rows yet; without this flag the next refresh would leave it empty.
    _linesDirty = true;
    // The block gets no margins, so the heads and rows can reach its edges; the footer brings its
    // own 16 pixels.
    return new FormBlock(kestrova::tr("v3_order_items"), body, add, QMargins());
}

// The same way of working as the fields: what is typed lands in _notes, _card and _dnotes at once
// and survives a change of layout.
QWidget* OrderEditScreen::_textsGroup() {
    auto text = [](QString* target, const char* name) {
        auto* field =
            new FormInput(*target, 0, {}, std::nullopt, 2, [target](const QString& t) { *target = t; });
        field->setObjectName(QLatin1String(name));
        return field;
    };
    return orderFormRow(
        {new LabeledField(kestrova::tr("v3_comment"), text(&_notes, "orderEditNotes")),
         new LabeledField(kestrova::tr("card_text"), text(&_card, "orderEditCard")),
         new LabeledField(kestrova::tr("delivery_notes"), text(&_dnotes, "orderEditDeliveryNotes"))});
}

// The payments are listed once, from _order as it is at build time. Later refreshes change only
// the paid and left sums below them, so a new payment in _order needs a new build to appear in the
// list.
QWidget* OrderEditScreen::_paymentBlock() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // Read once for the whole list: payments whose creation time cannot be read all show this same
    // moment, the time of the build.
    const QDateTime now = QDateTime::currentDateTime();
    // Failed and refunded payments took no money: they stay listed with their mark in place of the
    // check, and the paid sum leaves them out.
    for (const QJsonObject& p : orderPayments(_order)) {
        auto* tile = new QWidget;
        tile->setObjectName(QStringLiteral("orderEditPayment"));
        auto* h = new QHBoxLayout(tile);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        // An empty mark means the payment counts. This one value decides three things: the check
        // in front, the pill under the name and whether the amount is greyed.
        const QString mark = orderPaymentMark(p);
        if (mark.isEmpty()) h->addWidget(new OrderEditCheck, 0, Qt::AlignTop);
        QString method =
            p.value(QStringLiteral("paymentMethod")).toObject().value(QStringLiteral("name")).toString();
        // A name of spaces only counts as missing too, and the general word for a payment stands
        // in.
        if (method.trimmed().isEmpty()) method = kestrova::tr("payment");
        const std::optional<QDateTime> at = parseDate(p.value(QStringLiteral("createdAt")));
        auto* name = new ui::Label(method, theme().text.bodyMedium.withWeight(600));
        name->setObjectName(QStringLiteral("orderEditPaymentMethod"));
        auto* texts = _orderEditColumn(
            {name, new ui::Label(formatDateTime(at ? at->toLocalTime() : now),
                                 theme().text.bodySmall.withColor(theme().colors.textSecondary))},
            2);
        // The mark stands under the method's name: beside it, in the narrow side block, it and the
        // amount left the name too little room to read.
        if (!mark.isEmpty()) {
            // Only "failed" is shown in the danger tone; a payment marked for another status, such
            // as a refund, gets the neutral one.
            auto* pill =
                new Pill(mark, p.value(QStringLiteral("status")).toString() == u"failed" ? Tone::danger
                                                                                         : Tone::neutral);
            pill->setObjectName(QStringLiteral("orderPaymentMark"));
            // The column holds the name at 0 and the time at 1, so inserting at 1 moves the time
            // to 2. The leading alignment keeps the pill at its own width instead of stretching it
            // across the column.
            static_cast<QVBoxLayout*>(texts->layout())->insertWidget(1, pill, 0, Qt::AlignLeading);
        }
        h->addWidget(texts, 1);
        h->addWidget(_orderEditOneLine(_orderEditMoney(asNum(p.value(QStringLiteral("amount")))),
                                       mark.isEmpty()
                                           ? moneyStyle(15)
                                           : moneyStyle(15, {.color = theme().colors.textSecondary})),
                     0, Qt::AlignTop);
        col->addWidget(tile);
    }
    auto* paidRow = new QHBoxLayout;
    paidRow->addWidget(new ui::Label(kestrova::tr("v3_paid"), theme().text.bodyMedium), 1);
    _paidLabel = _orderEditOneLine({}, moneyStyle(16, {.weight = 800}), "orderEditPaid");
    paidRow->addWidget(_paidLabel, 0, Qt::AlignVCenter);
    col->addLayout(paidRow);

    auto* box = new OrderEditBox;
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 12, 12, 12);
    boxRow->addWidget(new ui::Label(kestrova::tr("v3_left_to_pay"), theme().text.bodyMedium.withWeight(700)),
                      1);
    _leftLabel = _orderEditOneLine({}, moneyStyle(17, {.weight = 800}), "orderEditLeftToPay");
    boxRow->addWidget(_leftLabel, 0, Qt::AlignVCenter);
    col->addWidget(box);
    return new FormBlock(kestrova::tr("payment"), body, nullptr, QMargins(16, 16, 16, 16));
}

// Cancel closes the route the editor stands in and Save starts the saving coroutine. Refresh greys
// both while _saving is set.
QWidget* OrderEditScreen::_bottomBar() {
    auto* bar = new OrderEditBar;
    bar->setObjectName(QStringLiteral("orderEditBottomBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addStretch(1);
    auto* cancel = new ui::OutlinedButton(kestrova::tr("cancel"));
    cancel->setObjectName(QStringLiteral("orderEditCancel"));
    cancel->setFixedHeight(48);
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        // Checked here as well as by greying the button, because the greying waits for the next
        // refresh and a click may come before it.
        if (_saving) return;
        if (ui::Route* route = ui::Route::of(this)) route->close();
    });
    _cancelButton = cancel;
    auto* save = new ui::FilledButton(kestrova::tr("v3_save_changes"));
    save->setObjectName(QStringLiteral("orderEditSave"));
    save->setFixedHeight(48);
    connect(save, &QAbstractButton::clicked, this,
            [this] { spawn(_save(), QStringLiteral("order editor save")); });
    _saveButton = save;
    row->addWidget(cancel);
    row->addWidget(save);
    return bar;
}

// The index must lie within _lines. The callback keeps it by value, so the field is right only
// while the lines keep their order and number; _fillLines makes new fields after a change.
QWidget* OrderEditScreen::_priceField(int index) {
    auto* field = new FormInput(_lines.at(index).price, 0, QStringLiteral("0"), FormKeyboard::Number, 1,
                                [this, index](const QString& t) { _onPriceTyped(index, t); });
    field->setObjectName(QStringLiteral("orderEditPrice"));
    field->setFixedWidth(priceFieldWidth);
    if (QLineEdit* line = field->lineEdit()) line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

// The handlers know their line by index and not by identity. With three lines, removing the first
// leaves the old third row pointing at index 2, past the end, so the rows must be filled again
// after each removal.
OrderLineRow* OrderEditScreen::_lineRow(int index) {
    const EditLine& line = _lines.at(index);
    std::function<void()> onMinus;
    // Below a quantity of 2 the row gets an empty function: a line with 2 can go down to 1, but a
    // line with 1 can leave the order only through delete.
    if (line.qty >= 2) onMinus = [this, index] { minus(index); };
    // Below 900 pixels this is the narrow row of a line: thumbnail, title over the price input,
    // the stepper and delete.
    return new OrderLineRow(
        _lineName(line), line.imageUrl, double(line.unitPrice()), line.qty, onMinus,
        [this, index] { plus(index); }, [this, index] { remove(index); }, _priceField(index));
}

// Replaces all rows instead of matching old ones to lines, which gives each handler a fresh index.
// _rows is emptied even when there is no box, so it never keeps rows of an earlier filling.
void OrderEditScreen::_fillLines() {
    _rows.clear();
    if (!_linesBox) return;
    QLayout* col = _linesBox->layout();
    // A row's own button may be what changed the lines: the old rows go later.
    while (QLayoutItem* item = col->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The old row stays a child of the box until the event loop deletes it; hidden, it
            // does not show among the new rows meanwhile.
            w->hide();
            w->deleteLater();
        }
        // takeAt gives the item to the caller. Deleting it frees only the layout's entry, not the
        // row's widget.
        delete item;
    }
    for (int i = 0; i < _lines.size(); ++i) {
        OrderLineRow* row = _lineRow(i);
        _rows.append(row);
        col->addWidget(row);
    }
    // More or fewer rows change the height of the box, and the layouts around it have to follow.
    relayoutUpwards(_linesBox);
}

// Rebuilds the choices from _couriers and selects the one held in _courierId. It runs at each
// refresh, so a list that changed after the build shows without building the editor again.
void OrderEditScreen::_syncCouriers() {
    if (!_courierField) return;
    // The first entry has an empty id; the change handler in _fieldsGroup reads that as no
    // courier.
    QList<std::pair<QVariant, QString>> items{{QString(), kestrova::tr("no_courier")}};
    bool known = false;
    for (const QJsonObject& c : _couriers) {
        const QString id = idText(c.value(QStringLiteral("id")));
        // With "7" chosen and only "3" and "5" in the list, known stays false: the field shows no
        // courier while _courierId still holds "7".
        known = known || (_courierId && *_courierId == id);
        items.append({id, c.value(QStringLiteral("name")).toString()});
    }
    _courierField->setItems(items);
    // A courier who is not among the active ones shows as none and is still sent unchanged.
    _courierField->setValue(known ? *_courierId : QString());
}

// Works the sums out anew from the lines and payments at each refresh, so nothing has to be kept
// in step by hand. Labels not built yet are skipped.
void OrderEditScreen::_syncTotals() {
    // Adds up quantities, not lines: one line of 2 and one of 3 count as 5.
    double count = 0;
    for (const EditLine& line : _lines)
        count += line.qty;
    const double total = _total();
    const double paidSum = paid();
    if (_count) _count->setText(itemsCount(count));
    if (_totalLabel) _totalLabel->setText(_orderEditMoney(total));
    if (_paidLabel) _paidLabel->setText(_orderEditMoney(paidSum));
    // An overpaid order shows nothing left instead of a negative sum: a total of 500 with 600 paid
    // gives 0, with 200 paid it gives 300.
    if (_leftLabel) _leftLabel->setText(_orderEditMoney(std::max(0.0, total - paidSum)));
}

// Brings the widgets in line with the members and can run at any time, since each part is tested
// before use. The rows are the costly part and are made again only when _linesDirty is set, so an
// input in a row survives the other refreshes.
void OrderEditScreen::refresh() {
    if (_linesDirty) {
        _fillLines();
        _linesDirty = false;
    }
    // Disabling the box disables each row in it, including those just filled in, so quantities and
    // prices cannot change during a save.
    if (_linesBox) _linesBox->setEnabled(!_saving);
    if (_addButton) _addButton->setEnabled(!_saving);
    if (_saveButton) {
        _saveButton->setBusy(_saving);
        _saveButton->setEnabled(!_saving);
    }
    if (_cancelButton) _cancelButton->setEnabled(!_saving);
    if (_addressCell)
        for (QWidget* w : _addressCell->findChildren<LabeledField*>(QString(), Qt::FindDirectChildrenOnly))
            w->setVisible(_delivery);
    if (_toggle) _toggle->setDelivery(_delivery);
    // Without a date the button falls back to its prompt, and the second argument tells it that no
    // value is set.
    if (_dateButton)
        _dateButton->setLabel(_date ? orders::dayMonth(_date->date()) : kestrova::tr("delivery_date"),
                              !_date.has_value());
    _syncCouriers();
    _syncTotals();
}

} // namespace kestrova
