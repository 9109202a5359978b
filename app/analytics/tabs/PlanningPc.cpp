// The desktop work list of the planning tab and its detail card.

#include "analytics/tabs/PlanningPc.h"

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/charts/AnChart.h"
#include "analytics/kit/AnViews.h"
#include "analytics/tabs/PlanningModel.h"
#include "core/AnalyticsTheme.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/PurchaseFormDoor.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Table.h"
#include "shell/kit/Toolbar.h"
#include "trade/TillData.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace kestrova {

namespace {

// The second measure is the size plus 6, so 14 gives 20. An invalid colour stands for the normal
// ink, which lets callers pass QColor() for "nothing special".
TextStyle _pcText(int size, int weight, const QColor& color = {}) {
    return TextStyle{size, qreal(size + 6), weight, color.isValid() ? color : analyticsColors().ink, {}};
}

// A stock of 0 or less and a critical days-left value (#F04438).
const QColor& _pcRed() {
    return analyticsColors().downIcon;
}

// Zero and negative amounts become a dash. The stock cell therefore uses formatQty() directly, as
// a stock of 0 or less has to be readable there.
QString _pcPcs(double qty) {
    return qty > 0 ? formatQty(qty) + QLatin1Char(' ') + kestrova::tr("pcs") : QStringLiteral("-");
}

// "Rose" with the variant "Red" gives "Rose, Red"; without a variant the name stands alone, with
// no comma.
QString _pcTitle(const QJsonObject& item) {
    QString name = sentText(item.value(QStringLiteral("name")), {});
    const QString variant = sentText(item.value(QStringLiteral("variantName")), {});
    if (!variant.isEmpty()) name += QStringLiteral(", ") + variant;
    return name;
}

ui::Label* _pcCell(const QString& text, int weight, const QColor& color = {}) {
    auto* l = new ui::Label(text, _pcText(14, weight, color));
    l->setWordWrap(false);
    return l;
}

// Returns the widget and hands its layout back through `out`. The layout belongs to the widget, so
// the pointer is good only as long as the widget lives.
QWidget* _pcColumn(QVBoxLayout** out, int spacing = 0) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    *out = col;
    return w;
}

// takeAt() hands the layout item to the caller, and deleting the item does not delete its widget,
// hence the two separate steps. Only widgets and spacings may be in a box cleared here: the
// widgets of a nested layout would not be discarded.
void _pcClear(QVBoxLayout* box) {
    while (QLayoutItem* it = box->takeAt(0)) {
        if (QWidget* w = it->widget()) ui::discard(w);
        delete it;
    }
}

// A box with a 1-pixel outline and rounded corners around its layout's content.
class PcOutlineBox : public QWidget {
public:
    // An invalid `fill` or `line` means that part is not painted; the facts box of the card uses
    // this to have an outline without a fill.
    PcOutlineBox(const QColor& fill, const QColor& line, int radius) : _fill(fill), _line(line), _radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(_line.isValid() ? QPen(_line, 1) : QPen(Qt::NoPen));
        p.setBrush(_fill.isValid() ? QBrush(_fill) : QBrush(Qt::NoBrush));
        // A 1-pixel pen is centred on its path, so the path lies half a pixel inside the edges; on
        // the edge itself, half of the line would be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
    }

private:
    QColor _fill, _line;
    int _radius;
};

// Used by the table head and by each row, so that their columns agree. The cells in _row() must be
// listed in this same order.
QList<Col> _pcCols() {
    return {{kestrova::tr("an_col_product"), 5, false},
            {kestrova::tr("an_col_stock"), 2, false},
            {kestrova::tr("an3_days_left"), 2, false},
            {kestrova::tr("reserve"), 2, false},
            {kestrova::tr("an3_suggested"), 3, false}};
}

} // namespace

