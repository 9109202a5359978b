// The order form's layouts: one page from a window width of 900, a wizard of three steps below,
// both built from the form's state, and the refresh that keeps the parts on show in line with it.
#include "orders/OrderFormScreen.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "orders/OrderDays.h"
#include "orders/OrderFormViews.h"
#include "orders/OrderLineRow.h"
#include "orders/StepStrip.h"
#include "orders/WindowSwitch.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Table.h"
#include "trade/Cart.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"

#include <QBoxLayout>
#include <QPainter>

namespace kestrova {

namespace {

QString _orderFormMoney(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

// The drop-downs of the form, as dense as its inputs. One that must show its choice whole (the
// advance's payment method) asks for the width of it, so that its row gives it a line of its own
// rather than cutting it.
class OrderFormDropdown : public ui::DropdownField {
public:
    explicit OrderFormDropdown(bool wholeChoice = false)
        : ui::DropdownField(QString()), _whole(wholeChoice) {}

    // A choice 100 pixels wide asks for 12 + 100 + 48 + 1 = 161 pixels, or for the base field's
    // own minimum when that is larger. The sum holds only while the field draws its choice in the
    // font measured here.
    QSize minimumSizeHint() const override {
        QSize s = ui::DropdownField::minimumSizeHint();
        if (_whole) {
            // The field's start padding (12) and the box of its arrow (48) around the choice.
            const int text = QFontMetrics(theme().text.bodyMedium.font()).horizontalAdvance(currentText());
            s.setWidth(std::max(s.width(), 12 + text + 48 + 1));
        }
        return s;
    }

protected:
    int boxHeight() const override { return FormInput::denseHeight; }

private:
    bool _whole;
};

// The light blue box of what is left to pay: radius 8, 12 pixels inside.
class LeftToPayBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors.selectedBackground);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// The wizard's bottom bar: white with a 1-pixel line along its top.
class WizardBottomBar : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().colors.surface);
        p.fillRect(QRect(0, 0, width(), 1), theme().colors.border);
    }
};

QWidget* _orderFormColumn(QList<QWidget*> children, int spacing) {
    auto* host = new QWidget;
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    for (QWidget* w : children)
        col->addWidget(w);
    return host;
}

// The titles stand in the order of `_step`, 0 to 2. Both the step strip and the button to the next
// step take them from here, so this list, `steps` and the branches of _wizardStep() must agree.
QStringList _orderStepTitles() {
    return {kestrova::tr("v3o_step_data"), kestrova::tr("v3o_step_items"), kestrova::tr("v3o_step_pay")};
}

} // namespace

// Makes the whole view for one of the two layouts. What has been entered lives in the form's
// fields, and the new widgets are filled from those, so a change of layout keeps it. The new list
// of items starts without rows, whatever the cart holds; the flag makes the refresh fill it.
QWidget* OrderFormScreen::_build(bool wide) {
    _linesDirty = true;
    scheduleRefresh();
    return wide ? _onePage() : _wizard();
}

// The wide layout: details, items and comments in the left column, the totals with both buttons
// beside them. It uses the same group builders as the wizard, so a change to one of them shows in
// both layouts.
QWidget* OrderFormScreen::_onePage() {
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("orderFormPage"));
    scroll->setContentMargins(24, 24, 24, 24);
    scroll->setSpacing(16);

    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(4);
    auto* back = new ui::IconButton(ui::icons::arrowBack);
    back->setObjectName(QStringLiteral("orderFormBack"));
    connect(back, &QAbstractButton::clicked, this, [this] { _leave(); });
    headRow->addWidget(back, 0, Qt::AlignVCenter);
    auto* title = new ui::ElidedLabel(kestrova::tr("new_order"), theme().text.headlineSmall.withWeight(800));
    title->setObjectName(QStringLiteral("orderFormTitle"));
    headRow->addWidget(title, 1, Qt::AlignVCenter);
    scroll->addWidget(head);

    QWidget* left = _orderFormColumn({new Panel(_detailsGroup(), QMargins(16, 16, 16, 16)), _itemsBlock(true),
                                      new Panel(_commentsGroup(), QMargins(16, 16, 16, 16))},
                                     16);
    scroll->addWidget(orderFormRow({left, _totalsBlock(true)}, {5, 2}));
    return scroll;
}

