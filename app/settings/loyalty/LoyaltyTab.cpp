/*
 * Edits the one loyalty record behind a single path. The constructor creates the fields with
 * starting texts, stacks a waiting page and the form, and starts _load, which fills the fields
 * from the answer and shows the form, also after an API failure, then with the error above it. _f
 * registers a fallback and a hint-or-note place for each number field; _number looks both up when
 * _save builds the body, so a field must pass through _f before _number can read it. Saving sends
 * the whole record, with fallbacks in place of empty or unreadable numbers.
 */
#include "settings/loyalty/Loyalty.h"

#include "settings/SettingsCalls.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsWrites.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/kit/Settings.h"
#include "stock/StockHelpers.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedLayout>

#include <cmath>

namespace kestrova {

namespace {

const QString _loyaltyPath = QStringLiteral("/loyalty/program");

// The field has no parent yet; it gets one when _form puts it into a layout.
ui::TextField* _loyaltyField(const char* objectName, const QString& initial) {
    auto* f = new ui::TextField;
    f->setObjectName(QString::fromUtf8(objectName));
    f->setText(initial);
    return f;
}

// The text a stored number shows: whole numbers without a decimal part.
QString _loyaltyText(const QJsonValue& v) {
    // Fifteen significant digits hide binary rounding: 100 gives "100", 1.5 gives "1.5", and a
    // stored 0.30000000000000004 gives "0.3".
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    if (v.isString()) return v.toString();
    // Null and every other type give an empty text, which is how a missing maximum is shown.
    return {};
}

} // namespace

std::optional<double> parseLoyaltyNumber(const QString& text, bool decimalComma) {
    QString t = text.trimmed();
    // Every comma is replaced, so "1,5" becomes 1.5, while "1,000.5" becomes "1.000.5" and is
    // refused for its two points.
    if (decimalComma) t.replace(u',', u'.');
    static const QRegularExpression shape(QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!shape.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A very long run of digits has the right shape but can exceed the range of a double; it
    // counts as no number.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

LoyaltyTab::LoyaltyTab(QWidget* parent) : QWidget(parent) {
    setObjectName("loyaltyTab");
    _programName = _loyaltyField("loyaltyName", QStringLiteral("Loyalty Program"));
    _earnRate = _loyaltyField("loyaltyEarn", QStringLiteral("1"));
    _redeemRate = _loyaltyField("loyaltyRedeem", QStringLiteral("1"));
    // A starting text is not the fallback: this field opens with 100 when no programme is stored,
    // yet sends 0 once it is cleared.
    _minRedeem = _loyaltyField("loyaltyMin", QStringLiteral("100"));
    _maxRedeem = _loyaltyField("loyaltyMax", QString());
    _maxRedeemPercent = _loyaltyField("loyaltyMaxPct", QStringLiteral("100"));

    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    auto* waiting = new QWidget;
    auto* center = new QVBoxLayout(waiting);
    auto* spinner = new ui::Spinner;
    spinner->setObjectName("loyaltyLoading");
    center->addWidget(spinner, 0, Qt::AlignCenter);
    _stack->addWidget(waiting);
    // The fields must exist before this call, since _form lays them out. The waiting page is index
    // 0 and the form index 1, and _load switches by these numbers.
    _stack->addWidget(_form());
    _stack->setCurrentIndex(0);
    spawn(_load(), "loyalty load");
}

QWidget* LoyaltyTab::_form() {
    auto* list = new ui::ScrollColumn;
    list->setObjectName("loyaltyForm");
    list->setContentMargins(24, 24, 24, 24);
    list->setSpacing(0);
    const ThemeColors& c = theme().colors;
    auto* hint =
        new ui::Label(kestrova::tr("loyalty_hint"), theme().text.bodyMedium.withColor(c.textSecondary));
    hint->setWordWrap(true);
    list->addWidget(hint);
    auto* error = new ui::Label({}, theme().text.bodyMedium.withColor(settingsColors().danger));
    error->setObjectName("loyaltyError");
    error->setWordWrap(true);
    // Stays hidden, taking no room, until a load fails.
    error->hide();
    _errorLabel = error;
    list->addWidget(error);
    auto* gap = new QWidget;
    gap->setFixedHeight(16);
    list->addWidget(gap);

    _earnRate->setSuffixText(QStringLiteral("%"));
    // The earn rate alone gets the keypad for formatted numbers, matching _save, where it alone
    // may use a decimal comma. These hints only steer an on-screen keyboard; other text can still
    // arrive and is judged by _number.
    _earnRate->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _maxRedeemPercent->setSuffixText(QStringLiteral("%"));
    for (ui::TextField* f : {_redeemRate, _minRedeem, _maxRedeem, _maxRedeemPercent})
        f->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);

    auto* nameLabel = new ui::Label(kestrova::tr("loyalty_name"), theme().text.bodyMedium.withWeight(500));
    list->addWidget(nameLabel);
    auto* nameGap = new QWidget;
    nameGap->setFixedHeight(8);
    list->addWidget(nameGap);
    list->addWidget(_programName);
    auto* nameAfter = new QWidget;
    nameAfter->setFixedHeight(12);
    list->addWidget(nameAfter);
    // The last argument is what is sent for an empty or unreadable text. For the maximum it is
    // null, meaning no limit, and for the minimum 0.
    list->addWidget(_f(_earnRate, "loyalty_earn", "loyalty_earn_hint", 1));
    list->addWidget(_f(_redeemRate, "loyalty_redeem", "loyalty_redeem_hint", 1));
    list->addWidget(_f(_minRedeem, "loyalty_min", "loyalty_min_hint", 0));
    list->addWidget(_f(_maxRedeem, "loyalty_max", "loyalty_max_hint", QJsonValue::Null));
    list->addWidget(_f(_maxRedeemPercent, "loyalty_max_pct", "loyalty_max_pct_hint", 100));

    _saveButton = new ui::FilledButton(kestrova::tr("save"));
    _saveButton->setObjectName("loyaltySave");
    connect(_saveButton, &QAbstractButton::clicked, this, [this] { spawn(_save(), "loyalty save"); });
    list->addWidget(_saveButton);
    list->column()->addStretch(1);
    return list;
}

// A number field with its label above and a hint of up to three lines below, 12 pixels after.
// After a save that could not read the field's text, its note stands in the hint's place until
// the text changes. The place is as high as the taller of the two whichever shows, so that a note
// never moves the fields below it or the Save button.
QWidget* LoyaltyTab::_f(ui::TextField* field, const QString& labelKey, const QString& hintKey,
                        const QJsonValue& fallback) {
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 12);
    col->setSpacing(6);
    col->addWidget(new ui::Label(kestrova::tr(labelKey), theme().text.bodyMedium.withWeight(500)));
    col->addWidget(field);
    auto* below = new QWidget;
    auto* stack = new QStackedLayout(below);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* hint =
        new ui::Label(kestrova::tr(hintKey), theme().text.bodySmall.withColor(theme().colors.textSecondary));
    hint->setWordWrap(true);
    hint->setMaxLines(3);
    // Added first, the hint is index 0 and shows at the start; the note becomes index 1. _showNote
    // depends on this order.
    stack->addWidget(hint);
    // The note's words are fixed here from the fallback: for the percent field {v} becomes "100".
    // Null has its own sentence because _loyaltyText would turn it into an empty text.
    auto* note = new ui::Label(
        fallback.isNull()
            ? kestrova::tr("loyalty_no_limit_sent")
            : kestrova::tr("loyalty_default_sent").replace(QStringLiteral("{v}"), _loyaltyText(fallback)),
        theme().text.bodySmall.withColor(theme().colors.error));
    note->setObjectName(field->objectName() + QStringLiteral("Note"));
    note->setWordWrap(true);
    stack->addWidget(note);
    col->addWidget(below);
    _fallbacks.insert(field, fallback);
    _below.insert(field, stack);
    // Any change of the text drops the note, which spoke of the text as it was at the last save.
    connect(field, &ui::TextField::textChanged, this, [this, field] { _showNote(field, false); });
    return holder;
}

void LoyaltyTab::_showNote(ui::TextField* field, bool shown) {
    // A field that never went through _f, such as the name, has no entry; the lookup gives null
    // and nothing happens.
    if (QStackedLayout* stack = _below.value(field)) stack->setCurrentIndex(shown ? 1 : 0);
}

QCoro::Task<> LoyaltyTab::_load() {
    ui::Guard guard(this);
    try {
        auto request = Api::instance().get(_loyaltyPath);
        const QJsonValue answer = co_await std::move(request);
        if (!guard) co_return;
        // No programme yet (null, or anything but a record): the form keeps its first texts.
        if (answer.isObject()) {
            const QJsonObject p = answer.toObject();
            const auto take = [&p](ui::TextField* f, const char* key) {
                const QJsonValue v = p.value(QLatin1String(key));
                // A missing or null value leaves the starting text in place. A number or a string
                // replaces it, even an empty string.
                if (v.isDouble() || v.isString()) f->setText(_loyaltyText(v));
            };
            take(_programName, "name");
            take(_earnRate, "earnRate");
            take(_redeemRate, "redeemRate");
            take(_minRedeem, "minRedeem");
            // Unlike the fields above, a null here has a meaning, no maximum, and so empties the
            // field.
            if (p.contains("maxRedeem")) _maxRedeem->setText(_loyaltyText(p.value("maxRedeem")));
            if (p.contains("maxRedeemPercent")) {
                const QJsonValue pct = p.value("maxRedeemPercent");
                // A null percentage is shown as 100, the same value the field sends when left
                // empty.
                _maxRedeemPercent->setText(pct.isNull() ? QStringLiteral("100") : _loyaltyText(pct));
            }
            for (ui::TextField* f : {_earnRate, _redeemRate, _minRedeem, _maxRedeem, _maxRedeemPercent})
                _showNote(f, false);
        }
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = _err(e);
        // The cast holds because _form stores a ui::Label in this pointer, and _form has run
        // before any load starts.
        static_cast<ui::Label*>(_errorLabel)->setText(*_error);
        _errorLabel->show();
    }
    // Success, an answer that is no record and an API failure all arrive here, so the spinner
    // gives way to the form in each case.
    _loading = false;
    _stack->setCurrentIndex(1);
}

// Besides returning the value it sets the field's note. "abc" in the minimum field shows the note
// and sends 0, "250" hides it and sends 250, and an empty text sends 0 without a note.
QJsonValue LoyaltyTab::_number(ui::TextField* field, bool decimalComma) {
    const QJsonValue fallback = _fallbacks.value(field);
    // Empty is how a field is left to its default (no maximum, no minimum...): nothing to say.
    if (field->text().trimmed().isEmpty()) {
        _showNote(field, false);
        return fallback;
    }
    const std::optional<double> v = parseLoyaltyNumber(field->text(), decimalComma);
    _showNote(field, !v);
    return v ? QJsonValue(*v) : fallback;
}

QCoro::Task<> LoyaltyTab::_save() {
    if (_saving) co_return;
    const QString name = _programName->text().trimmed();
    if (name.isEmpty()) {
        toast(this, kestrova::tr("name_required"), true);
        co_return;
    }
    QJsonObject body;
    body.insert("name", name);
    // Only this field reads a comma as the decimal point: "1,5" sends 1.5 here, but in the redeem
    // rate it is no number, so 1 is sent and the note appears.
    body.insert("earnRate", _number(_earnRate, true));
    body.insert("redeemRate", _number(_redeemRate, false));
    body.insert("minRedeem", _number(_minRedeem, false));
    body.insert("maxRedeem", _number(_maxRedeem, false));
    body.insert("maxRedeemPercent", _number(_maxRedeemPercent, false));
    // The form has no switch for this, so every save sends the programme as active.
    body.insert("isActive", true);
    ui::Guard guard(this);
    // Made while the tab surely exists, because the outcome is told after the wait and before the
    // guard is tested.
    const WriteWitness witness(this);
    ui::Hold hold(_saveButton);
    _saving = true;
    auto sent = settingsWrite(WriteIntent::put(_loyaltyPath, body, Expect::Object));
    const WriteOutcome out = co_await std::move(sent);
    // Told on the window when the tab was switched away from meanwhile.
    witness.tell(out, kestrova::tr("saved"));
    // The tab may be gone by now; only the reset of _saving needs it.
    if (!guard) co_return;
    _saving = false;
}

namespace {
// Ties the key "tab_loyalty" to a factory, so each call of it gives a new tab that loads the
// record afresh.
const SettingsTabContent _loyaltyTabContent("tab_loyalty", [] { return new LoyaltyTab; });
} // namespace

} // namespace kestrova
