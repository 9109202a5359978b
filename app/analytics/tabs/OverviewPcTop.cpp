// The first rows of the desktop overview: four figure cards against the previous period, revenue
// by day against the previous window (paired by position), the categories folded into five rows,
// the five bestsellers with their thumbnails and shares of the period, and the AI card, whose
// button moves the screen to its AI tab. Rebuilt from the data map on every build.

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/AnalyticsScreen.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/Bars.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnViews.h"
#include "analytics/tabs/OverviewFigures.h"
#include "analytics/tabs/OverviewPeriod.h"
#include "analytics/tabs/OverviewTab.h"
#include "analytics/tabs/PlanningModel.h"
#include "core/AnalyticsTheme.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Table.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QJsonArray>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace kestrova {

namespace {

// The third argument of each call is the weight and the second field follows the size by 6, so a
// 14-pixel text gets 20 and an 18-pixel title gets 24.
TextStyle _pcTopText(int size, int weight, const QColor& color) {
    return TextStyle{size, qreal(size + 6), weight, color, {}};
}

// Each card of this file passes its finished content through here last, so all four share the same
// 20-pixel margins; the name ends up on the panel, not on the content inside it.
QWidget* _pcTopPanel(QWidget* content, const char* name) {
    auto* panel = new Panel(content, QMargins(20, 20, 20, 20));
    panel->setObjectName(QString::fromUtf8(name));
    return panel;
}

// A legend's line sample: 18 × 3 pixels, solid or as three dashes.
class PcTopLegendLine : public QWidget {
public:
    PcTopLegendLine(const QColor& color, bool dashed) : _color(color), _dashed(dashed) {
        // The fixed size is what the dash arithmetic in paintEvent relies on; a wider line would
        // leave bare space after the third dash.
        setFixedSize(18, 3);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!_dashed) {
            p.fillRect(rect(), _color);
            return;
        }
        // Dashes are 4 wide and start every 7 pixels, at 0, 7 and 14, so the last one ends at 4 +
        // 14 = 18, exactly the widget's right edge.
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(i * 7.0, 0, 4, 3), _color);
    }

private:
    QColor _color;
    bool _dashed;
};

// One line of the desktop categories card: the name (120 pixels), the bar over the free width,
// the share (56) and the amount (140), 12 apart. Where the free width would leave the bar too short
// to read (a card beside the side menu at 1280 or 1400 pixels), the bar takes a line of its own
// under the other three, across the whole row, and the name takes what the figures leave.
//
// Box model: [8][name | bar | share | sum][8], or [8][name | share | sum][8][bar][8].
class PcTopCategoryRow : public QWidget {
public:
    // The row becomes the parent of the four widgets but has no layout, so nothing but resizeEvent
    // positions them. Because stacking changes the height, the size policy and hasHeightForWidth
    // tell the surrounding layout to ask heightForWidth for the width it is about to give.
    PcTopCategoryRow(QWidget* name, QWidget* bar, QWidget* share, QWidget* sum)
        : _name(name), _bar(bar), _share(share), _sum(sum) {
        for (QWidget* w : {name, bar, share, sum})
            w->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool stacked() const { return _stacked(width()); }
    bool hasHeightForWidth() const override { return true; }
    // Must agree with resizeEvent: both take their decision from _stacked and their line from
    // _lineHeight, otherwise the bar would be cut off or leave a gap. With a text line of 20 and a
    // bar of 8, a wide row is 8 + 20 + 8 = 36 high and a stacked one 8 + 20 + 8 + 8 + 8 = 52. The
    // bar's current height is read, not its hint, so the bar has to have its height before the row
    // is measured.
    int heightForWidth(int w) const override {
        const int line = _lineHeight();
        return _stacked(w) ? _pad + line + _pad + _bar->height() + _pad : _pad + line + _pad;
    }
    QSize sizeHint() const override {
        // The preferred width is the narrowest one that still keeps everything on one line: 120 +
        // 56 + 140 + 36 + 120 = 472, where the bar is left exactly _minBar.
        const int w = _nameWidth + _shareWidth + _sumWidth + 3 * _gap + _minBar;
        return QSize(w, heightForWidth(w));
    }
    // A minimum width of 0 lets the card shrink past 472 so that the row can stack at all; the
    // height for width 0 is the stacked one, the taller of the two.
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(0)); }

