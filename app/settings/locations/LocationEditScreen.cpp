/*
 * Builds the form for one point of sale and sends what it holds as a single write. The constructor
 * fills four text fields and the active flag from the given record, and without a record the same
 * form makes a new location. A click on the button runs _save, which checks the name, patches the
 * record or posts a new one, and closes the route with true once the write is accepted. Local
 * validation covers the name alone.
 */
#include "settings/locations/Locations.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsWrites.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace kestrova {

namespace {

// Copies the stored value only when it is a string; a missing or null one leaves the field empty,
// and saving then sends "" for that key.
ui::TextField* _locationField(const QString& labelKey, const QString& objectName,
                              const std::optional<QJsonObject>& location, const char* key) {
    auto* f = new ui::TextField(kestrova::tr(labelKey));
    f->setObjectName(objectName);
    if (location) {
        const QJsonValue v = location->value(key);
        if (v.isString()) f->setText(v.toString());
    }
    return f;
}

} // namespace

LocationEditScreen::LocationEditScreen(std::optional<QJsonObject> location, QWidget* parent)
    : QWidget(parent), _location(std::move(location)) {
    setObjectName("locationEditor");
    // Only an explicit false makes the location inactive: a new location, or a record where the
    // flag is missing or null, counts as active.
    _active = !(_location && _location->value("isActive") == QJsonValue(false));
    _name = _locationField("name", "locationName", _location, "name");
    _address = _locationField("address_short", "locationAddress", _location, "address");
    _city = _locationField("city", "locationCity", _location, "city");
    _phone = _locationField("phone", "locationPhone", _location, "phone");
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    auto* list = new ui::ScrollColumn;
    list->setContentMargins(16, 16, 16, 16);
    list->setSpacing(12);
    list->addWidget(_name);
    list->addWidget(_address);
    list->addWidget(_city);
    list->addWidget(_phone);
    // A new location is created active; the default one keeps its state.
    if (_location && _location->value("isDefault") != QJsonValue(true)) {
        // The callback reads _activeRow when it runs, not when it is made: the pointer is still
        // null until this constructor call has returned.
        _activeRow = new SwitchRow(kestrova::tr("active"), _active, [this](bool on) {
            _active = on;
            _activeRow->setValue(on);
        });
        _activeRow->setObjectName("locationActive");
        list->addWidget(_activeRow);
    }
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("locationSave");
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), "location save"); });
    list->addWidget(_saveButton);
    list->column()->addStretch(1);

    auto* page = new ui::Scaffold;
    page->setAppBar(
        new ui::AppBar(_location ? _location->value("name").toString() : kestrova::tr("new_location")));
    page->setBody(list);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(page);
}

QCoro::Task<> LocationEditScreen::_save() {
    // Nothing suspends between this test and the setting of _saving below, so a second click
    // during a write ends here.
    if (_saving) co_return;
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        toast(this, kestrova::tr("name_required"), true);
        co_return;
    }
    // All five keys, empty texts included: a cleared field clears the stored value.
    const QJsonObject body{{"name", name},
                           {"address", _address->text().trimmed()},
                           {"city", _city->text().trimmed()},
                           {"phone", _phone->text().trimmed()},
                           {"isActive", _active}};
    const std::optional<QJsonObject> location = _location;
    // An existing record is patched under its own id, as in "/locations/7"; without one the same
    // body is posted to the list.
    WriteIntent intent =
        location ? WriteIntent::patch("/locations/" + pathSegment(settingIdOf(location->value("id"))), body,
                                      Expect::Record)
                 : WriteIntent::post(QStringLiteral("/locations"), body, Expect::Record);
    ui::Guard guard(this);
    ui::Hold hold(_saveButton);
    _saving = true;
    // The list and the till's copy of the places follow the change.
    auto sent = settingsWrite(std::move(intent), {QStringLiteral("/locations"), true});
    const WriteOutcome out = co_await std::move(sent);
    // The editor can be destroyed during the wait, so no member is touched before this test.
    if (!guard) co_return;
    _saving = false;
    hold.end();
    // A refused write leaves the form open with its texts, and _saving is already false, so
    // another click sends again.
    if (!out.accepted()) {
        toast(this, out.text(), true);
        co_return;
    }
    // A queued write counts as accepted: the user is told of it and the editor closes as after a
    // direct save.
    if (out.queued()) toast(this, out.text());
    if (ui::Route* route = ui::Route::of(this)) route->close(true);
}

} // namespace kestrova
