/*
 * Builds the form that creates, changes or deletes one payment method, either as a card set inside
 * another widget or as a page with its own app bar. The constructor copies the method's values
 * into members, then one of two layouts is built around the same name field, and both lead to the
 * same save and delete coroutines. The type and the active switch are written to members as the
 * user changes them, while the name is read from its field only at save. An accepted write ends in
 * _finish, which reports to the embedding widget or closes the route.
 */
#include "settings/payments/PaymentMethods.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsList.h"
#include "settings/SettingsWrites.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace kestrova {

namespace {

// The type itself is the item's value and the translation only its text: "cash" is listed as
// tr("pmt_cash") and comes back from the dropdown as "cash".
QList<std::pair<QVariant, QString>> _pmTypeItems() {
    QList<std::pair<QVariant, QString>> items;
    for (const QString& t : paymentMethodTypes())
        items.append({t, kestrova::tr("pmt_" + t)});
    return items;
}

// A divider with 16 pixels above and below.
QWidget* _pmRule() {
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 16, 0, 16);
    box->addWidget(new ui::Divider);
    return holder;
}

// The 8 pixels under the text are the label's own margin, so the card adds no gap between a label
// and its field.
ui::Label* _pmFieldLabel(const QString& text, int weight) {
    auto* l = new ui::Label(text, theme().text.bodyMedium.withWeight(weight));
    l->setContentsMargins(0, 0, 0, 8);
    return l;
}

} // namespace

// The members and the name field must be set before _card() or _page() runs, because both read
// _type, _active and _name while they build.
PaymentMethodEditScreen::PaymentMethodEditScreen(std::optional<QJsonObject> method, bool embedded,
                                                 std::function<void(bool)> onSaved, QWidget* parent)
    : QWidget(parent), _method(std::move(method)), _embedded(embedded), _onSaved(std::move(onSaved)) {
    setObjectName("paymentMethodEditor");
    if (_method) {
        const QString type = _method->value("type").toVariant().toString();
        // A type outside the list leaves the default in place, so such a method opens as "cash".
        if (paymentMethodTypes().contains(type)) _type = type;
        // Only a stored false turns the switch off; a missing or null isActive counts as active.
        _active = _method->value("isActive") != QJsonValue(false);
    }
    // The embedded field gets no label of its own, since the card puts one above it.
    _name = new ui::TextField(embedded ? QString() : kestrova::tr("name"));
    _name->setObjectName("paymentMethodNameField");
    if (_method) _name->setText(_method->value("name").toString());
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(embedded ? _card() : _page());
}

QWidget* PaymentMethodEditScreen::_card() {
    auto* type = new ui::DropdownField;
    type->setObjectName("paymentMethodTypeField");
    type->setItems(_pmTypeItems());
    type->setValue(_type);
    connect(type, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        // An invalid value keeps the last type, so a save still has one to send.
        if (v.isValid()) _type = v.toString();
    });
    _activeRow = new SwitchRow(
        kestrova::tr("active"), _active,
        [this](bool on) {
            _active = on;
            _activeRow->setValue(on);
        },
        kestrova::tr("v3_pm_active_hint"));
    _activeRow->setObjectName("paymentMethodActiveRow");

    auto* cancel = new ui::OutlinedButton(kestrova::tr("cancel"));
    cancel->setObjectName("paymentMethodCancel");
    connect(cancel, &QAbstractButton::clicked, this, [this] { _finish(false); });
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("paymentMethodSave");
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), "payment method save"); });
    // The save button is left out because _save() holds it as its main button and _delete() adds
    // it to the list itself.
    _buttons = {cancel};
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(12);
    row->addWidget(cancel, 1);
    // Save gets twice the width of cancel where their minimum sizes allow: of 312 pixels, 12 are
    // spacing, 100 go to cancel and 200 to save.
    row->addWidget(_saveButton, 2);

    SettingsCardOptions o;
    o.title = _method ? _method->value("name").toString() : kestrova::tr("new_payment_method");
    if (_method) {
        auto* menu = new ui::IconButton(ui::icons::moreVert);
        menu->setObjectName("paymentMethodMenu");
        connect(menu, &QAbstractButton::clicked, this,
                [this, menu] { spawn(_menu(menu), "payment method menu"); });
        o.trailing = menu;
        _deleteTrigger = menu;
    }
    auto* card = new SettingsCard(
        o, {new ui::Divider, ui::gap(16), _pmFieldLabel(kestrova::tr("v3_pm_name"), 500), _name, ui::gap(12),
            _pmFieldLabel(kestrova::tr("type"), 500), type, _pmRule(), _activeRow, ui::gap(8), actions});
    card->setObjectName("paymentMethodCard");
    return card;
}

QWidget* PaymentMethodEditScreen::_page() {
    auto* type = new ui::DropdownField(kestrova::tr("type"));
    type->setObjectName("paymentMethodTypeField");
    type->setItems(_pmTypeItems());
    type->setValue(_type);
    connect(type, &ui::DropdownField::valueChanged, this, [this](const QVariant& v) {
        if (v.isValid()) _type = v.toString();
    });
    _activeRow = new SwitchRow(kestrova::tr("active"), _active, [this](bool on) {
        _active = on;
        _activeRow->setValue(on);
    });
    _activeRow->setObjectName("paymentMethodActiveRow");
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("paymentMethodSave");
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), "payment method save"); });

    // Stays empty for a new method, which has nothing to delete yet.
    QList<QWidget*> actions;
    if (_method) {
        auto* trash = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        trash->setObjectName("paymentMethodDelete");
        connect(trash, &QAbstractButton::clicked, this,
                [this] { spawn(_delete(), "payment method delete"); });
        actions << trash;
        _deleteTrigger = trash;
    }
    auto* page = new ui::Scaffold;
    page->setAppBar(new ui::AppBar(
        _method ? _method->value("name").toString() : kestrova::tr("new_payment_method"), actions));
    auto* list = new ui::ScrollColumn;
    list->setContentMargins(16, 16, 16, 16);
    list->setSpacing(12);
    list->addWidget(_name);
    list->addWidget(type);
    list->addWidget(_activeRow);
    list->addWidget(_saveButton);
    page->setBody(list);
    return page;
}

