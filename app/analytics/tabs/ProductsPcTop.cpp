// The desktop head of the products tab, rebuilt from the data map at every build. A previous
// answer that failed removes only the pills and the trend column's content.

#include "analytics/tabs/ProductsPcTop.h"

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/kit/Bars.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnViews.h"
#include "analytics/tabs/PlanningModel.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/Table.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Turns one JSON map into the three widgets of the head, keeping nothing between builds.
// productsPcTop cuts the "abc" items to the first five and hands that same list to the rating and
// to the revenue bars, so both show the same products in the same order. A missing answer for the
// current window is read as an empty object, while the previous window's answers stay optional,
// because "no answer" and "an answer without this product" look different in the trend column.
// changePct, prevQuantities and marginMap hold the arithmetic and the joins by product id; the
// widget builders call them and format the results.
TextStyle _ppText(int size, int weight, const QColor& color = {}) {
    // The line height follows the font size, so size 14 gets 20 and size 32 gets 38. An invalid
    // colour, which is the default argument, stands for the ink colour.
    return TextStyle{size, qreal(size + 6), weight, color.isValid() ? color : analyticsColors().ink, {}};
}

long _ppRound(double v) {
    return std::lround(v); // halves away from zero
}

QWidget* _ppKpis(const QJsonObject& data) {
    const QJsonObject overview = asMap(data.value(QStringLiteral("overview"))).value_or(QJsonObject());
    const QJsonObject abc = asMap(data.value(QStringLiteral("abc"))).value_or(QJsonObject());
    const std::optional<QJsonObject> prevOverview = asMap(data.value(QStringLiteral("prevOverview")));
    const std::optional<QJsonObject> prevAbc = asMap(data.value(QStringLiteral("prevAbc")));
    // Compares one field of the current answer with the same field of the previous one. The result
    // goes straight into trendPill.
    const auto change = [](const QJsonObject& now, const std::optional<QJsonObject>& before,
                           const char* key) -> std::optional<int> {
        // Without an earlier answer there is nothing to compare with, so the tile gets the empty
        // widget of trendPill and not a change measured against zero.
        if (!before) return std::nullopt;
        return changePct(asNum(now.value(QLatin1String(key))), asNum(before->value(QLatin1String(key))));
    };
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("anProductsKpis"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 12);
    h->setSpacing(12);
    const auto tile = [](char16_t icon, const QString& label, const QString& value, QWidget* pill, const char* name) {
        auto* t = new KpiTile(icon, label, value, pill);
        t->setObjectName(QString::fromUtf8(name));
        // With the Ignored policy the layout disregards the tile's own width hint, so the equal
        // stretch of 1 below gives three tiles of the same width, however long a label or a figure
        // is.
        t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        return t;
    };
    h->addWidget(tile(ui::icons::shoppingBag, kestrova::tr("an3_sold"),
                      groupDigits(asNum(overview.value(QStringLiteral("unitsSold")))) + QLatin1Char(' ') +
                          kestrova::tr("pcs"),
                      trendPill(change(overview, prevOverview, "unitsSold")), "anKpiSold"),
                 1);
    h->addWidget(tile(ui::icons::inventory2, kestrova::tr("an3_products"),
                      groupDigits(asNum(abc.value(QStringLiteral("totalSkus")))),
                      trendPill(change(abc, prevAbc, "totalSkus")), "anKpiProducts"),
                 1);
    // The last argument of trendPill turns the tone round: returns going from 20 to 25 read "+25%"
    // with a rising icon, but in the danger tone.
    h->addWidget(tile(ui::icons::replay, kestrova::tr("an3_returns"),
                      groupDigits(asNum(overview.value(QStringLiteral("returnCount")))),
                      trendPill(change(overview, prevOverview, "returnCount"), true), "anKpiReturns"),
                 1);
    return row;
}

