// The planning tab: its inputs, the phone body and the hand-over to the desktop work list.

#include "analytics/tabs/PlanningTab.h"

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnTable.h"
#include "analytics/kit/AnViews.h"
#include "analytics/tabs/PlanningPc.h"
#include "core/AnalyticsTheme.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace kestrova {

namespace {

// The result has no parent, so whoever calls this has to place it: the phone header hands it to
// the page, the desktop row wraps it in a centred box.
ui::Label* _planGrey(const QString& text, const char* name) {
    auto* l = new ui::Label(text, TextStyle{14, 20, 400, analyticsColors().grey, {}});
    l->setObjectName(QString::fromUtf8(name));
    return l;
}

// The out-of-stock count (#607D8B).
const QColor& _planBlueGrey() {
    return analyticsDeepColors().hibernating;
}

} // namespace

// The timer serves the two typed fields alone. It is single-shot, so one pause in typing gives one
// reload; the location and the lookback chips reload at once without it.
InventoryPlanningTab::InventoryPlanningTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_planning"));
    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    _timer->setInterval(500);
    connect(_timer, &QTimer::timeout, this, [this] { spawn(reload(), QStringLiteral("analytics load")); });
}

// The timer is a child and would outlive the tab's own members until the QObject base deletes it,
// so a pending load is cancelled first.
InventoryPlanningTab::~InventoryPlanningTab() {
    _timer->stop();
}

// Blank text, spaces included, is valid and leaves the lead time to the service. Otherwise it
// takes a whole number above zero: "7" passes, "0" and "abc" do not.
bool InventoryPlanningTab::leadTimeValid(const QString& text) {
    if (text.trimmed().isEmpty()) return true;
    const auto n = wholeFieldNumber(text);
    return n && *n > 0;
}

// Blank is valid here too. Unlike the lead time, "0" passes, since a plan without safety stock
// makes sense while a delivery in no time does not.
bool InventoryPlanningTab::safetyValid(const QString& text) {
    return text.trimmed().isEmpty() || wholeFieldNumber(text).has_value();
}

// Reads the inputs as they stand at the call, so a setter has to store its new value before it
// starts reload().
AnRequests InventoryPlanningTab::requests() const {
    return planningRequests(_lookbackDays, _safetyText, _leadText, _locationId);
}

void InventoryPlanningTab::setLocation(const QString& locationId) {
    _locationId = locationId;
    spawn(reload(), QStringLiteral("analytics load"));
}

void InventoryPlanningTab::setLookback(int days) {
    _lookbackDays = days;
    spawn(reload(), QStringLiteral("analytics load"));
}

// Needs no request: the loaded plan already says for each item whether it is below its reorder
// point, and _phoneBody filters by that.
void InventoryPlanningTab::setOnlyBelow(bool on) {
    _onlyBelow = on;
    rebuild();
}

void InventoryPlanningTab::_later() {
    // Starting a running QTimer restarts its 500 ms. Typing "14" with 200 ms between the keys
    // gives one load, half a second after the "4".
    _timer->start(); // a pending load is replaced
}

// Gives an empty object while there is no data or the plan is not a map, so callers can look up
// keys without checking first.
QJsonObject InventoryPlanningTab::_plan() const {
    return asMap(data().value(QStringLiteral("plan"))).value_or(QJsonObject());
}

// Keeps the two text fields alive across rebuilds, so a reload that ends while the user types does
// not take the focus or the cursor. The texts live in _leadText and _safetyText, which lets a new
// pair of fields take over what was typed in the old one.
void InventoryPlanningTab::_ensureFields(bool desktop) {
    const int mode = desktop ? 1 : 0;
    // The fields are reused only if they were made for the same width and still exist.
    // _newPcInputs sets the mode to -1, which matches neither width, to force a new pair.
    if (_fieldsMode == mode && _fieldsRow && !ui::isDiscarded(_fieldsRow) && _leadTime && _safety) return;
    _fieldsMode = mode;
    _fieldsRow = new QWidget;
    _fieldsRow->setObjectName(QStringLiteral("anPlanFields"));
    auto* row = new QHBoxLayout(_fieldsRow);
    row->setContentsMargins(0, 0, 0, desktop ? 0 : 8);
    row->setSpacing(desktop ? 16 : 12);
    const auto make = [&](const char* label, const char* name, const QString& text, bool lead) {
        auto* field = new ui::TextField(kestrova::tr(label));
        field->setObjectName(QString::fromUtf8(name));
        field->setText(text);
        field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        if (desktop) field->setFixedWidth(200);
        // The restored text is checked here because the change handler is connected further down
        // and does not run for it.
        const bool valid = lead ? leadTimeValid(text) : safetyValid(text);
        field->setError(valid ? QString() : kestrova::tr(lead ? "an_plan_lead_whole" : "an_plan_safety_whole"));
        QPointer<ui::TextField> guard(field);
        // Connected after setText on purpose: otherwise putting the stored text into a new field
        // would count as typing and start another load.
        connect(field, &ui::TextField::textChanged, this, [this, guard, lead](const QString& typed) {
            (lead ? _leadText : _safetyText) = typed;
            if (guard) {
                const bool ok = lead ? leadTimeValid(typed) : safetyValid(typed);
                guard->setError(ok ? QString() : kestrova::tr(lead ? "an_plan_lead_whole" : "an_plan_safety_whole"));
            }
            _later();
        });
        // On the phone both fields share the width equally. On the desktop they keep their fixed
        // 200 and the stretch at the end takes the rest.
        row->addWidget(field, desktop ? 0 : 1);
        return field;
    };
    _leadTime = make("an_plan_lead", "anPlanLead", _leadText, true);
    _safety = make("an_plan_safety", "anPlanSafety", _safetyText, false);
    if (desktop) row->addStretch(1);
}

