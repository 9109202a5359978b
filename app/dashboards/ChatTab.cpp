/*
 * Keeps one list of chat messages in memory and redraws the whole column from it after each
 * change. Reading replaces the list with the service's conversation; sending appends the question
 * locally, posts it and then reads again; clearing posts the deletion and leaves the reading to
 * the chatChanged notice. Three flags steer this: _loading picks the spinner for an empty column,
 * while _sending and _clearing keep a question and a deletion from running at the same time. The
 * coroutines check a guard after each wait, because the tab may be gone by then.
 */
#include "dashboards/ChatTab.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/DashboardTheme.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "dashboards/ReportWrites.h"
#include "shell/ShopSwitcher.h"
#include "ui/Hold.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/SafeMarkdownView.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace kestrova {

namespace {

// A message's bubble: blue for the shop's question, white with a border for the answer.
class ChatBubble : public QWidget {
public:
    // The layout makes the content a child of the bubble, so discarding the bubble removes its
    // text too.
    ChatBubble(QWidget* content, bool mine) : _mine(mine) {
        setObjectName(mine ? QStringLiteral("chatQuestion") : QStringLiteral("chatAnswer"));
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(12, 8, 12, 8);
        box->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the 1-pixel border line on pixel centres, so it stays sharp
        // and is not cut off at the widget's edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(shape, _mine ? dashboardColors().userBubble : dashboardColors().answerBubble);
        if (!_mine) {
            p.setPen(QPen(theme().colors.border, 1));
            p.drawPath(shape);
        }
    }

private:
    bool _mine;
};

} // namespace