// Sets up the frame that stays while the steps change: the bar at the top and a slot for the page.
// The step number is the page's key. Starting from `_step` means that a wizard built again opens
// at the step the form holds, not at the first.
QWidget* OrderFormScreen::_wizard() {
    auto* scaffold = new ui::Scaffold;
    scaffold->setObjectName(QStringLiteral("orderFormWizard"));
    scaffold->setAppBar(new ui::AppBar(kestrova::tr("new_order")));
    auto* slot = new ui::KeyedSlot;
    _stepSlot = slot;
    slot->show(QString::number(_step), [this] { return _wizardStep(); });
    scaffold->setBody(slot);
    return scaffold;
}

// Builds the page of the current step. The strip, the content and the bottom bar read `_step` as
// they are built, so a change of step needs a new page rather than a refresh. The typed texts
// survive that because the inputs take their text from the form's fields and write back to them.
QWidget* OrderFormScreen::_wizardStep() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("orderFormStep%1").arg(_step));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* strip = new StepStrip(_orderStepTitles(), _step, [this](int i) { _setStep(i); });
    auto* stripBox = new QVBoxLayout;
    stripBox->setContentsMargins(16, 12, 16, 8);
    stripBox->addWidget(strip);
    col->addLayout(stripBox);

    // Each step opens scrolled to its top: the page is built anew for every step.
    auto* scroll = new ui::ScrollColumn;
    scroll->setContentMargins(16, 16, 16, 16);
    if (_step == 0) {
        auto* first = new QWidget;
        auto* firstCol = new QVBoxLayout(first);
        firstCol->setContentsMargins(0, 0, 0, 0);
        firstCol->setSpacing(0);
        firstCol->addWidget(new ui::Label(kestrova::tr("v3o_client_delivery"),
                                          theme().text.titleLarge.withSize(22, 1.3).withWeight(800)));
        firstCol->addSpacing(12);
        firstCol->addWidget(_detailsGroup());
        firstCol->addSpacing(16);
        firstCol->addWidget(_commentsGroup());
        scroll->addWidget(first);
    } else if (_step == 1) {
        scroll->addWidget(_itemsBlock(false));
    } else {
        scroll->addWidget(_totalsBlock(false));
    }
    // The stretch gives the scroll area all the height that is left, so the bar stays at the foot
    // of the page however short the step is.
    col->addWidget(scroll, 1);

    auto* bar = new WizardBottomBar;
    bar->setObjectName(QStringLiteral("orderFormBottomBar"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 16, 12);
    barRow->setSpacing(16);
    auto* of =
        new ui::Label(kestrova::tr("v3o_step_of").replace(QStringLiteral("{n}"), QString::number(_step + 1)),
                      theme().text.titleMedium.withWeight(400).withColor(theme().colors.textSecondary));
    of->setObjectName(QStringLiteral("orderFormStepOf"));
    of->setWordWrap(false);
    barRow->addWidget(of, 0, Qt::AlignVCenter);
    // Every step but the last leads on to the next; the last one creates the order. The test also
    // keeps the title lookup in range: with three steps, step 1 asks for title 2, the last in the
    // list, and step 2 takes the other branch.
    if (_step < steps - 1) {
        const QString nextTitle = _orderStepTitles().at(_step + 1).toLower();
        auto* next = new ui::FilledButton(kestrova::tr("v3o_next").replace(QStringLiteral("{s}"), nextTitle));
        next->setObjectName(QStringLiteral("orderFormNext"));
        next->setFixedHeight(52);
        connect(next, &QAbstractButton::clicked, this, [this] { _setStep(_step + 1); });
        barRow->addWidget(next, 1);
    } else {
        barRow->addWidget(_createButton(), 1);
    }
    col->addWidget(bar);
    // A change of step builds this page without going through _build(), so it asks for the refresh
    // itself. Until that runs, the sums and the count are empty and the list of items has no rows.
    scheduleRefresh();
    return page;
}

