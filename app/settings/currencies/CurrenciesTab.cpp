/*
 * Shows the shop's currencies as settings rows and turns a press on a row's dot, switch or bin, or
 * on the add button, into at most one write. Data goes round in a loop: _load fills both lists,
 * _show builds the rows from them, a confirmed press ends in _run, and the notice of a change to
 * "/org-currencies" starts _load again. The set _changing, keyed by code, ties these paths
 * together: _run turns away a code that is in it, and _show greys that row's controls. The tab may
 * be gone after any wait, so the coroutines check their guard before they touch it again.
 */
#include "settings/currencies/Currencies.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsList.h"
#include "settings/SettingsWrites.h"

#include "core/Async.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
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
    // QAbstractButton calls this on a click before it emits clicked, so with an empty body the
    // switch still shows the loaded value when the handler runs. Without the override it would
    // flip at once, to a value the service may yet refuse.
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

// Changes to one listed currency (PATCH and DELETE) go to this path; an addition is posted to the
// bare "/org-currencies" with the code in its body.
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
    // _loading is still true and the lists are empty, so this first call hands the view its
    // loading state; the end of the first _load replaces it.
    _show();
    // A currency added, switched, coloured or removed, also by a tab switched away from meanwhile.
    connect(&SettingsEvents::instance(), &SettingsEvents::listChanged, this, [this](const QString& path) {
        if (path == u"/org-currencies") spawn(_load(), "currencies");
    });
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
        // Both lists are replaced together, once both reads have succeeded. When either read
        // throws an ApiException the earlier lists stay and only _error is set; the next
        // successful read clears it.
        _shopCurrencies = own;
        _currencies = all;
        _error.reset();
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
    }
    // Nothing sets this to true again, so a later reload does not go back to the loading state.
    _loading = false;
    _show();
}

