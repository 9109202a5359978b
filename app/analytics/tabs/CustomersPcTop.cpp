// The desktop head of the customers tab. Rebuilt from the data map on every build; a part whose
// answer is missing reads empty values (zeros, the no-data line, the "nobody left" headline).

#include "analytics/tabs/CustomersPcTop.h"

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/kit/Bars.h"
#include "analytics/kit/AnCards.h"
#include "analytics/kit/AnViews.h"
#include "core/AnalyticsTheme.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Table.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QGridLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// The line height follows from the size, always 6 pixels more: a 14-pixel text gets a 20-pixel
// line and the 20-pixel churn headline a 26-pixel one.
TextStyle _cuTopText(int size, int weight, const QColor& color) {
    return TextStyle{size, qreal(size + 6), weight, color, {}};
}

// The padding applies to all four sides. The rating passes 0 so that its table can run from edge
// to edge, and then gives its own heading the margins the other panels get from here.
Panel* _cuTopPanel(QWidget* content, const char* name, int padding = 20) {
    auto* panel = new Panel(content, QMargins(padding, padding, padding, padding));
    panel->setObjectName(QString::fromUtf8(name));
    return panel;
}

// A figure tile: the icon beside the label, the value below at 32 px, scaled down to fit.
QWidget* _cuTopKpi(char16_t icon, const QString& label, const QString& value, const char* name) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    // The icon keeps its own width (stretch 0) and the label takes the rest (stretch 1), so a long
    // translation is cut with an ellipsis instead of pushing the icon.
    head->addWidget(new ui::Icon(icon, 20, analyticsColors().accent), 0, Qt::AlignVCenter);
    auto* text = new ui::ElidedLabel(label, _cuTopText(14, 500, analyticsColors().grey));
    head->addWidget(text, 1, Qt::AlignVCenter);
    col->addLayout(head);
    auto* figure = new ui::FitLabel(value, moneyStyle(32, {analyticsColors().ink, 800}));
    figure->setObjectName(QStringLiteral("anCuKpiValue"));
    col->addWidget(figure);
    Panel* panel = _cuTopPanel(box, name);
    // With the width policy Ignored, the layout looks at neither the preferred nor the minimum
    // width of the content. Together with the equal stretch given in _cuTopKpis this makes the
    // four tiles equally wide, whatever their labels and figures; without it a long amount would
    // widen its tile at the cost of its neighbours.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return panel;
}

// The title of a panel over its grey subtitle.
QWidget* _cuTopHead(const QString& title, const QString& subtitle) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    // The 16 pixels below separate the heading from what the panel adds next, since the panels'
    // own columns use a spacing of 0.
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(2);
    col->addWidget(new ui::Label(title, _cuTopText(18, 700, analyticsColors().ink)));
    col->addWidget(new ui::Label(subtitle, _cuTopText(14, 400, analyticsColors().grey)));
    return box;
}