// Builds the customer, delivery and source fields for either layout. The text inputs start with
// the stored strings and store each change straight into them; refresh() neither reads nor
// rewrites these inputs, which is why typing here asks for no refresh.
QWidget* OrderFormScreen::_detailsGroup() {
    auto input = [](QString* target, const QString& hint, std::optional<FormKeyboard> keyboard,
                    const char* name) {
        auto* field =
            new FormInput(*target, 0, hint, keyboard, 1, [target](const QString& t) { *target = t; });
        field->setObjectName(QLatin1String(name));
        return field;
    };
    QWidget* row1 = orderFormRow({
        new LabeledField(kestrova::tr("customer"), input(&_name, {}, std::nullopt, "orderName")),
        new LabeledField(kestrova::tr("phone"), input(&_phone, {}, FormKeyboard::Phone, "orderPhone")),
        new LabeledField(kestrova::tr("recipient"), input(&_recipient, {}, std::nullopt, "orderRecipient")),
        new LabeledField(kestrova::tr("recipient_phone"),
                         input(&_recipientPhone, {}, FormKeyboard::Phone, "orderRecipientPhone")),
    });

    auto* toggle = new PickupDeliveryToggle(_delivery, [this](bool on) { _setDelivery(on); });
    toggle->setObjectName(QStringLiteral("orderHowToGet"));
    _toggle = toggle;
    auto* dateButton = new FormButton(
        kestrova::tr("delivery_date"), [this] { spawn(_pickDate(), QStringLiteral("order date")); },
        ui::icons::calendarToday, true);
    dateButton->setObjectName(QStringLiteral("orderDate"));
    _dateButton = dateButton;
    QWidget* row2 = orderFormRow({
        new LabeledField(kestrova::tr("v3_how_to_get"), toggle),
        new LabeledField(kestrova::tr("delivery_date"), dateButton),
        new LabeledField(kestrova::tr("time_slot"),
                         input(&_slot, QStringLiteral("16:00-17:00"), std::nullopt, "orderSlot")),
    });

    // In pickup mode the address gives way to an empty cell; its text stays for a switch back.
    auto* addressCell = _orderFormColumn(
        {new LabeledField(kestrova::tr("address"), input(&_address, {}, std::nullopt, "orderAddress"))}, 0);
    // refresh() hides the labelled field inside this cell, not the cell, so the cell keeps its
    // place in the row and the courier and the source do not move over. It searches direct
    // children only, so the field must stay directly in the cell.
    _addressCell = addressCell;
    auto* courier = new OrderFormDropdown;
    courier->setObjectName(QStringLiteral("orderCourier"));
    connect(courier, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        const QString id = v.toString();
        _courierId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        scheduleRefresh();
    });
    _courierField = courier;
    auto* source = new OrderFormDropdown;
    source->setObjectName(QStringLiteral("orderSource"));
    connect(source, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        const QString name = v.toString();
        _source = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
        scheduleRefresh();
    });
    _sourceField = source;
    QWidget* row3 = orderFormRow({addressCell, new LabeledField(kestrova::tr("courier"), courier),
                                  new LabeledField(kestrova::tr("cu_order_source"), source)});
    _syncChoices();
    return _orderFormColumn({row1, row2, row3}, 16);
}

QWidget* OrderFormScreen::_commentsGroup() {
    auto* notes = new FormInput(_notes, 0, {}, std::nullopt, 2, [this](const QString& t) { _notes = t; });
    notes->setObjectName(QStringLiteral("orderNotes"));
    auto* card = new FormInput(_card, 0, {}, std::nullopt, 2, [this](const QString& t) { _card = t; });
    card->setObjectName(QStringLiteral("orderCard"));
    return orderFormRow({new LabeledField(kestrova::tr("v3_comment"), notes),
                         new LabeledField(kestrova::tr("card_text"), card)});
}

