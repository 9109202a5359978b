/*
 * Builds the form that moves goods between locations, and sends it. Lines come in through
 * addItem(), usually from the picker in add(), and live twice: as a Line in _lines and as a row
 * widget in _lineBox, which _remove() takes out together. send() turns them into a request with
 * transferBody(), waits for the outcome and clears the lines that went. Whether there is a form at
 * all is decided once in the constructor; without other locations the widget pointers stay null,
 * and the methods that use them test for that.
 */
#include "stock/views/TransferTab.h"

#include "core/Ids.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "stock/ItemPicker.h"
#include "stock/StockHelpers.h"
#include "stock/StockRecord.h"
#include "stock/StockWrites.h"
#include "ui/Async.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrova {

QList<QJsonObject> transferDestinations() {
    const QString here = Session::instance().locationId();
    QList<QJsonObject> out;
    for (const QJsonObject& l : Store::instance().locations()) {
        if (idText(l.value(QStringLiteral("id"))) == here) continue;
        // Only a plain false leaves a location out; a missing or null value is not equal to it and
        // passes.
        if (l.value(QStringLiteral("isActive")) == QJsonValue(false)) continue;
        out << l;
    }
    return out;
}

std::optional<QJsonObject> transferBody(const QString& from, const QString& to, const QList<TransferLineText>& lines,
                                        const QString& notes) {
    QJsonArray items;
    for (const TransferLineText& line : lines) {
        // Text that does not read becomes 0 and falls under the same test as a typed 0 or a
        // negative number. Quantities "2", "" and "0" give a single item with the quantity 2.
        const double q = parseQty(line.quantity).value_or(0);
        if (q > 0) items.append(QJsonObject{{QStringLiteral("variantId"), line.variantId}, {QStringLiteral("quantity"), q}});
    }
    // Without a working location there is nowhere to move the goods from.
    if (from.isEmpty() || to.isEmpty() || items.isEmpty()) return std::nullopt;
    QJsonObject body{{QStringLiteral("fromLocationId"), from}, {QStringLiteral("toLocationId"), to},
                     {QStringLiteral("items"), items}};
    if (!notes.trimmed().isEmpty()) body.insert(QStringLiteral("notes"), notes.trimmed());
    return body;
}

TransferTab::TransferTab(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("transferTab"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    const QList<QJsonObject> others = transferDestinations();
    if (others.isEmpty()) {
        auto* only = new ui::Label(kestrova::tr("one_location_only"), theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        only->setObjectName(QStringLiteral("transferOneLocation"));
        only->setAlignment(Qt::AlignHCenter);
        box->addStretch(1);
        box->addWidget(only);
        box->addStretch(1);
        // Leaves _form, _dest, _lineBox, _notes, _add and _send null; addItem(), send(),
        // setDestination() and refresh() rely on that to see that there is no form.
        return;
    }
    auto* column = new ui::ScrollColumn;
    box->addWidget(column);
    _form = new QWidget;
    auto* form = new QVBoxLayout(_form);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(12);
    QString fromName;
    for (const QJsonObject& l : Store::instance().locations())
        if (idText(l.value(QStringLiteral("id"))) == Session::instance().locationId())
            fromName = l.value(QStringLiteral("name")).toVariant().toString();
    form->addWidget(new ui::Label(kestrova::tr("from_location") + QStringLiteral(": ") + fromName,
                                  theme().text.bodyLarge.withWeight(600)));
    _dest = new ui::DropdownField(kestrova::tr("to_location"));
    _dest->setObjectName(QStringLiteral("transferTo"));
    QList<std::pair<QVariant, QString>> items;
    for (const QJsonObject& l : others)
        items.append({idText(l.value(QStringLiteral("id"))), l.value(QStringLiteral("name")).toVariant().toString()});
    _dest->setItems(items);
    // send() reads _to and not the field, so each choice has to be copied here.
    connect(_dest, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) { _to = v.toString(); });
    form->addWidget(_dest);
    _lineBox = new QVBoxLayout;
    _lineBox->setSpacing(8);
    form->addLayout(_lineBox);
    _add = new ui::OutlinedButton(kestrova::tr("add_item"));
    _add->setObjectName(QStringLiteral("transferAdd"));
    _add->setGlyph(ui::icons::add);
    connect(_add, &QPushButton::clicked, this, [this] { spawn(add(), QStringLiteral("transfer line")); });
    form->addWidget(_add, 0, Qt::AlignLeading);
    _notes = new ui::TextField(kestrova::tr("reason"));
    _notes->setObjectName(QStringLiteral("transferNotes"));
    form->addWidget(_notes);
    _send = new ui::FilledButton(kestrova::tr("transfer"));
    _send->setObjectName(QStringLiteral("transferSend"));
    _send->setMinimumHeight(48);
    connect(_send, &QPushButton::clicked, this, [this] { spawn(send(), QStringLiteral("transfer")); });
    form->addWidget(_send);
    form->addStretch(1);
    column->addWidget(_form, 1);
}

void TransferTab::setDestination(const QString& id) {
    // Set directly as well as through the field, so that the destination is known even when there
    // is no form.
    _to = id;
    if (_dest) _dest->setValue(id);
}

void TransferTab::addItem(const Item& item) {
    if (!_lineBox) return;
    // One line per variant is a rule the rest builds on: _remove() looks a line up by its variant
    // and stops at the first, and the object names contain the id. Adding an item again leaves the
    // quantity already typed as it is.
    for (const Line& l : _lines)
        if (l.item.variantId == item.variantId) return;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("transferLine_") + item.variantId);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* title = new ui::ElidedLabel(item.title());
    h->addWidget(title, 1);
    auto* qty = new ui::TextField;
    qty->setObjectName(QStringLiteral("transferQty_") + item.variantId);
    qty->setFixedWidth(90);
    qty->lineEdit()->setAlignment(Qt::AlignCenter);
    qty->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    qty->setText(QStringLiteral("1"));
    h->addWidget(qty);
    auto* remove = new ui::IconButton(ui::icons::close, kestrova::tr("delete"));
    remove->setObjectName(QStringLiteral("transferRemove_") + item.variantId);
    // Copied because the button outlives this call, while `item` is only a reference to the
    // caller's object.
    const QString variantId = item.variantId;
    connect(remove, &QAbstractButton::clicked, this, [this, variantId] { _remove(variantId); });
    h->addWidget(remove);
    // Adding the row to the layout makes the form its owner. The pointers kept in the Line below
    // are borrowed and are valid only as long as the row is.
    _lineBox->addWidget(row);
    _lines.append({item, qty, remove});
}

