// The widgets of the purchase form: one scrolling column for every window width. The draft holds
// every text; the widgets write into it and refresh() brings the totals, the rate's line of help,
// the buttons and the marks of fields that cannot be sent in line with it.
#include "purchasing/PurchaseFormScreen.h"

#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/ConvertedPrice.h"
#include "shell/kit/Panel.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace kestrova {

namespace {

// The modes as the draft stores them and the body sends them; _byQuantity has to match the default
// of PurchaseExtra::mode.
const QString _byQuantity = QStringLiteral("by_quantity");
const QString _byValue = QStringLiteral("by_value");

// The text is set before the caller connects to textChanged, so filling a new field does not count
// as an edit. The number hint serves on-screen keyboards and validates nothing: other text can
// still be entered, and the draft's readers have to refuse it.
ui::TextField* _field(const QString& name, const QString& label, const QString& text, bool number) {
    auto* f = new ui::TextField(label);
    f->setObjectName(name);
    f->setText(text);
    if (number && f->lineEdit()) f->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return f;
}

// The new row becomes the parent of both widgets, so they are deleted with it. The flex values
// share out the width, equally by default.
QWidget* _pair(QWidget* a, QWidget* b, int flexA = 1, int flexB = 1) {
    auto* row = new QWidget;
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    box->addWidget(a, flexA);
    box->addWidget(b, flexB);
    return row;
}

// Builds object names such as "poLine2Qty" from "poLine", 2 and "Qty". The index is the place in
// the draft's list, so after a removal the later entries get new names when they are rebuilt.
QString _key(const char* prefix, int index, const char* what) {
    return QString::fromLatin1(prefix) + QString::number(index) + QString::fromLatin1(what);
}

void _clearBox(QVBoxLayout* box) {
    while (QLayoutItem* item = box->takeAt(0)) {
        // The click on a remove button leads here while that button is still emitting its signal,
        // and the button sits inside the card being cleared. Deleting the card directly would
        // destroy the sender in the middle of its own call.
        if (QWidget* w = item->widget()) {
            w->hide(); // gone from the page at once, deleted once its events are done
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller. Deleting it frees the layout's entry and not
        // the widget, which goes on its own above.
        delete item;
    }
}

} // namespace

// Creates the page from top to bottom and must run once, as a widget takes a single layout. The
// boxes for lines and extras start empty and several labels have no text yet; the two rebuilds at
// the end fill the boxes from the draft and ask for the refresh that writes the labels.
void PurchaseFormScreen::_build() {
    auto* scaffold = new ui::Scaffold;
    scaffold->setAppBar(new ui::AppBar(kestrova::tr("new_purchase")));
    auto* list = new ui::ScrollColumn;
    list->setContentMargins(16, 16, 16, 16);
    list->setSpacing(12);
    _column = list;

    _supplierField = new ui::DropdownField(kestrova::tr("supplier"));
    _supplierField->setObjectName(QStringLiteral("poSupplier"));
    connect(_supplierField, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        const QString id = v.toString();
        // The "-" entry carries an empty id, which is stored as no supplier, so body() leaves the
        // key out.
        _d.supplier = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    _syncSuppliers();
    list->addWidget(_supplierField);

    list->addWidget(_currencyRow());

    // The cards have a container of their own, so that _rebuildLines() can clear them without
    // touching the rest of the column and hide the whole block when there are none.
    auto* lines = new QWidget;
    _linesBox = new QVBoxLayout(lines);
    _linesBox->setContentsMargins(0, 0, 0, 0);
    _linesBox->setSpacing(12);
    list->addWidget(lines);

    auto* add = new ui::OutlinedButton(kestrova::tr("add_item"));
    add->setObjectName(QStringLiteral("poAddItem"));
    add->setGlyph(ui::icons::add);
    // The slot is no coroutine and cannot await the picker, so it hands the task to spawn() and
    // returns. The other buttons that start a task do the same.
    connect(add, &QPushButton::clicked, this,
            [this] { spawn(_add(), QStringLiteral("purchase form pick")); });
    auto* addNew = new ui::OutlinedButton(kestrova::tr("new_product_line"));
    addNew->setObjectName(QStringLiteral("poAddNew"));
    addNew->setGlyph(ui::icons::addCircleOutline);
    connect(addNew, &QPushButton::clicked, this, [this] {
        // The draft changes first and the cards are then rebuilt from it. The new line starts with
        // quantity 1 and is left out of the body until it has a name.
        _d.newLines.append(PurchaseNewLine{{}, {}, {}, QStringLiteral("1"), {}});
        _rebuildLines();
    });
    list->addWidget(_pair(add, addNew));

    auto* extras = new QWidget;
    _extrasBox = new QVBoxLayout(extras);
    _extrasBox->setContentsMargins(0, 0, 0, 0);
    _extrasBox->setSpacing(8);
    list->addWidget(extras);

    auto* addExtra = new ui::TextButton(kestrova::tr("extra_cost_add"));
    addExtra->setObjectName(QStringLiteral("poExtraAdd"));
    addExtra->setGlyph(ui::icons::add);
    connect(addExtra, &QPushButton::clicked, this, [this] {
        _d.extras.append(PurchaseExtra{});
        _rebuildExtras();
    });
    list->addWidget(addExtra, 0);
    // With an alignment the button keeps its natural width instead of filling the column, and it
    // moves to the other side in right-to-left layouts.
    list->column()->setAlignment(addExtra, Qt::AlignLeading);

    _expectedButton = new ui::OutlinedButton(kestrova::tr("expected_date"));
    _expectedButton->setObjectName(QStringLiteral("poExpected"));
    _expectedButton->setGlyph(ui::icons::calendarToday);
    connect(_expectedButton, &QPushButton::clicked, this,
            [this] { spawn(_pickExpected(), QStringLiteral("purchase form day")); });
    list->addWidget(_expectedButton);

    auto* notes = new ui::TextField(kestrova::tr("notes"));
    notes->setObjectName(QStringLiteral("poNotes"));
    notes->setMultiLine(2, 5);
    // No refresh is needed, since neither a total nor a mark depends on the notes.
    connect(notes, &ui::TextField::textChanged, this, [this](const QString& t) { _d.notes = t; });
    list->addWidget(notes);

    const QColor grey = theme().colors.textSecondary;
    _extraLabel = new ui::Label(QString(), theme().text.bodyMedium.withColor(grey));
    _extraLabel->setObjectName(QStringLiteral("poExtraTotal"));
    list->addWidget(_extraLabel);
    _totalLabel = new ui::Label(QString(), theme().text.bodyLarge.withSize(18, 1.3).withWeight(700));
    _totalLabel->setObjectName(QStringLiteral("poTotal"));
    list->addWidget(_totalLabel);
    _convertedLabel = new ui::Label(QString(), theme().text.bodyMedium.withColor(grey));
    _convertedLabel->setObjectName(QStringLiteral("poConverted"));
    list->addWidget(_convertedLabel);
    _convertedPrice = new ConvertedPrice(0, 14, Qt::AlignLeading);
    _convertedPrice->setObjectName(QStringLiteral("poConvertedPrice"));
    list->addWidget(_convertedPrice);

    _savedNote = new ui::Label(kestrova::tr("po_saved_as_is"), theme().text.bodyMedium.withColor(grey));
    _savedNote->setObjectName(QStringLiteral("poSavedNote"));
    _savedNote->setWordWrap(true);
    // Hidden until _lockAsSaved() sets _lockedAsSaved; refresh() then keeps the note in line with
    // that flag.
    _savedNote->hide();
    list->addWidget(_savedNote);

    _draftButton = new ui::OutlinedButton(kestrova::tr("save_draft"));
    _draftButton->setObjectName(QStringLiteral("poSaveDraft"));
    connect(_draftButton, &QPushButton::clicked, this,
            [this] { spawn(_save(false), QStringLiteral("purchase save")); });
    _receiveButton = new ui::FilledButton(kestrova::tr("receive_goods"));
    _receiveButton->setObjectName(QStringLiteral("poReceive"));
    connect(_receiveButton, &QPushButton::clicked, this,
            [this] { spawn(_save(true), QStringLiteral("purchase save and receive")); });
    list->addWidget(_pair(_draftButton, _receiveButton));
    // Takes up the spare height of a tall window, so that the fields stay together at the top.
    list->column()->addStretch(1);

    scaffold->setBody(list);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scaffold);
    _rebuildLines();
    _rebuildExtras();
}

// Both widgets are created whatever the currency is. refresh() writes the button's text and shows
// the rate field for a foreign currency alone.
QWidget* PurchaseFormScreen::_currencyRow() {
    _currencyButton = new ui::OutlinedButton(QString());
    _currencyButton->setObjectName(QStringLiteral("poCurrency"));
    connect(_currencyButton, &QPushButton::clicked, this,
            [this] { spawn(_pickCurrency(), QStringLiteral("purchase form currency")); });
    _rateField = _field(QStringLiteral("poRate"), kestrova::tr("cu_po_rate"), _d.rate, true);
    connect(_rateField, &ui::TextField::textChanged, this, [this](const QString& t) {
        // While _regrouping is set a text change comes from code and not from the user, so it is
        // not written back into the draft.
        if (_regrouping) return;
        _d.rate = t;
        scheduleRefresh();
    });
    auto* row = new QWidget;
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    // Keeps the button at the top edge of the row when the rate field beside it is taller.
    box->addWidget(_currencyButton, 1, Qt::AlignTop);
    box->addWidget(_rateField, 1);
    return row;
}

// The handlers capture the index and look the line up again, because the reference taken here may
// dangle once the list changes. The index stays right since a removal rebuilds all cards. A card
// already replaced lives on until its deferred deletion, so the handlers check the range before
// they use the index.
QWidget* PurchaseFormScreen::_lineCard(int index) {
    const PurchaseLine& line = _d.lines.at(index);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* title = new ui::Label(line.item.title(), theme().text.bodyLarge.withWeight(700));
    title->setObjectName(_key("poLine", index, "Title"));
    head->addWidget(title, 1);
    auto* remove = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
    remove->setObjectName(_key("poLine", index, "Remove"));
    connect(remove, &QAbstractButton::clicked, this, [this, index] {
        if (index < _d.lines.size()) _d.lines.removeAt(index);
        _rebuildLines();
    });
    head->addWidget(remove, 0, Qt::AlignTop);
    col->addLayout(head);

    auto* qty = _field(_key("poLine", index, "Qty"), kestrova::tr("quantity"), line.qty, true);
    connect(qty, &ui::TextField::textChanged, this, [this, index](const QString& t) {
        if (index >= _d.lines.size()) return;
        _d.lines[index].qty = t;
        scheduleRefresh();
    });
    auto* cost = _field(_key("poLine", index, "Cost"), kestrova::tr("cost_price"), line.cost, true);
    connect(cost, &ui::TextField::textChanged, this,
            [this, index](const QString& t) { _onCostTyped(index, t); });
    col->addWidget(_pair(qty, cost));
    // _markFields() pairs the entry at position i with line i of the draft, so cards have to be
    // built in list order. A catalog line has no price field, hence the empty third place.
    _lineFields.append({qty, cost, {}});
    auto* card = new Panel(body, QMargins(16, 12, 8, 12));
    card->setObjectName(_key("poLine", index, ""));
    return card;
}

// Typing 4 after "123" arrives as "1234", is put back as "1 234" and is stored that way;
// readPurchaseMoney() drops the blank and reads 1234. A single "0" empties the field, and a point
// typed next gives "0.".
void PurchaseFormScreen::_onCostTyped(int index, const QString& text) {
    if (_regrouping || index >= _d.lines.size()) return;
    QString shown = text;
    // The digits regrouped by three as they are typed; the point and the decimals stay.
    const QString grouped = regroupPurchaseCost(text);
    ui::TextField* field = index < _lineFields.size() ? _lineFields[index].cost.data() : nullptr;
    // The field is rewritten only when grouping changes the text, so other edits leave the cursor
    // where it is.
    if (grouped != text && field && field->lineEdit()) {
        // setText() emits textChanged and so enters this method again; the flag makes that inner
        // call return at once. It has to be cleared before the next keystroke, or that edit would
        // never reach the draft.
        _regrouping = true;
        field->lineEdit()->setText(grouped);
        field->lineEdit()->end(false);
        _regrouping = false;
        shown = grouped;
    }
    // The draft gets the text the field now shows, so a card rebuilt later looks the same.
    _d.lines[index].cost = shown;
    scheduleRefresh();
}

QWidget* PurchaseFormScreen::_newLineCard(int index) {
    const PurchaseNewLine& line = _d.newLines.at(index);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // Each edit writes its text into the draft; only the figures that change a total refresh.
    const auto bind = [this, index](ui::TextField* f, QString PurchaseNewLine::*member, bool figures) {
        // The inner lambda copies what it needs, because bind itself is gone when the card has
        // been built. The member pointer lets one handler serve all five texts of the line.
        connect(f, &ui::TextField::textChanged, this, [this, index, member, figures](const QString& t) {
            if (index >= _d.newLines.size()) return;
            _d.newLines[index].*member = t;
            // Once bad fields are marked, other edits refresh too. The price is part of no total,
            // yet its error mark has to go away as soon as the text reads.
            if (figures || _marking) scheduleRefresh();
        });
    };
    auto* name = _field(_key("poNew", index, "Name"), kestrova::tr("new_product_name"), line.name, false);
    bind(name, &PurchaseNewLine::name, false);
    auto* remove = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
    remove->setObjectName(_key("poNew", index, "Remove"));
    connect(remove, &QAbstractButton::clicked, this, [this, index] {
        if (index < _d.newLines.size()) _d.newLines.removeAt(index);
        _rebuildLines();
    });
    auto* head = new QHBoxLayout;
    head->addWidget(name, 1);
    head->addWidget(remove, 0, Qt::AlignTop);
    col->addLayout(head);
    auto* sku = _field(_key("poNew", index, "Sku"), kestrova::tr("sku"), line.sku, false);
    bind(sku, &PurchaseNewLine::sku, false);
    auto* price = _field(_key("poNew", index, "Price"), kestrova::tr("price"), line.price, true);
    bind(price, &PurchaseNewLine::price, false);
    col->addWidget(_pair(sku, price));
    auto* qty = _field(_key("poNew", index, "Qty"), kestrova::tr("quantity"), line.qty, true);
    bind(qty, &PurchaseNewLine::qty, true);
    auto* cost = _field(_key("poNew", index, "Cost"), kestrova::tr("cost_price"), line.cost, true);
    bind(cost, &PurchaseNewLine::cost, true);
    col->addWidget(_pair(qty, cost));
    // The order is that of the struct, quantity, cost and price, and not that of the screen, where
    // the price comes first.
    _newLineFields.append({qty, cost, price});
    auto* card = new Panel(body, QMargins(16, 12, 8, 12));
    card->setObjectName(_key("poNew", index, ""));
    return card;
}

// Throws all cards away and builds them again from the draft, catalog lines first. Typed texts
// survive because the draft holds them; the focus and cursor of the old fields do not, so this is
// for changes to the lists and not for keystrokes. Before _build() there is no box and nothing
// happens.
void PurchaseFormScreen::_rebuildLines() {
    if (!_linesBox) return;
    _clearBox(_linesBox);
    // The field lists are emptied along with the box; otherwise new fields would be added behind
    // the old ones and the marks would land on cards already removed.
    _lineFields.clear();
    _newLineFields.clear();
    for (int i = 0; i < _d.lines.size(); ++i)
        _linesBox->addWidget(_lineCard(i));
    for (int i = 0; i < _d.newLines.size(); ++i)
        _linesBox->addWidget(_newLineCard(i));
    _linesBox->parentWidget()->setVisible(!_d.lines.isEmpty() || !_d.newLines.isEmpty());
    scheduleRefresh();
}

QWidget* PurchaseFormScreen::_extraRow(int index) {
    const PurchaseExtra& extra = _d.extras.at(index);
    auto* label =
        _field(_key("poExtra", index, "Label"), kestrova::tr("extra_cost_label"), extra.label, false);
    connect(label, &ui::TextField::textChanged, this, [this, index](const QString& t) {
        // The label is part of no total and is never marked, so it needs no refresh.
        if (index < _d.extras.size()) _d.extras[index].label = t;
    });
    auto* amount = _field(_key("poExtra", index, "Amount"), kestrova::tr("amount"), extra.amount, true);
    connect(amount, &ui::TextField::textChanged, this, [this, index](const QString& t) {
        if (index >= _d.extras.size()) return;
        _d.extras[index].amount = t;
        scheduleRefresh();
    });
    // The position in this list is the index of the extra cost, which _markFields() relies on.
    _amountFields.append(amount);

    // The icon shows the current mode, and any value other than _byValue gets the icon for
    // quantity. It is set once here, so a change of mode needs a rebuild to be seen.
    auto* mode = new ui::IconButton(extra.mode == _byValue ? ui::icons::attachMoney : ui::icons::inventory2,
                                    kestrova::tr("extra_cost_mode"));
    mode->setObjectName(_key("poExtra", index, "Mode"));
    connect(mode, &QAbstractButton::clicked, this, [this, index, mode] {
        const int width = 240;
        QList<ui::MenuEntry> entries{{_byQuantity, {}, kestrova::tr("extra_by_quantity")},
                                     {_byValue, {}, kestrova::tr("extra_by_value")}};
        // The menu is opened in the slot itself, while the button it is placed under surely
        // exists; only the wait for the answer moves into the coroutine.
        auto choosing = ui::showMenu(this, ui::menuPositionBelow(mode, width), width, entries);
        spawn(
            [](QPointer<PurchaseFormScreen> self, QCoro::Task<QVariant> choice, int at) -> QCoro::Task<> {
                const QVariant v = co_await std::move(choice);
                // The screen may have been closed or rows removed while the menu was open, so the
                // pointer and the index are checked again. An invalid value means that no entry
                // was chosen.
                if (!self || !v.isValid() || at >= self->_d.extras.size()) co_return;
                // The label and the amount stay; only the way the cost is spread changes.
                self->_d.extras[at].mode = v.toString();
                self->_rebuildExtras();
            }(this, std::move(choosing), index),
            QStringLiteral("purchase extra mode"));
    });
    auto* remove = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
    remove->setObjectName(_key("poExtra", index, "Remove"));
    connect(remove, &QAbstractButton::clicked, this, [this, index] {
        if (index < _d.extras.size()) _d.extras.removeAt(index);
        _rebuildExtras();
    });

    auto* row = new QWidget;
    row->setObjectName(_key("poExtra", index, ""));
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    // The label gets three parts of the free width and the amount two; the icon buttons keep their
    // own size.
    box->addWidget(label, 3);
    box->addWidget(amount, 2);
    box->addWidget(mode, 0, Qt::AlignTop);
    box->addWidget(remove, 0, Qt::AlignTop);
    return row;
}

// Works as _rebuildLines() does, for the extra costs: the amount fields are collected anew, in the
// order of the draft, and the container is hidden when there are none.
void PurchaseFormScreen::_rebuildExtras() {
    if (!_extrasBox) return;
    _clearBox(_extrasBox);
    _amountFields.clear();
    for (int i = 0; i < _d.extras.size(); ++i)
        _extrasBox->addWidget(_extraRow(i));
    _extrasBox->parentWidget()->setVisible(!_d.extras.isEmpty());
    scheduleRefresh();
}

void PurchaseFormScreen::_syncSuppliers() {
    // Suppliers may be known before the page is built. The call then does nothing, and _build()
    // calls again once the field exists.
    if (!_supplierField) return;
    // The first entry stands for no supplier; its empty id is also what the value below falls back
    // to when the draft has none.
    QList<std::pair<QVariant, QString>> items{{QString(), QStringLiteral("-")}};
    for (const QJsonObject& s : _suppliers)
        items.append({idText(s.value(QStringLiteral("id"))), jsonValueText(s.value(QStringLiteral("name")))});
    _supplierField->setItems(items);
    // A starting supplier that is not offered stays chosen until the user picks another entry.
    _supplierField->setValue(_d.supplier.value_or(QString()));
}

// Goes over all fields on each call, so a corrected field loses its mark as well. While _marking
// is off the list of bad fields stays empty, and the same pass clears whatever marks there are.
void PurchaseFormScreen::_markFields() {
    const QList<PurchaseField> bad = _marking ? _d.badFields() : QList<PurchaseField>{};
    const auto marked = [&bad](PurchaseField::List list, int index, PurchaseField::Key key) {
        return bad.contains(PurchaseField{list, index, key});
    };
    using L = PurchaseField::List;
    using K = PurchaseField::Key;
    const QString qtyError = kestrova::tr("po_qty_whole");
    const QString moneyError = kestrova::tr("po_price_bad");
    const auto mark = [](ui::TextField* f, bool on, const QString& error) {
        if (f) f->setError(on ? error : QString());
    };
    for (int i = 0; i < _lineFields.size(); ++i) {
        mark(_lineFields[i].qty, marked(L::line, i, K::qty), qtyError);
        mark(_lineFields[i].cost, marked(L::line, i, K::cost), moneyError);
    }
    for (int i = 0; i < _newLineFields.size(); ++i) {
        mark(_newLineFields[i].qty, marked(L::newLine, i, K::qty), qtyError);
        mark(_newLineFields[i].cost, marked(L::newLine, i, K::cost), moneyError);
        mark(_newLineFields[i].price, marked(L::newLine, i, K::price), moneyError);
    }
    for (int i = 0; i < _amountFields.size(); ++i)
        mark(_amountFields[i], marked(L::extra, i, K::amount), moneyError);
}

// Reads the draft and never writes to it, so it can run as often as needed. It does not set the
// text of any input field: code that changes the draft's rate has to update the rate field itself.
// The null checks allow a call before the page is built.
void PurchaseFormScreen::refresh() {
    const bool foreign = _d.foreign();
    if (_currencyButton)
        _currencyButton->setText(kestrova::tr("cu_po_currency") + QStringLiteral(": ") + _d.currency);
    if (_rateField) {
        _rateField->setVisible(foreign);
        _rateField->setHelper(_d.rateHelp());
    }
    if (_expectedButton) {
        QString text = kestrova::tr("expected_date");
        if (_d.expectedAt)
            text += QStringLiteral(": ") + _d.expectedAt->toString(QStringLiteral("dd.MM.")) +
                    QString::number(_d.expectedAt->year());
        _expectedButton->setText(text);
    }
    const double extra = _d.extraTotal();
    if (_extraLabel) {
        _extraLabel->setVisible(!_d.extras.isEmpty());
        _extraLabel->setText(kestrova::tr("extra_costs") + QStringLiteral(": ") +
                             purchaseMoneyText(extra, _d.currency));
    }
    // Goods and extra costs together, in the order's currency: goods of 100 with extras of 20 show
    // 120.
    if (_totalLabel)
        _totalLabel->setText(kestrova::tr("total") + QStringLiteral(": ") +
                             purchaseMoneyText(_d.grandTotal(), _d.currency));
    if (_convertedLabel) {
        const std::optional<double> converted = _d.convertedTotal();
        // Without a rate above 0, or in the shop's own currency, there is no converted total and
        // the line disappears.
        _convertedLabel->setVisible(converted.has_value());
        _convertedLabel->setText(converted ? QStringLiteral("= ") + formatMoneyPrecise(*converted, _d.base)
                                           : QString());
    }
    // This widget is given an amount in the shop's currency, also when the order itself is in
    // another one.
    if (_convertedPrice) _convertedPrice->setAmount(_d.shopTotal());
    if (_savedNote) _savedNote->setVisible(_lockedAsSaved);
    _markFields();
}

// Disables the inputs of the column after the order has been stored. The flag is set before the
// check for a page, so that refresh() shows the note whenever it runs.
void PurchaseFormScreen::_lockAsSaved() {
    _lockedAsSaved = true;
    // Nothing typed from here on would reach the order: only the two buttons stay.
    if (!_column) return;
    // The search goes through all levels and so reaches the fields and buttons inside the cards
    // too. It covers the widgets that exist now: cards built by a later rebuild start enabled. The
    // app bar lies outside the column and is left alone.
    for (QWidget* w : _column->findChildren<QWidget*>()) {
        if (w == _draftButton || w == _receiveButton) continue;
        if (qobject_cast<ui::TextField*>(w) || qobject_cast<ui::DropdownField*>(w) ||
            qobject_cast<QAbstractButton*>(w))
            w->setEnabled(false);
    }
    if (_savedNote) _savedNote->setVisible(true);
}

} // namespace kestrova