// A cohort cell: 32 pixels high, its fill behind the centred text.
class CuTopCell : public QWidget {
public:
    // The height is fixed and the width may grow from 44 pixels, so the cells share whatever width
    // the grid's stretched columns receive.
    explicit CuTopCell(CohortCell cell) : _cell(std::move(cell)) {
        setObjectName(QStringLiteral("anCohortCell"));
        setFixedHeight(32);
        setMinimumWidth(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    const CohortCell& cell() const { return _cell; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_cell.fill);
        // The fill is inset by 1 pixel on each side, which leaves the smoothed edge of the rounded
        // corners inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        // An unknown month has a fill but no text, and cohortCell leaves its text colour unset, so
        // painting ends here.
        if (_cell.text.isEmpty()) return;
        const TextStyle style = _cuTopText(13, 600, _cell.textColor);
        p.setFont(style.font());
        p.setPen(style.color);
        p.drawText(rect(), Qt::AlignCenter, _cell.text);
    }

private:
    CohortCell _cell;
};

// The four figures come from three separate answers: active customers from "funnel", new customers
// and the average order from "overview", the repeat share from "ltv". One missing answer therefore
// empties its own tiles and leaves the others as they are.
QWidget* _cuTopKpis(const QJsonObject& data) {
    const QJsonObject funnel = asMap(data.value(QStringLiteral("funnel"))).value_or(QJsonObject());
    const QJsonObject overview = asMap(data.value(QStringLiteral("overview"))).value_or(QJsonObject());
    const QJsonObject ltv = asMap(data.value(QStringLiteral("ltv"))).value_or(QJsonObject());
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("anCuKpis"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 12);
    h->setSpacing(12);
    // Rounded to a whole percentage with halves going up: 33.4 shows as 33% and 12.5 as 13%. The
    // phone section shows the same field unrounded, so the two may differ on one screen.
    const double repeat = std::round(asNum(ltv.value(QStringLiteral("repeatShare"))));
    for (QWidget* tile :
         {_cuTopKpi(ui::icons::people, kestrova::tr("v4_cu_active"),
                    groupDigits(asNum(funnel.value(QStringLiteral("activePeriod")))), "anCuKpiActive"),
          _cuTopKpi(ui::icons::personOutline, kestrova::tr("an_rfm_new"),
                    groupDigits(asNum(overview.value(QStringLiteral("newCustomers")))), "anCuKpiNew"),
          _cuTopKpi(ui::icons::replay, kestrova::tr("v4_cu_repeat"),
                    QString::number(repeat, 'f', 0) + QLatin1Char('%'), "anCuKpiRepeat"),
          _cuTopKpi(ui::icons::receipt, kestrova::tr("an_kpi_aov"), money(overview.value(QStringLiteral("aov"))),
                    "anCuKpiAov")})
        h->addWidget(tile, 1);
    return row;
}

// Builds a grid whose row 0 holds the headings and whose column 0 holds the cohort names. Columns
// 1 to 4 stand for months 0 to 3, so a month's column is its number plus 1, in the heading loop as
// well as in the rows.
QWidget* _cuTopCohorts(const QJsonObject& data) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_cuTopHead(kestrova::tr("v4_cohort_title"), kestrova::tr("v4_cohort_sub")));
    const QJsonObject ltv = asMap(data.value(QStringLiteral("ltv"))).value_or(QJsonObject());
    const QList<QJsonObject> rows = lastCohorts(asList(ltv.value(QStringLiteral("cohorts"))));
    if (rows.isEmpty()) {
        col->addWidget(emptyLine(kestrova::tr("an_no_data")));
        // The stretch takes up spare height, so the content stays at the top when the panel is
        // taller than it needs, for example beside a taller one.
        col->addStretch(1);
        return _cuTopPanel(box, "anCohortsPc");
    }
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("anCohortTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // The name column is held at 110 pixels here and on its labels, while the month columns divide
    // the remaining width equally.
    grid->setColumnMinimumWidth(0, 110);
    for (int c = 1; c <= 4; ++c)
        grid->setColumnStretch(c, 1);
    const TextStyle headStyle = _cuTopText(13, 600, analyticsColors().grey);
    auto* first = new ui::Label(kestrova::tr("v4_cohort"), headStyle);
    first->setFixedWidth(110);
    grid->addWidget(first, 0, 0);
    for (int m = 0; m <= 3; ++m) {
        auto* head = new ui::Label(kestrova::tr("v4_month_n").replace(QStringLiteral("{n}"), QString::number(m)),
                                   headStyle);
        head->setAlignment(Qt::AlignHCenter);
        grid->addWidget(head, 0, m + 1);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject& row = rows.at(i);
        // Row 0 is taken by the headings, so cohort 0 goes to grid row 1.
        const int r = int(i) + 1;
        // The name joins the month and the cohort's size, as this table has no size column of its
        // own. It is cut with an ellipsis when both do not fit in 110 pixels.
        auto* name = new ui::ElidedLabel(monthLabel(sentText(row.value(QStringLiteral("cohort")), {})) +
                                             QStringLiteral(" · ") + sentText(row.value(QStringLiteral("size")), {}),
                                         _cuTopText(14, 500, analyticsColors().ink));
        name->setObjectName(QStringLiteral("anCohortName"));
        name->setFixedWidth(110);
        grid->addWidget(name, r, 0, Qt::AlignVCenter);
        // Month 0 is not read from the answer: it is the month of the first purchase, in which the
        // whole cohort bought, so it is 100% by definition and gets the full accent.
        grid->addWidget(new CuTopCell(cohortCell(100)), r, 1);
        int c = 2;
        // The raw JSON value goes to cohortCell, not a number, because a null month (grey and
        // blank) must stay different from a month with 0 ("0%" on a pale accent).
        for (const char* key : {"m1", "m2", "m3"})
            grid->addWidget(new CuTopCell(cohortCell(row.value(QString::fromUtf8(key)))), r, c++);
    }
    col->addWidget(table);
    col->addStretch(1);
    return _cuTopPanel(box, "anCohortsPc");
}