protected:
    // Works inwards from the right edge: the amount and the share have fixed widths, and the name
    // and the bar divide what is left. At the limit of 472 the amount starts at 332 and the share
    // at 264, so the bar runs from 132 to 252, which is 120 pixels.
    void resizeEvent(QResizeEvent*) override {
        const int w = width();
        const int line = _lineHeight();
        // The rectangles are worked out for left-to-right reading; visualRect mirrors them within
        // the row for a right-to-left language, so no caller has to think about direction.
        const auto place = [this](QWidget* child, const QRect& r) {
            child->setGeometry(QStyle::visualRect(layoutDirection(), rect(), r));
        };
        const int sumX = w - _sumWidth;
        const int shareX = sumX - _gap - _shareWidth;
        place(_sum, QRect(sumX, _pad, _sumWidth, line));
        place(_share, QRect(shareX, _pad, _shareWidth, line));
        const int barHeight = _bar->height();
        if (_stacked(w)) {
            // The figures and their gaps take 220 pixels, so below that width the remainder is
            // negative and the name gets width 0 instead.
            place(_name, QRect(0, _pad, std::max(0, shareX - _gap), line));
            place(_bar, QRect(0, _pad + line + _pad, w, barHeight));
        } else {
            place(_name, QRect(0, _pad, _nameWidth, line));
            const int barX = _nameWidth + _gap;
            // Centres the bar on the text line: a bar of 8 on a line of 20 is moved down by 6.
            place(_bar, QRect(barX, _pad + (line - barHeight) / 2, shareX - _gap - barX, barHeight));
        }
    }

private:
    static constexpr int _pad = 8;
    static constexpr int _gap = 12;
    static constexpr int _nameWidth = 120;
    static constexpr int _shareWidth = 56;
    static constexpr int _sumWidth = 140;
    static constexpr int _minBar = 120; // shorter, a share of a few per cent is a dot

    // What is compared is the width the bar would get on a shared line. The fixed columns and
    // three gaps take 352, so 471 stacks (119 left) and 472 does not (120 left).
    static bool _stacked(int w) { return w - (_nameWidth + _shareWidth + _sumWidth + 3 * _gap) < _minBar; }
    // The bar is left out on purpose of this maximum: in one line it is centred within the text's
    // height, and when stacked its height is added separately.
    int _lineHeight() const {
        return std::max({_name->sizeHint().height(), _share->sizeHint().height(), _sum->sizeHint().height()});
    }

    QWidget* _name;
    QWidget* _bar;
    QWidget* _share;
    QWidget* _sum;
};

} // namespace

// The 16 pixels under the title are part of its own margins because the card columns that hold it
// use a spacing of 0. The label takes the free width, which pushes an optional trailing widget to
// the far end; null simply leaves it out.
QWidget* AnalyticsOverviewTab::_pcTitle(const QString& title, QWidget* trailing) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("anPcTitle"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 16);
    h->setSpacing(16);
    auto* label = new ui::Label(title, _pcTopText(18, 700, analyticsColors().ink));
    label->setObjectName(QStringLiteral("anPcTitleText"));
    h->addWidget(label, 1);
    if (trailing) h->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

// The label does not wrap, so the line sample stays beside a single line of text.
QWidget* AnalyticsOverviewTab::_legend(const QColor& color, const QString& label, bool dashed) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("anPcLegend"));
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(new PcTopLegendLine(color, dashed), 0, Qt::AlignVCenter);
    auto* text = new ui::Label(label, _pcTopText(13, 400, analyticsColors().grey));
    text->setWordWrap(false);
    h->addWidget(text, 0, Qt::AlignVCenter);
    return box;
}

