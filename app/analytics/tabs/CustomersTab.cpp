// The customers tab: its requests, the churn window chips and the phone sections, which desktop
// windows show after the desktop head (CustomersPcTop).

#include "analytics/tabs/CustomersTab.h"

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnTable.h"
#include "analytics/tabs/CustomersPcTop.h"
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
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace kestrova {

namespace {

// The line height is the size plus 6, the same rule as in the desktop head, so 14-pixel text
// stands on 20-pixel lines in both.
TextStyle _cuTabText(int size, int weight, const QColor& color) {
    return TextStyle{size, qreal(size + 6), weight, color, {}};
}

// A value as the service sent it: a text as it is, a number in its shortest form.
QString _cuTabSent(const QJsonValue& v) {
    // Texts are trimmed, so a blank one comes back empty like null or any other type. The callers
    // test for that and put their own "-" or "0" in its place.
    if (v.isString()) return v.toString().trimmed();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    return {};
}

// The cohort table's frame: scrolls sideways when the table is wider than the card, as high as
// the table (and the scroll bar while one shows).
class CuTabCohortScroll : public QScrollArea {
public:
    explicit CuTabCohortScroll(QWidget* table) {
        setObjectName(QStringLiteral("anCohortScroll"));
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The table grows with the frame while there is room and is never squeezed below its
        // minimum width; past that point the horizontal bar appears.
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        table->setAutoFillBackground(false);
        // The area takes ownership of the table here. This has to precede _fit, which uses
        // widget() without a check.
        setWidget(table);
        _fit();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        // A new width can make the horizontal bar appear or vanish, so the height is worked out
        // again after each resize.
        QScrollArea::resizeEvent(e);
        _fit();
    }

private:
    void _fit() {
        // Foresees the bar by comparing widths instead of asking whether it is visible. A table
        // 200 pixels high with a bar of 12 gives a frame of 212, so the bar does not cover the
        // last row.
        const bool wider = widget()->minimumSizeHint().width() > width();
        const int h = widget()->sizeHint().height() + (wider ? horizontalScrollBar()->sizeHint().height() : 0);
        // Setting the height causes another resize event, which calls _fit again. The width has
        // not changed, so the second call finds the same height and stops here.
        if (h != height()) setFixedHeight(h);
    }
};

// A text cell of the phone cohort table with its spaces (one widget: a table of two years has
// a hundred and twenty cells).
ui::Label* _cuTabCell(const QString& text, const TextStyle& style, QMargins margins) {
    auto* label = new ui::Label(text, style);
    label->setWordWrap(false);
    label->setContentsMargins(margins);
    return label;
}

// A retention cell with its 3 pixels of space around: the 64-pixel rounded box, green at the
// value's opacity (none at 0 or less), and the centred semibold text.
class CuTabRetention : public ui::Label {
public:
    explicit CuTabRetention(double percent)
        : ui::Label(retentionText(percent),
                    _cuTabText(14, 600, percent > 0 ? analyticsTabColors().retentionText
                                                    : analyticsTabColors().retentionNone)),
          _opacity(retentionOpacity(percent)) {
        setWordWrap(false);
        setAlignment(Qt::AlignHCenter);
        // The 9 pixels above and below are 3 of space around the box and 6 inside it; paintEvent
        // insets the box by the same 3.
        setContentsMargins(3, 9, 3, 9);
        // The box of 64 pixels plus 3 on either side. Changing the space means changing this sum,
        // the margins and the inset in paintEvent together.
        setFixedWidth(64 + 6);
    }
    double opacity() const { return _opacity; }

protected:
    void paintEvent(QPaintEvent* e) override {
        // The braces matter as well as the test: the painter must end before the base class paints
        // the text, because a widget takes one active painter at a time. The box is painted first
        // so that the text lies over it.
        if (_opacity > 0) {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(tinted(analyticsTabColors().retention, _opacity));
            p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 8, 8);
        }
        ui::Label::paintEvent(e);
    }

private:
    double _opacity;
};

} // namespace

CustomerAnalyticsTab::CustomerAnalyticsTab(QWidget* parent) : AnTab(parent) {
    setObjectName(QStringLiteral("anTab_customers"));
}

// The values are days, the same unit as `_days`, which is how the chip row finds the chosen one
// and how setDays can take a choice unchanged.
QList<AnOption> CustomerAnalyticsTab::_choices() {
    return {{30, kestrova::tr("an_p_30d")}, {60, kestrova::tr("an_p_60d")}, {90, kestrova::tr("an_p_90d_days")}};
}