QWidget* _cuTopSegments(const QJsonObject& data) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_cuTopHead(kestrova::tr("v4_segments"), kestrova::tr("v4_segments_sub")));
    const QJsonObject rfm = asMap(data.value(QStringLiteral("rfm"))).value_or(QJsonObject());
    for (const SegmentShare& s : segmentShares(rfm)) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("anSegmentRow"));
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 6, 0, 6);
        h->setSpacing(12);
        auto* label = new ui::ElidedLabel(s.label, _cuTopText(14, 500, analyticsColors().ink));
        // The fixed widths of the label (130) and of the share text (110) make the bars of the
        // four rows start and end at the same places, so their lengths can be compared.
        label->setFixedWidth(130);
        h->addWidget(label, 0, Qt::AlignVCenter);
        auto* bar = new ShareBar(s.fraction, 24, analyticsTabColors().segmentTrack, 24);
        bar->setObjectName(QStringLiteral("anSegmentBar"));
        h->addWidget(bar, 1, Qt::AlignVCenter);
        auto* text = new ui::Label(s.text, _cuTopText(14, 600, analyticsColors().ink));
        text->setObjectName(QStringLiteral("anSegmentShare"));
        text->setWordWrap(false);
        text->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        text->setFixedWidth(110);
        h->addWidget(text, 0, Qt::AlignVCenter);
        col->addWidget(line);
    }
    col->addStretch(1);
    return _cuTopPanel(box, "anSegmentsPc");
}

// Shows the rows of topCustomers as a table. `context` serves only as the widget from which a
// customer is opened; the panel is not made its child here.
QWidget* _cuTopRating(QWidget* context, const QJsonObject& data) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    auto* head = _cuTopHead(kestrova::tr("v4_rating"), kestrova::tr("v4_rating_sub"));
    // The panel has no padding of its own, so the heading brings the 20 pixels itself; the rows
    // below it reach the panel's edges.
    head->layout()->setContentsMargins(20, 20, 20, 16);
    col->addWidget(head);
    // The number is a column's share of the width, and the flag is set on the columns whose labels
    // are aligned to the trailing edge below. The heading and the rows take the same list, which
    // keeps them in line; a new column needs a cell at the same place in every row tile.
    const QList<Col> cols{{QStringLiteral("№"), 1, false},
                          {kestrova::tr("an_col_customer"), 5, false},
                          {kestrova::tr("v4_col_purchases"), 2, true},
                          {kestrova::tr("v4_col_revenue"), 3, true},
                          {kestrova::tr("v4_col_last_visit"), 3, true}};
    col->addWidget(new TableHead(cols));
    const QList<QJsonObject> rows =
        topCustomers(asMap(data.value(QStringLiteral("rfm"))).value_or(QJsonObject()));
    if (rows.isEmpty()) col->addWidget(emptyLine(kestrova::tr("an_no_data")));
    const QString currency = Session::instance().currency();
    // Read once before the loop, so that every row counts its days back from the same moment even
    // if midnight passes during the build.
    const QDateTime now = Clock::now();
    // The tap runs long after this function has returned, when the context may already be
    // destroyed. The QPointer then reads as null and the tap does nothing.
    QPointer<QWidget> where(context);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject& row = rows.at(i);
        const QJsonValue id = row.value(QStringLiteral("customerId"));
        auto* frequency =
            new ui::Label(groupDigits(asNum(row.value(QStringLiteral("frequency")))),
                          _cuTopText(14, 500, analyticsColors().ink));
        frequency->setAlignment(Qt::AlignTrailing);
        auto* spent = new ui::Label(formatMoney(asNum(row.value(QStringLiteral("monetary"))), currency),
                                    _cuTopText(14, 600, analyticsColors().ink));
        spent->setAlignment(Qt::AlignTrailing);
        auto* visit = new ui::Label(lastVisit(row, now), _cuTopText(14, 400, analyticsColors().grey));
        visit->setAlignment(Qt::AlignTrailing);
        std::function<void()> onTap;
        // Without a usable id `onTap` stays empty. The name cell receives the same fact through
        // bool(onTap), so a name is marked as a link exactly when its row has an action.
        if (!idOf(id).isEmpty())
            onTap = [where, id] {
                if (where) openCustomer(where, id);
            };
        auto* tile = new TableRowTile(
            cols, {QString::number(i + 1), rowName(ratingName(row), bool(onTap)), frequency, spent, visit}, onTap);
        tile->setObjectName(QStringLiteral("anRatingRow"));
        col->addWidget(tile);
    }
    col->addStretch(1);
    return _cuTopPanel(box, "anRatingPc", 0);
}

