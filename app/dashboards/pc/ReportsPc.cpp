/*
 * Reads the AI reports, chooses the one on screen, and runs what the user starts there: making a
 * report, deleting one, asking the assistant. _load fills _reports, restarts the poll and hands
 * over to _loadFigures, which turns the open report's period text into a window and asks for its
 * figures. _figuresFor names the report last asked about and _figuresOf the one the held figures
 * belong to; the two differ while a request runs. The coroutines here may outlive the page, so
 * members are touched after a co_await only once the ui::Guard has been tested.
 */
#include "dashboards/pc/ReportsPc.h"

#include "analytics/AnHelpers.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "dashboards/DashTimer.h"
#include "dashboards/ReportWrites.h"
#include "shell/ShopSwitcher.h"
#include "ui/Async.h"
#include "ui/Hold.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/TextField.h"

#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

namespace kestrova {

namespace {

bool _reportsPcCompleted(const QJsonObject& report) {
    return report.value("status").toString() == u"completed";
}

} // namespace

ReportsPc::~ReportsPc() = default;

// ---- rules ----

std::optional<ReportRange> ReportsPc::_span(const QString& periodText) {
    // The pattern is not anchored, so words around the dates do no harm. Years have two digits: in
    // "01.03.2025 - 07.03.2025" the match would stop at "01.03.20" and need a non-digit where "25"
    // follows, so such a text gives no window.
    static const QRegularExpression dates(QStringLiteral(R"((\d{2})\.(\d{2})\.(\d{2})\D+(\d{2})\.(\d{2})\.(\d{2}))"));
    const QRegularExpressionMatch m = dates.match(periodText);
    if (!m.hasMatch()) return std::nullopt;
    const auto n = [&m](int group) { return m.captured(group).toInt(); };
    // The groups come as day, month, year: "05.02.24" gives 2, 5 and 24 their places as 5 February
    // 2024. Each year lands in 2000 to 2099.
    const QDate first(2000 + n(3), n(2), n(1));
    const QDate last(2000 + n(6), n(5), n(4));
    // A day or month out of range is no date: no window, and so no figures are asked for.
    if (!first.isValid() || !last.isValid()) return std::nullopt;
    QDateTime from(first, QTime(0, 0));
    // Where a clock change skips midnight the day starts at its first moment.
    if (!from.isValid()) from = first.startOfDay();
    return ReportRange{from, QDateTime(last, QTime(23, 59, 59))};
}

// A heading closes the section before it, and the last flush closes the tail. Text ahead of the
// first heading becomes a section without a title, dropped when blank, while a heading with
// nothing under it is kept. "Intro\n## 1. Sales\nUp" gives ("", "Intro") and ("Sales", "Up").
QList<ReportsPc::Section> ReportsPc::_sections(const QString& content) {
    static const QRegularExpression number(QStringLiteral(R"(^\d+\.\s*)"));
    // Without the multiline option ^ and $ would mean the ends of the whole body, and a rule
    // between two paragraphs would stay.
    static const QRegularExpression rule(QStringLiteral(R"(^-{3,}\s*$)"), QRegularExpression::MultilineOption);
    QList<Section> out;
    std::optional<QString> title;
    QString buffer;
    const auto flush = [&] {
        QString body = buffer.trimmed();
        body.replace(rule, QString());
        // Trimmed a second time, because a rule cut from either end leaves its line breaks behind;
        // a lead-in of only "---" becomes empty here and is dropped.
        body = body.trimmed();
        if (title || !body.isEmpty()) out.append(Section{title.value_or(QString()), body});
        buffer.clear();
    };
    for (const QString& line : content.split(u'\n')) {
        // The space belongs to the test: "### " lines are no section starts and stay in the body
        // as Markdown.
        if (line.startsWith(QLatin1String("## "))) {
            flush();
            QString t = line.mid(3);
            const QRegularExpressionMatch m = number.match(t);
            if (m.hasMatch()) t.remove(m.capturedStart(), m.capturedLength());
            title = t.trimmed();
        } else {
            buffer += line + u'\n';
        }
    }
    flush();
    return out;
}

// The order counts: cells go first, since the spaced rule would turn "| — |" into "|, |". The
// pattern only looks ahead to the closing bar, leaving it to open the next cell, so "| — | — |"
// becomes "| - | - |".
QString ReportsPc::_clean(const QString& text) {
    static const QRegularExpression dashCell(QStringLiteral(R"(\|\s*—\s*(?=\|))"));
    QString out = text;
    out.replace(dashCell, QStringLiteral("| - "));
    out.replace(QStringLiteral(" — "), QStringLiteral(", "));
    out.replace(QChar(0x2014), u'-');
    return out;
}

QString ReportsPc::periodLabel(const QString& period) {
    const QString key = QStringLiteral("period_") + period;
    // Relies on tr giving back the key itself when it has no text for it; a period such as
    // "01.03.25 - 07.03.25" thus shows as it is.
    const QString label = kestrova::tr(key);
    return label == key ? period : label;
}

// ---- state ----

std::optional<QJsonObject> ReportsPc::_open() const {
    // The fallback is remembered while the loop goes on, as the picked report may stand further
    // down. A pick that left the list, or is not completed, yields to the first completed report.
    std::optional<QJsonObject> first;
    for (const QJsonObject& r : _reports) {
        if (!_reportsPcCompleted(r)) continue;
        if (_chosen && idText(r.value("id")) == *_chosen) return r;
        if (!first) first = r;
    }
    return first;
}

void ReportsPc::_showHistory(bool on) {
    _history = on;
    scheduleRefresh();
}

void ReportsPc::_choose(const QJsonObject& report) {
    if (!_reportsPcCompleted(report)) return;
    _chosen = idText(report.value("id"));
    _history = false;
    _figures.reset();
    // Must be cleared before _loadFigures runs, which otherwise returns early for a report it has
    // already asked about, as when the same report is picked again.
    _figuresFor.reset();
    scheduleRefresh();
    spawn(_loadFigures(), QStringLiteral("report figures"));
}

// ---- reading ----

QCoro::Task<> ReportsPc::_load() {
    ui::Guard guard(this);
    // Taken before the request and compared after it: an answer that arrives under another session
    // generation must not fill this page.
    const quint64 generation = Session::instance().generation();
    try {
        auto read = Api::instance().all(QStringLiteral("/analytics/ai-report"));
        const QJsonArray answer = co_await std::move(read);
        if (!guard || Session::instance().generation() != generation) co_return;
        _reports = objectsOf(answer);
        _error.clear();
    } catch (const ApiException& e) {
        if (!guard) co_return;
        // Only the error text changes: the former reports stay, and the code below still runs, so
        // one failed read does not end the polling.
        _error = failedCallText(e);
    }
    _loading = false;
    ++_loadsEnded;
    // Stopped first, so the wait counts from the end of this load. A page hidden meanwhile starts
    // no timer; showEvent does that when it returns.
    _poll->stop();
    if (hasPending(_reports) && isVisible()) _poll->start(pollMs);
    scheduleRefresh();
    // Asked after each load, as the list may have brought another first report; for an unchanged
    // one already asked about, _loadFigures sends nothing.
    spawn(_loadFigures(), QStringLiteral("report figures"));
}

void ReportsPc::showEvent(QShowEvent* e) {
    ui::View::showEvent(e);
    // While a load is still running nothing is started here, since _load sets the timer itself
    // when it ends.
    if (!_loading && hasPending(_reports) && !_poll->isActive()) _poll->start(pollMs);
}

void ReportsPc::hideEvent(QHideEvent* e) {
    ui::View::hideEvent(e);
    _poll->stop();
}

std::optional<QJsonObject> ReportsPc::shownFigures() const {
    const std::optional<QJsonObject> open = _open();
    // A new list can change the open report before _loadFigures has cleared the old figures;
    // comparing the ids keeps them from showing under the wrong report.
    if (!open || !_figures || _figuresOf != idText(open->value("id"))) return std::nullopt;
    return _figures;
}

QCoro::Task<> ReportsPc::_loadFigures() {
    const std::optional<QJsonObject> report = _open();
    const QString id = report ? idText(report->value("id")) : QString();
    // Another report on screen (or none): the figures read for the former one go at once.
    if (!report || _figuresOf != id) {
        _figures.reset();
        _figuresOf.reset();
    }
    if (!report) co_return;
    const std::optional<ReportRange> span = _span(report->value("period").toString());
    if (!span || _figuresFor == id) co_return;
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    // Set before the request goes out: a second call for the same report asks nothing.
    _figuresFor = id;
    try {
        auto read = Api::instance().get(QStringLiteral("/analytics/overview"),
                                        QJsonObject{{"from", isoUtc(span->from)}, {"to", isoUtc(span->to)}});
        const QJsonValue answer = co_await std::move(read);
        // A late answer for a report no longer asked about is dropped.
        if (!guard || Session::instance().generation() != generation || _figuresFor != id) co_return;
        _figures = asMap(answer);
        _figuresOf = id;
    } catch (const ApiException&) {
        if (!guard || _figuresFor != id) co_return;
        // _figuresFor stays set after a failure, so the poll's reloads do not repeat the request;
        // picking the report again does.
        _figures.reset();
        _figuresOf.reset();
    }
    scheduleRefresh();
}

QCoro::Task<> ReportsPc::_loadChat() {
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    try {
        auto read = Api::instance().all(QStringLiteral("/analytics/ai-chat"));
        const QJsonArray answer = co_await std::move(read);
        if (!guard || Session::instance().generation() != generation) co_return;
        // Replaces the whole list, including a question _send added locally and its "_queued"
        // mark.
        _messages = chatConversation(objectsOf(answer));
    } catch (const ApiException&) {
        // The card keeps what it shows.
        if (!guard) co_return;
    }
    ++_chatLoadsEnded;
    // Refreshed at once rather than scheduled, so the page is brought up to date before the scroll
    // to its end is requested.
    refresh();
    _toEnd();
}

// ---- writing ----

QCoro::Task<> ReportsPc::_generate() {
    if (_busy) co_return;
    ui::Guard guard(this);
    const QJsonObject body = reportRangeBody(_rangeOf());
    _busy = true;
    refresh();
    ui::Hold hold(_make);
    auto sent = makeAiReport(body);
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    hold.end();
    if (!out.done()) toast(this, out.text(), !out.queued());
    if (out.accepted()) {
        // A pick would win over the new report in _open, so it is dropped.
        _chosen.reset();
        _history = false;
        // Its own read: the notice is not heard while the request runs.
        auto reload = _load();
        co_await std::move(reload);
        if (!guard) co_return;
    }
    // Released only after the list was read again, so a second press during that read starts no
    // further report.
    _busy = false;
    scheduleRefresh();
}

QCoro::Task<> ReportsPc::_delete(QJsonObject report, QPointer<QWidget> trash) {
    const QString id = idText(report.value("id"));
    if (id.isEmpty() || ReportEvents::instance().deleting(id)) co_return;
    ui::Guard guard(this);
    // Held from the press to the answer: one question, one DELETE.
    ui::Hold hold(trash);
    auto asked = ui::showConfirm(this, kestrova::tr("delete_report_q"), QString(), kestrova::tr("cancel"),
                                 kestrova::tr("delete"));
    const bool confirmed = co_await std::move(asked);
    if (!guard || !confirmed) co_return;
    // The page reads its reports again on the deletion's notice (a queued one leaves it out).
    auto removed = deleteAiReport(id);
    const WriteOutcome out = co_await std::move(removed);
    if (!guard) co_return;
    hold.end();
    // With the id cleared, a figures answer still on its way for the earlier request fails the
    // check in _loadFigures and is dropped.
    if (out.accepted()) _figuresFor.reset();
    if (!out.done()) toast(this, out.text(), !out.queued());
    scheduleRefresh();
}

QCoro::Task<> ReportsPc::_send(QString text) {
    const QString question = (text.isEmpty() ? _input->text() : text).trimmed();
    // Tested before the field is emptied: text typed while another question is under way stays
    // there.
    if (question.isEmpty() || _sending) co_return;
    ui::Guard guard(this);
    QJsonObject body = reportRangeBody(_rangeOf());
    body.insert("message", question);
    _input->setText(QString());
    _sending = true;
    // The question is added locally so that it shows before the service answers; the next
    // successful _loadChat puts the service's conversation in its place.
    QList<QJsonObject> shown = _messages;
    shown.append(QJsonObject{{"role", "user"}, {"content", question}});
    _messages = shown;
    refresh();
    _toEnd();
    auto sent = askAiChat(body);
    const WriteOutcome out = co_await std::move(sent);
    if (!guard) co_return;
    // Without network the question waits in the queue: it shows as waiting, with no answer.
    if (out.queued() && !_messages.isEmpty()) _messages.last().insert("_queued", true);
    if (!out.accepted()) toast(this, out.text(), true);
    if (out.accepted()) {
        // The conversation read again, the assistant's reply with it (the notice is not heard
        // while the question is sent).
        auto reload = _loadChat();
        co_await std::move(reload);
        if (!guard) co_return;
    }
    // Held through the reload, so the spinner stays until the reply can be shown.
    _sending = false;
    scheduleRefresh();
}

void ReportsPc::_toEnd() {
    QPointer<QScrollArea> scroll = _scroller;
    // Deferred by a frame, because the scroll bar's maximum grows only when the new bubbles are
    // laid out. The lambda holds a QPointer, as the scroll area may be gone by then.
    ui::afterFrame(this, [scroll] {
        if (!scroll || !scroll->isVisible()) return;
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    });
}

} // namespace kestrova