// Joins three sources by product id: the current items, the previous window's quantities and the
// margins of the profit report. The trend compares quantities, not revenue, so a price change
// alone does not move it.
QWidget* _ppRating(QWidget* context, const QJsonObject& data, const QList<QJsonObject>& top) {
    const std::optional<QJsonObject> prevAbc = asMap(data.value(QStringLiteral("prevAbc")));
    const QHash<QString, double> previous = prevAbc ? prevQuantities(*prevAbc) : QHash<QString, double>();
    const QHash<QString, QJsonValue> margins =
        marginMap(asMap(data.value(QStringLiteral("profit"))).value_or(QJsonObject()));
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    // The title keeps the panel's inset; the table below it runs from edge to edge.
    auto* head = new QWidget;
    auto* headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(16, 8, 16, 0);
    headLayout->addWidget(new CardTitle(kestrova::tr("an3_rating")));
    col->addWidget(head);
    // The head and the row tiles below share this list, so the six cells of a row must stay in
    // this order; a new column needs an entry here and a cell there.
    const QList<Col> cols{{QStringLiteral("№"), 1, false},
                          {kestrova::tr("an_col_product"), 6, false},
                          {kestrova::tr("an3_sold_pcs"), 3, true},
                          {kestrova::tr("an_kpi_revenue") + QStringLiteral(", ") +
                               currencyUnit(Session::instance().currency()),
                           3, true},
                          {kestrova::tr("an3_margin_pct"), 2, true},
                          {kestrova::tr("an3_trend"), 3, true}};
    col->addWidget(new TableHead(cols));
    if (top.isEmpty()) col->addWidget(emptyLine(kestrova::tr("an_empty_period")));
    // The row callbacks hold this guarded pointer and not the raw one. It turns null when the
    // context widget is destroyed, and a tap then does nothing.
    QPointer<QWidget> where(context);
    for (qsizetype i = 0; i < top.size(); ++i) {
        const QJsonObject& item = top.at(i);
        // Two forms of the id are needed: the JSON value as sent goes to openProduct, the text
        // from idOf is the key of both hashes.
        const QJsonValue productId = item.value(QStringLiteral("productId"));
        const QString id = idOf(productId);
        const QString name = sentText(item.value(QStringLiteral("name")), {});
        auto* product = new QWidget;
        auto* ph = new QHBoxLayout(product);
        ph->setContentsMargins(0, 0, 0, 0);
        ph->setSpacing(12);
        ph->addWidget(productThumbBox(id, name, 40), 0, Qt::AlignVCenter);
        auto* nameLabel = new ui::ElidedLabel(name, _ppText(14, 700));
        nameLabel->setObjectName(QStringLiteral("anRatingName"));
        ph->addWidget(nameLabel, 1, Qt::AlignVCenter);
        const auto endLabel = [](const QString& text, int weight, const char* objectName) {
            auto* l = new ui::Label(text, _ppText(14, weight));
            l->setWordWrap(false);
            l->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            l->setObjectName(QString::fromUtf8(objectName));
            return l;
        };
        const double qty = asNum(item.value(QStringLiteral("qty")));
        // A dash means that the product is in none of the three profit lists, which is not the
        // same as a margin of 0. A margin that is there is rounded to a whole percent, so 33.5
        // shows as "34%".
        QString margin = QStringLiteral("-");
        if (margins.contains(id)) margin = QString::number(_ppRound(asNum(margins.value(id)))) + QLatin1Char('%');
        QWidget* trend = nullptr;
        // There are three cases. With no previous answer the cell stays blank, since calling a
        // product new would be a guess. With an answer that lacks the product it gets the "new"
        // pill. Otherwise the quantities are compared: 12 now against 10 before gives "+20%", and
        // a previous quantity of 0 gives the empty widget.
        if (prevAbc) {
            if (!previous.contains(id)) {
                auto* fresh = new Pill(kestrova::tr("an3_new"), Tone::info);
                fresh->setObjectName(QStringLiteral("anTrendNew"));
                trend = fresh;
            } else {
                trend = trendPill(changePct(qty, previous.value(id)));
            }
        }
        // The box is made even when there is no pill, so the row still has its sixth cell. The
        // stretch in front pushes the pill to the trailing edge.
        auto* trendBox = new QWidget;
        trendBox->setObjectName(QStringLiteral("anRatingTrend"));
        auto* tl = new QHBoxLayout(trendBox);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->addStretch(1);
        if (trend) tl->addWidget(trend, 0, Qt::AlignVCenter);
        auto* tile = new TableRowTile(
            cols,
            {QString::number(i + 1), product, endLabel(formatQty(qty), 500, "anRatingSold"),
             endLabel(groupDigits(asNum(item.value(QStringLiteral("revenue")))), 600, "anRatingRevenue"),
             endLabel(margin, 500, "anRatingMargin"), trendBox},
            [where, productId] {
                if (where) openProduct(where, productId);
            });
        tile->setObjectName(QStringLiteral("anRatingRow"));
        col->addWidget(tile);
    }
    // Takes the spare height when the panel is taller than its rows, which keeps the rows together
    // at the top.
    col->addStretch(1);
    auto* panel = new Panel(box);
    panel->setObjectName(QStringLiteral("anRatingPanel"));
    return panel;
}

