/*
 * Arranges figures and ready-made cards for a wide window. opsPcLayout() gets its totals from
 * opsTotals(), builds the tiles and the stage panel with the local helpers, and puts the heatmap
 * and employee cards it was given under the tiles. It returns two widgets, the top row and the
 * trend card, for the caller to place. No state is kept between calls: new data means a new set of
 * widgets, which get their parents as they are added to layouts.
 */
#include "analytics/tabs/OperationsPc.h"

#include "analytics/AnHelpers.h"
#include "analytics/tabs/OperationsModel.h"
#include "core/Format.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/HomeShell.h"
#include "shell/kit/Panel.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace kestrova {

namespace {

TextStyle _opsPcText(int size, int weight, const QColor& color) {
    // The second figure is the size plus 6, so 14 gives 20 and 18 gives 24.
    return TextStyle{size, qreal(size + 6), weight, color, {}};
}

// A figure tile: the icon beside the one-line label, and under it the value at 32 px, scaled down
// to fit.
QWidget* _opsPcTile(char16_t icon, const QString& label, const QString& value, const char* name) {
    const AnalyticsColors& c = analyticsColors();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new ui::Icon(icon, 20, c.accent), 0, Qt::AlignVCenter);
    // The stretch of 1 gives the label the width left by the icon, and a longer text is elided.
    top->addWidget(new ui::ElidedLabel(label, _opsPcText(14, 500, c.grey)), 1, Qt::AlignVCenter);
    col->addLayout(top);
    auto* figure = new ui::FitLabel(value, moneyStyle(32, {c.ink, 800}));
    figure->setObjectName(QStringLiteral("anOpsTileValue"));
    col->addWidget(figure);
    auto* panel = new Panel(box, QMargins(16, 16, 16, 16));
    panel->setObjectName(QString::fromUtf8(name));
    // The width hint is ignored so that the equal stretch factors in opsPcLayout() decide: a long
    // figure does not widen its own tile at the cost of the others.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return panel;
}

// The square behind a stage's icon: the stage's colour at 12 %.
class OpsPcIconTile : public QWidget {
public:
    // Fixed in both directions, so the stage row cannot stretch the square.
    OpsPcIconTile(char16_t icon, const QColor& color) : _icon(icon), _color(color) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A copy takes the alpha, because the icon on top is painted with the full colour.
        QColor ground = _color;
        ground.setAlphaF(0.12f);
        // Without this the default pen would draw an outline around the square.
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        ui::paintIcon(p, QRectF(rect()), _icon, 22, _color);
    }

private:
    char16_t _icon;
    QColor _color;
};

// A bordered box drawn around a stage row.
class OpsPcStageBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Colours are looked up at each paint and not stored, so a repaint uses the current ones.
        p.setPen(QPen(analyticsColors().divider, 1));
        p.setBrush(theme().colors.surface);
        // The inset of half a pixel puts the middle of the 1-pixel pen on pixel centres. On the
        // bare rectangle half of the border would fall outside the widget and be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// One row of the stage panel: icon square, label, count. `name` becomes the row's object name,
// while the counts share one name and are told apart by their row.
QWidget* _opsPcStage(char16_t icon, const QColor& color, const QString& label, double count, const char* name) {
    auto* row = new OpsPcStageBox;
    row->setObjectName(QString::fromUtf8(name));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(12, 12, 16, 12);
    h->setSpacing(12);
    h->addWidget(new OpsPcIconTile(icon, color), 0, Qt::AlignVCenter);
    // The label takes the spare width, which pushes the count to the trailing edge.
    h->addWidget(new ui::ElidedLabel(label, _opsPcText(15, 500, analyticsColors().ink)), 1, Qt::AlignVCenter);
    auto* value = new ui::Label(groupDigits(count), moneyStyle(20, {analyticsColors().ink, 800}));
    // Keeps the grouped digits on one line; the label beside them gives way instead.
    value->setWordWrap(false);
    value->setObjectName(QStringLiteral("anOpsStageCount"));
    h->addWidget(value, 0, Qt::AlignVCenter);
    return row;
}

