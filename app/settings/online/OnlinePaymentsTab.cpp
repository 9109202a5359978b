#include "settings/online/OnlinePayments.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsList.h"
#include "settings/SettingsWrites.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedLayout>

namespace kestrova {

namespace {

// The input hints of every field: typed as it is, without suggestions or corrections.
constexpr Qt::InputMethodHints _onlinePlainHints = Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
// A hidden secret: kept out of input-method history as well.
constexpr Qt::InputMethodHints _onlineHiddenHints =
    _onlinePlainHints | Qt::ImhHiddenText | Qt::ImhSensitiveData;

ui::TextField* _onlineField(const char* objectName) {
    auto* f = new ui::TextField;
    f->setObjectName(QString::fromUtf8(objectName));
    f->lineEdit()->setInputMethodHints(_onlinePlainHints);
    return f;
}

} // namespace

const QString& OnlinePaymentsTab::path() {
    static const QString p = QStringLiteral("/organizations/me/payment-settings");
    return p;
}

QJsonObject OnlinePaymentsTab::body(const QString& clickMerchant, const QString& clickService,
                                    const QString& clickSecret, const QString& paymeMerchant,
                                    const QString& paymeSecret) {
    QJsonValue click = QJsonValue::Null;
    if (!clickMerchant.isEmpty() || !clickService.isEmpty() || !clickSecret.isEmpty())
        click = QJsonObject{{"merchantId", clickMerchant.trimmed()},
                            {"serviceId", clickService.trimmed()},
                            {"secretKey", clickSecret.trimmed()}};
    QJsonValue payme = QJsonValue::Null;
    if (!paymeMerchant.isEmpty() || !paymeSecret.isEmpty())
        payme = QJsonObject{{"merchantId", paymeMerchant.trimmed()}, {"secretKey", paymeSecret.trimmed()}};
    return QJsonObject{{"click", click}, {"payme", payme}};
}

OnlinePaymentsTab::OnlinePaymentsTab(QWidget* parent) : QWidget(parent), _shop(ShopStamp::now()) {
    setObjectName("onlinePaymentsTab");
    _clickMerchant = _onlineField("onlineClickMerchant");
    _clickService = _onlineField("onlineClickService");
    _clickSecret = _onlineField("onlineClickSecret");
    _paymeMerchant = _onlineField("onlinePaymeMerchant");
    _paymeSecret = _onlineField("onlinePaymeSecret");
    // Held by the page until the form takes them (a failed read never shows them).
    for (ui::TextField* f : {_clickMerchant, _clickService, _clickSecret, _paymeMerchant, _paymeSecret}) {
        f->setParent(this);
        f->hide();
    }
    for (ui::TextField* f : {_clickSecret, _paymeSecret})
        f->lineEdit()->installEventFilter(this);
    _setShowKeys(false);

    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new ui::Spinner;
    spinner->setObjectName("onlineLoading");
    _stack->addWidget(ui::centred(spinner, 16));
    spawn(_load(), "online payments load");
}

bool OnlinePaymentsTab::_masked(QObject* editor) const {
    return !_showKeys && (editor == _clickSecret->lineEdit() || editor == _paymeSecret->lineEdit());
}

// While a secret shows dots it gives nothing away: copying and cutting do nothing at all (the
// line edit would otherwise delete the text it could not copy on a cut).
bool OnlinePaymentsTab::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        _masked(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// One field with its label inside its box, and 12 pixels below it.
QWidget* OnlinePaymentsTab::_f(ui::TextField* field, const QString& label) {
    field->setLabel(label);
    field->lineEdit()->setAccessibleName(label);
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 12);
    col->setSpacing(0);
    col->addWidget(field);
    field->show();
    return holder;
}

void OnlinePaymentsTab::_setShowKeys(bool on) {
    _showKeys = on;
    for (ui::TextField* f : {_clickSecret, _paymeSecret}) {
        QLineEdit* line = f->lineEdit();
        line->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
        line->setInputMethodHints(on ? _onlinePlainHints : _onlineHiddenHints);
        line->setDragEnabled(false);
    }
    if (_showRow) _showRow->setValue(on);
}

QWidget* OnlinePaymentsTab::_form() {
    auto* list = new ui::ScrollColumn;
    list->setObjectName("onlineForm");
    list->setContentMargins(16, 16, 16, 16);
    list->setSpacing(0);
    const ThemeColors& c = theme().colors;
    auto* hint =
        new ui::Label(kestrova::tr("online_pay_hint"), theme().text.bodyMedium.withColor(c.textSecondary));
    hint->setWordWrap(true);
    list->addWidget(hint);
    list->addWidget(ui::gap(12));
    const TextStyle provider = theme().text.bodyMedium.withWeight(700);
    list->addWidget(new ui::Label(QStringLiteral("Click"), provider));
    list->addWidget(ui::gap(8));
    list->addWidget(_f(_clickMerchant, QStringLiteral("Merchant ID")));
    list->addWidget(_f(_clickService, QStringLiteral("Service ID")));
    list->addWidget(_f(_clickSecret, kestrova::tr("secret_key")));
    list->addWidget(new ui::Label(QStringLiteral("Payme"), provider));
    list->addWidget(ui::gap(8));
    list->addWidget(_f(_paymeMerchant, QStringLiteral("Merchant ID")));
    list->addWidget(_f(_paymeSecret, kestrova::tr("secret_key")));

    auto* show = new SwitchRow(kestrova::tr("show_keys"), _showKeys, [this](bool on) { _setShowKeys(on); });
    show->setObjectName("onlineShowKeys");
    show->setContentsMargins(0, 0, 0, 0);
    _showRow = show;
    list->addWidget(show);
    list->addWidget(ui::gap(8));

    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("onlineSave");
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), "online payments save"); });
    list->addWidget(_saveButton);
    list->column()->addStretch(1);
    return list;
}