// Builds the fixed frame once and keeps the three layouts whose content changes: the banner, the
// list and the card. Later updates clear and refill only these, so the search field and the
// dropdown keep their state.
PlanningPc::PlanningPc(QJsonObject plan, QWidget* inputs, QWidget* parent) : QWidget(parent), _plan(std::move(plan)) {
    setObjectName(QStringLiteral("anPlanningPc"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new ui::Label(kestrova::tr("an3_planning"), _pcText(32, 800));
    title->setObjectName(QStringLiteral("anPlanTitle"));
    col->addWidget(title);
    col->addSpacing(12);
    if (inputs) col->addWidget(inputs);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    QVBoxLayout* left = nullptr;
    QWidget* leftPart = _pcColumn(&left);
    // An empty layout holds the banner's place above the list, so the banner can come and go
    // without moving anything else around in the column.
    _bannerBox = new QVBoxLayout;
    _bannerBox->setContentsMargins(0, 0, 0, 0);
    _bannerBox->setSpacing(0);
    left->addLayout(_bannerBox);

    QVBoxLayout* panelCol = nullptr;
    QWidget* panelContent = _pcColumn(&panelCol);
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(16, 16, 16, 12);
    toolbar->setSpacing(12);
    _search = new ToolbarSearch(kestrova::tr("an3_find_product"), [this](const QString& text) { setQuery(text); });
    _search->setObjectName(QStringLiteral("anPlanSearch"));
    toolbar->addWidget(_search, 1);
    // The dropdown's values are the keys of planFilters, which setFilter() hands on to planRows();
    // the texts come from "an3_f_" plus the key, here and in setFilter().
    QList<DropdownItem> filters;
    for (const char* f : planFilters)
        filters << DropdownItem{QString::fromUtf8(f), kestrova::tr(QStringLiteral("an3_f_") + QString::fromUtf8(f))};
    _dropdown = new ToolbarDropdown(kestrova::tr("an3_f_all"), filters,
                                    [this](const QVariant& v) { setFilter(v.toString()); }, ToolbarDropdownOptions{0, 220});
    _dropdown->setObjectName(QStringLiteral("anPlanFilter"));
    toolbar->addWidget(_dropdown);
    panelCol->addLayout(toolbar);
    panelCol->addWidget(new TableHead(_pcCols()));
    _listBox = new QVBoxLayout;
    _listBox->setContentsMargins(0, 0, 0, 8);
    _listBox->setSpacing(4);
    panelCol->addLayout(_listBox);
    auto* panel = new Panel(panelContent);
    panel->setObjectName(QStringLiteral("anPlanListPanel"));
    left->addWidget(panel);
    left->addStretch(1);
    row->addWidget(leftPart, 1, Qt::AlignTop);

    QVBoxLayout* right = nullptr;
    QWidget* rightPart = _pcColumn(&right);
    rightPart->setFixedWidth(420);
    _cardBox = right;
    row->addWidget(rightPart, 0, Qt::AlignTop);
    col->addLayout(row);

    // The index comes before the list and the card, because both read it. No item is selected yet,
    // so the card stays empty until _pickDefault() selects one.
    _index = planIndex(_items());
    _rebuildBanner();
    _rebuildList();
    _rebuildCard();
    _pickDefault();
}

QList<QJsonObject> PlanningPc::_items() const {
    return asList(_plan.value(QStringLiteral("items")));
}

// Without "params" the lead time is 0, and then only items with 0 days left or fewer are marked as
// critical.
double PlanningPc::_leadTime() const {
    const auto params = asMap(_plan.value(QStringLiteral("params")));
    return params ? asNum(params->value(QStringLiteral("leadTimeDays"))) : 0;
}

void PlanningPc::setPlan(QJsonObject plan) {
    _plan = std::move(plan);
    _index = planIndex(_items());
    // Asked after the index is renewed, so it tells whether the selected item is in the new plan.
    // If it is, the selection stays and its sales are not read again; if not, the card is removed
    // and the most urgent item is selected.
    const bool present = _selected().has_value();
    _rebuildBanner();
    _rebuildList();
    _rebuildCard();
    if (!present) _pickDefault();
}

// Takes the first item of the whole plan, whatever the search and filter are, so the selected item
// need not be among the rows shown.
void PlanningPc::_pickDefault() {
    // The index holds the plan in the urgency order: its first item is the most urgent.
    if (_index.items.isEmpty()) return;
    spawn(select(idOf(_index.items.first().value(QStringLiteral("variantId")))), QStringLiteral("planning sales"));
}

// Searches the whole index and not `_rows`, so the card stays when a search or filter hides the
// selected row.
std::optional<QJsonObject> PlanningPc::_selected() const {
    if (_selectedId.isEmpty()) return std::nullopt;
    for (const QJsonObject& item : _index.items)
        if (idOf(item.value(QStringLiteral("variantId"))) == _selectedId) return item;
    return std::nullopt;
}

void PlanningPc::setQuery(const QString& query) {
    // Without this, an unchanged text would throw away the rows built so far and start again with
    // the first page.
    if (query == _query) return;
    _query = query;
    _rebuildList();
}

void PlanningPc::setFilter(const QString& filter) {
    _filter = filter;
    _dropdown->setLabel(kestrova::tr(QStringLiteral("an3_f_") + _filter));
    _rebuildList();
}

// Gives the ids of all matching items, including those whose rows are not built yet.
QStringList PlanningPc::shownIds() const {
    QStringList ids;
    for (const QJsonObject& item : _rows)
        ids << idOf(item.value(QStringLiteral("variantId")));
    return ids;
}

// Marks the row, shows the card at once, reads the item's sale movements and builds the card again
// with the daily totals. The id is taken by value because the coroutine still needs it after the
// wait, when the caller's string may be gone.
QCoro::Task<> PlanningPc::select(QString variantId) {
    ui::Guard guard(this);
    _selectedId = variantId;
    _loadingSold = true;
    // Reaches only the rows already built; rows added later take their mark from `_selectedId` in
    // _row().
    for (auto it = _tiles.cbegin(); it != _tiles.cend(); ++it)
        if (it.value()) it.value()->setSelected(it.key() == _selectedId);
    _rebuildCard();
    // Taken once, before the wait, so that the query and the totals use the same window: a read
    // begun at 23:59 and answered at 00:01 is still counted against the day it was begun.
    const QDateTime now = Clock::now();
    // Noted before the wait, to be compared when the answer arrives.
    const quint64 session = Session::instance().generation();
    const QString org = Session::instance().orgId();
    QJsonValue answer;
    // A failed read ends as a null answer, which dailySoldBins() turns into zeros, so the card
    // leaves its loading state instead of waiting on. Errors other than those of the service are
    // also logged.
    try {
        auto read = Api::instance().get(QStringLiteral("/inventory/movements"),
                                        soldMovementsQuery(variantId, now, Session::instance().locationId()));
        answer = co_await std::move(read);
    } catch (const ApiException&) {
        answer = QJsonValue(); // fourteen zeros
    } catch (const std::exception& e) {
        qWarning("planning: the sales of %s could not be read: %s", qPrintable(variantId), e.what());
        answer = QJsonValue();
    }
    // The guard comes first, since the members may no longer exist. If A is selected and then B,
    // the late answer for A stops here, and the read for B ends the loading.
    if (!guard || _selectedId != variantId) co_return; // another selection is current
    // An answer for a shop the user has left is not shown.
    if (session != Session::instance().generation() || org != Session::instance().orgId()) co_return;
    // Totals and flag are both set before the card is built, because _card() reads them to choose
    // between spinner and chart.
    _sold = dailySoldBins(answer, now);
    _loadingSold = false;
    _rebuildCard();
}

void PlanningPc::_rebuildBanner() {
    _pcClear(_bannerBox);
    const QJsonObject summary = asMap(_plan.value(QStringLiteral("summary"))).value_or(QJsonObject());
    const double below = asNum(summary.value(QStringLiteral("belowReorder")));
    // A plan without a summary also ends here, as an empty object stands in for it and its count
    // is then 0.
    if (below <= 0) return;
    auto* banner = new TintBox(analyticsPlanColors().banner, 12);
    banner->setObjectName(QStringLiteral("anPlanBanner"));
    auto* h = new QHBoxLayout(banner);
    h->setContentsMargins(16, 14, 16, 14);
    h->setSpacing(12);
    h->addWidget(new ui::Icon(ui::icons::warning, 22, analyticsPlanColors().bannerIcon), 0, Qt::AlignVCenter);
    auto* text = new ui::Label(kestrova::tr("an3_attention").replace(QStringLiteral("{n}"), groupDigits(below)),
                               _pcText(17, 800));
    text->setObjectName(QStringLiteral("anPlanBannerText"));
    h->addWidget(text, 1, Qt::AlignVCenter);
    _bannerBox->addWidget(banner);
    // The gap belongs to the banner and is cleared with it, so no empty space is left when there
    // is nothing to warn about.
    _bannerBox->addSpacing(16);
}

// Starts the list again from the first page. The tile map is emptied together with the widgets,
// and `_built` goes back to 0 because _appendRows() continues from it.
void PlanningPc::_rebuildList() {
    _pcClear(_listBox);
    _tiles.clear();
    _rows = planRows(_index, _query, _filter);
    _built = 0;
    // Nothing more is added below this line: `_built` and the number of rows are both 0, so
    // _maybeMore() returns at once.
    if (_rows.isEmpty()) {
        QWidget* empty = emptyLine(kestrova::tr("an_plan_empty"));
        empty->setObjectName(QStringLiteral("anPlanEmpty"));
        _listBox->addWidget(empty);
        return;
    }
    _appendRows(rowsPerPage);
}

// Builds the next `count` rows, stopping at the end of the list: with 120 matches, 100 built and a
// count of 50, it adds 20. Building in portions keeps a long plan from creating all its widgets at
// once.
void PlanningPc::_appendRows(int count) {
    const double lead = _leadTime();
    const int end = int(std::min<qsizetype>(_rows.size(), _built + count));
    for (; _built < end; ++_built)
        _listBox->addWidget(_row(_rows.at(_built), lead));
    if (_built >= _rows.size()) return;
    QPointer<PlanningPc> self(this);
    // Waits for the event loop, so that the new rows can be laid out before _maybeMore() measures
    // the last one. The two methods call each other in this way until enough rows lie below the
    // screen or none are left.
    QTimer::singleShot(0, this, [self] {
        if (self) self->_maybeMore();
    });
}

// Adds rows when the last one built lies less than two viewport heights below the viewport's top.
// It is called after each portion and on each scroll, so any early return is simply tried again at
// the next scroll.
void PlanningPc::_maybeMore() {
    // Follow the page's scrolling once it is known; more rows come as the last one nears the screen.
    if (!_area) {
        // The scroll area is looked up here and not in the constructor, where this widget may not
        // be inside the page yet. Once it is found the search is skipped, so the scroll bar is
        // connected once.
        for (QWidget* w = parentWidget(); w && !_area; w = w->parentWidget())
            _area = qobject_cast<QScrollArea*>(w);
        if (_area)
            connect(_area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _maybeMore(); });
    }
    if (_built >= _rows.size() || _listBox->count() == 0) return;
    QWidget* last = _listBox->itemAt(_listBox->count() - 1)->widget();
    if (!last) return;
    if (!_area || !_area->viewport()) return; // outside a scrolling page nothing more comes into view
    QWidget* viewport = _area->viewport();
    // mapTo() below requires the viewport to be an ancestor of the row. A hidden row has no useful
    // position, so a list out of sight does not go on building.
    if (!viewport->isAncestorOf(last) || !last->isVisible()) return;
    if (last->height() <= 0) {
        // Not laid out yet: look again once it is.
        QPointer<PlanningPc> self(this);
        QTimer::singleShot(30, this, [self] {
            if (self) self->_maybeMore();
        });
        return;
    }
    // Measured from the top of the viewport, so it shrinks as the user scrolls down. In a viewport
    // 800 high, a last row ending at 1500 brings more rows, while one ending at 1700 waits.
    const int bottom = last->mapTo(viewport, QPoint(0, last->height())).y();
    if (bottom < viewport->height() * 2) _appendRows(rowsPerPage);
}

QWidget* PlanningPc::_row(const QJsonObject& item, double leadTime) {
    const QString variantId = idOf(item.value(QStringLiteral("variantId")));
    const QString name = sentText(item.value(QStringLiteral("name")), {});
    auto* product = new QWidget;
    auto* ph = new QHBoxLayout(product);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(12);
    ph->addWidget(productThumbBox(idOf(item.value(QStringLiteral("productId"))), name, 48), 0, Qt::AlignVCenter);
    auto* title = new ui::Label(_pcTitle(item), _pcText(14, 700));
    title->setMaxLines(2);
    title->setObjectName(QStringLiteral("anPlanRowName"));
    ph->addWidget(title, 1, Qt::AlignVCenter);

    const double stock = asNum(item.value(QStringLiteral("stock")));
    // A stock of 0 or less is red; the invalid colour otherwise falls back to the normal ink in
    // _pcText().
    auto* stockCell = _pcCell(formatQty(stock), 800, stock <= 0 ? _pcRed() : QColor());
    stockCell->setObjectName(QStringLiteral("anPlanStock"));

    const QJsonValue daysValue = item.value(QStringLiteral("daysUntilStockout"));
    // Tested before the comparison with the lead time, so that an item without sales is not read
    // as a number of days and painted red.
    const bool none = hasNoSales(daysValue);
    // The limit is included: with a lead time of 7 days, 7 days left is critical and 8 is not.
    const bool critical = !none && asNum(daysValue) <= leadTime;
    auto* days = _pcCell(none ? kestrova::tr("an_plan_no_sales")
                              : sentText(daysValue, {}) + QLatin1Char(' ') + kestrova::tr("an_days_short"),
                         500, critical ? _pcRed() : QColor());
    days->setObjectName(QStringLiteral("anPlanDays"));

    // Comes from the till's data and not from the plan, and is read when the row is built, so a
    // later change shows only after the list is built again.
    auto* reserve = _pcCell(formatQty(TillData::instance().reservedOf(variantId)), 500);
    reserve->setObjectName(QStringLiteral("anPlanReserve"));

    auto* suggested = _pcCell(_pcPcs(asNum(item.value(QStringLiteral("suggestedQty")))), 800);
    suggested->setObjectName(QStringLiteral("anPlanSuggested"));

    // The row's click holds a guarded pointer and a copy of the id, so it depends neither on this
    // widget's lifetime nor on the item's.
    QPointer<PlanningPc> self(this);
    auto* tile = new TableRowTile(
        _pcCols(), {product, stockCell, days, reserve, suggested},
        [self, variantId] {
            if (self) spawn(self->select(variantId), QStringLiteral("planning sales"));
        },
        variantId == _selectedId);
    tile->setObjectName(QStringLiteral("anPlanRow"));
    tile->setProperty("variantId", variantId);
    // Lets select() move the mark between rows without building the list again.
    _tiles.insert(variantId, tile);
    return tile;
}

// With nothing selected, or a selected id that the plan does not contain, the old card is removed
// and none takes its place.
void PlanningPc::_rebuildCard() {
    _pcClear(_cardBox);
    if (const std::optional<QJsonObject> item = _selected()) _cardBox->addWidget(_card(*item, _leadTime()));
}

// `name` marks the whole row, so a single fact can be found by it; the value label has the same
// name in each row and has to be looked up within its row.
QWidget* PlanningPc::_fact(const QString& label, const QString& value, const char* name) {
    auto* row = new QWidget;
    row->setObjectName(QString::fromUtf8(name));
    auto* outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* h = new QHBoxLayout;
    h->setContentsMargins(16, 12, 16, 12);
    h->addWidget(new ui::Label(label, _pcText(14, 400)), 1);
    auto* v = _pcCell(value, 700);
    v->setObjectName(QStringLiteral("anPlanFactValue"));
    h->addWidget(v);
    outer->addLayout(h);
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain widget does not paint its palette's background unless told to, and the divider would
    // be invisible without this.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, analyticsColors().divider);
    line->setPalette(pal);
    outer->addWidget(line);
    return row;
}

// Builds the whole card from the item, the lead time and the current `_sold` and `_loadingSold`.
// select() has it built twice, at the start and at the end of a read.
QWidget* PlanningPc::_card(const QJsonObject& item, double leadTime) {
    const AnalyticsColors& c = analyticsColors();
    const QString variantId = idOf(item.value(QStringLiteral("variantId")));
    QVBoxLayout* col = nullptr;
    QWidget* content = _pcColumn(&col, 16);

    auto* head = new QHBoxLayout;
    head->setSpacing(16);
    const QString name = sentText(item.value(QStringLiteral("name")), {});
    head->addWidget(productThumbBox(idOf(item.value(QStringLiteral("productId"))), name, 64), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* title = new ui::Label(name, _pcText(20, 800));
    title->setMaxLines(2);
    title->setObjectName(QStringLiteral("anPlanCardName"));
    names->addWidget(title);
    names->addWidget(new ui::Label(kestrova::tr("an3_forecast"), _pcText(14, 400, c.grey)));
    head->addLayout(names, 1);
    col->addLayout(head);

    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("anPlanChartArea"));
    // The height is fixed, so the facts below do not jump when the chart takes the spinner's
    // place.
    area->setFixedHeight(200);
    auto* al = new QVBoxLayout(area);
    al->setContentsMargins(0, 0, 0, 0);
    // The spinner appears only while there are no totals at all. On later reads the chart stays,
    // with the totals held so far, until the answer replaces them.
    if (_loadingSold && _sold.isEmpty()) {
        auto* spinner = new ui::Spinner;
        spinner->setObjectName(QStringLiteral("anPlanSpinner"));
        al->addWidget(spinner, 0, Qt::AlignCenter);
    } else {
        AnChartConfig chart;
        chart.kind = ChartKind::line;
        chart.height = 170;
        chart.showLegend = true;
        chart.captionOnlyAfterPick = true;
        chart.axisLabel = shortNum;
        const QDateTime now = Clock::now();
        // Counts down so that the labels run from the oldest day to today, the order of
        // dailySoldBins(): on 14 March the first label is 1 March and the last 14 March.
        for (int i = 13; i >= 0; --i)
            chart.labels << dayMonth(now.addMSecs(-qint64(i) * 86'400'000));
        ChartSeries series{kestrova::tr("an3_sold"), {}, c.accent, false, true};
        for (double v : _sold)
            series.values << v;
        chart.series = {series};
        // Copies for the caption, which the chart calls later: the labels are moved away with
        // `chart` below, and `_sold` changes with the next selection. value() also accepts an
        // index outside the lists and then gives an empty label or 0.
        const QStringList labels = chart.labels;
        const QList<double> sold = _sold;
        chart.caption = [labels, sold](int i) {
            return labels.value(i) + QStringLiteral(": ") + formatQty(sold.value(i, 0)) + QLatin1Char(' ') +
                   kestrova::tr("pcs");
        };
        // Kept across the card's builds (a load's start and end), so that a picked day stays picked.
        AnChart* view = keptChart(_soldChart, std::move(chart));
        view->setObjectName(QStringLiteral("anPlanChart"));
        al->addWidget(view);
        al->addStretch(1);
    }
    col->addWidget(area);

    auto* facts = new PcOutlineBox({}, c.divider, 12);
    facts->setObjectName(QStringLiteral("anPlanFacts"));
    auto* fl = new QVBoxLayout(facts);
    // One pixel on each side keeps the rows and the tinted line from covering the outline.
    fl->setContentsMargins(1, 1, 1, 1);
    fl->setSpacing(0);
    fl->addWidget(_fact(kestrova::tr("an3_per_day"), _pcPcs(asNum(item.value(QStringLiteral("avgDailySales")))),
                        "anPlanFactPerDay"));
    fl->addWidget(_fact(kestrova::tr("an3_lead"), formatQty(leadTime) + QLatin1Char(' ') + kestrova::tr("an_days_short"),
                        "anPlanFactLead"));
    fl->addWidget(_fact(kestrova::tr("an3_reorder_point"),
                        _pcPcs(asNum(item.value(QStringLiteral("reorderPoint")))), "anPlanFactReorder"));
    auto* highlight = new TintBox(tinted(c.iconBox, 0.6), 0);
    highlight->setObjectName(QStringLiteral("anPlanFactSuggested"));
    auto* hl = new QHBoxLayout(highlight);
    hl->setContentsMargins(16, 12, 16, 12);
    hl->addWidget(new ui::Label(kestrova::tr("an3_suggested"), _pcText(14, 800)), 1, Qt::AlignVCenter);
    const double suggested = asNum(item.value(QStringLiteral("suggestedQty")));
    auto* sv = new ui::Label(_pcPcs(suggested), _pcText(22, 800, c.accent));
    sv->setWordWrap(false);
    sv->setObjectName(QStringLiteral("anPlanSuggestedValue"));
    hl->addWidget(sv, 0, Qt::AlignVCenter);
    fl->addWidget(highlight);
    const double reserved = TillData::instance().reservedOf(variantId);
    // The line appears only when something is reserved; the highlighted value above it is the
    // plan's suggestion as it stands and is not changed by the reserve.
    if (reserved > 0) {
        auto* note = new ui::Label(kestrova::tr("an3_with_reserve").replace(QStringLiteral("{n}"), formatQty(reserved)),
                                   _pcText(14, 400, c.grey));
        note->setObjectName(QStringLiteral("anPlanReserveLine"));
        note->setContentsMargins(16, 10, 16, 12);
        fl->addWidget(note);
    }
    col->addWidget(facts);

    auto* button = new ui::FilledButton(kestrova::tr("an3_create_purchase"));
    button->setObjectName(QStringLiteral("anPlanPurchase"));
    button->setFixedHeight(52);
    QFont f = button->font();
    f.setPixelSize(17);
    button->setFont(f);
    QPointer<PlanningPc> self(this);
    // The form opens with at least one unit: a suggestion of 12 gives 12, a suggestion of 0 gives
    // 1.
    const double qty = suggested > 0 ? suggested : 1;
    // Id and quantity are copied when the card is built, so a click orders what this card shows
    // even if the selection has moved on.
    QObject::connect(button, &QAbstractButton::clicked, button, [self, variantId, qty] {
        if (!self) return;
        // What the form returns is not used: the plan is the service's and reloads with the tab.
        spawn([](QPointer<PlanningPc> where, QString id, double q) -> QCoro::Task<> {
            // The coroutine takes its values as parameters and captures nothing, because
            // parameters are copied into its frame, while captures would vanish with the temporary
            // lambda as soon as the spawning statement ends.
            if (!where) co_return;
            auto opening = openPrefilledPurchaseForm(where, id, q, 840);
            co_await std::move(opening);
        }(self, variantId, qty),
              QStringLiteral("planning purchase"));
    });
    col->addWidget(button);

    auto* note = new TintBox(analyticsPlanColors().note, 8);
    note->setObjectName(QStringLiteral("anPlanNote"));
    auto* nl = new QHBoxLayout(note);
    nl->setContentsMargins(12, 12, 12, 12);
    nl->setSpacing(10);
    nl->addWidget(new ui::Icon(ui::icons::info, 18, c.grey), 0, Qt::AlignTop);
    nl->addWidget(new ui::Label(kestrova::tr("an3_plan_note"), _pcText(14, 400, c.grey)), 1);
    col->addWidget(note);

    auto* panel = new Panel(content, QMargins(16, 16, 16, 16));
    panel->setObjectName(QStringLiteral("anPlanCard"));
    return panel;
}

} // namespace kestrova