// Has two states, decided by the churned count. Above 0 the headline gives the number, with a text
// and a button below it; at 0, which is also what a missing answer gives, just the "nobody left"
// headline remains.
QWidget* _cuTopChurn(const QJsonObject& data, int churnDays) {
    const QJsonObject churn = asMap(data.value(QStringLiteral("churn"))).value_or(QJsonObject());
    const double churned = asNum(churn.value(QStringLiteral("churnedCount")));
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setSpacing(14);
    auto* tile = new TintBox(tinted(analyticsColors().bad, 0.12), 10);
    tile->setFixedSize(44, 44);
    auto* th = new QHBoxLayout(tile);
    th->setContentsMargins(0, 0, 0, 0);
    th->addWidget(new ui::Icon(ui::icons::trendingDown, 24, analyticsColors().bad), 0, Qt::AlignCenter);
    line->addWidget(tile, 0, Qt::AlignTop);
    QString headline = churned > 0 ? kestrova::tr("v4_churn_head").replace(QStringLiteral("{n}"), groupDigits(churned))
                                   : kestrova::tr("v4_churn_none");
    // Both headlines contain {d}, so it is replaced after the choice; {n} exists in the first one
    // alone. With 12 churned customers and a window of 60 days the English text becomes "12
    // customers have not bought for 60 days".
    headline.replace(QStringLiteral("{d}"), QString::number(churnDays));
    auto* head = new ui::Label(headline, _cuTopText(20, 800, analyticsColors().ink));
    head->setObjectName(QStringLiteral("anChurnHeadline"));
    line->addWidget(head, 1, Qt::AlignTop);
    col->addLayout(line);
    if (churned > 0) {
        col->addSpacing(12);
        auto* text = new ui::Label(kestrova::tr("v4_churn_text"), _cuTopText(14, 400, analyticsColors().grey));
        text->setObjectName(QStringLiteral("anChurnText"));
        col->addWidget(text);
    }
    col->addStretch(1);
    // This second check comes after the stretch on purpose: the text stays under the headline
    // while the button sits at the bottom of the panel.
    if (churned > 0) {
        col->addSpacing(16);
        auto* button = new ui::OutlinedButton(kestrova::tr("v4_churn_open"));
        button->setObjectName(QStringLiteral("anChurnOpen"));
        button->setGlyph(ui::icons::arrowForward);
        // The title is looked up at the click, not captured here. The head is built before the
        // churn section attaches its title, so a pointer taken now would be null or belong to the
        // previous build.
        QObject::connect(button, &QAbstractButton::clicked, button, [] { ChurnAnchor::scrollToTop(); });
        col->addWidget(button, 0, Qt::AlignLeft);
    }
    return _cuTopPanel(box, "anChurnPc");
}

} // namespace

// ---- the churn anchor ----

QPointer<QWidget>& ChurnAnchor::_title() {
    // The static is created at the first call and shared by all callers. A QPointer turns null
    // when its widget is destroyed, so no one has to detach a title, and attaching null clears it.
    static QPointer<QWidget> title;
    return title;
}