namespace {

// The four figure cards: in one row where each has the room its figure needs at the least size
// it may take, else two a row, else one under the other; a figure is never cut for want of room
// beside the side menu.
class PcKpis : public QWidget {
public:
    // The width is not known yet, so the cards start in one row and the first resizeEvent corrects
    // that. `need` is the least width of one card, gaps not included.
    PcKpis(QList<QWidget*> cards, int need) : _cards(std::move(cards)), _need(need) {
        setObjectName(QStringLiteral("anPcKpis"));
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(0, 0, 0, 12);
        _grid->setSpacing(_gap);
        _arrange(int(_cards.size()));
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        int per = int(_cards.size());
        // Goes from four to two to one and skips three, which would leave a single card alone on
        // the second row. With a need of 200, four cards take 4 × 200 + 3 × 12 = 836, so at 800
        // pixels there are two a row, and below 412 just one.
        while (per > 1 && per * _need + (per - 1) * _gap > width())
            per = per > 2 ? 2 : 1;
        // Only a changed count touches the grid; rearranging it on every resize would invalidate
        // the layout each time for nothing.
        if (per != _per) _arrange(per);
    }

private:
    // Takes the cards out of the grid, where they remain children of this widget, and puts them
    // back row by row: with two a row, the fourth card (i = 3) lands in row 1, column 1.
    void _arrange(int per) {
        _per = per;
        for (QWidget* card : std::as_const(_cards))
            _grid->removeWidget(card);
        for (int i = 0; i < _cards.size(); ++i)
            _grid->addWidget(_cards.at(i), i / per, i % per);
        // Columns that are no longer used must go back to stretch 0, since a grid remembers the
        // stretch of an empty column and would keep giving it a share of the width.
        for (int c = 0; c < _cards.size(); ++c)
            _grid->setColumnStretch(c, c < per ? 1 : 0);
    }

    static constexpr int _gap = 12;
    QList<QWidget*> _cards;
    int _need;
    int _per = 0;
    QGridLayout* _grid;
};

} // namespace

// Returns the rows from top to bottom: the figure cards, then revenue beside categories, then
// bestsellers beside the AI card. A missing "overview" or "changes" becomes an empty object, so
// the cards are still built. Profit stays optional instead: without its "totals" the card shows
// "-", which cannot be mistaken for a profit of 0.
QList<QWidget*> AnalyticsOverviewTab::_pcTop() {
    const QJsonObject o = asMap(data().value(QStringLiteral("overview"))).value_or(QJsonObject());
    const QJsonObject changes = asMap(o.value(QStringLiteral("changes"))).value_or(QJsonObject());
    const std::optional<QJsonObject> profit = asMap(data().value(QStringLiteral("profit")));
    const std::optional<QJsonObject> totals =
        profit ? asMap(profit->value(QStringLiteral("totals"))) : std::optional<QJsonObject>();
    const QList<QWidget*> cards{
        new KpiCard(ui::icons::payments, kestrova::tr("an_kpi_revenue"),
                    money(o.value(QStringLiteral("revenue"))), changes.value(QStringLiteral("revenue"))),
        new KpiCard(ui::icons::trendingUp, kestrova::tr("v4_profit"),
                    totals ? money(totals->value(QStringLiteral("grossProfit"))) : QStringLiteral("-")),
        new KpiCard(ui::icons::receipt, kestrova::tr("v4_sales_count"),
                    groupDigits(asNum(o.value(QStringLiteral("orderCount")))),
                    changes.value(QStringLiteral("orderCount"))),
        new KpiCard(ui::icons::shoppingBag, kestrova::tr("an_kpi_aov"), money(o.value(QStringLiteral("aov"))),
                    changes.value(QStringLiteral("aov")))};
    // A card needs its figure at the least size it may take (never below the body size) beside
    // the 52-px icon box, 16 apart, within 16 of padding either side.
    int need = 0;
    for (QWidget* card : cards) {
        // Ignoring the cards' own width hints lets the grid become narrower than four cards side
        // by side. Otherwise their minimum widths could hold the row open, and PcKpis would not
        // get the smaller width at which it changes the arrangement.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The widest figure decides for all the cards, as they share the columns equally. A figure
        // that needs 90 pixels asks for a card of 90 + 52 + 16 + 32 = 190; a card without such a
        // label does not raise the need.
        if (const auto* figure = card->findChild<ui::FitLabel*>(QStringLiteral("anKpiCardValue")))
            need = std::max(need, figure->minimumSizeHint().width() + 52 + 16 + 32);
    }
    auto* kpis = new PcKpis(cards, need);
    return {kpis, panelRow(_revenuePc(), 3, _categoriesPc(), 2),
            panelRow(_bestsellers(), 3, _aiInsight(), 2)};
}

