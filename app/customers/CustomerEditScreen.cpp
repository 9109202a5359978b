#include "customers/CustomerEditScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonValue>
#include <QLineEdit>

namespace kestrova {

namespace {

QString _textOf(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    return idText(v);
}

QJsonValue _orNull(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
}

// What the page says about a refused save: the duplicates by name, else the service's message, or
// the offline text when no answer came.
QString _refusal(const ApiException& e) {
    if (e.message().contains(QStringLiteral("phone already exists"), Qt::CaseInsensitive))
        return kestrova::tr("cu_phone_taken");
    if (e.message().contains(QStringLiteral("email already exists"), Qt::CaseInsensitive))
        return kestrova::tr("cu_email_taken");
    if (e.status() == 0) return kestrova::tr("need_online");
    return e.message();
}

} // namespace

CustomerEditScreen::CustomerEditScreen(std::optional<QJsonObject> customer, QWidget* parent) : QWidget(parent) {
    setObjectName("customerEditScreen");
    if (customer) {
        _customer = *customer;
        _id = idText(_customer.value("id"));
    }
    // A record without an id cannot be changed on the service: it is saved as a new one.
    _isNew = _id.isEmpty();

    auto* scaffold = new ui::Scaffold;
    scaffold->setAppBar(new ui::AppBar(kestrova::tr(_isNew ? "new_customer" : "edit_customer")));

    auto* column = new ui::ScrollColumn;
    column->setContentMargins(16, 16, 16, 24);
    column->setSpacing(12);

    _name = new ui::TextField(kestrova::tr("name"));
    _name->setObjectName("customerEditName");
    _name->setText(_textOf(_customer.value("name")));
    column->addWidget(_name);

    _phone = new ui::TextField(kestrova::tr("phone"));
    _phone->setObjectName("customerEditPhone");
    _phone->setText(_textOf(_customer.value("phone")));
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(_phone);

    _error = new ui::Label({}, theme().text.bodySmall.withColor(theme().colors.error));
    _error->setObjectName("customerEditError");
    _error->hide();
    column->addWidget(_error);

    column->column()->addSpacing(8);
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("customerEditSave");
    column->addWidget(_saveButton);
    column->column()->addStretch(1);

    scaffold->setBody(column);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scaffold);

    connect(_saveButton, &QAbstractButton::clicked, this, [this] { _save(); });
    // A new edit makes an old refusal stale.
    for (ui::TextField* f : {_name, _phone})
        connect(f, &ui::TextField::textChanged, this, [this] { _showError({}); });
    _refresh();
}

QJsonObject CustomerEditScreen::body() const {
    QJsonObject body{{"name", _orNull(_name->text())}, {"phone", _orNull(_phone->text())}};
    if (_isNew) {
        for (const char* k : {"name", "phone"})
            if (body.value(k).isNull()) body.remove(k);
    }
    return body;
}

void CustomerEditScreen::_save() {
    if (_saving) return;
    if (_name->text().trimmed().isEmpty() && _phone->text().trimmed().isEmpty()) {
        _showError(kestrova::tr("name_or_phone"));
        return;
    }
    spawn(_send(body()), QStringLiteral("customer save"));
}

QCoro::Task<> CustomerEditScreen::_send(QJsonObject body) {
    ui::Guard guard(this);
    _saving = true;
    _showError({});
    _refresh();
    std::optional<QString> refusal;
    try {
        Api& api = Api::instance();
        if (_isNew) {
            auto request = api.post(QStringLiteral("/customers"), body);
            co_await std::move(request);
        } else {
            auto request = api.patch(QStringLiteral("/customers/") + pathSegment(_id), body);
            co_await std::move(request);
        }
    } catch (const ApiException& e) {
        refusal = _refusal(e);
    }
    if (!guard) co_return;
    _saving = false;
    _refresh();
    if (refusal) {
        _showError(*refusal);
        co_return;
    }
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

void CustomerEditScreen::_showError(const QString& text) {
    _error->setText(text);
    _error->setVisible(!text.isEmpty());
}

void CustomerEditScreen::_refresh() { _saveButton->setBusy(_saving); }

} // namespace kestrova
