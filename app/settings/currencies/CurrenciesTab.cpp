#include "settings/currencies/Currencies.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsList.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>

namespace kestrova {

namespace {

// A switch that shows the loaded value: a toggle asks the tab, and the reload sets what the
// service stored.
class CurrencyHeldSwitch : public ui::Switch {
public:
    using ui::Switch::Switch;

protected:
    void nextCheckState() override {}
};

// The row's leading circle of 24 pixels in the currency's colour; a tap opens the colour dialog.
class CurrencyDot : public QAbstractButton {
public:
    explicit CurrencyDot(QColor colour) : _colour(colour) {
        setObjectName("currencyDot");
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
    }
    QColor colour() const { return _colour; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_colour);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor _colour;
};

QString _codePath(const QString& code) {
    return "/org-currencies/" + pathSegment(code);
}

} // namespace

CurrenciesTab::CurrenciesTab(QWidget* parent) : QWidget(parent) {
    setObjectName("currenciesTab");
    _view = new SettingsListView([this]() -> QCoro::Task<> { return _load(); },
                                 [this] { spawn(_add(), "currency add"); }, ui::icons::add);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(_view);
    _show();
    spawn(_load(), "currencies");
}

QCoro::Task<> CurrenciesTab::_load() {
    ui::Guard guard(this);
    try {
        auto shop = settingsRows(QStringLiteral("/org-currencies"));
        const QList<QJsonObject> own = co_await std::move(shop);
        auto known = settingsRows(QStringLiteral("/currencies"));
        const QList<QJsonObject> all = co_await std::move(known);
        if (!guard) co_return;
        _shopCurrencies = own;
        _currencies = all;
        _error.reset();
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
    }
    _loading = false;
    _show();
}

void CurrenciesTab::_show() {
    const ThemeColors& c = theme().colors;
    QList<QWidget*> rows;
    for (const QJsonObject& cur : _shopCurrencies) {
        const QString code = jsonValueText(cur.value("code"));
        const QJsonValue colour = cur.value("color");
        const QJsonObject about = cur.value("currency").toObject();
        const QString subtitle = jsonValueText(about.value("name")) + QStringLiteral(" (") +
                                 jsonValueText(about.value("symbol")) + u')';
        auto* tile = settingsRow(code, subtitle, "currencyRow_" + code);
        tile->titleLabel()->setTextStyle(theme().text.bodyLarge.withWeight(700));
        tile->titleLabel()->setColor(parseHexColour(colour, c.text));
        auto* dot = new CurrencyDot(parseHexColour(colour));
        connect(dot, &QAbstractButton::clicked, this,
                [this, cur] { spawn(_colour(cur), "currency colour"); });
        tile->setLeading(dot);

        auto* trailing = new QWidget;
        auto* row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        const bool active = cur.value("isActive") != QJsonValue(false);
        auto* toggle = new CurrencyHeldSwitch;
        toggle->setObjectName("currencyActive");
        toggle->setAccessibleName(code);
        toggle->setChecked(active);
        connect(toggle, &QAbstractButton::clicked, this, [this, code, active] {
            const QString path = _codePath(code);
            const bool value = !active;
            spawn(_run([path, value] {
                      return Api::instance().patch(path, QJsonObject{{"isActive", value}});
                  }),
                  "currency switch");
        });
        row->addWidget(toggle, 0, Qt::AlignVCenter);
        auto* trash = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        trash->setObjectName("currencyRemove");
        trash->setColor(c.textSecondary);
        connect(trash, &QAbstractButton::clicked, this,
                [this, code] { spawn(_remove(code), "currency remove"); });
        row->addWidget(trash, 0, Qt::AlignVCenter);
        tile->setTrailing(trailing);
        rows << tile;
    }
    QWidget* hint = nullptr;
    if (!rows.isEmpty()) {
        auto* label = new ui::Label(kestrova::tr("currencies_hint"),
                                    theme().text.bodyMedium.withSize(14, 1.4).withColor(c.textSecondary));
        label->setObjectName("currenciesHint");
        label->setWordWrap(true);
        label->setContentsMargins(16, 4, 16, 12);
        hint = label;
    }
    _view->show(rows, _loading, _error, kestrova::tr("currencies_empty"), hint);
}

QCoro::Task<> CurrenciesTab::_run(std::function<QCoro::Task<QJsonValue>()> action) {
    ui::Guard guard(this);
    try {
        auto write = action();
        co_await std::move(write);
    } catch (const ApiException& e) {
        if (guard) toast(this, _err(e), true);
        co_return;
    }
    if (!guard) co_return;
    co_await _load();
    spawn(Store::instance().sync(), "store sync");
}

QCoro::Task<> CurrenciesTab::_add() {
    ui::Guard guard(this);
    const QList<QJsonObject> choices = currencyChoices(_shopCurrencies, _currencies);
    auto modal =
        showAdaptiveModal([choices]() -> QWidget* { return new CurrencyPicker(choices); }, this, true, true);
    const QVariant chosen = co_await std::move(modal);
    if (!guard || !chosen.isValid() || chosen.typeId() != QMetaType::QString) co_return;
    const QString code = chosen.toString();
    // Made apart from the co_await: GCC 12 destroys a co_await expression's temporaries twice.
    auto run = _run([code] {
        return Api::instance().post(QStringLiteral("/org-currencies"), QJsonObject{{"code", code}});
    });
    co_await std::move(run);
}

QCoro::Task<> CurrenciesTab::_colour(QJsonObject currency) {
    ui::Guard guard(this);
    const QString code = jsonValueText(currency.value("code"));
    auto dialog = pickCurrencyColour(this, code, currency.value("color"));
    const std::optional<QString> chosen = co_await std::move(dialog);
    if (!guard || !chosen) co_return;
    const QJsonValue colour = chosen->isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(*chosen);
    const QString path = _codePath(code);
    auto run = _run([path, colour] { return Api::instance().patch(path, QJsonObject{{"color", colour}}); });
    co_await std::move(run);
}

QCoro::Task<> CurrenciesTab::_remove(QString code) {
    ui::Guard guard(this);
    auto ask = ui::showConfirm(this, code, kestrova::tr("currency_delete_q"), kestrova::tr("cancel"),
                               kestrova::tr("delete"));
    const bool yes = co_await std::move(ask);
    if (!guard || !yes) co_return;
    const QString path = _codePath(code);
    auto run = _run([path] { return Api::instance().deleteResource(path); });
    co_await std::move(run);
}

namespace {
const SettingsTabContent _currenciesTabContent("tab_currencies", [] { return new CurrenciesTab; });
} // namespace

} // namespace kestrova