// Builds a new panel on each call but keeps one chart widget in _revenuePcChart, which gets a new
// configuration only when the answers differ from those in _revenuePcRows. The member must
// therefore be null or point to a living chart whenever this runs.
QWidget* AnalyticsOverviewTab::_revenuePc() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* legends = new QWidget;
    auto* lh = new QHBoxLayout(legends);
    lh->setContentsMargins(0, 0, 0, 0);
    lh->setSpacing(16);
    lh->addWidget(_legend(analyticsColors().accent, kestrova::tr("v4_current_period")));
    lh->addWidget(_legend(analyticsColors().grey, kestrova::tr("v4_prev_period"), true));
    col->addWidget(_pcTitle(kestrova::tr("an_kpi_revenue"), legends));
    const QJsonValue answer = data().value(QStringLiteral("chart"));
    const QJsonValue prevAnswer = data().value(QStringLiteral("chartPrev"));
    const QList<QJsonObject> rows = asList(answer);
    // Without rows for the current period the previous one is not drawn on its own. The kept chart
    // and its remembered answers are left untouched, so the same answers coming back later find a
    // chart that already fits them.
    if (rows.isEmpty()) {
        col->addWidget(emptyLine(kestrova::tr("an_no_data_period")));
        col->addStretch(1);
        return _pcTopPanel(box, "anRevenuePc");
    }
    // Both answers go into one array so that a single comparison by content notices a change in
    // either; a change in the previous window alone also has to redraw the chart.
    const QJsonValue both = QJsonArray{answer, prevAnswer};
    if (!_revenuePcChart || _revenuePcRows != both) {
        const QList<QJsonObject> prev = asList(prevAnswer);
        AnChartConfig c;
        c.kind = ChartKind::line;
        c.height = 280;
        c.showLegend = false;
        c.captionOnlyAfterPick = true;
        c.axisLabel = shortNum;
        // Both windows laid on their calendar days, the previous one's n-th day beside this one's:
        // a day without a row is a gap in its line.
        ChartSeries before{kestrova::tr("v4_prev_period"), {}, analyticsColors().grey, true, false, true};
        ChartSeries now{kestrova::tr("v4_current_period"), {}, analyticsColors().accent, false, true, true};
        const QList<DailyPlace> places = dailyPlaces(rows);
        const QList<DailyPlace> prevPlaces = dailyPlaces(prev);
        const QDate today = Clock::now().toLocalTime().date();
        // A place without a row gives no value instead of 0, which keeps a day without data apart
        // from a day that sold nothing.
        const auto revenueOf = [](const DailyPlace& p) {
            return p.row ? std::optional<double>(asNum(p.row->value(QStringLiteral("revenue"))))
                         : std::nullopt;
        };
        // The current window sets the length, so the labels and both value lists stay equally
        // long. If it has 30 days and the previous one 28, the last two positions have no previous
        // value; if the previous one is longer, its surplus days are left out. A place without a
        // day is labelled with today's date, so that no position lacks a label.
        for (qsizetype i = 0; i < places.size(); ++i) {
            c.labels << dayMonth(places.at(i).day.value_or(today));
            now.values << revenueOf(places.at(i));
            before.values << (i < prevPlaces.size() ? revenueOf(prevPlaces.at(i)) : std::nullopt);
        }
        c.series = {before, now};
        const QString prevName = kestrova::tr("v4_prev_period");
        // The chart calls this after the function has returned, hence the captures by value. The
        // index is clamped for the current window but only looked up within range for the previous
        // one: -1 shows the first day with "-" as the previous figure. `places` must not be empty,
        // as the clamp's upper bound would then be -1.
        c.caption = [places, prevPlaces, prevName](int i) {
            const DailyPlace& place = places.at(std::clamp<qsizetype>(i, 0, places.size() - 1));
            const QString dash = QStringLiteral("-");
            const std::optional<QJsonObject> prevRow =
                i >= 0 && i < prevPlaces.size() ? prevPlaces.at(i).row : std::nullopt;
            return (place.day ? fullDate(*place.day) : QString()) + QStringLiteral(" · ") +
                   (place.row ? money(place.row->value(QStringLiteral("revenue"))) : dash) +
                   QStringLiteral(" · ") + prevName + QStringLiteral(": ") +
                   (prevRow ? money(prevRow->value(QStringLiteral("revenue"))) : dash);
        };
        // An existing chart is given the new configuration in place, so the widget itself lives
        // on; only the first build with rows creates one.
        if (_revenuePcChart)
            _revenuePcChart->setChart(std::move(c));
        else
            _revenuePcChart = new AnChart(std::move(c));
        // Remembered only after the chart has taken the configuration, so that the comparison
        // above always describes what the chart really holds.
        _revenuePcRows = both;
    }
    // Adding the kept chart to this layout moves it out of the panel of the previous build and
    // makes it a child of the new one.
    col->addWidget(_revenuePcChart);
    col->addStretch(1);
    return _pcTopPanel(box, "anRevenuePc");
}