// The new window is stored before the reload starts, because requests() builds the query from
// `_days`. The LTV and cohort sections share the reload, as the tab's requests are made as one
// set.
void CustomerAnalyticsTab::setDays(int days) {
    _days = days;
    spawn(reload(), QStringLiteral("analytics load"));
}

// The clock is read at each call, so a reload after midnight asks for periods that end on the new
// day.
AnRequests CustomerAnalyticsTab::requests() const {
    return customersRequests(_days, wide(), Clock::now());
}

void CustomerAnalyticsTab::buildTab() {
    // The body is handed over as a function, not as finished views, so it reads the data and the
    // window at the time it is called.
    page([this] { return _body(); });
}

QWidget* CustomerAnalyticsTab::_retention(double percent) {
    auto* cell = new CuTabRetention(percent);
    cell->setObjectName(QStringLiteral("anRetention"));
    return cell;
}

// Reads the answers again and creates all views anew, so nothing carries over from an earlier
// build but `_days` and the tab's data. On desktop the head comes first and the phone sections
// follow it, which is why the head's button has a churn section to scroll to.
QList<QWidget*> CustomerAnalyticsTab::_body() {
    const QJsonObject ltv = asMap(data().value(QStringLiteral("ltv"))).value_or(QJsonObject());
    const QJsonObject churn = asMap(data().value(QStringLiteral("churn"))).value_or(QJsonObject());
    QList<QWidget*> views;
    if (ui::isPc(this)) views << customersPcTop(this, data(), _days);

    views << sectionTitle(kestrova::tr("an_ltv_title"));
    // The share is shown as sent, with its fraction: 33.4 reads "33.4%". A missing one becomes
    // "0%" instead of a lone percent sign.
    const QJsonValue share = ltv.value(QStringLiteral("repeatShare"));
    views << kpiGrid({new Kpi(kestrova::tr("an_ltv_avg"), money(ltv.value(QStringLiteral("avgLtv")))),
                      new Kpi(kestrova::tr("an_ltv_new"), money(ltv.value(QStringLiteral("newLtv")))),
                      new Kpi(kestrova::tr("an_ltv_repeat"), money(ltv.value(QStringLiteral("repeatLtv"))), {}, false,
                              analyticsColors().good),
                      new Kpi(kestrova::tr("an_ltv_share"),
                              (_cuTabSent(share).isEmpty() ? QStringLiteral("0") : _cuTabSent(share)) +
                                  QLatin1Char('%'))},
                     4);
    views << _cohorts(ltv);

    QWidget* title = sectionTitle(kestrova::tr("an_churn_title"), kestrova::tr("an_churn_help"));
    title->setObjectName(QStringLiteral("anChurnTitle"));
    // Has to be repeated at each build, since the title is a new widget each time and the desktop
    // button would otherwise find the old one or none.
    ChurnAnchor::attach(title);
    views << title;
    // A choice goes through setDays and thus a reload: the churned customers are counted by the
    // service for the given window, not filtered here.
    views << chipRow(_choices(), _days, [this](const QVariant& v) { setDays(v.toInt()); });
    auto* gap = new QWidget;
    gap->setFixedHeight(8);
    views << gap;
    views << kpiGrid({new Kpi(kestrova::tr("an_churn_count"), groupDigits(asNum(churn.value(QStringLiteral("churnedCount")))),
                              {}, false, analyticsColors().bad),
                      new Kpi(kestrova::tr("an_churn_value"), money(churn.value(QStringLiteral("valueAtRisk"))), {}, false,
                              analyticsColors().warn),
                      new Kpi(kestrova::tr("an_churn_avg"), money(churn.value(QStringLiteral("avgPerCustomer"))))},
                     3);
    views << _churned(churn);
    return views;
}

