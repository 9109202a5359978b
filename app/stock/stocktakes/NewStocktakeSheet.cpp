/*
 * Collects the options of a new stocktake and returns them to the caller as a value. The controls
 * and outside callers go through the same two setters, which keep field and control in step; the
 * create button closes the route with a map of both fields, and askNewStocktake turns that map
 * into a struct.
 */
#include "stock/stocktakes/NewStocktakeSheet.h"

#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/AdaptiveModal.h"
#include "shell/kit/Segments.h"
#include "shell/kit/Settings.h"
#include "stock/stocktakes/StocktakeRecord.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"

#include <QVBoxLayout>
#include <QVariantMap>

namespace kestrova {

NewStocktakeSheet::NewStocktakeSheet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("newStocktakeSheet"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 0, 16, 16);
    box->setSpacing(0);
    box->addWidget(
        new ui::Label(kestrova::tr("new_stocktake"), TextStyle{18, 24, 700, theme().colors.text, {}}));
    box->addSpacing(12);
    // The labels must stand in the order of stocktakeFillModes, since the tab's index picks the
    // mode. An index beyond that list gives an empty string.
    _modes = new SegmentTabs(
        {kestrova::tr("fill_in_stock"), kestrova::tr("fill_all_items"), kestrova::tr("fill_none")}, 0,
        [this](int i) { setFill(stocktakeFillModes().value(i)); });
    _modes->setObjectName(QStringLiteral("newStFill"));
    box->addWidget(_modes);
    _blindRow = new SwitchRow(
        kestrova::tr("blind_count"), false, [this](bool on) { setBlind(on); }, kestrova::tr("blind_hint"));
    _blindRow->setObjectName(QStringLiteral("newStBlind"));
    box->addWidget(_blindRow);
    box->addSpacing(8);
    auto* create = new ui::FilledButton(kestrova::tr("create"));
    create->setObjectName(QStringLiteral("newStCreate"));
    create->setMinimumHeight(48);
    connect(create, &QPushButton::clicked, this, [this] {
        // Without an enclosing route the click does nothing.
        if (ui::Route* r = ui::Route::of(this))
            r->close(QVariantMap{{QStringLiteral("blind"), _blind}, {QStringLiteral("fill"), _fill}});
    });
    box->addWidget(create);
}

void NewStocktakeSheet::setFill(const QString& fill) {
    // An unknown mode is ignored, so the field and the tab keep their last values.
    if (!stocktakeFillModes().contains(fill)) return;
    _fill = fill;
    _modes->setIndex(int(stocktakeFillModes().indexOf(fill)));
}

void NewStocktakeSheet::setBlind(bool on) {
    _blind = on;
    _blindRow->setValue(on);
}

QCoro::Task<std::optional<NewStocktake>> askNewStocktake(QWidget* context) {
    auto modal = showAdaptiveModal([]() -> QWidget* { return new NewStocktakeSheet; }, context, true, true);
    const QVariant result = co_await std::move(modal);
    // Any result that is not a map counts as dismissed. The keys read below must match those
    // written by the create button.
    if (result.typeId() != QMetaType::QVariantMap) co_return std::nullopt;
    const QVariantMap m = result.toMap();
    co_return NewStocktake{m.value(QStringLiteral("blind")).toBool(),
                           m.value(QStringLiteral("fill")).toString()};
}

} // namespace kestrova