void OnlinePaymentsTab::_fill(const QJsonObject& settings) {
    const QJsonObject c = settings.value("click").toObject();
    const QJsonObject p = settings.value("payme").toObject();
    _clickMerchant->setText(jsonValueText(c.value("merchantId")));
    _clickService->setText(jsonValueText(c.value("serviceId")));
    _clickSecret->setText(jsonValueText(c.value("secretKey")));
    _paymeMerchant->setText(jsonValueText(p.value("merchantId")));
    _paymeSecret->setText(jsonValueText(p.value("secretKey")));
}

QCoro::Task<> OnlinePaymentsTab::_load() {
    ui::Guard guard(this);
    try {
        // Past the response cache both ways: the answer carries the secret keys.
        auto request = Api::instance().get(path(), {}, false);
        const QJsonObject settings = expectRecord(co_await std::move(request));
        if (!guard) co_return;
        // Another shop's keys are never shown in this one's form.
        if (!_shop.current()) throw ApiException(0, QStringLiteral("The shop changed during the read"));
        _fill(settings);
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
    }
    _loading = false;
    if (_error) {
        QWidget* page = settingsMessagePage(*_error, QStringLiteral("onlineError"));
        _stack->addWidget(page);
        _stack->setCurrentWidget(page);
        co_return;
    }
    QWidget* form = _form();
    _stack->addWidget(form);
    _stack->setCurrentWidget(form);
}

QCoro::Task<> OnlinePaymentsTab::_save() {
    // One shop's keys are never written to another: the form belongs to the shop it was opened in.
    if (_saving || !_shop.current()) co_return;
    const QJsonObject write = body(_clickMerchant->text(), _clickService->text(), _clickSecret->text(),
                                   _paymeMerchant->text(), _paymeSecret->text());
    // The secrets as sent: what a refusal says shows none of them, should the service quote one
    // (also when it is told after the tab is gone).
    const QStringList secrets{_clickSecret->text().trimmed(), _paymeSecret->text().trimmed()};
    ui::Guard guard(this);
    const WriteWitness witness(this);
    ui::Hold hold(_saveButton);
    _saving = true;
    // Never queued: without an answer the save fails, and the keys are kept nowhere.
    auto sent = settingsWrite(WriteIntent::patch(path(), write, Expect::Object).online());
    const WriteOutcome out = co_await std::move(sent);
    // Told on the window when the tab was switched away from meanwhile; a refusal that repeats
    // what was sent shows no key.
    if (out.done()) {
        witness.tell(kestrova::tr("saved"));
    } else {
        // Never queued: without an answer the keys need the connection.
        QString text = out.noAnswer() && out.status == 0 ? kestrova::tr("need_online") : out.text();
        for (const QString& secret : secrets)
            if (!secret.isEmpty()) text.replace(secret, QString(8, QChar(0x2022)));
        witness.tell(text, true);
    }
    if (!guard) co_return;
    _saving = false;
}

namespace {
const SettingsTabContent _onlinePaymentsTabContent("tab_online", [] { return new OnlinePaymentsTab; });
} // namespace

} // namespace kestrova