QWidget* InventoryPlanningTab::_lookbackChips() {
    return chipRow({{30, kestrova::tr("an_p_30d")}, {60, kestrova::tr("an_p_60d")}, {90, kestrova::tr("an_p_90d_days")}},
                   _lookbackDays, [this](const QVariant& v) { setLookback(v.toInt()); });
}

// Runs for each build, at either width. The desktop keeps its body between builds, while the phone
// views are made anew and only the fields carry over.
void InventoryPlanningTab::buildTab() {
    if (ui::isPc(this)) {
        if (data().isEmpty())
            page({}, {_pcInputsAlone()});
        else
            page([this] { return QList<QWidget*>{_pcBody()}; });
    } else {
        // Has to come before _phoneHeader, which puts _fieldsRow among its widgets.
        _ensureFields(false);
        _pc.clear(); // the desktop body goes with the page
        page([this] { return _phoneBody(); }, _phoneHeader());
    }
    // The hint shows the lead time the service chose for the last plan.
    if (_leadTime) {
        // Set on each build because the field outlives the plan it was made with. A lead time of 7
        // reads "Auto: 7"; without params the hint is the bare word.
        const std::optional<QJsonObject> params = asMap(_plan().value(QStringLiteral("params")));
        QString hint = kestrova::tr("an_plan_auto");
        if (params) hint += QStringLiteral(": ") + sentText(params->value(QStringLiteral("leadTimeDays")), {});
        _leadTime->setHint(hint);
    }
}

QList<QWidget*> InventoryPlanningTab::_phoneHeader() {
    QList<QWidget*> header;
    header << _planGrey(kestrova::tr("an_plan_help"), "anPlanHelp");
    header << locationPicker(_locationId, [this](const QString& id) { setLocation(id); });
    header << _planGrey(kestrova::tr("an_plan_lookback"), "anPlanLookbackLabel");
    header << _lookbackChips();
    header << _fieldsRow.data();
    if (const std::optional<QJsonObject> params = asMap(_plan().value(QStringLiteral("params")))) {
        const QString source = params->value(QStringLiteral("leadTimeSource")).toString();
        // A source other than "history" or "manual", a missing one included, is shown as the
        // default.
        const char* key = source == QLatin1String("history")  ? "an_src_history"
                          : source == QLatin1String("manual") ? "an_src_manual"
                                                               : "an_src_default";
        header << _planGrey(kestrova::tr("an_plan_lead_note") + QStringLiteral(": ") +
                                sentText(params->value(QStringLiteral("leadTimeDays")), {}) + QStringLiteral(" (") +
                                kestrova::tr(key) + QLatin1Char(')'),
                            "anPlanLeadNote");
    }
    return header;
}