// Builds the items block around an empty list; the rows come from _fillLines(), the count and the
// total from refresh(). The one-page layout adds the column heads and a label before the total.
QWidget* OrderFormScreen::_itemsBlock(bool onePage) {
    auto* add = new ui::OutlinedButton(kestrova::tr(onePage ? "add_item" : "add"));
    add->setObjectName(QStringLiteral("orderAddItem"));
    add->setGlyph(ui::icons::add);
    add->setMinimumHeight(44);
    add->setFixedHeight(44);
    connect(add, &QAbstractButton::clicked, this,
            [this] { spawn(_addItem(), QStringLiteral("order item")); });
    _addButton = add;

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (onePage) col->addWidget(new TableHead(OrderLineRow::heads()));
    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("orderLines"));
    auto* linesCol = new QVBoxLayout(lines);
    linesCol->setContentsMargins(0, 0, 0, 0);
    linesCol->setSpacing(0);
    _lines = lines;
    col->addWidget(lines);

    auto* footerRow = new QWidget;
    auto* footer = new QHBoxLayout(footerRow);
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(16);
    auto* count = new ui::Label({}, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    count->setObjectName(QStringLiteral("orderItemsCount"));
    count->setWordWrap(false);
    _count = count;
    footer->addWidget(count, 1, Qt::AlignVCenter);
    if (onePage) {
        auto* label = new ui::Label(kestrova::tr("v3_items_total"), theme().text.bodyMedium.withWeight(700));
        label->setWordWrap(false);
        footer->addWidget(label, 0, Qt::AlignVCenter);
    }
    auto* total = new ui::Label({}, moneyStyle(17, {.weight = 800}));
    total->setObjectName(QStringLiteral("orderItemsTotal"));
    total->setWordWrap(false);
    _total = total;
    footer->addWidget(total, 0, Qt::AlignVCenter);
    col->addWidget(footerRow);
    // Needed here as well as in _build(), because in the wizard going back to this step makes a
    // new, empty list while the cart stays the same.
    _linesDirty = true;
    return new FormBlock(kestrova::tr("v3_order_items"), body, add, QMargins());
}

// Made in one place for both layouts: the totals block shows it on the one page, the bottom bar on
// the wizard's last step. Keeping it in `_create` lets refresh() reach whichever is on show.
ui::Button* OrderFormScreen::_createButton() {
    auto* create = new ui::FilledButton(kestrova::tr("create_order"));
    create->setObjectName(QStringLiteral("createOrder"));
    create->setFixedHeight(52);
    connect(create, &QAbstractButton::clicked, this,
            [this] { spawn(_submit(), QStringLiteral("order creation")); });
    _create = create;
    return create;
}

