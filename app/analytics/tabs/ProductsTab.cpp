// The products tab: its requests, period controls and body. Every figure reads leniently: an
// answer that did not come leaves its sections at their empty lines and zeros.

#include "analytics/tabs/ProductsTab.h"

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnTable.h"
#include "analytics/kit/PeriodMenu.h"
#include "analytics/tabs/ProductsPcTop.h"
#include "core/AnalyticsTheme.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Labels.h"
#include "ui/Responsive.h"

#include <QBoxLayout>
#include <QPainter>

namespace kestrova {

namespace {

// A percentage as the service sent it, followed by "%"; 0 when absent.
QString _prPct(const QJsonValue& v) {
    // Text is passed through untouched, so "12.50" keeps its last zero and shows as "12.50%". An
    // empty text falls through to the "0%" at the end.
    if (v.isString() && !v.toString().isEmpty()) return v.toString() + QLatin1Char('%');
    // Fifteen significant digits in the 'g' format drop trailing zeros and the noise of binary
    // fractions: 30.0 shows as "30%", and a sum such as 0.1 + 0.2 as "0.3%".
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15) + QLatin1Char('%');
    return QStringLiteral("0%");
}

QColor _prClassColor(const QString& cls) {
    if (cls == QLatin1String("A")) return analyticsColors().good;
    if (cls == QLatin1String("B")) return analyticsColors().warn;
    // Class C ends here together with an empty or unknown class.
    return analyticsColors().grey;
}

QColor _prBucketColor(const QString& bucket) {
    if (bucket == QLatin1String("fast")) return analyticsColors().good;
    if (bucket == QLatin1String("normal")) return analyticsPlanColors().normal;
    if (bucket == QLatin1String("slow")) return analyticsColors().warn;
    // "dead" has no test of its own; it shares this colour with any bucket name not listed above.
    return analyticsColors().bad;
}

ui::Label* _prMoney(const QJsonValue& v, bool bold, const QColor& color) {
    // An invalid colour means the ink colour. profitTable relies on this when it passes QColor()
    // for its uncoloured form.
    auto* l = new ui::Label(money(v), TextStyle{14, 20, bold ? 700 : 400, color.isValid() ? color : analyticsColors().ink, {}});
    l->setWordWrap(false);
    return l;
}

// The phone card of an ABC class: the badge and the figures, the class's name and its advice
// fading out at the bottom when too long.
class PrFade : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        // Both stops use one colour and differ only in alpha, so the strip goes from fully clear
        // at its top to fully opaque at its bottom without a change of hue.
        QColor clear = analyticsPlanColors().fade;
        clear.setAlphaF(0);
        g.setColorAt(0, clear);
        g.setColorAt(1, analyticsPlanColors().fade);
        p.fillRect(rect(), g);
    }
};

// Builds a card whose height does not depend on its text: the content sits in a clipping box, and
// a fade strip lies over the lower edge of that box. An absent class gives "0 · 0%" beside its
// badge.
QWidget* _prClassCard(const QJsonObject& classes, const char* letter) {
    const QJsonValue entryValue = classes.value(QLatin1String(letter));
    const QJsonObject entry = entryValue.isObject() ? entryValue.toObject() : QJsonObject();
    const QString lower = QString::fromUtf8(letter).toLower();
    const AnalyticsColors& c = analyticsColors();
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("anAbcClassCard"));
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(badge(QString::fromUtf8(letter), _prClassColor(QString::fromUtf8(letter))), 0, Qt::AlignLeft);
    top->addStretch(1);
    const QJsonValue count = entry.value(QStringLiteral("count"));
    // Only a missing or null count is replaced by "0" here; other values keep the form in which
    // they were sent.
    auto* figures = new ui::Label((count.isUndefined() || count.isNull() ? QStringLiteral("0") : sentText(count, {})) +
                                      QStringLiteral(" · ") + _prPct(entry.value(QStringLiteral("revenueShare"))),
                                  TextStyle{14, 20, 400, c.grey, {}});
    figures->setObjectName(QStringLiteral("anAbcClassFigures"));
    figures->setWordWrap(false);
    top->addWidget(figures);
    col->addLayout(top);
    col->addWidget(new ui::Label(kestrova::tr(QStringLiteral("an_abcf_") + lower), TextStyle{14, 20, 700, c.ink, {}}));
    col->addWidget(new ui::Label(kestrova::tr(QStringLiteral("an_abcf_") + lower + QStringLiteral("_rec")),
                                 TextStyle{13, 18, 400, c.grey, {}}),
                   1);
    auto* clip = new QWidget;
    // Ignored in both directions keeps the size of the content out of the card's size. A long
    // translation of the advice is cut at the bottom and does not make its card taller than the
    // others.
    clip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* cl = new QVBoxLayout(clip);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(content);
    // Takes the spare height when the text is short, so the content stays at the top of the box.
    cl->addStretch(1);
    auto* fade = new PrFade;
    // The strip is a child of the box but not an item of its layout. It has to overlap the text,
    // so FadePlacer sets its geometry by hand.
    fade->setParent(clip);
    // Lets clicks through to what lies beneath the strip.
    fade->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* anCard = new AnCard({}, nullptr, clip, 12);
    outer->addWidget(anCard);
    // The fade covers the last 18 pixels of the clipped content.
    class FadePlacer : public QObject {
    public:
        // The filter is owned by the box it watches, and the strip is a child of that box too, so
        // the two raw pointers share one lifetime with it.
        FadePlacer(QWidget* box, QWidget* f) : QObject(box), _box(box), _f(f) { box->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize) {
                // A box 100 pixels high gets the strip at y = 82. For a box lower than 18 pixels
                // the maximum keeps the strip from starting above the top edge.
                _f->setGeometry(0, std::max(0, _box->height() - 18), _box->width(), 18);
                // Keeps the strip in front of the content, which is a sibling within the same box.
                _f->raise();
            }
            // The event is only observed. Returning true would keep it from the box, which still
            // has to handle its own resize.
            return false;
        }

    private:
        QWidget* _box;
        QWidget* _f;
    };
    // The pointer need not be kept, as the constructor makes the box the owner and installs the
    // filter.
    new FadePlacer(clip, fade);
    return card;
}

} // namespace