// Builds the counts, the switch and the table from the plan already loaded. The counts come from
// the service's summary, so the switch narrows the table but leaves them as they are.
QList<QWidget*> InventoryPlanningTab::_phoneBody() {
    const QJsonObject plan = _plan();
    const QJsonObject summary = asMap(plan.value(QStringLiteral("summary"))).value_or(QJsonObject());
    // Also the limit below which the days left of an item count as critical in the table.
    const double lead = asNum(asMap(plan.value(QStringLiteral("params"))).value_or(QJsonObject())
                                  .value(QStringLiteral("leadTimeDays")));
    const AnalyticsColors& c = analyticsColors();
    const auto count = [&summary](const char* key) { return groupDigits(asNum(summary.value(QLatin1String(key)))); };
    QList<QWidget*> views;
    views << kpiGrid({new Kpi(kestrova::tr("an_plan_total"), count("totalSkus")),
                      new Kpi(kestrova::tr("an_plan_below"), count("belowReorder"), {}, false, c.bad),
                      new Kpi(kestrova::tr("an_plan_critical"), count("critical"), {}, false, c.warn),
                      new Kpi(kestrova::tr("an_plan_out"), count("outOfStock"), {}, false, _planBlueGrey())},
                     4, 84);

    auto* switchRow = new QWidget;
    switchRow->setObjectName(QStringLiteral("anPlanOnlyBelowRow"));
    auto* sh = new QHBoxLayout(switchRow);
    sh->setContentsMargins(0, 0, 0, 8);
    sh->addWidget(new ui::Label(kestrova::tr("an_plan_only_below")), 1, Qt::AlignVCenter);
    auto* toggle = new ui::Switch;
    toggle->setObjectName(QStringLiteral("anPlanOnlyBelow"));
    // Set before the signal is connected. The other way round, a build with the filter on would
    // emit toggled, which calls setOnlyBelow and rebuilds, again and again.
    toggle->setChecked(_onlyBelow);
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { setOnlyBelow(on); });
    sh->addWidget(toggle, 0, Qt::AlignVCenter);
    views << switchRow;

    QList<AnRow> rows;
    for (const QJsonObject& item : asList(plan.value(QStringLiteral("items")))) {
        const bool below = isTrue(item.value(QStringLiteral("belowReorder")));
        if (_onlyBelow && !below) continue;
        QString name = sentText(item.value(QStringLiteral("name")), {});
        const QString variant = sentText(item.value(QStringLiteral("variantName")), {});
        if (!variant.isEmpty()) name += QStringLiteral(" · ") + variant;
        auto* product = new ui::Label(name, TextStyle{14, 20, 500, c.accent, {}});
        product->setMaxLines(2);
        const double stock = asNum(item.value(QStringLiteral("stock")));
        auto* stockCell = new ui::Label(formatQty(stock) + QLatin1Char(' ') + kestrova::tr("pcs"),
                                        TextStyle{14, 20, 400, stock <= 0 ? c.bad : c.ink, {}});
        stockCell->setWordWrap(false);
        const double velocity = asNum(item.value(QStringLiteral("avgDailySales")));
        const QJsonValue daysValue = item.value(QStringLiteral("daysUntilStockout"));
        ui::Label* days = nullptr;
        // Asked before the value is read as a number: without sales there is no day on which the
        // stock runs out, and the cell says so in grey.
        if (hasNoSales(daysValue)) {
            days = new ui::Label(kestrova::tr("an_plan_no_sales"), TextStyle{14, 20, 400, c.grey, {}});
        } else {
            // Critical means the stock ends no later than an order placed now would arrive. With a
            // lead time of 7, 7 days left is bold and red, 8 is plain.
            const bool critical = asNum(daysValue) <= lead;
            days = new ui::Label(sentText(daysValue, {}),
                                 TextStyle{14, 20, critical ? 700 : 400, critical ? c.bad : c.ink, {}});
        }
        days->setObjectName(QStringLiteral("anPlanDaysCell"));
        days->setWordWrap(false);
        const double reorder = asNum(item.value(QStringLiteral("reorderPoint")));
        const double suggested = asNum(item.value(QStringLiteral("suggestedQty")));
        AnRow row;
        // The six cells follow the order of the headings and of the column weights given to
        // AnTable below; change all three together.
        row.cells = {AnCell(product),
                     AnCell(stockCell),
                     AnCell(velocity > 0 ? formatQty(velocity) : QStringLiteral("-")),
                     AnCell(days),
                     AnCell(reorder > 0 ? formatQty(reorder) : QStringLiteral("-")),
                     suggested > 0 ? AnCell(badge(withPlus(formatQty(suggested)), c.accent))
                                   : AnCell(QStringLiteral("-"))};
        if (below) row.color = analyticsDeepColors().atRisk; // #F44336
        // The tap handler is stored in the row, so it holds a guarded pointer to the tab and its
        // own copy of the product id instead of the loop's item.
        QPointer<QWidget> where(this);
        const QJsonValue productId = item.value(QStringLiteral("productId"));
        row.onTap = [where, productId] {
            if (where) openProduct(where, productId);
        };
        rows << row;
    }
    // Reached with an empty plan and also when the switch hides every item. The switch is already
    // among the views, so it can be turned off again.
    if (rows.isEmpty()) {
        QWidget* empty = emptyLine(kestrova::tr("an_plan_empty"));
        empty->setObjectName(QStringLiteral("anPlanEmpty"));
        views << new AnCard({}, nullptr, empty);
        return views;
    }
    auto* table = new AnTable({kestrova::tr("an_col_product"), kestrova::tr("an_col_stock"), kestrova::tr("an_plan_velocity"),
                               kestrova::tr("an_plan_days_left"), kestrova::tr("an_plan_reorder"),
                               kestrova::tr("an_plan_suggested")},
                              rows, {4, 2, 2, 2, 2, 2});
    table->setObjectName(QStringLiteral("anPlanTable"));
    views << new AnCard({}, nullptr, table);
    return views;
}

