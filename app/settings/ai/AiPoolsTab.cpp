#include "settings/ai/AiPools.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsList.h"
#include "settings/SettingsWrites.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedLayout>

#include <memory>

namespace kestrova {

namespace {

const QString _aiOrgPath = QStringLiteral("/organizations/me");

// The defaults of the keys a record may lack.
constexpr int _aiTryonFreeDefault = 2;
constexpr int _aiBouquetFreeDefault = 5;

ui::TextField* _aiFreeField(const char* objectName) {
    auto* f = new ui::TextField;
    f->setObjectName(QString::fromUtf8(objectName));
    f->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // The note about what was saved in place of the text goes once the text changes.
    QObject::connect(f, &ui::TextField::textChanged, f, [f] { f->setHelper({}); });
    return f;
}

// The text a stored count shows: a number without a decimal part when it has none; the default
// while the record has none (a null included).
QString _aiCountText(const QJsonValue& v, int fallback) {
    if (v.isUndefined() || v.isNull()) return QString::number(fallback);
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    return jsonValueText(v);
}

} // namespace

FreeUses parseFreeUses(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {0, FreeUses::Reading::Empty};
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(t).hasMatch()) return {0, FreeUses::Reading::NotWhole};
    // Past six digits (leading zeros aside) the count is beyond the bound, however long it is.
    QString significant = t;
    while (significant.size() > 1 && significant.startsWith(u'0'))
        significant.remove(0, 1);
    if (significant.size() > 6) return {AiPoolsTab::maxFreeUses, FreeUses::Reading::Clamped};
    const int n = significant.toInt();
    if (n > AiPoolsTab::maxFreeUses) return {AiPoolsTab::maxFreeUses, FreeUses::Reading::Clamped};
    return {n, FreeUses::Reading::Whole};
}

AiPoolsTab::Group AiPoolsTab::groupOf(const QString& storeType) {
    if (storeType == u"clothing" || storeType == u"shoes" || storeType == u"clothing_and_shoes")
        return Group::TryOn;
    if (storeType == u"flowers") return Group::Bouquet;
    return Group::None;
}

QString AiPoolsTab::_type() {
    return jsonValueText(Session::instance().org().value("storeType"));
}

AiPoolsTab::AiPoolsTab(QWidget* parent) : QWidget(parent), _shop(ShopStamp::now()) {
    setObjectName("aiPoolsTab");
    _tryonFree = _aiFreeField("aiTryonFree");
    _bouquetFree = _aiFreeField("aiBouquetFree");
    _tryonFree->setParent(this);
    _bouquetFree->setParent(this);
    _tryonFree->hide();
    _bouquetFree->hide();

    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new ui::Spinner;
    spinner->setObjectName("aiLoading");
    _stack->addWidget(ui::centred(spinner, 16));
    // The shop profile can change the store type while the page is open.
    connect(&Session::instance(), &Notifier::changed, this, [this] {
        if (!_loading && _shop.current() && groupOf(_type()) != _built) _build();
    });
    spawn(_load(), "ai features load");
}

QCoro::Task<> AiPoolsTab::_load() {
    ui::Guard guard(this);
    try {
        auto request = Api::instance().get(_aiOrgPath);
        const QJsonObject org = expectRecord(co_await std::move(request));
        if (!guard) co_return;
        if (!_shop.current()) throw ApiException(0, QStringLiteral("The shop changed during the read"));
        _org = org;
        _tryonFree->setText(_aiCountText(org.value("tryonFreePerCustomer"), _aiTryonFreeDefault));
        _bouquetFree->setText(_aiCountText(org.value("bouquetFreePerCustomer"), _aiBouquetFreeDefault));
        _tryonFree->setHelper({});
        _bouquetFree->setHelper({});
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
    }
    _loading = false;
    _build();
}

void AiPoolsTab::_build() {
    const Group group = groupOf(_type());
    // The fields outlive the views they sit in: what is typed stays when the type changes.
    for (ui::TextField* f : {_tryonFree, _bouquetFree}) {
        f->hide();
        f->setParent(this);
    }
    _saveButton = nullptr;
    QWidget* page = nullptr;
    if (_error)
        page = settingsMessagePage(*_error, QStringLiteral("aiError"));
    else if (group == Group::None)
        page = settingsMessagePage(kestrova::tr("ai_not_for_type"), QStringLiteral("aiNotForType"));
    else
        page = _body(group);
    _built = group;
    if (_page) {
        _stack->removeWidget(_page);
        delete _page; // never from one of its own views: the load's end or a session change
    }
    _page = page;
    _stack->addWidget(page);
    _stack->setCurrentWidget(page);
}

