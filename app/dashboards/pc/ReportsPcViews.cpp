// The desktop AI report page's views: the header, the report with its figures and sections, the
// history rows and the recent reports.

#include "dashboards/pc/ReportsPc.h"

#include "dashboards/ReportWrites.h"
#include "dashboards/pc/ReportsPcParts.h"

#include "analytics/AnHelpers.h"
#include "analytics/kit/AnViews.h"
#include "core/Async.h"
#include "core/DashboardTheme.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "dashboards/DashTimer.h"
#include "dashboards/PressWatch.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/SafeMarkdownView.h"
#include "ui/controls/SegmentedButton.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QScrollArea>

#include <array>

namespace kestrova {

namespace {

// The cycle of the sections' topic icons.
constexpr std::array<char16_t, 7> _reportsPcIcons{ui::icons::analytics, ui::icons::trendingUp, ui::icons::people,
                                                 ui::icons::inventory2, ui::icons::payments,  ui::icons::insights,
                                                 ui::icons::star};

} // namespace

// Builds the parts that stay for the life of the page: the head row, the main box, and the side
// column with the chat card over the recent box. The main box and the recent box start empty;
// refresh() puts their views in and swaps them when the data changes.
ReportsPc::ReportsPc(std::function<ReportRange()> rangeOf, QWidget* menu, QWidget* parent)
    : ui::View(parent), _rangeOf(std::move(rangeOf)) {
    setObjectName(QStringLiteral("reportsPc"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(16);

    _headRow = new QHBoxLayout;
    _headRow->setSpacing(16);
    _switch = new ui::SegmentedButton;
    _switch->setObjectName(QStringLiteral("reportsPcSwitch"));
    _switch->setShowSelectedIcon(false);
    _switch->addSegment(false, kestrova::tr("v4_ai_report"));
    _switch->addSegment(true, kestrova::tr("v4_history"));
    _switch->setSelected(false);
    // Connected after the first selection is set, so setting it cannot call _showHistory() while
    // the page is only half built.
    connect(_switch, &ui::SegmentedButton::selectionChanged, this,
            [this] { _showHistory(_switch->selected().toBool()); });
    _headRow->addWidget(_switch);
    _headRow->addWidget(reportsPcVLine(32));
    if (menu) {
        _menu = menu;
        _headRow->addWidget(menu);
    }
    _headRow->addStretch(1);
    _make = new ui::FilledButton(kestrova::tr("v4_make_report_now"));
    _make->setObjectName(QStringLiteral("reportsPcMake"));
    _make->setGlyph(ui::icons::autoAwesome);
    _make->setFixedSize(sideWidth, 52);
    connect(_make, &QAbstractButton::clicked, this, [this] { spawn(_generate(), QStringLiteral("report request")); });
    _headRow->addWidget(_make);
    col->addLayout(_headRow);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    _mainBox = new QVBoxLayout;
    _mainBox->setContentsMargins(0, 0, 0, 0);
    body->addLayout(_mainBox, 1);
    auto* side = new QWidget;
    side->setFixedWidth(sideWidth);
    auto* sideCol = new QVBoxLayout(side);
    sideCol->setContentsMargins(0, 0, 0, 0);
    sideCol->setSpacing(16);
    // The factors 5 and 4 share out the column's height: of 900 pixels the chat gets about 500 and
    // the recent reports about 400, unless a minimum height asks for more.
    sideCol->addWidget(_chatCard(), 5);
    _recentBox = new QVBoxLayout;
    _recentBox->setContentsMargins(0, 0, 0, 0);
    sideCol->addLayout(_recentBox, 4);
    body->addWidget(side);
    col->addLayout(body, 1);

    _poll = new DashTimer(
        true, [this] { spawn(_load(), QStringLiteral("report poll")); }, this);
    _press = new PressWatch([this] { scheduleRefresh(); }, this);
    // A report asked for or deleted, a question sent or the chat cleared, also by another view.
    // While its own request or question runs, the page reads them itself once it is answered.
    connect(&ReportEvents::instance(), &ReportEvents::reportsChanged, this, [this] {
        if (!_busy) spawn(_load(), QStringLiteral("reports load"));
    });
    connect(&ReportEvents::instance(), &ReportEvents::chatChanged, this, [this] {
        if (!_sending) spawn(_loadChat(), QStringLiteral("chat load"));
    });
    spawn(_load(), QStringLiteral("reports load"));
    spawn(_loadChat(), QStringLiteral("chat load"));
    // Runs last because it uses the head row, both boxes and `_press`. It does not wait for the
    // loads; the page first shows whatever its fields hold so far.
    refresh();
}

// Swaps the menu in the head row. The old one is discarded here, so a caller must not use it
// afterwards; a null `menu` leaves the row without one.
void ReportsPc::setMenu(QWidget* menu) {
    // Passing the present menu again must end here, or it would be discarded below and then put
    // back into the row.
    if (menu == _menu) return;
    // Read before the old menu leaves the row, as indexOf() gives -1 for a widget the layout does
    // not hold. Index 2 is the place after the switch and the line.
    const int at = _menu ? _headRow->indexOf(_menu.data()) : 2;
    if (_menu) {
        _headRow->removeWidget(_menu);
        ui::discard(_menu);
    }
    _menu = menu;
    if (menu) _headRow->insertWidget(at < 0 ? 2 : at, menu);
}

// Brings the page in line with its fields. The buttons are simply set again, while the main view,
// the recent panel and the messages are rebuilt only when a key made from their data differs from
// the key of the last build. So a poll that returns the same data leaves these widgets alone.
// Anything new that one of them displays must also go into its key, or a change to it will not
// appear.
void ReportsPc::refresh() {
    _make->setBusy(_busy);
    _make->setEnabled(!_busy);
    _switch->setSelected(_history);
    _input->setEnabled(!_sending);
    _sendButton->setEnabled(!_sending);

    // The main area: the history, or the shown report with its figures.
    const std::optional<QJsonObject> open = _open();
    // The prefix tells the two views apart, so switching alters the key even with no reports. An
    // empty history without an error gives "h:"; the report view with nothing open, no error, no
    // figures and no shop name gives "r:-0-", or "r:-1-" while loading.
    QByteArray mainKey = _history ? "h:" : "r:";
    if (_history) {
        for (const QJsonObject& r : _reports)
            mainKey += compactJson(r);
        mainKey += _error.toUtf8();
    } else {
        // Loading and error count only while no report is open, because only then are they drawn;
        // a background load or its failure does not rebuild a report that is being read.
        mainKey += open ? compactJson(*open) : "-" + QByteArray::number(_loading) + _error.toUtf8();
        // _report() sets the trash button's state once, as it is built. The key therefore has to
        // change when a deletion starts and again when it ends.
        if (open && ReportEvents::instance().deleting(idText(open->value("id")))) mainKey += "-";
        const std::optional<QJsonObject> figures = shownFigures();
        mainKey += figures ? compactJson(*figures) : QByteArray("-");
        mainKey += Session::instance().org().value("name").toString().toUtf8();
    }
    // Under a press held on a row the lists wait for its release, which refreshes again.
    const bool held = _press->held();
    // The first build goes ahead whatever is held, as there is nothing to replace yet. When a
    // rebuild is put off, `_mainShown` keeps the old key, so the refresh after the release still
    // sees the difference.
    if (!_main || (mainKey != _mainShown && !held)) {
        if (_main) {
            _mainBox->removeWidget(_main);
            ui::discard(_main);
        }
        _main = _history ? _historyList() : _report(open);
        _mainBox->addWidget(_main);
        _mainShown = mainKey;
    }

    // Only the completed reports the recent panel lists decide its rebuilding.
    QByteArray recentKey;
    // Walks the list as _recentPanel() does, with the same status test and the same limit; the two
    // must change together. A report still being generated alters the history's key but not this
    // one.
    int recent = 0;
    for (const QJsonObject& r : _reports) {
        if (r.value("status").toString() != u"completed") continue;
        recentKey += compactJson(r);
        if (++recent == recentCount) break;
    }
    if (!_recent || (recentKey != _recentShown && !held)) {
        if (_recent) {
            _recentBox->removeWidget(_recent);
            ui::discard(_recent);
        }
        _recent = _recentPanel();
        _recentBox->addWidget(_recent);
        _recentShown = recentKey;
    }

    // The leading digit makes the key "0" or "1" even without messages, so it differs from an
    // empty `_messagesShown`. Unlike the lists above, the messages do not wait for a held press.
    QByteArray messagesKey = QByteArray::number(_sending);
    for (const QJsonObject& m : _messages)
        messagesKey += compactJson(m);
    if (messagesKey != _messagesShown) {
        _messagesShown = messagesKey;
        _fillMessages();
    }
}

// Builds the main view once from the page's fields; a change to them brings a new view, not an
// update of this one. Without a report the content sits in the panel without a scroll area,
// centred between two stretches.
QWidget* ReportsPc::_report(const std::optional<QJsonObject>& report) {
    const AnalyticsColors& c = analyticsColors();
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(32, 32, 32, 32);
    col->setSpacing(24);
    if (!report) {
        col->addStretch(1);
        if (_loading) {
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("reportsPcSpinner"));
            col->addWidget(spinner, 0, Qt::AlignHCenter);
        } else {
            auto* text = new ui::Label(_error.isEmpty() ? kestrova::tr("v4_no_ai_report") : _error,
                                       TextStyle{17, 24, 400, c.grey, {}});
            text->setObjectName(QStringLiteral("reportsPcEmpty"));
            text->setAlignment(Qt::AlignHCenter);
            col->addWidget(text);
        }
        col->addStretch(1);
        auto* panel = new Panel(content);
        panel->setObjectName(QStringLiteral("reportsPcReport"));
        return panel;
    }

    // The header: the title, the period and the shop, the delete button.
    auto* head = new QHBoxLayout;
    head->setSpacing(16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new ui::Label(report->value("title").toString(), TextStyle{32, 40, 800, c.ink, {}});
    title->setObjectName(QStringLiteral("reportsPcTitle"));
    titles->addWidget(title);
    QStringList parts;
    const QJsonValue period = report->value("period");
    if (!period.isNull() && !period.isUndefined())
        parts << QString(kestrova::tr("v4_report_for")).replace(QStringLiteral("{p}"), periodLabel(period.toString()));
    const QString shop = Session::instance().org().value("name").toString();
    if (!shop.isEmpty()) parts << shop;
    auto* sub = new ui::Label(parts.join(QStringLiteral(" • ")), TextStyle{17, 24, 400, c.grey, {}});
    sub->setObjectName(QStringLiteral("reportsPcFor"));
    titles->addWidget(sub);
    head->addLayout(titles, 1);
    auto* trash = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("delete"));
    trash->setObjectName(QStringLiteral("reportsPcDelete"));
    trash->setToolTip(kestrova::tr("delete"));
    trash->setColor(c.bad);
    // The click handler needs its own copy: `report` refers to a local of refresh(), which is gone
    // long before the button is pressed.
    const QJsonObject shown = *report;
    trash->setEnabled(!ReportEvents::instance().deleting(idText(shown.value("id"))));
    connect(trash, &QAbstractButton::clicked, this,
            [this, shown, trash] { spawn(_delete(shown, trash), QStringLiteral("report delete")); });
    head->addWidget(trash, 0, Qt::AlignTop);
    col->addLayout(head);
    col->addWidget(new ui::Divider);

    // The figures of the report's period.
    if (const std::optional<QJsonObject> figures = shownFigures()) {
        const QJsonObject& f = *figures;
        auto* strip = new QWidget;
        strip->setObjectName(QStringLiteral("reportsPcFigures"));
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 8);
        row->setSpacing(20);
        // One figure: the label, its value and a stretch below, so that the labels keep level
        // although the revenue is set at 36 and the others at 20. Neither text wraps.
        const auto tile = [&](const QString& label, const QString& value, int size, const char* name) {
            auto* box = new QWidget;
            auto* t = new QVBoxLayout(box);
            t->setContentsMargins(0, 0, 0, 0);
            t->setSpacing(4);
            auto* l = new ui::Label(label, theme().text.bodyMedium.withColor(c.grey));
            l->setWordWrap(false);
            t->addWidget(l);
            auto* v = new ui::Label(value, moneyStyle(size, {c.ink, 800}));
            v->setObjectName(QLatin1String(name));
            v->setWordWrap(false);
            t->addWidget(v);
            t->addStretch(1);
            return box;
        };
        row->addWidget(tile(kestrova::tr("v4_revenue_period"), money(f.value("revenue")), 36, "reportsPcRevenue"));
        row->addWidget(reportsPcVLine(56));
        row->addWidget(tile(kestrova::tr("v4_orders_n"), groupDigits(qint64(asNum(f.value("orderCount")))), 20,
                            "reportsPcOrders"));
        row->addWidget(reportsPcVLine(56));
        row->addWidget(tile(kestrova::tr("an_kpi_aov"), money(f.value("aov")), 20, "reportsPcAov"));
        row->addWidget(reportsPcVLine(56));
        row->addWidget(tile(kestrova::tr("an_kpi_units"), formatQty(asNum(f.value("unitsSold"))), 20, "reportsPcUnits"));
        row->addStretch(1);
        auto* scroll = reportsPcScroll(strip, "reportsPcFiguresScroll", true);
        // Measured after the last tile is in, since the hint covers only what the strip holds by
        // then.
        scroll->setFixedHeight(strip->sizeHint().height() + 12);
        col->addWidget(scroll);
        col->addWidget(new ui::Divider);
    }

    // The sections of the text.
    const QJsonValue body = report->value("content");
    const QList<Section> sections = _sections(body.isString() ? body.toString() : QString());
    for (int i = 0; i < sections.size(); ++i) {
        // No line before the first section: the one under the header or under the figures already
        // stands there.
        if (i > 0) col->addWidget(new ui::Divider);
        col->addWidget(_section(i, sections[i]));
    }

    auto* note = new TintBox(c.iconBox, 12);
    note->setObjectName(QStringLiteral("reportsPcNote"));
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(16, 12, 16, 12);
    noteRow->setSpacing(12);
    noteRow->addWidget(new ui::Icon(ui::icons::info, 20, c.accent), 0, Qt::AlignTop);
    noteRow->addWidget(new ui::Label(kestrova::tr("v4_report_note"), theme().text.bodyMedium.withColor(c.ink)), 1);
    col->addWidget(note);
    col->addStretch(1);

    auto* panel = new Panel(reportsPcScroll(content, "reportsPcReportScroll"));
    panel->setObjectName(QStringLiteral("reportsPcReport"));
    return panel;
}

// Lays out one section with its icon on the left. The icon follows from the position alone, not
// from the subject: with seven icons, index 7 starts again at the first and index 8 gets the
// second.
QWidget* ReportsPc::_section(int index, const Section& section) {
    const AnalyticsColors& c = analyticsColors();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("reportsPcSection"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* tile = new TintBox(c.iconBox, 12);
    tile->setFixedSize(56, 56);
    auto* tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(new ui::Icon(_reportsPcIcons[std::size_t(index) % _reportsPcIcons.size()], 28, c.accent), 0,
                          Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    if (!section.title.isEmpty()) {
        auto* title = new ui::Label(_clean(section.title), TextStyle{22, 30, 800, c.ink, {}});
        title->setObjectName(QStringLiteral("reportsPcSectionTitle"));
        texts->addWidget(title);
    }
    texts->addWidget(reportsPcMarkdown(_clean(section.body), "reportsPcSectionBody"));
    row->addLayout(texts, 1);
    return box;
}

// Builds a row for either list; the recent panel goes without the status pill, as it lists
// completed reports only. Just a completed report can be opened, so the tap handler and the arrow
// depend on the same test.
QWidget* ReportsPc::_historyRow(const QJsonObject& report, bool showStatus) {
    const AnalyticsColors& c = analyticsColors();
    const QString status = report.value("status").toString();
    const bool completed = status == u"completed";
    // The handler keeps a copy, because `report` refers to an entry of a list that may be loaded
    // anew while the row is on show.
    const QJsonObject picked = report;
    auto* row = new ReportsPcTap(completed ? std::function<void()>([this, picked] { _choose(picked); })
                                           : std::function<void()>(),
                                 QColor(), QColor(), 0, true);
    row->setObjectName(QStringLiteral("reportsPcRow"));
    // Watching the row is what lets refresh() hold back while it is pressed. Replaced between
    // press and release, the row would miss the release and the tap would be lost.
    _press->watch(row);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(16);
    auto* tile = new TintBox(dashboardColors().pcGrey, 12);
    tile->setFixedSize(52, 52);
    auto* tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    // Any status other than completed or failed, a missing one included, gets the spinner and so
    // counts as still being generated. The pill below makes the same three-way choice.
    QWidget* mark = nullptr;
    if (completed)
        mark = new ui::Icon(ui::icons::assignment, 24, c.accent);
    else if (status == u"failed")
        mark = new ui::Icon(ui::icons::errorOutline, 24, dashboardColors().failed);
    else
        mark = new ui::Spinner(20, 2.5);
    mark->setObjectName(QStringLiteral("reportsPcRowMark"));
    tileLayout->addWidget(mark, 0, Qt::AlignCenter);
    line->addWidget(tile, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QJsonValue period = report.value("period");
    const QString title = report.value("title").toString();
    auto* first = new ui::ElidedLabel(period.isNull() || period.isUndefined() ? title : periodLabel(period.toString()),
                                      TextStyle{17, 24, 700, c.ink, {}});
    first->setObjectName(QStringLiteral("reportsPcRowTitle"));
    texts->addWidget(first);
    QStringList second{title};
    if (const auto at = parseDate(report.value("createdAt"))) second << formatDateTime(*at);
    auto* sub = new ui::ElidedLabel(second.join(QStringLiteral(" • ")), theme().text.bodyMedium.withColor(c.grey));
    sub->setObjectName(QStringLiteral("reportsPcRowSub"));
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    if (showStatus) {
        Pill* pill = completed ? new Pill(kestrova::tr("v3_report_ready"), Tone::success)
                     : status == u"failed" ? new Pill(kestrova::tr("report_failed"), Tone::danger)
                                           : new Pill(kestrova::tr("report_generating"), Tone::info);
        pill->setObjectName(QStringLiteral("reportsPcRowPill"));
        line->addWidget(pill, 0, Qt::AlignVCenter);
    }
    if (completed) line->addWidget(new ui::Icon(ui::icons::chevronRight, 22, c.grey), 0, Qt::AlignVCenter);
    return row;
}

// Lists every report in the order of `_reports`, whatever its status. An error takes the place of
// the empty text only when there are no rows.
QWidget* ReportsPc::_historyList() {
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(0);
    if (_reports.isEmpty()) {
        col->addStretch(1);
        auto* text = new ui::Label(_error.isEmpty() ? kestrova::tr("no_reports") : _error,
                                   TextStyle{17, 24, 400, analyticsColors().grey, {}});
        text->setObjectName(QStringLiteral("reportsPcHistoryEmpty"));
        text->setAlignment(Qt::AlignHCenter);
        col->addWidget(text);
        col->addStretch(1);
    } else {
        for (const QJsonObject& r : _reports)
            col->addWidget(_historyRow(r, true));
        col->addStretch(1);
    }
    auto* panel = new Panel(reportsPcScroll(content, "reportsPcHistoryScroll"));
    panel->setObjectName(QStringLiteral("reportsPcHistory"));
    return panel;
}

// Shows the first `recentCount` completed reports, skipping the others without counting them. With
// a limit of 3 and the statuses completed, failed, completed, completed, completed, it lists the
// first, third and fourth.
QWidget* ReportsPc::_recentPanel() {
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(0);
    auto* title = new ui::Label(kestrova::tr("v4_report_history"), TextStyle{28, 36, 800, analyticsColors().ink, {}});
    auto* head = new QVBoxLayout;
    head->setContentsMargins(24, 20, 24, 12);
    head->addWidget(title);
    col->addLayout(head);
    col->addWidget(new ui::Divider);
    int shown = 0;
    for (const QJsonObject& r : _reports) {
        if (r.value("status").toString() != u"completed") continue;
        auto* row = _historyRow(r);
        row->setObjectName(QStringLiteral("reportsPcRecentRow"));
        col->addWidget(row);
        if (++shown == recentCount) break;
    }
    // Tests the rows made rather than `_reports`, which may hold only failed or unfinished
    // reports.
    if (shown == 0) {
        col->addStretch(1);
        auto* text = new ui::Label(kestrova::tr("no_reports"), theme().text.bodyMedium.withColor(analyticsColors().grey));
        text->setObjectName(QStringLiteral("reportsPcRecentEmpty"));
        text->setAlignment(Qt::AlignHCenter);
        col->addWidget(text);
    }
    col->addStretch(1);
    auto* panel = new Panel(reportsPcScroll(content, "reportsPcRecentScroll"));
    panel->setObjectName(QStringLiteral("reportsPcRecent"));
    return panel;
}

} // namespace kestrova