QWidget* OrderFormScreen::_totalsBlock(bool withButtons) {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* sumRow = new QHBoxLayout;
    sumRow->setSpacing(8);
    auto* sumLabel = new ui::Label(kestrova::tr("v3_order_sum"), theme().text.bodyMedium);
    sumRow->addWidget(sumLabel, 1, Qt::AlignVCenter);
    auto* sum = new ui::Label({}, moneyStyle(16, {.weight = 800}));
    sum->setObjectName(QStringLiteral("orderSum"));
    sum->setWordWrap(false);
    _sum = sum;
    sumRow->addWidget(sum, 0, Qt::AlignVCenter);
    col->addLayout(sumRow);
    col->addSpacing(16);

    auto* advance = new FormInput(_advance, 0, QStringLiteral("0"), FormKeyboard::Number, 1,
                                  [this](const QString& t) { _onAdvanceTyped(t); });
    advance->setObjectName(QStringLiteral("orderAdvance"));
    _advanceInput = advance;
    auto* method = new OrderFormDropdown(true);
    method->setObjectName(QStringLiteral("orderAdvanceMethod"));
    connect(method, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        const QString id = v.toString();
        _methodId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        scheduleRefresh();
    });
    _methodField = method;
    // Side by side at any width the method's name fits in; else the method goes under the amount.
    QWidget* advanceRow = orderFormRow({advance, method}, {3, 3}, 0, 8);
    col->addWidget(new LabeledField(kestrova::tr("advance"), advanceRow));
    // A shop without an active payment method cannot take an advance: the field says why.
    auto* note = new ui::Label(kestrova::tr("advance_needs_method"),
                               theme().text.bodySmall.withColor(theme().colors.textSecondary));
    note->setObjectName(QStringLiteral("orderAdvanceNoMethod"));
    note->setWordWrap(true);
    // The note is always built and _syncChoices() shows or hides it, so it can appear or go when
    // the payment methods change without building the block again.
    _advanceNote = note;
    col->addSpacing(4);
    col->addWidget(note);
    col->addSpacing(12);

    auto* box = new LeftToPayBox;
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 12, 12, 12);
    boxRow->setSpacing(8);
    auto* leftLabel = new ui::Label(kestrova::tr("v3_left_to_pay"), theme().text.bodyMedium.withWeight(700));
    boxRow->addWidget(leftLabel, 1, Qt::AlignVCenter);
    auto* left = new ui::Label({}, moneyStyle(17, {.weight = 800}));
    left->setObjectName(QStringLiteral("orderLeftToPay"));
    left->setWordWrap(false);
    _left = left;
    boxRow->addWidget(left, 0, Qt::AlignVCenter);
    col->addWidget(box);

    if (withButtons) {
        col->addSpacing(24);
        col->addWidget(_createButton());
        col->addSpacing(8);
        auto* cancel = new ui::OutlinedButton(kestrova::tr("cancel"));
        cancel->setObjectName(QStringLiteral("orderCancel"));
        cancel->setFixedHeight(48);
        connect(cancel, &QAbstractButton::clicked, this, [this] {
            // The button is switched off only by a refresh, so a click that comes after `_busy` is
            // set and before that refresh has to be stopped here.
            if (_busy) return;
            if (ui::Route* route = ui::Route::of(this)) route->close();
        });
        _cancelButton = cancel;
        col->addWidget(cancel);
    }
    _syncChoices();
    return new FormBlock(kestrova::tr("v3_order_total"), body, nullptr, QMargins(16, 16, 16, 16));
}

// Brings the drop-downs in line with the loaded lists and the stored choices. It runs when a group
// with drop-downs is built and again from refresh(), so lists that arrive late still reach the
// fields. In the wizard only some of the fields are on show at a time, hence the test before each
// one; the payment method is kept valid even when its field is not there.
void OrderFormScreen::_syncChoices() {
    if (_courierField) {
        QList<std::pair<QVariant, QString>> items{{QString(), kestrova::tr("no_courier")}};
        for (const QJsonObject& c : _couriers)
            items.append({idText(c.value(QStringLiteral("id"))), c.value(QStringLiteral("name")).toString()});
        _courierField->setItems(items);
        // Set after the items, so that the choice can be matched against the new list. No courier
        // is stored as no value and becomes the empty id of the first item; the field's handler
        // turns that id back into no value.
        _courierField->setValue(_courierId.value_or(QString()));
    }
    if (_sourceField) {
        QList<std::pair<QVariant, QString>> items{{QString(), QStringLiteral("-")}};
        for (const QString& name : _sources)
            items.append({name, name});
        _sourceField->setItems(items);
        _sourceField->setValue(_source.value_or(QString()));
    }
    // A method that is no longer active gives way to the default one.
    if (!advanceMethod()) _chooseMethod();
    const bool methods = !Store::instance().activePaymentMethods().isEmpty();
    if (!methods && !_advance.isEmpty()) {
        _advance.clear();
        if (_advanceInput) _advanceInput->setText(QString());
    }
    if (_advanceInput) _advanceInput->setEnabled(methods && !_busy);
    if (_advanceNote) _advanceNote->setVisible(!methods);
    if (_methodField) {
        _methodField->setEnabled(methods && !_busy);
        QList<std::pair<QVariant, QString>> items;
        bool known = false;
        for (const QJsonObject& m : Store::instance().activePaymentMethods()) {
            const QString id = idText(m.value(QStringLiteral("id")));
            known = known || (_methodId && *_methodId == id);
            items.append({id, m.value(QStringLiteral("name")).toString()});
        }
        _methodField->setItems(items);
        // With two active methods A and B and a stored id C, `known` stays false and the field is
        // left without a choice. When it is true, `_methodId` is sure to have a value to read.
        _methodField->setValue(known ? QVariant(*_methodId) : QVariant());
        _methodField->updateGeometry(); // its choice sets how wide it must be
    }
}