// The period comes as a function, not a value, so each question is sent with the range chosen at
// that moment. The first read starts here, and until it ends the empty column shows a spinner.
ChatTab::ChatTab(std::function<ReportRange()> rangeOf, QWidget* parent)
    : ui::View(parent), _rangeOf(std::move(rangeOf)) {
    setObjectName(QStringLiteral("chatTab"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("chatScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list = new QWidget;
    _list->setAutoFillBackground(false);
    _column = new QVBoxLayout(_list);
    _column->setContentsMargins(16, 16, 16, 16);
    _column->setSpacing(8);
    _scroll->setWidget(_list);
    _scroll->viewport()->setAutoFillBackground(false);
    col->addWidget(_scroll, 1);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("chatBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    _clearButton = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("chat_clear"));
    _clearButton->setObjectName(QStringLiteral("chatClear"));
    _clearButton->setToolTip(kestrova::tr("chat_clear"));
    connect(_clearButton, &QAbstractButton::clicked, this,
            [this] { spawn(_clear(), QStringLiteral("chat clear")); });
    row->addWidget(_clearButton, 0, Qt::AlignBottom);
    _input = new ui::TextField;
    _input->setObjectName(QStringLiteral("chatInput"));
    _input->setMultiLine(1, 4);
    _input->setHint(kestrova::tr("chat_hint"));
    // Key presses go to the inner text edit, not to this tab, so Enter can only be caught by
    // filtering that edit's events.
    if (QPlainTextEdit* edit = _input->textEdit()) edit->installEventFilter(this);
    row->addWidget(_input, 1);
    _sendButton = new ui::IconButton(ui::icons::send);
    _sendButton->setObjectName(QStringLiteral("chatSend"));
    _sendButton->setColor(theme().colors.onAccent);
    _sendButton->setBackground(theme().colors.accent);
    connect(_sendButton, &QAbstractButton::clicked, this,
            [this] { spawn(_send(), QStringLiteral("chat send")); });
    row->addWidget(_sendButton, 0, Qt::AlignBottom);
    col->addWidget(bar);

    // A question sent or the conversation cleared by another view; while its own question runs,
    // the tab reads the conversation itself once it is answered.
    connect(&ReportEvents::instance(), &ReportEvents::chatChanged, this, [this] {
        // A read started here during a send would double the one _send() makes after an accepted
        // question.
        if (!_sending) spawn(_load(), QStringLiteral("chat load"));
    });
    spawn(_load(), QStringLiteral("chat load"));
    scheduleRefresh();
}

// Returning true swallows the key, so Enter adds no line break, even when _send() gives up at once
// because the text is blank or another call is running. Shift+Enter falls through to the edit.
bool ChatTab::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && _input && o == _input->textEdit()) {
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            spawn(_send(), QStringLiteral("chat send"));
            return true;
        }
    }
    return ui::View::eventFilter(o, e);
}

// Replaces the messages only after a successful read. A failed one leaves the old conversation on
// show, and its error text appears only when there are no messages.
QCoro::Task<> ChatTab::_load() {
    ui::Guard guard(this);
    try {
        auto read = Api::instance().all(QStringLiteral("/analytics/ai-chat"));
        const QJsonArray answer = co_await std::move(read);
        // The tab may have been closed while the call ran; its members must not be touched before
        // this check.
        if (!guard) co_return;
        _messages = chatConversation(objectsOf(answer));
        _error.clear();
        refresh();
        _toEnd();
    } catch (const ApiException& e) {
        if (!guard) co_return;
        _error = failedCallText(e);
    }
    // Cleared after failures as well, or an empty column would keep its spinner. The refresh()
    // above still ran with _loading true, so the scheduled one is what turns an empty
    // conversation's spinner into text.
    _loading = false;
    ++_loadsEnded;
    scheduleRefresh();
}

// Shows the question before the service has it, then waits for the write and, if it was accepted,
// for a fresh read that brings the answer. Text of spaces alone is not sent, and neither is a
// second question while one is running.
QCoro::Task<> ChatTab::_send() {
    const QString text = _input->text().trimmed();
    if (text.isEmpty() || _sending || _clearing) co_return;
    ui::Guard guard(this);
    // The range is taken before the first wait, so a period changed during the call does not
    // affect this question.
    QJsonObject body = reportRangeBody(_rangeOf());
    body.insert("message", text);
    _input->setText(QString());
    // Set before refresh(), which draws the sending spinner and disables both buttons from this
    // flag.
    _sending = true;
    QList<QJsonObject> shown = _messages;
    shown.append(QJsonObject{{"role", "user"}, {"content", text}});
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
        // _sending stays true during this read, so the spinner remains until the answer is in the
        // list and the chatChanged handler starts no read of its own.
        auto reload = _load();
        co_await std::move(reload);
        if (!guard) co_return;
    }
    _sending = false;
    scheduleRefresh();
}

// Refuses to run beside a send, just as _send() refuses to run beside it, so a deletion and a new
// question cannot overlap. The messages stay on show until the next read replaces them.
QCoro::Task<> ChatTab::_clear() {
    if (_sending || _clearing) co_return;
    ui::Guard guard(this);
    ui::Hold hold(_clearButton, {_sendButton});
    _clearing = true;
    // The conversation is read again on the clearing's notice.
    auto removed = clearAiChat();
    const WriteOutcome out = co_await std::move(removed);
    if (!guard) co_return;
    hold.end();
    _clearing = false;
    // A finished clearing is silent. The last argument is false for a queued one and true for the
    // other outcomes.
    if (!out.done()) toast(this, out.text(), !out.queued());
    scheduleRefresh();
}

// Takes a share of the window's width, not the tab's, and at least 120 pixels: a window of 390
// gives 335, one of 100 would give 86 and gets 120.
int ChatTab::_bubbleWidth() const {
    const QWidget* w = window();
    return std::max(120, int((w ? w->width() : width()) * bubbleShare));
}