// Builds the stage panel from the pipeline counts, in the order a sale moves through them.
// Cancelled orders have no row here; they appear in a tile. The finished stage is green, the three
// before it blue.
QWidget* _opsPcStages(QWidget* context, const QJsonObject& pipeline) {
    const QColor blue = analyticsColors().accent;
    const QColor green = analyticsColors().upIcon; // #12B76A
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(new ui::Label(kestrova::tr("v4_order_stages"), _opsPcText(18, 700, analyticsColors().ink)));
    col->addSpacing(6);
    col->addWidget(_opsPcStage(ui::icons::schedule, blue, kestrova::tr("order_status_pending"),
                               asNum(pipeline.value(QStringLiteral("pending"))), "anOpsStage_pending"));
    col->addWidget(_opsPcStage(ui::icons::checkCircle, blue, kestrova::tr("order_status_confirmed"),
                               asNum(pipeline.value(QStringLiteral("confirmed"))), "anOpsStage_confirmed"));
    col->addWidget(_opsPcStage(ui::icons::localShipping, blue, kestrova::tr("order_status_in_delivery"),
                               asNum(pipeline.value(QStringLiteral("inDelivery"))), "anOpsStage_inDelivery"));
    col->addWidget(_opsPcStage(ui::icons::done, green, kestrova::tr("order_status_delivered"),
                               asNum(pipeline.value(QStringLiteral("delivered"))), "anOpsStage_delivered"));
    col->addSpacing(6);
    auto* button = new ui::FilledButton(kestrova::tr("v4_new_order"));
    button->setObjectName(QStringLiteral("anOpsNewOrder"));
    button->setGlyph(ui::icons::add);
    // The handler holds a guarded pointer: if the context is destroyed before the button, the
    // pointer turns null and a click does nothing.
    QPointer<QWidget> where(context);
    // With the button as receiver too, the connection ends when the button does.
    QObject::connect(button, &QPushButton::clicked, button, [where] {
        if (where) HomeShell::openTab(where, QStringLiteral("till"));
    });
    col->addWidget(button);
    auto* panel = new Panel(box, QMargins(20, 20, 20, 20));
    panel->setObjectName(QStringLiteral("anOpsStages"));
    // A fixed width leaves all growth of the window to the column beside it.
    panel->setFixedWidth(400);
    return panel;
}

} // namespace

// The heatmap and employee cards move into the new top row and belong to it from then on; the
// trend card is passed through untouched. The first two must not be null, as Qt's layouts refuse a
// null widget.
QList<QWidget*> opsPcLayout(QWidget* context, const QList<QJsonObject>& aovTrend, const QJsonObject& stats,
                            const QJsonObject& pipeline, QWidget* heatmapCard, QWidget* employeesCard,
                            QWidget* aovCard) {
    const OpsTotals t = opsTotals(aovTrend, stats);
    auto* tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("anOpsTiles"));
    auto* row = new QHBoxLayout(tiles);
    // The bottom margin makes the gap to the heatmap card, since the column below has a spacing of
    // 0.
    row->setContentsMargins(0, 0, 0, 12);
    row->setSpacing(12);
    row->addWidget(_opsPcTile(ui::icons::assignment, kestrova::tr("v4_orders_n"), groupDigits(t.orders), "anOpsTile_orders"), 1);
    row->addWidget(_opsPcTile(ui::icons::receipt, kestrova::tr("an_col_receipts"), groupDigits(t.receipts),
                              "anOpsTile_receipts"),
                   1);
    row->addWidget(_opsPcTile(ui::icons::shoppingBag, kestrova::tr("an_kpi_aov"), money(t.aov()), "anOpsTile_aov"), 1);
    row->addWidget(_opsPcTile(ui::icons::removeCircleOutline, kestrova::tr("v4_cancels"), groupDigits(t.cancelled),
                              "anOpsTile_cancels"),
                   1);

    auto* left = new QWidget;
    auto* col = new QVBoxLayout(left);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(tiles);
    col->addWidget(heatmapCard);
    col->addWidget(employeesCard);
    // Takes up spare height, so the cards stay together at the top.
    col->addStretch(1);
    // The cards' preferred width is ignored, so wide content does not claim space from the stage
    // panel; the column takes what is left over.
    left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("anOpsTop"));
    auto* h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 12);
    h->setSpacing(16);
    // Top alignment on both sides keeps the shorter one at its own height instead of stretching it
    // to match the other.
    h->addWidget(left, 1, Qt::AlignTop);
    h->addWidget(_opsPcStages(context, pipeline), 0, Qt::AlignTop);
    // The trend card stays outside the top row so that it can span both columns.
    return {top, aovCard};
}

} // namespace kestrova