// Makes every row anew from the loaded lists and _changing. A row can therefore be replaced while
// its own change is under way, which is why the coroutines take the pressed control as a QPointer.
void CurrenciesTab::_show() {
    const ThemeColors& c = theme().colors;
    QList<QWidget*> rows;
    for (const QJsonObject& cur : _shopCurrencies) {
        const QString code = jsonValueText(cur.value("code"));
        const QJsonValue colour = cur.value("color");
        const QJsonObject about = cur.value("currency").toObject();
        const QString subtitle = withQueuedMark(jsonValueText(about.value("name")) + QStringLiteral(" (") +
                                                    jsonValueText(about.value("symbol")) + u')',
                                                cur);
        const bool changing = _changing.contains(code);
        auto* tile = settingsRow(code, subtitle, "currencyRow_" + code);
        tile->titleLabel()->setTextStyle(theme().text.bodyLarge.withWeight(700));
        tile->titleLabel()->setColor(parseHexColour(colour, c.text));
        auto* dot = new CurrencyDot(parseHexColour(colour));
        dot->setEnabled(!changing);
        // The record is captured by copy: the dialog opens with the colour this row was drawn
        // with, even if a reload has replaced _shopCurrencies.
        connect(dot, &QAbstractButton::clicked, this,
                [this, cur, dot] { spawn(_colour(cur, dot), "currency colour"); });
        tile->setLeading(dot);

        auto* trailing = new QWidget;
        auto* row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        // Only an explicit false counts as off. With isActive missing or null the switch is on,
        // and a press sends false.
        const bool active = cur.value("isActive") != QJsonValue(false);
        auto* toggle = new CurrencyHeldSwitch;
        toggle->setObjectName("currencyActive");
        toggle->setAccessibleName(code);
        toggle->setChecked(active);
        toggle->setEnabled(!changing);
        // What is sent is the opposite of the value drawn, fixed when the row was made; the
        // switch's own state does not move on a press and is not read.
        connect(toggle, &QAbstractButton::clicked, this, [this, code, active, toggle] {
            spawn(_run(WriteIntent::patch(_codePath(code), QJsonObject{{"isActive", !active}}), code, toggle),
                  "currency switch");
        });
        row->addWidget(toggle, 0, Qt::AlignVCenter);
        auto* trash = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
        trash->setObjectName("currencyRemove");
        trash->setColor(c.textSecondary);
        trash->setEnabled(!changing);
        connect(trash, &QAbstractButton::clicked, this,
                [this, code, trash] { spawn(_remove(code, trash), "currency remove"); });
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

// The common end of all four changes: switch, colour, removal and addition. The arguments come by
// value because the coroutine can outlive the call that started it, and a reference could dangle
// after the first wait.
QCoro::Task<> CurrenciesTab::_run(WriteIntent intent, QString code, QPointer<QWidget> trigger) {
    if (_changing.contains(code)) co_return;
    ui::Guard guard(this);
    ui::Hold hold(trigger);
    // Entered before the write starts, so that a reload ending during the wait draws this currency
    // with its controls off. It comes out again after the answer, refused or not, and before
    // _show, which reads the set.
    _changing.insert(code);
    // The converted amounts of the till read the shop's currencies: it syncs after the change.
    auto sent = settingsWrite(std::move(intent), {QStringLiteral("/org-currencies"), true});
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    hold.end();
    _changing.remove(code);
    _show(); // rows rebuilt meanwhile take their controls back
    // A refused change has altered neither list, so the rows still show loaded values and the
    // toast gives the reason. An accepted change that is queued is told as well; one stored
    // straight away gets no toast here.
    if (!out.accepted()) {
        toast(this, out.text(), true);
        co_return;
    }
    if (out.queued()) toast(this, out.text());
}

QCoro::Task<> CurrenciesTab::_add() {
    ui::Guard guard(this);
    // The add button holds from the press: one picker, one addition.
    QPointer<QWidget> add = _view->addButton();
    ui::Hold hold(add);
    const QList<QJsonObject> choices = currencyChoices(_shopCurrencies, _currencies);
    auto modal =
        showAdaptiveModal([choices]() -> QWidget* { return new CurrencyPicker(choices); }, this, true, true);
    const QVariant chosen = co_await std::move(modal);
    // The chooser closes with the code as a QString; a dismissal brings no such value, and nothing
    // is sent.
    if (!guard || !chosen.isValid() || chosen.typeId() != QMetaType::QString) co_return;
    const QString code = chosen.toString();
    // _run takes its own hold on the same button, so this one ends first. A QCoro task starts
    // running when it is called, so no press can slip in between the two.
    hold.end();
    // Made apart from the co_await: GCC 12 destroys a co_await expression's temporaries twice.
    auto run =
        _run(WriteIntent::post(QStringLiteral("/org-currencies"), QJsonObject{{"code", code}}), code, add);
    co_await std::move(run);
}

QCoro::Task<> CurrenciesTab::_colour(QJsonObject currency, QPointer<QWidget> dot) {
    ui::Guard guard(this);
    const QString code = jsonValueText(currency.value("code"));
    // Checked before the dialog so that a currency with a change under way opens none; _run checks
    // again once a colour has been chosen.
    if (_changing.contains(code)) co_return;
    auto dialog = pickCurrencyColour(this, code, currency.value("color"));
    const std::optional<QString> chosen = co_await std::move(dialog);
    if (!guard || !chosen) co_return;
    // An empty text means the default chip and is sent as null, which the dialog reads as "no
    // colour" next time; a palette text is sent as it is. A dismissed dialog gave no value at all
    // and has already ended above.
    const QJsonValue colour = chosen->isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(*chosen);
    auto run = _run(WriteIntent::patch(_codePath(code), QJsonObject{{"color", colour}}), code, dot);
    co_await std::move(run);
}

QCoro::Task<> CurrenciesTab::_remove(QString code, QPointer<QWidget> trash) {
    if (_changing.contains(code)) co_return;
    ui::Guard guard(this);
    // Held from the press: one question, one DELETE.
    ui::Hold hold(trash);
    auto ask = ui::showConfirm(this, code, kestrova::tr("currency_delete_q"), kestrova::tr("cancel"),
                               kestrova::tr("delete"));
    const bool yes = co_await std::move(ask);
    if (!guard || !yes) co_return;
    // The same handover as in _add. The code is a copy, so the DELETE names the currency that was
    // asked about even if the row was rebuilt while the question stood.
    hold.end();
    auto run = _run(WriteIntent::remove(_codePath(code)), code, trash);
    co_await std::move(run);
}

namespace {
// Constructed during static initialisation, this object carries the tab's title key and the
// function that creates the widget.
const SettingsTabContent _currenciesTabContent("tab_currencies", [] { return new CurrenciesTab; });
} // namespace

} // namespace kestrova