ProductAnalyticsTab::ProductAnalyticsTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_products"));
}

QList<AnOption> ProductAnalyticsTab::_periods() {
    // The number is what setDays receives, the text is what the user reads. The desktop menu and
    // the phone chips both take their choices from here, so they cannot drift apart.
    return {{30, kestrova::tr("an_p_30d")}, {90, kestrova::tr("an_p_90d")}, {365, kestrova::tr("an_p_1y_short")}};
}

AnRequests ProductAnalyticsTab::requests() const {
    // The clock is read at each call and not stored, so a reload on a later day asks for a window
    // that ends later.
    return productsRequests(_days, _locationId, Clock::now());
}

QWidget* ProductAnalyticsTab::pcPeriod() {
    // The desktop form of the period choice; buildTab leaves out its chips at that width.
    return daysPeriodMenu(_periods(), _days, [this](int days) { setDays(days); });
}

void ProductAnalyticsTab::setDays(int days) {
    // The value is stored before the reload starts because requests() reads it from the field.
    // There is no check for an unchanged value, so choosing the current period again loads again.
    _days = days;
    spawn(reload(), QStringLiteral("analytics load"));
}

void ProductAnalyticsTab::setLocation(const QString& locationId) {
    // Stored first for the same reason as the days: requests() takes the location from this field.
    _locationId = locationId;
    spawn(reload(), QStringLiteral("analytics load"));
}

void ProductAnalyticsTab::buildTab() {
    QList<QWidget*> header{locationPicker(_locationId, [this](const QString& id) { setLocation(id); })};
    if (!ui::isPc(this))
        header << chipRow(_periods(), _days, [this](const QVariant& v) { setDays(v.toInt()); });
    // The body is passed as a function and not as finished widgets, so its views are made from the
    // data present when it is called. The controls in the header are made here, from the current
    // location and period.
    page([this] { return _body(); }, header);
}

// Serves both the list by profit and the list by margin; `coloured` changes only the colour of the
// profit column. With no rows the result is the empty line and not a table, so callers may rely
// only on getting a QWidget.
QWidget* ProductAnalyticsTab::profitTable(const QList<QJsonObject>& rows, bool coloured) {
    if (rows.isEmpty()) return emptyLine(kestrova::tr("an_empty_period"));
    QList<AnRow> out;
    QPointer<QWidget> where(this);
    for (const QJsonObject& r : rows) {
        AnRow row;
        row.cells = {AnCell(rowName(sentText(r.value(QStringLiteral("name")), {}), true)),
                     AnCell(_prMoney(r.value(QStringLiteral("grossProfit")), true,
                                     coloured ? analyticsColors().good : QColor())),
                     AnCell(_prPct(r.value(QStringLiteral("margin"))))};
        const QJsonValue id = r.value(QStringLiteral("productId"));
        // The id is copied into the callback because `r` ends with the loop, and the guarded
        // pointer stops a tap after the tab is gone.
        row.onTap = [where, id] {
            if (where) openProduct(where, id);
        };
        out << row;
    }
    return new AnTable({kestrova::tr("an_col_product"), kestrova::tr("an_col_profit"), kestrova::tr("an_col_margin")}, out);
}