// Throws away the column's widgets and builds them anew from _messages and the flags, so no state
// may live in a bubble. _bubbles is emptied along with them and refilled for resizeEvent().
void ChatTab::refresh() {
    _clearButton->setVisible(!_messages.isEmpty());
    _clearButton->setEnabled(!_sending && !_clearing);
    _sendButton->setEnabled(!_sending && !_clearing);
    ui::discardAll(_column);
    _bubbles.clear();
    if (_messages.isEmpty()) {
        _column->addStretch(1);
        if (_loading) {
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("chatSpinner"));
            _column->addWidget(spinner, 0, Qt::AlignHCenter);
        } else {
            // With no messages and no read running, the column shows the last read's error or,
            // without one, the empty text. The stretches above and below centre it.
            auto* text = new ui::Label(_error.isEmpty() ? kestrova::tr("chat_empty") : _error,
                                       theme().text.bodyMedium.withColor(theme().colors.textSecondary));
            text->setObjectName(QStringLiteral("chatMessage"));
            text->setAlignment(Qt::AlignHCenter);
            _column->addWidget(text);
        }
        _column->addStretch(1);
        return;
    }
    const int maxWidth = _bubbleWidth();
    for (const QJsonObject& m : _messages) {
        // A role other than "user", or a missing one, is drawn as an answer.
        const bool mine = m.value("role").toString() == u"user";
        const QString content = m.value("content").toString();
        QWidget* inner = nullptr;
        if (mine) {
            auto* label =
                new ui::Label(content, theme().text.bodyMedium.withColor(dashboardColors().onUserBubble));
            label->setObjectName(QStringLiteral("chatQuestionText"));
            inner = label;
        } else {
            auto* view = new ui::SafeMarkdownView(content);
            view->setObjectName(QStringLiteral("chatAnswerText"));
            inner = view;
        }
        auto* bubble = new ChatBubble(inner, mine);
        bubble->setMaximumWidth(maxWidth);
        // A short answer still gets 240 pixels. The min() keeps that floor from passing the upper
        // limit: a limit of 335 gives 240, a limit of 120 gives 120.
        if (!mine) bubble->setMinimumWidth(std::min(maxWidth, 240));
        _bubbles << bubble;
        _column->addWidget(bubble, 0, mine ? Qt::AlignRight : Qt::AlignLeft);
        // The mark is set by _send() on the local copy, not by the service.
        if (m.value("_queued").toBool()) {
            auto* waiting = new ui::Label(kestrova::tr("queued"),
                                          theme().text.bodySmall.withColor(theme().colors.textSecondary));
            waiting->setObjectName(QStringLiteral("chatQueued"));
            _column->addWidget(waiting, 0, Qt::AlignRight);
        }
    }
    if (_sending) {
        auto* spinner = new ui::Spinner(20, 2.5);
        spinner->setObjectName(QStringLiteral("chatSending"));
        _column->addWidget(spinner, 0, Qt::AlignLeft);
    }
    _column->addStretch(1);
    // The conversation reads from its end: a new question, an answer or the sending row.
    _toEnd();
}

// Gives the present bubbles a new limit without rebuilding them, so resizing does not parse the
// Markdown again.
void ChatTab::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    const int maxWidth = _bubbleWidth();
    for (const QPointer<QWidget>& b : _bubbles)
        if (b) b->setMaximumWidth(maxWidth);
}

// The scroll range grows only once the new bubbles are laid out, so the maximum is read inside the
// delayed callback; read here, it would be the old end.
void ChatTab::_toEnd() {
    QPointer<QScrollArea> scroll = _scroll;
    ui::afterFrame(this, [scroll] {
        // The scroll area can be gone or hidden by the time the frame has passed.
        if (!scroll || !scroll->isVisible()) return;
        QScrollBar* bar = scroll->verticalScrollBar();
        const int ms = ui::Motion::ms(250);
        if (ms <= 0) {
            bar->setValue(bar->maximum());
            return;
        }
        // No start value is set, so the animation runs from wherever the bar stands. The bar owns
        // it, and it deletes itself when it stops.
        auto* anim = new QPropertyAnimation(bar, "value", bar);
        anim->setDuration(ms);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->setEndValue(bar->maximum());
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

} // namespace kestrova