// Replaces all the rows with new ones made from the cart. Each row is given the quantity of that
// moment, so a change to the cart has to set `_linesDirty` for the list to follow.
void OrderFormScreen::_fillLines() {
    if (!_lines || !_cart) return;
    QLayout* col = _lines->layout();
    // A row's own button may be what changed the cart: the old rows go later.
    while (QLayoutItem* item = col->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() leaves the old row alive until the event loop runs again; without
            // hide() it would stay visible among the new rows until then.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the layout item over to the caller, and deleting the item does not delete
        // its widget.
        delete item;
    }
    // The rows' actions hold the cart weakly: a row still waiting to be deleted must not reach a
    // cart that is gone.
    QPointer<Cart> cart = _cart;
    for (const CartLinePtr& line : _cart->lines()) {
        const double qty = line->quantity;
        std::function<void()> minus;
        // At 2 the row gets an action that leads to 1; at 1 it gets none, so lowering the quantity
        // stops there. The action reads the line's quantity when it is pressed, not the `qty`
        // tested here.
        if (qty > 1)
            minus = [cart, line] {
                if (cart) cart->setQty(line, line->quantity - 1);
            };
        auto* row = new OrderLineRow(
            line->item.title(), line->item.imageUrl, line->unitPrice, qty, minus,
            [cart, line] {
                if (cart) cart->setQty(line, line->quantity + 1);
            },
            [cart, line] {
                if (cart) cart->setQty(line, 0);
            });
        col->addWidget(row);
    }
    // The rows change the block's height: every layout up to the page asks again.
    relayoutUpwards(_lines);
}

// Writes the form's state into the parts on show without building them again, apart from the rows
// of items. Which parts exist depends on the layout and the step, so each is tested first. The
// rows come before the rest so that the enabling of their host covers the new ones too.
void OrderFormScreen::refresh() {
    if (!_cart) return;
    if (_linesDirty) {
        _fillLines();
        _linesDirty = false;
    }
    if (_lines) _lines->setEnabled(!_busy);
    if (_addButton) _addButton->setEnabled(!_busy);
    if (_count) _count->setText(itemsCount(_cart->count()));
    if (_total) _total->setText(_orderFormMoney(_cart->total()));
    if (_sum) _sum->setText(_orderFormMoney(_cart->total()));
    if (_left) _left->setText(_orderFormMoney(leftToPay()));
    if (_create) {
        _create->setBusy(_busy);
        _create->setEnabled(!_busy && !_cart->isEmpty());
    }
    if (_cancelButton) _cancelButton->setEnabled(!_busy);
    if (_addressCell) {
        for (QWidget* w : _addressCell->findChildren<LabeledField*>(QString(), Qt::FindDirectChildrenOnly))
            w->setVisible(_delivery);
    }
    if (_toggle) _toggle->setDelivery(_delivery);
    // The second argument is true while no date is picked and the label is only a prompt. A picked
    // 5 March reads as "5" and the month's translated name.
    if (_dateButton)
        _dateButton->setLabel(_date ? orders::dayMonth(*_date) : kestrova::tr("delivery_date"),
                              !_date.has_value());
    _syncChoices();
}

} // namespace kestrova
