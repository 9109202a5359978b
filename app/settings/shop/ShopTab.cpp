#include "settings/shop/ShopTab.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/MoreScreen.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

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

} // namespace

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
    const ShopStamp shop = ShopStamp::now();
    _setSaving(true);
    try {
        auto request = Api::instance().patch(_shopOrgPath, body);
        const QJsonObject answer = expectRecord(co_await std::move(request));
        if (shop.current()) {
            auto merge = Session::instance().mergeOrg(answer);
            co_await std::move(merge);
        }
        if (guard) toast(this, kestrova::tr("saved"));
    } catch (const ApiException& e) {
        if (guard) toast(this, _err(e), true);
    }
    if (guard) _setSaving(false);
}

QCoro::Task<> ShopTab::_flag(QString key, bool value) {
    ui::Guard guard(this);
    const ShopStamp shop = ShopStamp::now();
    const QJsonValue before = _settings.value(key);
    QJsonObject next = _settings;
    next.insert(key, value);
    _settings = next;
    _syncFlags();
    try {
        auto request = Api::instance().patch(_shopOrgPath, QJsonObject{{key, value}});
        const QJsonObject answer = expectRecord(co_await std::move(request));
        if (!shop.current()) co_return;
        auto merge = Session::instance().mergeOrg(answer);
        co_await std::move(merge);
        // The till, the shell and the store read the flag from the store's copy of the settings.
        if (shop.current()) spawn(Store::instance().sync(), "store sync");
    } catch (const ApiException& e) {
        if (!guard) co_return;
        QJsonObject back = _settings;
        if (before.isUndefined())
            back.remove(key);
        else
            back.insert(key, before);
        _settings = back;
        _syncFlags();
        toast(this, _err(e), true);
    }
}

QCoro::Task<> ShopTab::_setAlerts(bool value) {
    ui::Guard guard(this);
    _dailyAlerts = value;
    _syncFlags();
    try {
        auto request = Api::instance().patch(_shopOrgPath, QJsonObject{{"dailyAlertsEnabled", value}});
        expectRecord(co_await std::move(request));
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _dailyAlerts = !value;
        _syncFlags();
        toast(this, _err(e), true);
    }
}

QCoro::Task<> ShopTab::_uploadLogo() {
    ui::Guard guard(this);
    const ShopStamp shop = ShopStamp::now();
    auto pick = pickGalleryImage(_shopLogoMaxWidth, _shopLogoQuality, QStringLiteral("logo.jpg"),
                                 QStringLiteral("shop logo"));
    const std::optional<PickedImage> picked = co_await std::move(pick);
    if (!guard || !picked) co_return;
    if (picked->bytes.isEmpty()) {
        toast(this, kestrova::tr("photo_failed"), true);
        co_return;
    }
    const QByteArray& bytes = picked->bytes;
    const QString& fileName = picked->fileName;
    try {
        auto request = Api::instance().upload(_shopOrgPath + QStringLiteral("/logo"), bytes, fileName);
        const QJsonObject answer = expectRecord(co_await std::move(request));
        if (answer.value("_queued") == QJsonValue(true)) {
            if (guard) toast(this, kestrova::tr("st_photo_queued"));
            co_return;
        }
        const QJsonValue url = answer.value("logoUrl");
        if (!url.isString() || url.toString().isEmpty())
            throw ApiException(0, QStringLiteral("The upload was answered without a logo address"));
        if (shop.current()) {
            auto merge = Session::instance().mergeOrg(QJsonObject{{"logoUrl", url}});
            co_await std::move(merge);
        }
        if (!guard) co_return;
        _logoUrl = url.toString();
        if (_logoTile) ui::discard(_logoTile);
        _syncLive();
        toast(this, kestrova::tr("st_saved"));
    } catch (const ApiException& e) {
        if (guard) toast(this, _err(e), true);
    }
}

QCoro::Task<> ShopTab::_deleteShop() {
    ui::Guard guard(this);
    const ShopStamp shop = ShopStamp::now();
    auto ask = ui::showConfirm(this, kestrova::tr("delete_shop_q"), kestrova::tr("delete_shop_note"),
                               kestrova::tr("cancel"), kestrova::tr("delete"), settingsColors().danger);
    const bool yes = co_await std::move(ask);
    if (!guard || !yes) co_return;
    try {
        // Never queued: only the service's answer deletes a shop.
        auto request = Api::instance().deleteResource(_shopOrgPath, false);
        expectDeleted(co_await std::move(request));
    } catch (const ApiException& e) {
        if (guard) toast(this, _err(e), true);
        co_return;
    }
    if (!shop.current()) co_return;
    auto out = signOutFlow(guard ? this : nullptr);
    co_await std::move(out);
}

namespace {
const SettingsTabContent _shopTabContent("v3_main", [] { return new ShopTab; });
} // namespace

} // namespace kestrova
