#include "settings/shop/ShopTab.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsWrites.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Offline.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <engine/MethodChannel.h>

#include <QBoxLayout>
#include <QDebug>
#include <QStackedLayout>
#include <QVariantMap>

namespace kestrova {

namespace {

const QString _shopOrgPath = QStringLiteral("/organizations/me");

QString _shopText(const QJsonValue& v, const QString& fallback = {}) {
    return v.isString() ? v.toString() : fallback;
}

// Picked images of the logo are at most this wide, at this JPEG quality.
constexpr int _shopLogoMaxWidth = 1000;
constexpr int _shopLogoQuality = 85;

// The logo's upload and the session's copy of its address, run to the end whether or not the tab
// is still shown. A done upload must name the new address; one that does not is no answer.
QCoro::Task<WriteOutcome> _sendShopLogo(QByteArray bytes, QString fileName) {
    const ShopStamp shop = ShopStamp::now();
    auto sent = settingsWrite(WriteIntent::upload(_shopOrgPath + QStringLiteral("/logo"), bytes, fileName));
    WriteOutcome out = co_await std::move(sent);
    if (!out.done()) co_return out;
    const QJsonValue url = out.record.toObject().value("logoUrl");
    if (!url.isString() || url.toString().isEmpty()) {
        out.kind = WriteOutcome::Kind::noAnswer;
        out.message = QStringLiteral("The upload was answered without a logo address");
        co_return out;
    }
    if (shop.current()) {
        auto merge = Session::instance().mergeOrg(QJsonObject{{"logoUrl", url}});
        co_await std::move(merge);
    }
    co_return out;
}

// Signs out of a shop the service has deleted: its data here goes first, then the session. The
// user consented before the deletion, so nothing is asked again.
QCoro::Task<> _leaveDeletedShop() {
    try {
        co_await Store::instance().clearCatalog();
    } catch (const std::exception& e) {
        qWarning().noquote() << "shop delete: clearing the shop's data failed:" << e.what();
        Store::instance().stop();
    }
    co_await Session::instance().signOut();
}

} // namespace

int ShopTab::unsentWork() {
    int n = 0;
    const Store& store = Store::instance();
    for (const QJsonObject& e : store.outbox())
        n += Store::ofSignedInShop(e) ? 1 : 0;
    for (const QJsonObject& e : store.customerOutbox())
        n += Store::ofSignedInShop(e) ? 1 : 0;
    for (const QJsonObject& w : Offline::instance().queue())
        n += Offline::ofCurrentShop(w) ? 1 : 0;
    return n;
}

const QStringList& ShopTab::storeTypes() {
    static const QStringList types{"general",       "auto_parts",  "pharmacy",
                                   "confectionery", "cosmetics",   "furniture",
                                   "shoes",         "clothing",    "clothing_and_shoes",
                                   "grocery",       "sports",      "bags_accessories",
                                   "flowers",       "electronics", "jewelry",
                                   "other"};
    return types;
}

const QStringList& ShopTab::timezones() {
    static const QStringList zones{
        "UTC",           "America/New_York", "America/Chicago", "America/Denver", "America/Los_Angeles",
        "Europe/London", "Europe/Berlin",    "Europe/Moscow",   "Asia/Tashkent",  "Asia/Tokyo"};
    return zones;
}

const QStringList& ShopTab::currencies() {
    static const QStringList codes{"UZS", "USD", "EUR", "RUB", "KZT", "KGS", "TJS", "TMT",
                                   "AZN", "GEL", "AMD", "GBP", "CHF", "TRY", "AED", "SAR",
                                   "CNY", "JPY", "KRW", "INR", "CAD", "AUD", "HKD", "SGD",
                                   "SEK", "NOK", "DKK", "PLN", "CZK", "UAH", "BYN"};
    return codes;
}

const QList<std::pair<QString, QString>>& ShopTab::languages() {
    static const QList<std::pair<QString, QString>> list{
        {"en", "English"}, {"ru", QStringLiteral("Русский")}, {"uz", QStringLiteral("O\u2018zbek")}};
    return list;
}

const QList<ShopTab::TillFlag>& ShopTab::tillFlags() {
    static const QList<TillFlag> flags{{"posShowHold", "pos_show_hold", "pos_show_hold_hint", true},
                                       {"posAllowNegativeStock", "pos_negative", "pos_negative_hint", false},
                                       {"shiftsEnabled", "pos_shifts", "pos_shifts_hint", false}};
    return flags;
}

bool ShopTab::flagIsOn(const QString& key, const QJsonValue& value) {
    for (const TillFlag& f : tillFlags())
        if (f.key == key) return f.absentIsOn ? value != QJsonValue(false) : value == QJsonValue(true);
    return value == QJsonValue(true);
}

ShopTab::ShopTab(QWidget* parent) : QWidget(parent) {
    setObjectName("shopTab");
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    auto* waiting = new QWidget;
    auto* center = new QVBoxLayout(waiting);
    auto* spinner = new ui::Spinner;
    spinner->setObjectName("shopLoading");
    center->addWidget(spinner, 0, Qt::AlignCenter);
    _stack->addWidget(waiting);
    _errorView = new QWidget;
    _stack->addWidget(_errorView);
    spawn(_load(), "shop load");
}

QCoro::Task<> ShopTab::_load() {
    ui::Guard guard(this);
    try {
        auto request = Api::instance().get(_shopOrgPath);
        const QJsonObject org = expectRecord(co_await std::move(request));
        if (!guard) co_return;
        _name = _shopText(org.value("name"));
        _phone = _shopText(org.value("phone"));
        _email = org.value("email").isString() ? std::optional(org.value("email").toString()) : std::nullopt;
        _logoUrl =
            org.value("logoUrl").isString() ? std::optional(org.value("logoUrl").toString()) : std::nullopt;
        _currency = _shopText(org.value("defaultCurrency"), QStringLiteral("UZS"));
        _timezone = _shopText(org.value("timezone"), QStringLiteral("UTC"));
        _storeType = _shopText(org.value("storeType"), QStringLiteral("general"));
        _language = _shopText(org.value("defaultLanguage"), QStringLiteral("ru"));
        _dailyAlerts = org.value("dailyAlertsEnabled") == QJsonValue(true);
        _settings = org.value("settings").toObject();
        _error.reset();
        ++_loadCount;
        // Every load resets the whole form to what is stored.
        QWidget* form = _form();
        if (_formView) {
            _stack->removeWidget(_formView);
            ui::discard(_formView);
        }
        _formView = form;
        _stack->addWidget(form);
        _stack->setCurrentWidget(form);
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
        delete _errorView->layout();
        qDeleteAll(_errorView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        auto* box = new QVBoxLayout(_errorView);
        auto* text = new ui::Label(*_error, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        text->setObjectName("shopLoadError");
        text->setAlignment(Qt::AlignHCenter);
        text->setWordWrap(true);
        box->addStretch(1);
        box->addWidget(text);
        box->addStretch(1);
        _stack->setCurrentWidget(_errorView);
    }
    _loading = false;
}

QCoro::Task<> ShopTab::_save() {
    if (_saving || !_nameField) co_return;
    const QString name = _nameField->text().trimmed();
    if (name.size() < 2) {
        toast(this, kestrova::tr("name_required"), true);
        co_return;
    }
    // What is sent is what the form held when save was pressed.
    QJsonObject body{{"name", name},
                     {"timezone", _timezone},
                     {"defaultCurrency", _currency},
                     {"defaultLanguage", _language},
                     {"storeType", _storeType}};
    const QString phone = _phoneField->text().trimmed();
    if (!phone.isEmpty()) body.insert("phone", phone);
    ui::Guard guard(this);
    const WriteWitness witness(this);
    ui::Hold hold(_saveButton, {_cancelButton});
    _saving = true;
    // Its answer (or, queued, what was typed) becomes the session's copy: the name, currency and
    // store type every screen reads. No till sync follows.
    auto sent = settingsWrite(WriteIntent::patch(_shopOrgPath, body, Expect::Object), {{}, false, true});
    const WriteOutcome out = co_await std::move(sent);
    witness.tell(out, kestrova::tr("saved"));
    if (!guard) co_return;
    _saving = false;
}

QCoro::Task<> ShopTab::_flag(QString key, bool value) {
    ui::Guard guard(this);
    const WriteWitness witness(this);
    SwitchRow* row = _flagRows.value(key);
    ui::Hold hold(row ? row->toggle() : nullptr);
    const QJsonValue before = _settings.value(key);
    QJsonObject next = _settings;
    next.insert(key, value);
    _settings = next;
    _syncFlags();
    // The till, the shell and the store read the flag from the store's copy of the settings.
    auto sent = settingsWrite(WriteIntent::patch(_shopOrgPath, QJsonObject{{key, value}}, Expect::Object),
                              {{}, true, true});
    const WriteOutcome out = co_await std::move(sent);
    if (out.queued()) witness.tell(out);
    if (out.accepted() || !guard) co_return;
    QJsonObject back = _settings;
    if (before.isUndefined())
        back.remove(key);
    else
        back.insert(key, before);
    _settings = back;
    _syncFlags();
    toast(this, out.text(), true);
}

QCoro::Task<> ShopTab::_setAlerts(bool value) {
    ui::Guard guard(this);
    const WriteWitness witness(this);
    ui::Hold hold(_alertsRow ? _alertsRow->toggle() : nullptr);
    _dailyAlerts = value;
    _syncFlags();
    auto sent = settingsWrite(
        WriteIntent::patch(_shopOrgPath, QJsonObject{{"dailyAlertsEnabled", value}}, Expect::Object));
    const WriteOutcome out = co_await std::move(sent);
    if (out.queued()) witness.tell(out);
    if (out.accepted() || !guard) co_return;
    _dailyAlerts = !value;
    _syncFlags();
    toast(this, out.text(), true);
}

QCoro::Task<> ShopTab::_uploadLogo() {
    ui::Guard guard(this);
    const WriteWitness witness(this);
    // Held from the press through the picker and the upload: one logo per press.
    ui::Hold hold(_uploadButton);
    auto pick = pickGalleryImage(_shopLogoMaxWidth, _shopLogoQuality, QStringLiteral("logo.jpg"),
                                 QStringLiteral("shop logo"));
    const std::optional<PickedImage> picked = co_await std::move(pick);
    if (!guard || !picked) co_return;
    if (picked->bytes.isEmpty()) {
        toast(this, kestrova::tr("photo_failed"), true);
        co_return;
    }
    auto sent = _sendShopLogo(picked->bytes, picked->fileName);
    const WriteOutcome out = co_await std::move(sent);
    // An upload kept in the queue goes on in the background; the tile keeps the old logo.
    if (out.queued()) {
        witness.tell(kestrova::tr("st_photo_queued"));
        co_return;
    }
    if (!out.done()) {
        witness.tell(out.text(), true);
        co_return;
    }
    witness.tell(kestrova::tr("st_saved"));
    if (!guard) co_return;
    _logoUrl = out.record.toObject().value("logoUrl").toString();
    if (_logoTile) ui::discard(_logoTile);
    _syncLive();
}

QCoro::Task<> ShopTab::_deleteShop() {
    ui::Guard guard(this);
    const ShopStamp shop = ShopStamp::now();
    // Held from the press: one question, one DELETE, and the tab stays until the service answered.
    ui::Hold hold(_deleteButton, {_saveButton, _cancelButton, _uploadButton});
    // What has not reached the service is lost with the shop: said before the user consents.
    QString note = kestrova::tr("delete_shop_note");
    if (const int unsent = unsentWork(); unsent > 0)
        note += QStringLiteral("\n\n") +
                kestrova::tr("delete_shop_queued").replace("{n}", QString::number(unsent));
    auto ask = ui::showConfirm(this, kestrova::tr("delete_shop_q"), note, kestrova::tr("cancel"),
                               kestrova::tr("delete"), settingsColors().danger);
    const bool yes = co_await std::move(ask);
    if (!guard || !yes || !shop.current()) co_return;
    // Never queued: only the service's answer deletes a shop, and only then does the user leave it.
    auto sent = settingsWrite(WriteIntent::remove(_shopOrgPath).online());
    const WriteOutcome out = co_await std::move(sent);
    if (!shop.current()) co_return;
    if (!out.done()) {
        // Without the service's answer the shop stays, and so does the user.
        if (guard)
            toast(this, out.noAnswer() && out.status == 0 ? kestrova::tr("need_online") : out.text(), true);
        co_return;
    }
    hold.end();
    auto leave = _leaveDeletedShop();
    co_await std::move(leave);
}

namespace {
const SettingsTabContent _shopTabContent("v3_main", [] { return new ShopTab; });
} // namespace

} // namespace kestrova