// Shares here are parts of the categories' own sum, not of the overview's revenue as in
// _bestsellers. Folding keeps the sum, because the last row carries everything it replaced, so
// adding up the folded rows gives the total of all categories.
QWidget* AnalyticsOverviewTab::_categoriesPc() const {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_pcTitle(kestrova::tr("v4_categories_by_revenue")));
    const QList<QJsonObject> rows =
        foldCategories(asList(data().value(QStringLiteral("categories"))), kestrova::tr("v4_other"));
    if (rows.isEmpty()) col->addWidget(emptyLine(kestrova::tr("an_no_data")));
    // The total needs a pass of its own, since the first row's share already depends on all the
    // others. Revenues of 600, 300 and 100 give 1000 and shares of 60%, 30% and 10%.
    double total = 0;
    for (const QJsonObject& row : rows)
        total += asNum(row.value(QStringLiteral("revenue")));
    const QString currency = Session::instance().currency();
    for (const QJsonObject& row : rows) {
        const double revenue = asNum(row.value(QStringLiteral("revenue")));
        auto* name = new ui::ElidedLabel(sentText(row.value(QStringLiteral("name")), QStringLiteral("-")),
                                         _pcTopText(14, 400, analyticsColors().ink));
        name->setObjectName(QStringLiteral("anCategoryPcName"));
        // With a total of 0 the bar is empty and sharePct gives an empty text, so a period without
        // revenue shows no percentage instead of dividing by zero.
        auto* bar = new ShareBar(total > 0 ? revenue / total : 0, 8, analyticsDeepColors().track);
        bar->setObjectName(QStringLiteral("anCategoryPcBar"));
        auto* share = new ui::Label(sharePct(revenue, total), _pcTopText(14, 400, analyticsColors().grey));
        share->setObjectName(QStringLiteral("anCategoryPcShare"));
        share->setWordWrap(false);
        share->setAlignment(Qt::AlignTrailing);
        auto* sum = new ui::Label(formatMoney(revenue, currency), _pcTopText(14, 500, analyticsColors().ink));
        sum->setWordWrap(false);
        sum->setAlignment(Qt::AlignTrailing);
        auto* line = new PcTopCategoryRow(name, bar, share, sum);
        line->setObjectName(QStringLiteral("anCategoryPcRow"));
        col->addWidget(line);
    }
    col->addStretch(1);
    return _pcTopPanel(box, "anCategoriesPc");
}

