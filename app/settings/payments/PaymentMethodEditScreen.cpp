#include "settings/payments/PaymentMethods.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsList.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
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

ui::Label* _pmFieldLabel(const QString& text, int weight) {
    auto* l = new ui::Label(text, theme().text.bodyMedium.withWeight(weight));
    l->setContentsMargins(0, 0, 0, 8);
    return l;
}

} // namespace

PaymentMethodEditScreen::PaymentMethodEditScreen(std::optional<QJsonObject> method, bool embedded,
                                                 std::function<void(bool)> onSaved, QWidget* parent)
    : QWidget(parent), _method(std::move(method)), _embedded(embedded), _onSaved(std::move(onSaved)) {
    setObjectName("paymentMethodEditor");
    if (_method) {
        const QString type = _method->value("type").toVariant().toString();
        if (paymentMethodTypes().contains(type)) _type = type;
        _active = _method->value("isActive") != QJsonValue(false);
    }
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
    _buttons = {cancel, _saveButton};
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(12);
    row->addWidget(cancel, 1);
    row->addWidget(_saveButton, 2);

    SettingsCardOptions o;
    o.title = _method ? _method->value("name").toString() : kestrova::tr("new_payment_method");
    if (_method) {
        auto* menu = new ui::IconButton(ui::icons::moreVert);
        menu->setObjectName("paymentMethodMenu");
        connect(menu, &QAbstractButton::clicked, this,
                [this, menu] { spawn(_menu(menu), "payment method menu"); });
        o.trailing = menu;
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
    _buttons = {_saveButton};

    QList<QWidget*> actions;
    if (_method) {
        auto* trash = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        trash->setObjectName("paymentMethodDelete");
        connect(trash, &QAbstractButton::clicked, this,
                [this] { spawn(_delete(), "payment method delete"); });
        actions << trash;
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

void PaymentMethodEditScreen::_setSaving(bool saving) {
    _saving = saving;
    for (ui::Button* b : _buttons)
        b->setEnabled(!saving);
    if (_saveButton) busyLabel(_saveButton, saving, kestrova::tr("save"));
}

void PaymentMethodEditScreen::_finish(bool deleted) {
    if (_embedded) {
        auto report = _onSaved; // the tab replaces this editor from inside
        if (report) report(deleted);
        return;
    }
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

QCoro::Task<> PaymentMethodEditScreen::_save() {
    if (_saving) co_return;
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        toast(this, kestrova::tr("name_required"), true);
        co_return;
    }
    const QJsonObject body{{"name", name}, {"type", _type}, {"isActive", _active}};
    const std::optional<QJsonObject> method = _method;
    ui::Guard guard(this);
    _setSaving(true);
    try {
        QJsonValue answer;
        if (!method) {
            auto request = Api::instance().post(QStringLiteral("/payment-methods"), body);
            answer = co_await std::move(request);
        } else {
            auto request =
                Api::instance().patch("/payment-methods/" + pathSegment(settingIdOf(method->value("id"))), body);
            answer = co_await std::move(request);
        }
        expectRecord(answer);
        if (!guard) co_return;
        if (_embedded) {
            _setSaving(false);
            toast(this, kestrova::tr("saved"));
        }
        _finish(false);
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _setSaving(false);
        toast(this, _err(e), true);
    }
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
    if (guard && chosen.toString() == QStringLiteral("delete")) co_await _delete();
}

QCoro::Task<> PaymentMethodEditScreen::_delete() {
    if (!_method) co_return;
    const QString id = settingIdOf(_method->value("id"));
    ui::Guard guard(this);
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
    if (!guard || yes != QVariant(true)) co_return;
    try {
        auto request = Api::instance().deleteResource("/payment-methods/" + pathSegment(id));
        expectDeleted(co_await std::move(request));
        if (!guard) co_return;
        _finish(true);
    } catch (const ApiException& e) {
        if (!guard) co_return;
        // In use by a sale: the service keeps it, and so does the screen.
        toast(this, e.status() == 409 ? kestrova::tr("pm_in_use") : _err(e), true);
    }
}

} // namespace kestrova