// Draws the bars against the revenue total of the whole ABC answer, not against the largest of the
// five. A product with 300 out of a total of 1200 fills a quarter of its bar, even when it is the
// first in the list.
QWidget* _ppTop5(const QJsonObject& data, const QList<QJsonObject>& top) {
    const QJsonObject abc = asMap(data.value(QStringLiteral("abc"))).value_or(QJsonObject());
    const double total = asNum(abc.value(QStringLiteral("total")));
    const QString currency = Session::instance().currency();
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(new CardTitle(kestrova::tr("an3_top5")));
    if (top.isEmpty()) col->addWidget(emptyLine(kestrova::tr("an_empty_period")));
    for (const QJsonObject& item : top) {
        const double revenue = asNum(item.value(QStringLiteral("revenue")));
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("anTop5Row"));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        auto* name = new ui::ElidedLabel(sentText(item.value(QStringLiteral("name")), {}), _ppText(14, 500));
        // The name here and the figures after the bar have fixed widths, so the bars of the
        // different rows start and end at the same place and their lengths can be compared.
        name->setFixedWidth(150);
        h->addWidget(name, 0, Qt::AlignVCenter);
        // A total that is missing or 0 gives an empty bar and avoids the division by zero.
        auto* bar = new ShareBar(total > 0 ? revenue / total : 0, 8, tinted(analyticsColors().accent, 0.12));
        bar->setObjectName(QStringLiteral("anTop5Bar"));
        h->addWidget(bar, 1, Qt::AlignVCenter);
        auto* figures = new QWidget;
        figures->setFixedWidth(130);
        auto* fv = new QVBoxLayout(figures);
        fv->setContentsMargins(0, 0, 0, 0);
        fv->setSpacing(0);
        auto* money = new ui::Label(formatMoney(revenue, currency), _ppText(14, 600));
        money->setWordWrap(false);
        money->setAlignment(Qt::AlignTrailing);
        fv->addWidget(money);
        // The text comes from the item's own "share", taken as a percentage without scaling, and
        // not from the fraction given to the bar. A share of 24.5 shows as "25%".
        auto* share = new ui::Label(QString::number(_ppRound(asNum(item.value(QStringLiteral("share"))))) +
                                        QLatin1Char('%'),
                                    _ppText(13, 400, analyticsColors().grey));
        share->setObjectName(QStringLiteral("anTop5Share"));
        share->setWordWrap(false);
        share->setAlignment(Qt::AlignTrailing);
        fv->addWidget(share);
        h->addWidget(figures, 0, Qt::AlignVCenter);
        col->addWidget(line);
    }
    col->addStretch(1);
    auto* panel = new Panel(box, QMargins(16, 8, 16, 16));
    panel->setObjectName(QStringLiteral("anTop5Panel"));
    return panel;
}

QWidget* _ppAbc(const QJsonObject& data) {
    const QJsonObject abc = asMap(data.value(QStringLiteral("abc"))).value_or(QJsonObject());
    const QJsonObject classes = asMap(abc.value(QStringLiteral("classes"))).value_or(QJsonObject());
    const AnalyticsColors& c = analyticsColors();
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* intro = new QWidget;
    // The intro keeps this width and has no stretch, so the three tiles divide the rest of the row
    // among themselves.
    intro->setFixedWidth(300);
    auto* iv = new QVBoxLayout(intro);
    iv->setContentsMargins(0, 0, 0, 0);
    iv->setSpacing(4);
    iv->addWidget(new ui::Label(kestrova::tr("an3_abc"), _ppText(18, 700)));
    iv->addWidget(new ui::Label(kestrova::tr("an3_abc_help"), _ppText(14, 400, c.grey)));
    iv->addStretch(1);
    row->addWidget(intro, 0);
    // abcTile
    const auto abcTile = [&](const char* letter) {
        // A class that is absent from the answer becomes an empty object, so its tile is still
        // built and the row keeps its three tiles.
        const QJsonObject entry = asMap(classes.value(QLatin1String(letter))).value_or(QJsonObject());
        auto* tile = new TintBox(tinted(c.iconBox, 0.6), 12);
        tile->setObjectName(QStringLiteral("anAbcTile_") + QLatin1String(letter));
        auto* h = new QHBoxLayout(tile);
        h->setContentsMargins(16, 14, 16, 14);
        h->setSpacing(12);
        h->addWidget(new ui::Label(QString::fromUtf8(letter), _ppText(32, 800, c.accent)), 0, Qt::AlignVCenter);
        auto* figures = new QVBoxLayout;
        figures->setSpacing(2);
        auto* share = new ui::Label(
            QString::number(_ppRound(asNum(entry.value(QStringLiteral("revenueShare"))))) + QLatin1Char('%'),
            _ppText(16, 700));
        share->setObjectName(QStringLiteral("anAbcTileShare"));
        share->setWordWrap(false);
        figures->addWidget(share);
        auto* count = new ui::Label(kestrova::tr("an3_n_products")
                                        .replace(QStringLiteral("{n}"),
                                                 groupDigits(asNum(entry.value(QStringLiteral("count"))))),
                                    _ppText(13, 400, c.grey));
        count->setObjectName(QStringLiteral("anAbcTileCount"));
        count->setWordWrap(false);
        figures->addWidget(count);
        h->addLayout(figures);
        // A plain widget paints no background of its own. The divider shows only because auto-fill
        // is on and the Window colour of its palette is replaced.
        auto* rule = new QWidget;
        rule->setFixedSize(1, 36);
        rule->setAutoFillBackground(true);
        QPalette pal = rule->palette();
        pal.setColor(QPalette::Window, c.divider);
        rule->setPalette(pal);
        h->addWidget(rule, 0, Qt::AlignVCenter);
        // The text key ends in the small letter, so "A" looks up "an3_abc_a", while the answer's
        // classes are keyed by the capital.
        auto* text = new ui::Label(kestrova::tr(QStringLiteral("an3_abc_") + QString::fromUtf8(letter).toLower()),
                                   _ppText(13, 400, c.grey));
        h->addWidget(text, 1, Qt::AlignVCenter);
        // Makes the tiles equally wide although their explanations differ in length, as the width
        // hint no longer counts.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        return tile;
    };
    for (const char* letter : {"A", "B", "C"})
        row->addWidget(abcTile(letter), 1);
    auto* panel = new Panel(box, QMargins(16, 16, 16, 16));
    panel->setObjectName(QStringLiteral("anAbcPanel"));
    // The wrapper exists for its bottom margin: 12 pixels of space under the panel, outside its
    // background.
    auto* outer = new QWidget;
    auto* ol = new QVBoxLayout(outer);
    ol->setContentsMargins(0, 0, 0, 12);
    ol->addWidget(panel);
    return outer;
}

} // namespace