QWidget* AiPoolsTab::_body(Group group) {
    const bool tryon = group == Group::TryOn;
    QList<QWidget*> switches;
    if (tryon) {
        switches << _switch("ai_tryon_on", "tryonEnabled", ui::icons::cameraAlt)
                 << _switch("ai_allow_topup", "tryonAllowTopup", ui::icons::accountBalanceWallet);
    } else {
        switches << _switch("ai_bouquet_on", "bouquetGeneratorEnabled", ui::icons::localFlorist)
                 << _switch("ai_allow_topup", "bouquetAllowTopup", ui::icons::accountBalanceWallet);
    }
    SettingsCardOptions features;
    features.title = kestrova::tr("v3_ai_features");
    auto* featuresCard = new SettingsCard(features, switches);
    featuresCard->setObjectName("aiFeaturesCard");

    ui::TextField* field = tryon ? _tryonFree : _bouquetFree;
    field->show();
    const QString label = tryon ? kestrova::tr("ai_trial_per_customer") + QStringLiteral(" (") +
                                      kestrova::tr("ai_tryon_on") + u')'
                                : kestrova::tr("ai_trial_per_customer");
    auto* row = new FormRow(label, field);
    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("aiSave");
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), "ai features save"); });
    // A form built again while a save runs keeps its button greyed until the save ends.
    _saveButton->setEnabled(!_saving);
    SettingsCardOptions params;
    params.title = kestrova::tr("v3_ai_params");
    auto* paramsCard = new SettingsCard(params, {row, _saveButton});
    paramsCard->setObjectName("aiParamsCard");

    auto* columns = new SettingsColumns({featuresCard, paramsCard}, {});
    columns->setObjectName("aiBody");
    return columns;
}

bool AiPoolsTab::_switchValue(const QString& key) const {
    const QJsonValue v = _org.value(key);
    if (v.isBool()) return v.toBool();
    return key == u"tryonAllowTopup"; // the one key that counts as on while the record lacks it
}

SwitchRow* AiPoolsTab::_switch(const QString& titleKey, const QString& key, char16_t icon) {
    auto self = std::make_shared<QPointer<SwitchRow>>();
    // Only the page's copy of the record changes; nothing is sent until Save.
    auto* row = new SwitchRow(
        kestrova::tr(titleKey), _switchValue(key),
        [this, key, self](bool on) {
            _org.insert(key, on);
            if (*self) (*self)->setValue(on);
        },
        {}, new IconTile(icon, theme().colors.text));
    *self = row;
    row->setObjectName("aiSwitch_" + key);
    return row;
}

int AiPoolsTab::_number(ui::TextField* field) {
    const FreeUses n = parseFreeUses(field->text());
    switch (n.reading) {
    case FreeUses::Reading::Whole:
    case FreeUses::Reading::Empty:
        field->setHelper({});
        break;
    case FreeUses::Reading::Clamped:
        field->setHelper(
            kestrova::tr("ai_free_clamped").replace(QStringLiteral("{n}"), QString::number(n.value)));
        break;
    case FreeUses::Reading::NotWhole:
        field->setHelper(kestrova::tr("ai_free_not_whole"));
        break;
    }
    return n.value;
}

QCoro::Task<> AiPoolsTab::_save() {
    // What the page loaded belongs to the shop it was opened in, never to the next one.
    if (_saving || !_shop.current()) co_return;
    const Group group = groupOf(_type());
    QJsonObject body;
    if (group == Group::TryOn) {
        body.insert("tryonEnabled", _org.value("tryonEnabled") == QJsonValue(true));
        body.insert("tryonFreePerCustomer", _number(_tryonFree));
        body.insert("tryonAllowTopup", _org.value("tryonAllowTopup") != QJsonValue(false));
    } else if (group == Group::Bouquet) {
        body.insert("bouquetGeneratorEnabled", _org.value("bouquetGeneratorEnabled") == QJsonValue(true));
        body.insert("bouquetFreePerCustomer", _number(_bouquetFree));
        body.insert("bouquetAllowTopup", _org.value("bouquetAllowTopup") == QJsonValue(true));
    } else {
        co_return;
    }
    ui::Guard guard(this);
    const WriteWitness witness(this);
    ui::Hold hold(_saveButton);
    _saving = true;
    auto sent = settingsWrite(WriteIntent::patch(_aiOrgPath, body, Expect::Object));
    const WriteOutcome out = co_await std::move(sent);
    // Told on the window when the tab was switched away from meanwhile.
    witness.tell(out, kestrova::tr("saved"));
    if (!guard) co_return;
    hold.end();
    _saving = false;
    if (_saveButton) _saveButton->setEnabled(true);
}

namespace {
const SettingsTabContent _aiPoolsTabContent("v3_sg_ai", [] { return new AiPoolsTab; });
} // namespace

} // namespace kestrova
