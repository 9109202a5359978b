/*
 * Keeps a list of AI reports on screen and sends the requests that create or delete one. _load()
 * fills _reports or _error, scheduleRefresh() asks for a redraw, and refresh() rebuilds the rows
 * when its key differs from what they show. A deletion comes back as the reportsChanged notice,
 * which starts a new load; the list's own report request reloads by itself while _busy makes it
 * skip that notice. While a report is pending and the list is visible, the end of a load arms the
 * timer for the next.
 */
#include "dashboards/ReportsList.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/DashboardTheme.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Language.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "dashboards/DashTimer.h"
#include "dashboards/PressWatch.h"
#include "dashboards/ReportDetailScreen.h"
#include "dashboards/ReportWrites.h"
#include "shell/ShopSwitcher.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>

#include <memory>

namespace kestrova {

namespace {

// One report: the status mark, the title, the time and the preview; a tap opens a completed one,
// a long press (or the context menu) asks to delete it.
class ReportRow : public QWidget {
public:
    // The row is never updated: refresh() replaces it with a new one when its report changes.
    ReportRow(const QJsonObject& report, std::function<void()> onTap, std::function<void()> onHold)
        : _onTap(std::move(onTap)), _onHold(std::move(onHold)) {
        setObjectName(QStringLiteral("reportRow"));
        // Repaints the row when the pointer enters or leaves, which the underMouse() test in
        // paintEvent() relies on.
        setAttribute(Qt::WA_Hover);
        const QString status = report.value("status").toString();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(16);
        QWidget* lead = nullptr;
        if (status == u"failed") {
            lead = new ui::Icon(ui::icons::errorOutline, 24, dashboardColors().failed);
        } else if (status == u"completed") {
            lead = new ui::Icon(ui::icons::assignment, 24, dashboardColors().link);
        } else {
            // Any status other than the two above, a missing one included, counts as still being
            // written.
            lead = new ui::Spinner(20, 2.5);
        }
        lead->setObjectName(QStringLiteral("reportMark"));
        row->addWidget(lead, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title =
            new ui::ElidedLabel(report.value("title").toString(), theme().text.bodyMedium.withWeight(500));
        title->setObjectName(QStringLiteral("reportTitle"));
        texts->addWidget(title);
        // A report whose creation time can't be read shows the current time.
        const QDateTime at = parseDate(report.value("createdAt")).value_or(Clock::now());
        QString preview = reportPreview(report);
        if (report.value("_queued").toBool()) preview = kestrova::tr("queued");
        auto* sub = new ui::Label(formatDateTime(at) + QLatin1Char('\n') + preview,
                                  theme().text.bodySmall.withColor(theme().colors.textSecondary));
        sub->setObjectName(QStringLiteral("reportPreview"));
        // The time ends with a line break, so two lines leave one for the preview.
        sub->setMaxLines(2);
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        if (status == u"completed") {
            row->addWidget(new ui::Icon(ui::icons::chevronRight, 22, theme().colors.textSecondary), 0,
                           Qt::AlignVCenter);
            setCursor(Qt::PointingHandCursor);
        }
        // Runs from press to release. If it fires first, the press was a long one; if the release
        // comes first, it may be a tap.
        _hold.setSingleShot(true);
        _hold.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        connect(&_hold, &QTimer::timeout, this, [this] {
            _held = true;
            _onHold();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), dashboardColors().answerBubble);
        if (underMouse()) p.fillRect(rect(), theme().colors.hoverLayer);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
        _held = false;
        _hold.start();
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
        // Read before stop(), which would make isActive() false. With an interval of 800 ms, a
        // release after 300 ms inside the row is a tap; one after 900 ms is not, nor is one
        // dragged outside.
        const bool tap = _hold.isActive() && rect().contains(e->position().toPoint());
        _hold.stop();
        if (tap && !_held) _onTap();
        e->accept();
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        // Stopped first, so that a press which also opens the context menu doesn't ask about the
        // deletion twice.
        _hold.stop();
        _onHold();
        e->accept();
    }

private:
    std::function<void()> _onTap;
    std::function<void()> _onHold;
    QTimer _hold;
    bool _held = false;
};

} // namespace

ReportsList::ReportsList(std::function<ReportRange()> rangeOf, QWidget* parent)
    : ui::View(parent), _rangeOf(std::move(rangeOf)) {
    setObjectName(QStringLiteral("reportsList"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    _scroll = new ui::ScrollColumn;
    _scroll->setObjectName(QStringLiteral("reportsScroll"));
    _scroll->setSpacing(0);
    // Room at the bottom for the floating button.
    _scroll->setContentMargins(0, 0, 0, 88);
    _scroll->setOnRefresh([this] { return _load(); });
    col->addWidget(_scroll);
    // A child of the list but not of its layout, so it floats over the rows; _placeButton() gives
    // it its place.
    _make = new ui::FilledButton(kestrova::tr("make_report"), this);
    _make->setObjectName(QStringLiteral("reportsMake"));
    _make->setGlyph(ui::icons::autoAwesome);
    connect(_make, &QAbstractButton::clicked, this,
            [this] { spawn(_generate(), QStringLiteral("report request")); });
    _poll = new DashTimer(
        true, [this] { spawn(_load(), QStringLiteral("report poll")); }, this);
    // refresh() leaves the rows alone during a press, so the skipped rebuild has to be asked for
    // again afterwards.
    _press = new PressWatch([this] { scheduleRefresh(); }, this);
    // A report asked for or deleted, also from a page closed meanwhile.
    // While its own request runs, the list reads itself once it is answered.
    connect(&ReportEvents::instance(), &ReportEvents::reportsChanged, this, [this] {
        if (!_busy) spawn(_load(), QStringLiteral("reports load"));
    });
    spawn(_load(), QStringLiteral("reports load"));
    scheduleRefresh();
}

// A failed read keeps the earlier _reports, so rows already shown stay. The error text appears
// only when there are no rows.
QCoro::Task<> ReportsList::_load() {
    ui::Guard guard(this);
    try {
        auto read = Api::instance().all(QStringLiteral("/analytics/ai-report"));
        const QJsonArray answer = co_await std::move(read);
        // The list may have been destroyed during the wait, so no member is touched before this
        // test.
        if (!guard) co_return;
        _reports = objectsOf(answer);
        _error.clear();
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = failedCallText(e);
    }
    _loading = false;
    ++_loadsEnded;
    // Restarted from zero, so the 4 seconds count from the end of this load, whatever started it.
    // A load that ends while the list is hidden leaves the timer stopped, and showEvent() starts
    // it later.
    _poll->stop();
    if (hasPending(_reports) && isVisible()) _poll->start(pollMs);
    scheduleRefresh();
}

void ReportsList::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    // During the first load nothing is started here, since its end does that. A countdown already
    // running is not set back.
    if (!_loading && hasPending(_reports) && !_poll->isActive()) _poll->start(pollMs);
}

void ReportsList::hideEvent(QHideEvent* e) {
    ui::View::hideEvent(e);
    // A load already under way goes on; its end finds the list invisible and doesn't start the
    // timer.
    _poll->stop();
}

QCoro::Task<> ReportsList::_generate() {
    if (_busy) co_return;
    ui::Guard guard(this);
    // The range is asked for at the press, so it is that of the period chosen now.
    const QJsonObject body = reportRangeBody(_rangeOf());
    _busy = true;
    // Called directly instead of scheduled, so the button is disabled before the request starts.
    refresh();
    ui::Hold hold(_make);
    auto sent = makeAiReport(body);
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    hold.end();
    if (!out.done()) toast(this, out.text(), !out.queued());
    if (out.accepted()) {
        // Awaited with _busy still set: the button stays disabled until the new list is in, and
        // the notice of this same request doesn't start a second read.
        auto reload = _load();
        co_await std::move(reload);
        if (!guard) co_return;
    }
    _busy = false;
    scheduleRefresh();
}

QCoro::Task<> ReportsList::_delete(QJsonObject report, QPointer<QWidget> row) {
    const QString id = idText(report.value("id"));
    // Tested before the question, so a report without an id or one already being deleted brings up
    // no dialog.
    if (id.isEmpty() || ReportEvents::instance().deleting(id)) co_return;
    ui::Guard guard(this);
    // Held from the long press to the answer: one question, one DELETE.
    ui::Hold hold(row);
    auto asked = ui::showConfirm(this, kestrova::tr("delete_report_q"), QString(), kestrova::tr("cancel"),
                                 kestrova::tr("delete"));
    const bool confirmed = co_await std::move(asked);
    if (!guard || !confirmed) co_return;
    // The list reads itself again on the deletion's notice (a queued one leaves the row out).
    auto removed = deleteAiReport(id);
    const WriteOutcome out = co_await std::move(removed);
    if (!guard) co_return;
    hold.end();
    if (!out.done()) toast(this, out.text(), !out.queued());
    // The deletion mark is part of refresh()'s key, so a row whose deletion failed is rebuilt
    // enabled once the mark is gone.
    scheduleRefresh();
}

void ReportsList::open(const QJsonObject& report) {
    // Rows call this for every tap, whatever their status, so unfinished and failed reports are
    // turned away here.
    if (report.value("status").toString() != u"completed") return;
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) return;
    // The lambda captures nothing and takes its data as parameters, because those live in the
    // coroutine's frame. Captures would belong to the temporary lambda and be gone after the first
    // suspension.
    spawn(
        [](QPointer<ui::Navigator> nav, QJsonObject report) -> QCoro::Task<> {
            if (!nav) co_return;
            auto pushed =
                nav->push(new ui::AppRoute([report] { return new ReportDetailScreen(report); }, 840));
            co_await std::move(pushed);
        }(nav, report),
        QStringLiteral("report page"));
}

void ReportsList::refresh() {
    // Set on every call, before the early return, because _busy is not part of the key.
    _make->setBusy(_busy);
    _make->setEnabled(!_busy);
    // Everything the rows depend on goes into the key. In English, with loading over, no error and
    // the second of two reports being deleted, it reads "en|0{...}{...}-".
    QByteArray key = language().toUtf8() + '|' + QByteArray::number(_loading) + _error.toUtf8();
    for (const QJsonObject& r : _reports) {
        key += compactJson(r);
        if (ReportEvents::instance().deleting(idText(r.value("id")))) key += '-';
    }
    // During a press _shown keeps the old key, so the next refresh() still sees the difference and
    // rebuilds.
    if (key == _shown || _press->held()) {
        _placeButton();
        return;
    }
    _shown = key;
    QVBoxLayout* col = _scroll->column();
    ui::discardAll(col);
    if (_reports.isEmpty()) {
        col->addStretch(1);
        if (_loading) {
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("reportsSpinner"));
            col->addWidget(spinner, 0, Qt::AlignHCenter);
        } else {
            auto* text = new ui::Label(_error.isEmpty() ? kestrova::tr("no_reports") : _error,
                                       theme().text.bodyMedium.withColor(theme().colors.textSecondary));
            text->setObjectName(QStringLiteral("reportsMessage"));
            text->setAlignment(Qt::AlignHCenter);
            col->addWidget(text);
        }
        col->addStretch(1);
    } else {
        for (int i = 0; i < _reports.size(); ++i) {
            const QJsonObject report = _reports[i];
            if (i > 0) col->addWidget(new ui::Divider);
            // The long-press callback needs the row, which exists only after its constructor has
            // taken the callback. The shared holder is filled in afterwards, and its QPointer
            // turns null if the row is destroyed.
            auto holder = std::make_shared<QPointer<QWidget>>();
            auto* row = new ReportRow(
                report, [this, report] { open(report); },
                [this, report, holder] { spawn(_delete(report, *holder), QStringLiteral("report delete")); });
            *holder = row;
            row->setEnabled(!ReportEvents::instance().deleting(idText(report.value("id"))));
            _press->watch(row);
            col->addWidget(row);
        }
        col->addStretch(1);
    }
    _placeButton();
}

void ReportsList::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    _placeButton();
}

void ReportsList::_placeButton() {
    const QSize hint = _make->sizeHint();
    // Placed 16 pixels from the right and bottom edges: in a list of 400 by 700, a button of 140
    // by 40 goes to (244, 644).
    _make->setGeometry(width() - hint.width() - 16, height() - hint.height() - 16, hint.width(),
                       hint.height());
    _make->raise();
}

} // namespace kestrova