void ChurnAnchor::attach(QWidget* title) {
    _title() = title;
}

QWidget* ChurnAnchor::attached() {
    return _title().data();
}

bool ChurnAnchor::scrollToTop() {
    QWidget* title = attached();
    // The QPointer clears itself only at destruction. A title that still exists but counts as
    // discarded must be refused separately, or the scroll would act on a page that is being
    // replaced.
    if (!title || ui::isDiscarded(title)) return false;
    QScrollArea* area = nullptr;
    // Climbs from the title to the nearest enclosing scroll area; with nested areas the innermost
    // one is moved.
    for (QWidget* w = title->parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    // The title must lie inside the scrolled content, because mapTo below requires its target to
    // be an ancestor of the widget.
    if (!area || !area->widget() || !area->widget()->isAncestorOf(title)) return false;
    QScrollBar* bar = area->verticalScrollBar();
    // The title's height within the content is the scroll value that puts it at the top, limited
    // to the bar's range. With a title at 1800 and a maximum of 1500 the target is 1500: the
    // column stops at its end and the title stands lower than the top.
    const int target = std::clamp(title->mapTo(area->widget(), QPoint(0, 0)).y(), bar->minimum(), bar->maximum());
    const int duration = ui::Motion::ms(300);
    // A duration of 0 means no animation, so the bar jumps to the target at once.
    if (duration <= 0) {
        bar->setValue(target);
        return true;
    }
    // The animation is a child of the bar, so it goes away with the page if the tab is rebuilt
    // midway; otherwise it deletes itself when it stops.
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(duration);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

// ---- pure ----

QList<SegmentShare> segmentShares(const QJsonObject& rfm) {
    const QJsonObject counts = asMap(rfm.value(QStringLiteral("counts"))).value_or(QJsonObject());
    const auto count = [&counts](const char* key) { return asNum(counts.value(QString::fromUtf8(key))); };
    QList<SegmentShare> rows{{kestrova::tr("an_rfm_new"), count("newCustomers"), 0, {}},
                             {kestrova::tr("an_rfm_loyal"), count("champions") + count("loyal"), 0, {}},
                             {kestrova::tr("an_rfm_at_risk"), count("atRisk"), 0, {}},
                             {kestrova::tr("an_rfm_sleeping"), count("hibernating"), 0, {}}};
    double total = 0;
    for (const SegmentShare& s : rows)
        total += s.value;
    for (SegmentShare& s : rows) {
        // The check avoids dividing 0 by 0 when nothing was counted; each row then reads "0% (0)"
        // with an empty share.
        s.fraction = total > 0 ? s.value / total : 0;
        // Every share is rounded by itself, so the shown percentages need not add up to 100: three
        // equal counts read 33% each.
        s.text = QString::number(std::round(s.fraction * 100), 'f', 0) + QStringLiteral("% (") + groupDigits(s.value) +
                 QLatin1Char(')');
    }
    return rows;
}

// `best` is kept sorted from the highest amount and never holds more than `count` entries after a
// step. With a count of 2 and the amounts 50, 70, 70, 60 it goes from 50 to 70, 50, then to the
// two 70s in their order of arrival, and 60 is skipped.
QList<QJsonObject> topCustomers(const QJsonObject& rfm, int count) {
    // One pass over every list keeping the best `count` so far, each amount read once; ties keep
    // the lists' order. Segment lists run to thousands of rows, the rating shows five.
    struct Pick {
        double amount;
        // The array is implicitly shared, so keeping it here copies no rows and keeps them alive
        // after the loop has moved on to the next list.
        QJsonArray rows;
        qsizetype index;
    };
    QList<Pick> best;
    // Must come before the loop: with a count of 0 the first row would meet a full but empty
    // `best`, and best.last() is invalid on an empty list.
    if (count <= 0) return {};
    for (const char* key : {"champions", "loyal", "atRisk", "newCustomers", "hibernating"}) {
        const QJsonValue list = rfm.value(QLatin1String(key));
        if (!list.isArray()) continue;
        const QJsonArray rows = list.toArray();
        qsizetype i = 0;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it, ++i) {
            if (!it->isObject()) continue;
            // Through the row's object: indexing the array element looks the key up on a copy.
            const double amount = asNum(it->toObject().value(QLatin1StringView("monetary")));
            // Once the list is full, an amount that is equal to the lowest one is also passed
            // over, so the earlier row keeps its place.
            if (best.size() == count && amount <= best.last().amount) continue;
            qsizetype at = best.size();
            // The strict comparison places a new row after those with an equal amount, which keeps
            // the order of the lists among ties.
            while (at > 0 && best.at(at - 1).amount < amount)
                --at;
            best.insert(at, Pick{amount, rows, i});
            if (best.size() > count) best.removeLast();
        }
    }
    QList<QJsonObject> out;
    for (const Pick& p : best)
        out << p.rows.at(p.index).toObject();
    return out;
}

QString ratingName(const QJsonObject& row) {
    // The first text that is not blank after trimming wins, so a name made of spaces gives way to
    // the phone.
    for (const char* key : {"name", "phone"}) {
        const QString text = sentText(row.value(QString::fromUtf8(key)), {}).trimmed();
        if (!text.isEmpty()) return text;
    }
    return QStringLiteral("-");
}

QString lastVisit(const QJsonObject& row, const QDateTime& now) {
    // Part of a day is dropped: 2.9 goes back 2 days, not 3. A value read as 0 gives the day of
    // `now`.
    const double days = std::trunc(asNum(row.value(QStringLiteral("recencyDays"))));
    return fullDate(now.addDays(-qint64(days)));
}

// For 50 the fill's opacity is 0.12 + 0.88 × 0.5 = 0.56. A known 0 still gets 0.12, which sets it
// apart from an unknown month.
CohortCell cohortCell(const QJsonValue& percent) {
    CohortCell cell;
    if (percent.isNull() || percent.isUndefined()) {
        cell.fill = analyticsTabColors().cohortEmpty;
        return cell;
    }
    const double p = asNum(percent);
    cell.known = true;
    // Just the opacity is limited; a value of 130 is painted at full strength and its text still
    // reads "130%".
    cell.fill = tinted(analyticsColors().accent, 0.12 + 0.88 * std::clamp(p / 100.0, 0.0, 1.0));
    cell.text = QString::number(std::round(p), 'f', 0) + QLatin1Char('%');
    // Compares the value before rounding: 39.6 reads "40%" but keeps the dark text.
    cell.textColor = p >= 40 ? analyticsTabColors().cohortStrong : analyticsColors().ink;
    return cell;
}

QList<QJsonObject> lastCohorts(const QList<QJsonObject>& cohorts) {
    // From eight cohorts the first two are skipped, and from four the limit at 0 keeps them all.
    // The rows are not sorted here, so the result is the newest six as long as the answer lists
    // the oldest first.
    return cohorts.mid(std::max<qsizetype>(0, cohorts.size() - 6));
}

// The limits are tested upwards, so each test relies on those above it having failed. A limit
// itself belongs to the next step: 10 gives 0.22, not 0.10.
double retentionOpacity(double percent) {
    if (percent <= 0) return 0;
    if (percent < 10) return 0.10;
    if (percent < 25) return 0.22;
    if (percent < 50) return 0.38;
    return 0.55;
}

QString retentionText(double percent) {
    if (percent <= 0) return QStringLiteral("-");
    // Fifteen significant digits keep the fraction as sent without trailing zeros or binary noise:
    // 12.5 reads "12.5%" and 12 reads "12%".
    return QString::number(percent, 'g', 15) + QLatin1Char('%');
}

// Builds new widgets at each call and keeps no reference to them; the caller has to place them.
// `churnDays` changes nothing but the churn headline, so it must be the window with which the data
// was requested.
QList<QWidget*> customersPcTop(QWidget* context, const QJsonObject& data, int churnDays) {
    return {_cuTopKpis(data), panelRow(_cuTopCohorts(data), 3, _cuTopSegments(data), 2),
            panelRow(_cuTopRating(context, data), 3, _cuTopChurn(data, churnDays), 2)};
}

} // namespace kestrova