// Builds the views from top to bottom: on desktop the head, then profit, ABC classes and turnover.
// The three answers are read independently, so when one is missing its sections show their empty
// lines while the others are filled as usual.
QList<QWidget*> ProductAnalyticsTab::_body() {
    const bool pc = ui::isPc(this);
    const AnalyticsColors& c = analyticsColors();
    const QJsonObject profit = asMap(data().value(QStringLiteral("profit"))).value_or(QJsonObject());
    const QJsonObject abc = asMap(data().value(QStringLiteral("abc"))).value_or(QJsonObject());
    const QJsonObject turnover = asMap(data().value(QStringLiteral("turnover"))).value_or(QJsonObject());
    const QJsonObject totals = asMap(profit.value(QStringLiteral("totals"))).value_or(QJsonObject());
    QPointer<QWidget> where(this);

    QList<QWidget*> views;
    if (pc) views << productsPcTop(this, data());

    views << sectionTitle(kestrova::tr("an_profit_title"));
    views << kpiGrid({new Kpi(kestrova::tr("an_kpi_revenue"), money(totals.value(QStringLiteral("revenue")))),
                      new Kpi(kestrova::tr("an_gross_profit"), money(totals.value(QStringLiteral("grossProfit"))), {},
                              false, c.good),
                      new Kpi(kestrova::tr("an_margin"), _prPct(totals.value(QStringLiteral("margin"))))},
                     3);
    // The object names are set on whatever profitTable returns, so they are present on the empty
    // line as well as on the table.
    QWidget* byProfit = profitTable(asList(profit.value(QStringLiteral("topByProfit"))), true);
    byProfit->setObjectName(QStringLiteral("anTopProfit"));
    QWidget* byMargin = profitTable(asList(profit.value(QStringLiteral("topByMargin"))), false);
    byMargin->setObjectName(QStringLiteral("anTopMargin"));
    views << pair(new AnCard(kestrova::tr("an_top_profit"), nullptr, byProfit),
                  new AnCard(kestrova::tr("an_top_margin"), nullptr, byMargin));

    // Category rows get no tap action, as they stand for a group and carry no product to open.
    const QList<QJsonObject> categories = asList(profit.value(QStringLiteral("byCategory")));
    if (categories.isEmpty()) {
        views << new AnCard(kestrova::tr("an_by_category"), nullptr, emptyLine(kestrova::tr("an_empty_period")));
    } else {
        QList<AnRow> rows;
        for (const QJsonObject& cat : categories) {
            AnRow row;
            row.cells = {AnCell(sentText(cat.value(QStringLiteral("name")), {})),
                         AnCell(money(cat.value(QStringLiteral("revenue")))),
                         AnCell(_prMoney(cat.value(QStringLiteral("grossProfit")), true, c.good)),
                         AnCell(_prPct(cat.value(QStringLiteral("margin"))))};
            rows << row;
        }
        auto* table = new AnTable({kestrova::tr("an_col_category"), kestrova::tr("an_kpi_revenue"),
                                   kestrova::tr("an_col_profit"), kestrova::tr("an_col_margin")},
                                  rows);
        table->setObjectName(QStringLiteral("anCategoryTable"));
        views << new AnCard(kestrova::tr("an_by_category"), nullptr, table);
    }

    views << sectionTitle(kestrova::tr("an_abcf_title"), kestrova::tr("an_abcf_help"));
    // The cards are for phones only; on desktop the head has already shown the three classes.
    if (!pc) {
        const QJsonObject classes = asMap(abc.value(QStringLiteral("classes"))).value_or(QJsonObject());
        QWidget* grid = kpiGrid({_prClassCard(classes, "A"), _prClassCard(classes, "B"), _prClassCard(classes, "C")}, 3, 120);
        grid->setObjectName(QStringLiteral("anAbcClassCards"));
        views << grid;
    }
    // The complete list as sent, while the desktop head shows only its first five.
    const QList<QJsonObject> abcItems = asList(abc.value(QStringLiteral("items")));
    if (abcItems.isEmpty()) {
        views << new AnCard({}, nullptr, emptyLine(kestrova::tr("an_empty_period")));
    } else {
        QList<AnRow> rows;
        for (const QJsonObject& item : abcItems) {
            const QJsonValue id = item.value(QStringLiteral("productId"));
            // One flag decides both how the name is drawn and whether the row reacts to a tap, so
            // an item without an id does not look like a link that leads nowhere.
            const bool linked = !idOf(id).isEmpty();
            const QString cls = sentText(item.value(QStringLiteral("abcClass")), {});
            AnRow row;
            // The shares are printed as the service sent them. A share of 24.56 reads "24.56%"
            // here but "25%" in the desktop head, which rounds.
            row.cells = {AnCell(rowName(sentText(item.value(QStringLiteral("name")), {}), linked)),
                         AnCell(badge(cls, _prClassColor(cls))),
                         AnCell(money(item.value(QStringLiteral("revenue")))),
                         AnCell(_prPct(item.value(QStringLiteral("share")))),
                         AnCell(_prPct(item.value(QStringLiteral("cumShare")))),
                         AnCell(formatQty(asNum(item.value(QStringLiteral("qty")))))};
            if (linked)
                row.onTap = [where, id] {
                    if (where) openProduct(where, id);
                };
            rows << row;
        }
        // Titles, cells and the numbers at the end go by position, six of each. A column added or
        // moved has to change in all three places.
        auto* table = new AnTable({kestrova::tr("an_col_product"), kestrova::tr("an_col_class"),
                                   kestrova::tr("an_kpi_revenue"), kestrova::tr("an_col_share"),
                                   kestrova::tr("an_col_cum"), kestrova::tr("an_col_qty")},
                                  rows, {4, 1, 2, 1, 1, 1});
        table->setObjectName(QStringLiteral("anAbcTable"));
        views << new AnCard({}, nullptr, table);
    }

    views << sectionTitle(kestrova::tr("an_turn_title"), kestrova::tr("an_turn_help"));
    const QJsonObject summary = asMap(turnover.value(QStringLiteral("summary"))).value_or(QJsonObject());
    QList<QWidget*> buckets;
    // Each name does three jobs: it is the key in the summary, the ending of the text key and the
    // choice of colour. The order here is the order of the tiles.
    for (const char* b : {"fast", "normal", "slow", "dead"}) {
        const QJsonValue n = summary.value(QLatin1String(b));
        // A bucket that is missing or null still gets its tile, with "0", so the row always has
        // four.
        buckets << new Kpi(kestrova::tr(QStringLiteral("an_b_") + QLatin1String(b)),
                           n.isUndefined() || n.isNull() ? QStringLiteral("0") : sentText(n, {}), {}, false,
                           _prBucketColor(QString::fromUtf8(b)));
    }
    views << kpiGrid(buckets, 4, 84);
    // The number is needed only for the test; the line prints the value as sent, through money.
    // With 0 or less there is no frozen stock to report and the line is left out.
    const double frozen = asNum(summary.value(QStringLiteral("frozenInSlowDead")));
    if (frozen > 0) {
        auto* line = new ui::Label(kestrova::tr("an_turn_frozen") + QStringLiteral(": ") +
                                       money(summary.value(QStringLiteral("frozenInSlowDead"))),
                                   TextStyle{14, 20, 600, c.warn, {}});
        line->setObjectName(QStringLiteral("anTurnFrozen"));
        line->setContentsMargins(0, 0, 0, 12);
        views << line;
    }
    const QList<QJsonObject> turnItems = asList(turnover.value(QStringLiteral("items")));
    if (turnItems.isEmpty()) {
        views << new AnCard({}, nullptr, emptyLine(kestrova::tr("an_empty_period")));
    } else {
        QList<AnRow> rows;
        for (const QJsonObject& item : turnItems) {
            const QJsonValue id = item.value(QStringLiteral("productId"));
            const QString bucket = sentText(item.value(QStringLiteral("bucket")), {});
            // Kept as JSON so that "no value" stays distinct from 0: a missing or null value shows
            // a dash, while 0 shows as "0" with the unit for days.
            const QJsonValue daysValue = item.value(QStringLiteral("turnoverDays"));
            AnRow row;
            row.cells = {AnCell(rowName(sentText(item.value(QStringLiteral("name")), {}), true)),
                         AnCell(formatQty(asNum(item.value(QStringLiteral("stock")))) + QLatin1Char(' ') + kestrova::tr("pcs")),
                         AnCell(formatQty(asNum(item.value(QStringLiteral("sold"))))),
                         AnCell(daysValue.isNull() || daysValue.isUndefined()
                                    ? QStringLiteral("-")
                                    : sentText(daysValue, {}) + QLatin1Char(' ') + kestrova::tr("an_days_short")),
                         AnCell(badge(kestrova::tr(QStringLiteral("an_b_") + bucket), _prBucketColor(bucket)))};
            // Without an id there is no product to open, so the row stays in the table but gets no
            // tap action.
            if (!idOf(id).isEmpty())
                row.onTap = [where, id] {
                    if (where) openProduct(where, id);
                };
            rows << row;
        }
        // The five titles, cells and closing numbers match by position, as in the ABC table.
        auto* table = new AnTable({kestrova::tr("an_col_product"), kestrova::tr("an_col_stock"),
                                   kestrova::tr("an_col_sold"), kestrova::tr("an_col_turn_days"),
                                   kestrova::tr("an_col_speed")},
                                  rows, {4, 2, 1, 2, 2});
        table->setObjectName(QStringLiteral("anTurnTable"));
        views << new AnCard({}, nullptr, table);
    }
    return views;
}

} // namespace kestrova