std::optional<int> changePct(double current, double previous) {
    // Written as a negated comparison so that a NaN also ends here and not in the division. For
    // valid input, 80 to 100 gives 25, 8 to 9 gives 12.5 and so 13, and 200 to 0 gives -100.
    if (!(previous > 0)) return std::nullopt;
    return int(std::lround((current - previous) / previous * 100.0));
}

QString trendText(int change) {
    // The sign is chosen here and the digits come from the absolute value; otherwise a fall would
    // carry the hyphen of QString::number as well as the U+2212 sign.
    return withSign(change >= 0 ? u'+' : QChar(0x2212), QString::number(std::abs(change)) + QLatin1Char('%'));
}

QWidget* trendPill(std::optional<int> change, bool bad) {
    // Returns a widget of no size and not null, so callers can pass the result on without a check.
    if (!change) {
        auto* none = new QWidget;
        none->setObjectName(QStringLiteral("anTrendNone"));
        none->setFixedSize(0, 0);
        return none;
    }
    // Direction and judgement are kept apart: the icon and the sign follow `up`, the tone follows
    // `good`. A change of 0 counts as up, so it has the success tone normally and the danger tone
    // with `bad`.
    const bool up = *change >= 0;
    const bool good = bad ? !up : up;
    auto* pill = new Pill(trendText(*change), good ? Tone::success : Tone::danger,
                          up ? ui::icons::trendingUp : ui::icons::trendingDown);
    pill->setObjectName(QStringLiteral("anTrendPill"));
    return pill;
}

QHash<QString, double> prevQuantities(const QJsonObject& prevAbc) {
    // Reads the whole previous list and not its first five. A product that has climbed into the
    // top five from a lower place is therefore found and gets a percentage, not the "new" pill.
    QHash<QString, double> out;
    for (const QJsonObject& item : asList(prevAbc.value(QStringLiteral("items"))))
        out.insert(idOf(item.value(QStringLiteral("productId"))), asNum(item.value(QStringLiteral("qty"))));
    return out;
}

QHash<QString, QJsonValue> marginMap(const QJsonObject& profit) {
    QHash<QString, QJsonValue> out;
    // The order of the names decides which value wins, because insert replaces. With a margin of 4
    // in "lowMargin" and 5 in "topByProfit" for one id, the result is 5. The values stay as JSON
    // and become numbers where they are shown.
    for (const char* list : {"lowMargin", "topByMargin", "topByProfit"})
        for (const QJsonObject& row : asList(profit.value(QLatin1String(list))))
            out.insert(idOf(row.value(QStringLiteral("productId"))), row.value(QStringLiteral("margin")));
    return out;
}

QList<QWidget*> productsPcTop(QWidget* context, const QJsonObject& data) {
    const QJsonObject abc = asMap(data.value(QStringLiteral("abc"))).value_or(QJsonObject());
    // The items are taken in the order in which they were sent, with no sorting here. With fewer
    // than five, mid returns what there is; an empty list leads to the empty lines in both panels.
    const QList<QJsonObject> top = asList(abc.value(QStringLiteral("items"))).mid(0, 5);
    return {_ppKpis(data), panelRow(_ppRating(context, data, top), 3, _ppTop5(data, top), 2), _ppAbc(data)};
}

} // namespace kestrova