// Shows the first five products in the order they arrive; nothing is sorted here, so the answer
// has to come ranked already.
QWidget* AnalyticsOverviewTab::_bestsellers() const {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_pcTitle(kestrova::tr("v4_bestsellers")));
    const QList<Col> cols{{kestrova::tr("an_col_product"), 5, false},
                          {kestrova::tr("v4_col_sales"), 2, true},
                          {kestrova::tr("v4_col_revenue"), 3, true},
                          {kestrova::tr("an_col_share"), 2, true}};
    col->addWidget(new TableHead(cols));
    const QList<QJsonObject> rows = asList(data().value(QStringLiteral("products"))).mid(0, 5);
    if (rows.isEmpty()) col->addWidget(emptyLine(kestrova::tr("an_no_data")));
    // The shares are measured against the whole period's revenue and not against these five rows,
    // so they need not add up to 100 %. When that revenue is not above 0, bestsellerShare leaves
    // the column blank.
    const double period = asNum(asMap(data().value(QStringLiteral("overview")))
                                    .value_or(QJsonObject())
                                    .value(QStringLiteral("revenue")));
    const QString currency = Session::instance().currency();
    for (const QJsonObject& row : rows) {
        const QString title = productRowTitle(row);
        auto* product = new QWidget;
        auto* ph = new QHBoxLayout(product);
        ph->setContentsMargins(0, 0, 0, 0);
        ph->setSpacing(12);
        auto* thumb = new ProductThumb(imageOf(idOf(row.value(QStringLiteral("productId")))), title);
        thumb->setObjectName(QStringLiteral("anBestsellerThumb"));
        thumb->setFixedSize(48, 36);
        ph->addWidget(thumb);
        ph->addWidget(new ui::ElidedLabel(title, _pcTopText(14, 500, analyticsColors().ink)), 1);
        const double revenue = asNum(row.value(QStringLiteral("revenue")));
        auto* share =
            new ui::Label(bestsellerShare(revenue, period), _pcTopText(14, 400, analyticsColors().grey));
        share->setObjectName(QStringLiteral("anBestsellerShare"));
        share->setWordWrap(false);
        share->setAlignment(Qt::AlignTrailing);
        // The cells have to follow the order of `cols`, one for each column. Product and share are
        // passed as widgets because they need their own look, the other two as plain text.
        auto* tile = new TableRowTile(cols, {product, formatQty(asNum(row.value(QStringLiteral("quantity")))),
                                             formatMoney(revenue, currency), share});
        tile->setObjectName(QStringLiteral("anBestsellerRow"));
        col->addWidget(tile);
    }
    col->addStretch(1);
    return _pcTopPanel(box, "anBestsellers");
}

// An empty headline is the one sign that there is no usable report: it selects the grey notice
// here and the label and glyph of the button further down. The rest is shown only beneath a
// headline, and each of the two texts is held to three lines.
QWidget* AnalyticsOverviewTab::_aiInsight() const {
    const AiHeadline text = aiHeadline(asList(data().value(QStringLiteral("aiReports"))));
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* tile = new TintBox(analyticsColors().iconBox, 10);
    tile->setFixedSize(40, 40);
    auto* th = new QHBoxLayout(tile);
    th->setContentsMargins(0, 0, 0, 0);
    th->addWidget(new ui::Icon(ui::icons::autoAwesome, 22, analyticsColors().accent), 0, Qt::AlignCenter);
    head->addWidget(tile);
    head->addWidget(new ui::Label(kestrova::tr("v4_ai_insight"), _pcTopText(18, 700, analyticsColors().ink)),
                    1);
    col->addLayout(head);
    col->addSpacing(16);
    if (text.headline.isEmpty()) {
        auto* none =
            new ui::Label(kestrova::tr("v4_no_ai_report"), _pcTopText(14, 400, analyticsColors().grey));
        none->setObjectName(QStringLiteral("anAiEmpty"));
        col->addWidget(none);
    } else {
        auto* headline = new ui::Label(text.headline, _pcTopText(15, 700, analyticsColors().ink));
        headline->setObjectName(QStringLiteral("anAiHeadline"));
        headline->setMaxLines(3);
        col->addWidget(headline);
        if (!text.rest.isEmpty()) {
            col->addSpacing(6);
            auto* rest = new ui::Label(text.rest, _pcTopText(14, 400, analyticsColors().grey));
            rest->setObjectName(QStringLiteral("anAiRest"));
            rest->setMaxLines(3);
            col->addWidget(rest);
        }
    }
    // The stretch sends the divider and the button to the bottom when the panel is taller than its
    // text; the fixed 16 pixels after it keep them apart when there is no height to spare.
    col->addStretch(1);
    col->addSpacing(16);
    col->addWidget(new ui::Divider);
    col->addSpacing(12);
    const bool none = text.headline.isEmpty();
    auto* button = new ui::OutlinedButton(kestrova::tr(none ? "v4_make_report" : "v4_open_report"));
    button->setObjectName(QStringLiteral("anAiButton"));
    button->setGlyph(none ? ui::icons::add : ui::icons::arrowForward);
    // Only moves the screen to its AI tab: the report is made or read there.
    QObject::connect(button, &QAbstractButton::clicked, button, [button] {
        if (auto* screen = ui::ancestor<AnalyticsScreen>(button)) screen->setIndex(AnalyticsScreen::aiIndex);
    });
    col->addWidget(button, 0, Qt::AlignLeft);
    return _pcTopPanel(box, "anAiInsight");
}

} // namespace kestrova
