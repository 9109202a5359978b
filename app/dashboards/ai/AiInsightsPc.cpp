/*
 * Runs the desktop insights tab: four analytics reads become a list of cards with the selected
 * insight's detail beside it, above a row for asking the service a question. _load() stores the
 * insights and counts its end; refresh() compares that count with the one last built and lets
 * _buildMain() make the area anew when it differs. select() swaps just the detail and the cards'
 * shading. _send() runs independently of the loads under its own flag, and both coroutines check
 * after their waits that the widget and the session are still the same.
 */
#include "dashboards/ai/AiInsightsPc.h"

#include "analytics/AnDoors.h"
#include "analytics/AnHelpers.h"
#include "analytics/AnRange.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "dashboards/ChatTab.h"
#include "dashboards/ReportWrites.h"
#include "dashboards/ReportsList.h"
#include "dashboards/ReportsScreen.h"
#include "dashboards/ai/AiInsightViews.h"
#include "shell/HomeShell.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Table.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <exception>

namespace kestrova {

namespace {

// A short vertical line between the window and the refresh control.
class AiPcDivider : public QWidget {
public:
    // Nine pixels leave four free on each side of the line drawn at x = 4.
    AiPcDivider() { setFixedSize(9, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(4, 0, 1, height()), analyticsColors().divider);
    }
};

// A thin line across a panel (the detail's divider, the lines between evidence rows).
QWidget* _aiPcLine() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget paints no ground of its own; with this flag Qt fills it with the palette's
    // Window colour, which is set to the divider colour below.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, analyticsColors().divider);
    line->setPalette(pal);
    return line;
}

// Scrolls vertically only: the content is resized to the viewport's width, so its texts wrap
// instead of running out to the side. The scroll area takes ownership of the content.
QScrollArea* _aiPcScroll(QWidget* content, const char* name) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QLatin1String(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // Has to follow setWidget(), which switches the content's background filling on; set earlier,
    // it would be undone.
    content->setAutoFillBackground(false);
    return scroll;
}

// A bordered box with 8-pixel corners around the evidence table.
class AiPcEvidenceBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(analyticsColors().divider, 1));
        p.setBrush(theme().colors.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The light blue advice box with 12-pixel corners.
class AiPcAdviceBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // No pen here, so the shape can use the full rectangle without the half-pixel inset of the
        // bordered box.
        p.setBrush(analyticsColors().iconBox);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// On desktop windows the eighth analytics tab holds the insights, otherwise the AI reports.
struct AiPcTabDoor {
    // Runs during static initialisation, before main(), so it may only register the function.
    // Widgets and theme are first touched when that function is called to make the tab.
    AiPcTabDoor() {
        registerAiTab([](bool desktop) -> QWidget* {
            if (desktop) return new AiInsightsPc;
            return new ReportsScreen;
        });
    }
};
const AiPcTabDoor _aiPcTabDoor;

} // namespace