void PaymentMethodEditScreen::_finish(bool deleted) {
    if (_embedded) {
        // The copy keeps the callable alive during the call, as destroying the editor destroys
        // _onSaved too. No member may be touched after the report.
        auto report = _onSaved; // the tab replaces this editor from inside
        if (report) report(deleted);
        return;
    }
    // The page closes with true after a save and after a delete alike, so its opener can't tell
    // them apart by the result.
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

QCoro::Task<> PaymentMethodEditScreen::_save() {
    // The flag is set below before the first suspension, so a second click can't slip in between
    // the check and the write.
    if (_saving) co_return;
    // "  Card " is sent as "Card", and a name of spaces alone stops here before any request.
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        toast(this, kestrova::tr("name_required"), true);
        co_return;
    }
    // All three values are sent on every save, changed or not.
    const QJsonObject body{{"name", name}, {"type", _type}, {"isActive", _active}};
    const std::optional<QJsonObject> method = _method;
    WriteIntent intent =
        method ? WriteIntent::patch("/payment-methods/" + pathSegment(settingIdOf(method->value("id"))), body,
                                    Expect::Record)
               : WriteIntent::post(QStringLiteral("/payment-methods"), body, Expect::Record);
    // The editor may be destroyed while the answer is awaited, so the guard is tested before any
    // member is used again.
    ui::Guard guard(this);
    QList<QWidget*> others = _buttons;
    others << _deleteTrigger;
    ui::Hold hold(_saveButton, others);
    _saving = true;
    // The till offers what is listed here: it syncs after the change.
    auto sent = settingsWrite(std::move(intent), {QStringLiteral("/payment-methods"), true});
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    _saving = false;
    // Released before _finish(), which can lead to this editor and its buttons being replaced.
    hold.end();
    // A failed write leaves the form open with what was typed, ready for another try.
    if (!out.accepted()) {
        toast(this, out.text(), true);
        co_return;
    }
    // A queued write says so in both layouts. A plain success is told only on the card, as the
    // page shows it by closing.
    if (out.queued())
        toast(this, out.text());
    else if (_embedded)
        toast(this, kestrova::tr("saved"));
    _finish(false);
}

QCoro::Task<> PaymentMethodEditScreen::_menu(QWidget* anchor) {
    ui::Guard guard(this);
    ui::MenuEntry entry;
    entry.value = QStringLiteral("delete");
    entry.text = kestrova::tr("delete");
    entry.view = []() -> QWidget* {
        auto* l = new ui::ElidedLabel(kestrova::tr("delete"));
        l->setObjectName("paymentMethodMenuDelete");
        l->setColor(settingsColors().danger);
        return l;
    };
    const int width = 200;
    auto shown = ui::showMenu(anchor, ui::menuPositionBelow(anchor, width), width, {entry});
    const QVariant chosen = co_await std::move(shown);
    // A result without a choice turns into empty text and deletes nothing.
    if (guard && chosen.toString() == QStringLiteral("delete")) co_await _delete();
}

QCoro::Task<> PaymentMethodEditScreen::_delete() {
    // _saving is still false while the question is open; until the answer it is the hold below
    // that keeps the buttons from starting more.
    if (!_method || _saving) co_return;
    const QString id = settingIdOf(_method->value("id"));
    ui::Guard guard(this);
    // Held from the choice to the answer: neither a second question nor a second DELETE.
    QList<QWidget*> others = _buttons;
    others << _saveButton;
    ui::Hold hold(_deleteTrigger, others);
    auto ask = ui::showDialog(this, []() -> QWidget* {
        auto* cancel = new ui::TextButton(kestrova::tr("cancel"));
        cancel->setObjectName("confirmCancel");
        auto* confirm = new ui::FilledButton(kestrova::tr("delete"));
        confirm->setObjectName("confirmOk");
        auto* dialog = new ui::AlertDialog(kestrova::tr("delete_pm_q"), static_cast<QWidget*>(nullptr),
                                           {cancel, confirm});
        QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] {
            if (ui::Route* r = ui::Route::of(dialog)) r->close(false);
        });
        QObject::connect(confirm, &QAbstractButton::clicked, dialog, [dialog] {
            if (ui::Route* r = ui::Route::of(dialog)) r->close(true);
        });
        return dialog;
    });
    const QVariant yes = co_await std::move(ask);
    // Only an exact true goes on, so any other way of closing the question counts as a cancel.
    if (!guard || yes != QVariant(true)) co_return;
    _saving = true;
    auto sent = settingsWrite(WriteIntent::remove("/payment-methods/" + pathSegment(id)),
                              {QStringLiteral("/payment-methods"), true});
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    _saving = false;
    hold.end();
    if (!out.accepted()) {
        // In use by a sale: the service keeps it, and so does the screen.
        toast(this, out.refused() && out.status == 409 ? kestrova::tr("pm_in_use") : out.text(), true);
        co_return;
    }
    if (out.queued()) toast(this, out.text());
    // The true lets the embedding widget tell a delete from a save or a cancel.
    _finish(true);
}

} // namespace kestrova