// Runs on each desktop build, so that the picker and the chips show the current choice. Needs the
// layout and the fields made by _newPcInputs.
void InventoryPlanningTab::_fillPcInputs() {
    auto* flow = static_cast<ui::FlowLayout*>(_pcInputs->layout());
    // Everything but the fields is built again; the fields stay where they are, with their focus.
    QList<QLayoutItem*> items;
    while (QLayoutItem* it = flow->takeAt(0))
        items << it;
    for (QLayoutItem* it : items) {
        // takeAt hands over the layout item, and deleting that does not delete its widget. The old
        // widgets are therefore discarded one by one, while the fields row stays a child of
        // _pcInputs.
        if (QWidget* w = it->widget(); w && w != _fieldsRow) ui::discard(w);
        delete it;
    }
    // The items of the row stand centred on the height of the fields.
    const int height = _fieldsRow->sizeHint().height();
    // Wraps a widget in a box as high as the fields. A width of 0 sets no fixed width.
    const auto centred = [height](QWidget* w, int width) {
        auto* box = new QWidget;
        box->setFixedHeight(height);
        if (width > 0) box->setFixedWidth(width);
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(w, 1, Qt::AlignVCenter);
        return box;
    };
    if (QWidget* picker = locationPicker(_locationId, [this](const QString& id) { setLocation(id); })) {
        // The row spaces its items; the picker's own space below would cut its field's bottom edge.
        picker->layout()->setContentsMargins(0, 0, 0, 0);
        flow->addWidget(centred(picker, 0));
    }
    QWidget* label = _planGrey(kestrova::tr("an_plan_lookback"), "anPlanLookbackLabel");
    // Fixed to the label's own text width, so the box takes no more of the row than the words
    // need.
    flow->addWidget(centred(label, label->sizeHint().width()));
    flow->addWidget(centred(_lookbackChips(), 330));
    flow->addWidget(_fieldsRow);
}

// Makes an empty input row and new fields, but does not join them: _fillPcInputs has to follow, as
// it is what puts the fields into the row.
void InventoryPlanningTab::_newPcInputs() {
    _fieldsMode = -1;
    _ensureFields(true);
    _pcInputs = new QWidget;
    _pcInputs->setObjectName(QStringLiteral("anPlanInputs"));
    new ui::FlowLayout(_pcInputs, 16, 8);
    _pcInputs->layout()->setContentsMargins(0, 0, 0, 16);
}

QWidget* InventoryPlanningTab::_pcInputsAlone() {
    // The ancestor check fails once a phone build has made fields of its own, since _fieldsRow
    // then points outside this row.
    if (!_pcInputs || ui::isDiscarded(_pcInputs) || !_pcInputs->isAncestorOf(_fieldsRow)) _newPcInputs();
    // Out of the desktop body, which goes with this build; a later body makes inputs of its own.
    if (_pc && _pc->isAncestorOf(_pcInputs)) _pcInputs->setParent(nullptr);
    // Forgetting the body makes the next build with data go through the first branch of _pcBody
    // and create a new one.
    _pc.clear();
    _fillPcInputs();
    return _pcInputs;
}

// Returns the same body as long as it and its inputs exist, which keeps the search, the filter and
// the selection over a reload.
QWidget* InventoryPlanningTab::_pcBody() {
    if (!_pc || ui::isDiscarded(_pc) || !_pcInputs || ui::isDiscarded(_pcInputs) ||
        !_pcInputs->isAncestorOf(_fieldsRow)) {
        // A new desktop body (first, after a phone width or a page without data): new fields too.
        _newPcInputs();
        _fillPcInputs();
        _pc = new PlanningPc(_plan(), _pcInputs);
        // Remembers which load this body shows, so the next build does not hand it the same plan
        // again.
        _pcReloads = reloads();
        return _pc;
    }
    _fillPcInputs();
    // A rebuild without a new load keeps the plan as it is. Calling setPlan each time would redo
    // the list and the selection for nothing.
    if (_pcReloads != reloads()) {
        _pcReloads = reloads();
        _pc->setPlan(_plan());
    }
    return _pc;
}

} // namespace kestrova