// Without an openTab of the caller's, insights open their tabs through HomeShell. The header and
// the ask row are built once and stay; the area between them is left to refresh().
AiInsightsPc::AiInsightsPc(OpenTab openTab, QWidget* parent)
    : ui::View(parent), _openTab(openTab ? std::move(openTab) : OpenTab(&HomeShell::openTab)) {
    setObjectName(QStringLiteral("aiInsightsPc"));
    const AnalyticsColors& c = analyticsColors();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    auto* title = new ui::Label(kestrova::tr("v4_ai_title"),
                                theme().text.displaySmall.withSize(32, 1.25).withWeight(800).withColor(c.ink));
    title->setObjectName(QStringLiteral("aiInsightsTitle"));
    col->addWidget(title);

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(new ui::Icon(ui::icons::calendarToday, 18, c.grey));
    auto* window = new ui::Label(kestrova::tr("v4_ai_window"), theme().text.bodyMedium.withColor(c.grey));
    window->setWordWrap(false);
    line->addWidget(window);
    line->addWidget(new AiPcDivider);
    _refresh = new ui::TextButton(QString());
    _refresh->setObjectName(QStringLiteral("aiInsightsRefresh"));
    _refresh->setGlyph(ui::icons::refresh);
    _refresh->setColor(c.grey);
    connect(_refresh, &QAbstractButton::clicked, this, [this] { reload(); });
    line->addWidget(_refresh);
    line->addStretch(1);
    col->addLayout(line);

    // Holds the place between header and ask row, so that _buildMain() can exchange its widget
    // without disturbing the field in which a question is being typed.
    _mainBox = new QVBoxLayout;
    _mainBox->setContentsMargins(0, 0, 0, 0);
    col->addLayout(_mainBox, 1);

    auto* ask = new QHBoxLayout;
    ask->setSpacing(12);
    _input = new ui::TextField;
    _input->setObjectName(QStringLiteral("aiInsightsAsk"));
    _input->setHint(kestrova::tr("v4_ai_ask"));
    _input->setPrefixIcon(ui::icons::chat);
    // Enter and the send button take the same way; _send() itself turns away a second call while
    // one is running.
    connect(_input, &ui::TextField::submitted, this, [this] { spawn(_send(), QStringLiteral("ai insights ask")); });
    ask->addWidget(_input, 1);
    _sendButton = new ui::FilledButton(QString());
    _sendButton->setObjectName(QStringLiteral("aiInsightsSend"));
    _sendButton->setGlyph(ui::icons::send);
    _sendButton->setFixedSize(64, 56);
    connect(_sendButton, &QAbstractButton::clicked, this, [this] { spawn(_send(), QStringLiteral("ai insights ask")); });
    ask->addWidget(_sendButton, 0, Qt::AlignTop);
    col->addLayout(ask);

    // The load must start before refresh(). A QCoro task runs at once up to its first wait, so
    // _loading is already true here and the first build shows the spinner; the other way round it
    // would show the calm text first.
    spawn(_load(), QStringLiteral("ai insights"));
    refresh();
}

AiInsightsPc::~AiInsightsPc() = default;

void AiInsightsPc::reload() {
    // One load at a time: a click on refresh during a load is dropped, not remembered.
    if (_loading) return;
    spawn(_load(), QStringLiteral("ai insights"));
}

// Used by the cards' clicks and by _buildMain() for the first detail. An index out of range is
// brought back to the nearest card: 7 with four insights gives 3. The cards themselves are not
// replaced, so a card can call this from its own mouse event.
void AiInsightsPc::select(int index) {
    if (_insights.isEmpty()) return;
    _selected = std::clamp(index, 0, int(_insights.size()) - 1);
    for (int i = 0; i < _cards.size(); ++i)
        if (_cards.at(i)) _cards.at(i)->setSelected(i == _selected);
    // Null as long as no list is built, for example with the spinner on show; then there is no
    // detail to exchange.
    if (_detailBox) {
        if (_detailView) {
            _detailBox->removeWidget(_detailView);
            ui::discard(_detailView);
        }
        _detailView = _detail(_insights.at(_selected));
        // Position 0 is above the stretch that _buildMain() put in, which keeps the detail at the
        // top.
        _detailBox->insertWidget(0, _detailView);
    }
}