// Unlike the desktop head, which keeps the last six, this table shows each cohort of the answer
// and has a column for the cohort's size.
QWidget* CustomerAnalyticsTab::_cohorts(const QJsonObject& ltv) const {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* help = new ui::Label(kestrova::tr("an_cohort_help"), _cuTabText(14, 400, analyticsColors().grey));
    col->addWidget(help);
    col->addSpacing(8);
    const QList<QJsonObject> cohorts = asList(ltv.value(QStringLiteral("cohorts")));
    if (cohorts.isEmpty()) {
        col->addWidget(emptyLine(kestrova::tr("an_no_data")));
        return new AnCard(kestrova::tr("an_cohort_title"), nullptr, box);
    }
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("anCohortPhoneTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The table uses columns 0 to 4. The empty column 5 takes the spare width, so the others stay
    // together at the left.
    grid->setColumnStretch(5, 1); // columns as wide as their content
    const TextStyle head = _cuTabText(14, 600, analyticsColors().grey);
    int c = 0;
    for (const char* key : {"an_cohort_first", "an_cohort_size", "an_cohort_m1", "an_cohort_m2", "an_cohort_m3"})
        grid->addWidget(_cuTabCell(kestrova::tr(QString::fromUtf8(key)), head, QMargins(4, 4, 12, 8)), 0, c++,
                        Qt::AlignVCenter);
    const TextStyle monthStyle = _cuTabText(14, 500, analyticsColors().ink);
    const TextStyle sizeStyle = _cuTabText(14, 400, analyticsColors().ink);
    for (qsizetype i = 0; i < cohorts.size(); ++i) {
        const QJsonObject& row = cohorts.at(i);
        // Row 0 holds the headings, so the first cohort goes to row 1.
        const int r = int(i) + 1;
        grid->addWidget(_cuTabCell(monthLabel(_cuTabSent(row.value(QStringLiteral("cohort")))), monthStyle,
                                   QMargins(4, 4, 12, 4)),
                        r, 0, Qt::AlignVCenter);
        grid->addWidget(_cuTabCell(_cuTabSent(row.value(QStringLiteral("size"))), sizeStyle, QMargins(4, 4, 12, 4)), r,
                        1, Qt::AlignVCenter);
        int m = 2;
        // The months pass through asNum, so one read as 0 shows "-" without a fill; the desktop
        // cell would tell a 0 from an absent value.
        for (const char* key : {"m1", "m2", "m3"})
            grid->addWidget(_retention(asNum(row.value(QString::fromUtf8(key)))), r, m++, Qt::AlignVCenter);
    }
    col->addWidget(new CuTabCohortScroll(table));
    return new AnCard(kestrova::tr("an_cohort_title"), nullptr, box);
}

// Turns each customer of the answer into one table row, in the order sent; nothing is sorted or
// left out here.
QWidget* CustomerAnalyticsTab::_churned(const QJsonObject& churn) {
    const QList<QJsonObject> customers = asList(churn.value(QStringLiteral("customers")));
    if (customers.isEmpty()) return new AnCard({}, nullptr, emptyLine(kestrova::tr("an_no_data")));
    const QString currency = Session::instance().currency();
    // The row actions outlive this call, so they hold the tab weakly and do nothing once it is
    // gone.
    QPointer<QWidget> where(this);
    QList<AnRow> rows;
    for (const QJsonObject& c : customers) {
        QStringList name;
        // Name and phone are both shown when present, joined by a dot, while the desktop rating
        // takes the first of the two. With neither the cell reads "-".
        for (const char* key : {"name", "phone"}) {
            const QString text = _cuTabSent(c.value(QString::fromUtf8(key)));
            if (!text.isEmpty()) name << text;
        }
        const QJsonValue id = c.value(QStringLiteral("customerId"));
        // Decides both the look of the name and whether the row gets an action, so the two cannot
        // disagree.
        const bool linked = !idOf(id).isEmpty();
        auto* label = rowName(name.isEmpty() ? QStringLiteral("-") : name.join(QStringLiteral(" · ")), linked);
        const std::optional<QDateTime> last = parseDate(c.value(QStringLiteral("lastOrderAt")));
        // A missing number of days shows "-", because 0 would claim a purchase today; a missing
        // order count below is shown as 0.
        const QString since = _cuTabSent(c.value(QStringLiteral("daysSince")));
        auto* days = new ui::Label((since.isEmpty() ? QStringLiteral("-") : since) + QLatin1Char(' ') +
                                       kestrova::tr("an_days_short"),
                                   _cuTabText(14, 400, analyticsColors().bad));
        days->setWordWrap(false);
        const QString orders = _cuTabSent(c.value(QStringLiteral("orderCount")));
        AnRow row;
        // The five cells follow the order of the five headings and of the five width shares given
        // to the table, so a column has to be added or moved in all three.
        row.cells = {AnCell(label), AnCell(last ? fullDate(*last) : QStringLiteral("-")), AnCell(days),
                     AnCell(orders.isEmpty() ? QStringLiteral("0") : orders),
                     AnCell(formatMoney(asNum(c.value(QStringLiteral("totalSpent"))), currency))};
        if (linked)
            row.onTap = [where, id] {
                if (where) openCustomer(where, id);
            };
        rows << row;
    }
    auto* table = new AnTable({kestrova::tr("an_col_customer"), kestrova::tr("an_col_last_order"),
                               kestrova::tr("an_col_days_ago"), kestrova::tr("an_col_orders"),
                               kestrova::tr("an_col_spent")},
                              rows, {4, 2, 2, 1, 2});
    table->setObjectName(QStringLiteral("anChurnedTable"));
    return new AnCard({}, nullptr, table);
}

} // namespace kestrova