void TransferTab::_remove(const QString& variantId) {
    for (qsizetype i = 0; i < _lines.size(); ++i) {
        if (_lines.at(i).item.variantId != variantId) continue;
        // The quantity field sits directly in the row's layout, so its parent is the row widget.
        QWidget* row = _lines.at(i).qty->parentWidget();
        _lines.removeAt(i);
        row->hide();
        // The call can come from the row's own remove button, which must not be destroyed while
        // its signal is still running. Hiding the row makes it vanish at once, and the event loop
        // deletes it later.
        row->deleteLater();
        return;
    }
}

QCoro::Task<> TransferTab::add() {
    StockGuard guard(this);
    auto pick = pickItem(this);
    const std::optional<Item> item = co_await std::move(pick);
    // The picker may stay open for long, so the tab is checked before it is used again; closing it
    // without a choice adds nothing.
    if (!guard || !item) co_return;
    addItem(*item);
}

QCoro::Task<> TransferTab::send() {
    // A second tap during a transfer ends here, so the same goods are not sent twice.
    if (_busy || !_send) co_return;
    QList<TransferLineText> texts;
    // The texts are read before the first wait, so the request holds what the form showed when the
    // button was pressed.
    for (const Line& l : _lines) texts.append({l.item.variantId, l.qty->text()});
    const std::optional<QJsonObject> body = transferBody(Session::instance().locationId(), _to, texts, _notes->text());
    if (!body) {
        toast(this, kestrova::tr("transfer_fill"), true);
        co_return;
    }
    // Only the lines that go are cleared afterwards: one left at 0 stays for the next transfer.
    QStringList sent;
    for (const QJsonValue& item : body->value(QStringLiteral("items")).toArray())
        sent << item.toObject().value(QStringLiteral("variantId")).toString();
    // The lines, the destination and the note stay as they were sent until the answer comes.
    QList<QWidget*> locked{_dest, _add, _notes};
    for (const Line& l : _lines)
        locked << l.qty << l.remove;
    StockGuard guard(this);
    // The window and the session's generation are taken now because the tab may be gone when the
    // answer comes, and the message is then shown without it.
    const QPointer<QWidget> window = this->window();
    const quint64 generation = Session::instance().generation();
    _busy = true;
    ui::Hold hold(_send, locked);
    auto sending = sendTransfer(*body);
    const WriteOutcome out = co_await std::move(sending);
    // Worked out before the guard is tested, from the outcome alone, since both ways out may need
    // the text.
    const QString told = out.done()     ? kestrova::tr("transfer_done")
                         : out.queued() ? out.text()
                                        : stockWriteError(out);
    if (!guard) {
        // The sync and the stock views followed from the section; the user still hears of it.
        if (out.accepted() && window && Session::instance().generation() == generation) toast(window, told);
        co_return;
    }
    // Released before the lines are cleared, because the hold was given the fields of the very
    // rows that _remove() deletes.
    hold.end();
    _busy = false;
    refresh();
    // The form is left as it is, so the user can correct it or send it again.
    if (!out.accepted()) {
        toast(this, told, true);
        co_return;
    }
    toast(this, told);
    // Cleared by variant and not by position, as each removal moves the lines behind it.
    for (const QString& variantId : sent)
        _remove(variantId);
}

void TransferTab::refresh() {
    if (!_send) return;
    _send->setBusy(_busy);
    _send->setEnabled(!_busy);
}

} // namespace kestrova