// Turns an ApiException into an empty result, so one failed read does not take the other three
// with it. Other exceptions pass through to _load(). Path and query are taken by value because
// they must outlive the caller's temporaries across the wait.
QCoro::Task<std::optional<QJsonValue>> AiInsightsPc::_get(QString path, QJsonObject query) {
    try {
        auto read = Api::instance().get(path, query);
        const QJsonValue answer = co_await std::move(read);
        co_return answer;
    } catch (const ApiException&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> AiInsightsPc::_load() {
    // Lets the code after a wait find out whether the widget was destroyed in the meantime;
    // members may be touched only after that check.
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    _loading = true;
    scheduleRefresh();
    try {
        // All four go out before the first answer is awaited.
        auto plan = _get(QStringLiteral("/analytics/inventory-planning"), QJsonObject{{"lookbackDays", 30}});
        auto thisWeek = _get(QStringLiteral("/analytics/products"), lastDays(7));
        auto lastWeek = _get(QStringLiteral("/analytics/products"), prevWeek());
        auto dead = _get(QStringLiteral("/analytics/dead-stock"));
        // The reads are already running, so awaiting them in turn takes about as long as the
        // slowest one, not the sum of the four.
        const std::optional<QJsonValue> a = co_await std::move(plan);
        const std::optional<QJsonValue> b = co_await std::move(thisWeek);
        const std::optional<QJsonValue> c = co_await std::move(lastWeek);
        const std::optional<QJsonValue> d = co_await std::move(dead);
        // Answers fetched for an earlier session must not appear in the present one. The guard is
        // tested first, before any member is written.
        if (!guard || Session::instance().generation() != generation) co_return;
        // A read that ended in an ApiException goes in as a null value, so insights can still be
        // built from the rest.
        _insights = buildInsights(asMap(a.value_or(QJsonValue())), asList(b.value_or(QJsonValue())),
                                  asList(c.value_or(QJsonValue())), asMap(d.value_or(QJsonValue())));
        // The new list may have another order or length, so the old index would point to an
        // arbitrary insight.
        _selected = 0;
        _updatedAt = Clock::now();
    } catch (const std::exception&) {
        // Not an answer of the service: what the tab shows stays, and the refresh works again.
        if (!guard) co_return;
    }
    _loading = false;
    // Counted after a failed load too: refresh() recognises by this number that a load has ended
    // and the main area is due, which also takes the spinner away.
    ++_loadsEnded;
    scheduleRefresh();
}

// Sends the question, then reads the conversation back to find its answer. The field is cleared
// only after this succeeds or the question is queued; after an ApiException the text stays, ready
// to be sent again.
QCoro::Task<> AiInsightsPc::_send() {
    const QString question = _input->text().trimmed();
    // Checked before anything is changed, so a blank question or a second Enter leaves the running
    // one untouched.
    if (question.isEmpty() || _sending) co_return;
    ui::Guard guard(this);
    const quint64 generation = Session::instance().generation();
    _sending = true;
    refresh();
    // The body carries the date range of 30 days along with the message.
    QJsonObject body = lastDays(30);
    body.insert(QStringLiteral("message"), question);
    std::optional<QString> answer;
    bool queued = false;
    std::optional<QString> failure;
    try {
        auto sent = askAiChat(body);
        const WriteOutcome written = co_await std::move(sent);
        if (!written.accepted()) throw written.error();
        // Without network the question waits in the queue: no answer yet, and no older one shown.
        queued = written.queued();
        if (!queued) {
            auto read = Api::instance().all(QStringLiteral("/analytics/ai-chat"));
            const QJsonArray chat = co_await std::move(read);
            answer = answerTo(chatConversation(objectsOf(chat)), question);
        }
        // The widget may have gone during the waits above, and this line comes before the general
        // check below.
        if (guard) _input->setText(QString());
    } catch (const ApiException& e) {
        failure = errorText(e);
    }
    if (!guard || Session::instance().generation() != generation) co_return;
    if (failure) toast(this, *failure, true);
    if (queued) toast(this, kestrova::tr("ai_question_queued"));
    // Released before the dialog opens, so the ask row is usable again without waiting for the
    // dialog to be closed.
    _sending = false;
    refresh();
    if (answer && !answer->isEmpty()) spawn(_answer(question, *answer), QStringLiteral("ai insights answer"));
}

// Question and answer are taken by value and copied into the builder, since _send() can end, and
// its locals with it, while the dialog is open.
QCoro::Task<> AiInsightsPc::_answer(QString question, QString answer) {
    auto shown = ui::showDialog(this, [question, answer]() -> QWidget* { return new AiAnswerDialog(question, answer); });
    co_await std::move(shown);
}

void AiInsightsPc::_open(const Insight& insight) {
    if (_openTab) _openTab(this, insight.tab);
}

// Brings the fixed widgets in line with the state and can be repeated freely, because the costly
// rebuild happens only when its key has changed.
void AiInsightsPc::refresh() {
    _refresh->setText(_updatedAt ? kestrova::tr("v4_ai_updated")
                                       .replace(QLatin1String("{t}"), two(_updatedAt->time().hour()) + QLatin1Char(':') +
                                                                          two(_updatedAt->time().minute()))
                                 : QString());
    _input->setEnabled(!_sending);
    _sendButton->setEnabled(!_sending);
    _sendButton->setBusy(_sending);
    // The main area follows the loads; a question changes only the ask row.
    const int built = _insights.isEmpty() && _loading ? -2 : _loadsEnded;
    if (built == _built && _main) return;
    _built = built;
    _buildMain();
}

// Replaces the whole area: spinner, calm text, or cards with detail. All three hang under one
// widget, so the next call has a single thing to remove.
void AiInsightsPc::_buildMain() {
    if (_main) {
        _mainBox->removeWidget(_main);
        ui::discard(_main);
    }
    // These point into the area just discarded and must be emptied before anything, select()
    // included, uses them again.
    _cards.clear();
    _detailBox = nullptr;
    _detailView = nullptr;
    const AnalyticsColors& c = analyticsColors();
    auto* main = new QWidget;
    main->setObjectName(QStringLiteral("aiInsightsMain"));
    auto* box = new QVBoxLayout(main);
    box->setContentsMargins(0, 0, 0, 0);
    if (_insights.isEmpty()) {
        box->addStretch(1);
        if (_loading) {
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("aiInsightsSpinner"));
            box->addWidget(spinner, 0, Qt::AlignHCenter);
        } else {
            auto* calm = new ui::Label(kestrova::tr("v4_ai_calm"), theme().text.bodyLarge.withSize(17, 1.4).withColor(c.grey));
            calm->setObjectName(QStringLiteral("aiInsightsCalm"));
            calm->setAlignment(Qt::AlignHCenter);
            box->addWidget(calm);
        }
        box->addStretch(1);
    } else {
        // Must come before the cards are made, as each compares its index with _selected to start
        // in the right state.
        _selected = std::clamp(_selected, 0, int(_insights.size()) - 1);
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        auto* cards = new QWidget;
        auto* list = new QVBoxLayout(cards);
        list->setContentsMargins(0, 0, 4, 0);
        list->setSpacing(12);
        for (int i = 0; i < _insights.size(); ++i)
            list->addWidget(_card(i));
        list->addStretch(1);
        // Cards and detail share the width 3 to 2: of 1000 free pixels about 600 go to the cards
        // and 400 to the detail.
        row->addWidget(_aiPcScroll(cards, "aiInsightsCards"), 3);
        auto* detail = new QWidget;
        _detailBox = new QVBoxLayout(detail);
        _detailBox->setContentsMargins(0, 0, 0, 0);
        _detailBox->addStretch(1);
        row->addWidget(_aiPcScroll(detail, "aiInsightsDetail"), 2);
        box->addLayout(row, 1);
        // Comes last because it needs the insights, the cards and _detailBox in place; it makes
        // the first detail. The cards already have the right state, so no shading runs.
        select(_selected);
    }
    _main = main;
    _mainBox->addWidget(main);
}

QWidget* AiInsightsPc::_card(int index) {
    const Insight& insight = _insights.at(index);
    // The selection goes by index, the action by a copy of the insight: a later load replaces
    // _insights, and a reference into the old list would dangle.
    auto* card = new AiInsightCard(
        insight, index == _selected, [this, index] { select(index); },
        [this, insight] { _open(insight); });
    _cards << card;
    return card;
}

QWidget* AiInsightsPc::_iconBox(const Insight& insight, int size) {
    return new AiIconBox(insight.tone, insight.icon, size);
}

// Builds the panel for one insight from scratch and returns it without a parent; select() puts it
// into the layout, which gives it one.
QWidget* AiInsightsPc::_detail(const Insight& insight) {
    const AnalyticsColors& c = analyticsColors();
    const TextRoles& r = theme().text;
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    auto* head = new QHBoxLayout;
    head->setSpacing(16);
    head->addWidget(_iconBox(insight, 56));
    auto* title = new ui::Label(insight.title, r.titleLarge.withSize(22, 1.3).withWeight(800).withColor(c.ink));
    title->setObjectName(QStringLiteral("aiDetailTitle"));
    head->addWidget(title, 1);
    col->addLayout(head);
    col->addWidget(_aiPcLine());

    col->addWidget(new ui::Label(kestrova::tr("v4_ai_evidence"), r.titleLarge.withSize(20, 1.3).withWeight(800).withColor(c.ink)));
    auto* evidence = new AiPcEvidenceBox;
    evidence->setObjectName(QStringLiteral("aiDetailEvidence"));
    auto* table = new QVBoxLayout(evidence);
    // The one pixel keeps the rows and their lines off the border that the box paints along its
    // edge.
    table->setContentsMargins(1, 1, 1, 1);
    table->setSpacing(0);
    // The shares 3 and 2 are repeated as stretches in each row below, so that head and values line
    // up; change them together.
    table->addWidget(new TableHead({Col{kestrova::tr("v4_ai_metric"), 3, false}, Col{kestrova::tr("v4_ai_value"), 2, true}}));
    for (const auto& [label, value] : insight.evidence) {
        // A line goes above each row, which separates the first from the head and leaves none
        // under the last: three pairs give three lines.
        table->addWidget(_aiPcLine());
        auto* line = new QHBoxLayout;
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(8);
        auto* l = new ui::Label(label, r.bodyMedium.withColor(c.ink));
        l->setObjectName(QStringLiteral("aiDetailMetric"));
        line->addWidget(l, 3);
        TextStyle figures = r.bodyLarge.withSize(16, 1.4).withWeight(600).withColor(c.ink);
        auto* v = new ui::Label(value, figures);
        v->setObjectName(QStringLiteral("aiDetailValue"));
        v->setAlignment(Qt::AlignTrailing);
        line->addWidget(v, 2);
        table->addLayout(line);
    }
    col->addWidget(evidence);

    auto* advice = new AiPcAdviceBox;
    advice->setObjectName(QStringLiteral("aiDetailAdvice"));
    auto* adviceRow = new QHBoxLayout(advice);
    adviceRow->setContentsMargins(16, 16, 16, 16);
    adviceRow->setSpacing(12);
    adviceRow->addWidget(new ui::Icon(ui::icons::autoAwesome, 28, c.accent), 0, Qt::AlignTop);
    auto* adviceText = new QVBoxLayout;
    adviceText->setSpacing(4);
    adviceText->addWidget(new ui::Label(kestrova::tr("v4_ai_advice"), r.titleLarge.withSize(20, 1.3).withWeight(800).withColor(c.ink)));
    auto* said = new ui::Label(insight.advice, r.bodyLarge.withSize(17, 1.4).withColor(c.ink));
    said->setObjectName(QStringLiteral("aiDetailAdviceText"));
    adviceText->addWidget(said);
    adviceRow->addLayout(adviceText, 1);
    col->addWidget(advice);

    auto* hint = new QHBoxLayout;
    hint->setSpacing(8);
    hint->addWidget(new ui::Icon(ui::icons::info, 18, c.grey), 0, Qt::AlignTop);
    hint->addWidget(new ui::Label(kestrova::tr("v4_ai_check"), r.bodyMedium.withColor(c.grey)), 1);
    col->addLayout(hint);

    auto* action = new ui::FilledButton(insight.actionLabel);
    action->setObjectName(QStringLiteral("aiDetailAction"));
    action->setFixedHeight(64);
    // Holds its own copy of the insight, as the cards do, so the button does not depend on the
    // list that a reload replaces.
    connect(action, &QAbstractButton::clicked, this, [this, insight] { _open(insight); });
    col->addWidget(action);

    auto* panel = new Panel(content, QMargins(20, 20, 20, 20));
    panel->setObjectName(QStringLiteral("aiDetailPanel"));
    return panel;
}

} // namespace kestrova
