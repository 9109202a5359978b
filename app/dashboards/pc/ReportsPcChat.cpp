// The desktop AI report page's ask card: the suggested questions or the conversation, the field
// and the send button.

#include "dashboards/pc/ReportsPc.h"
#include "dashboards/pc/ReportsPcParts.h"

#include "analytics/AnHelpers.h"
#include "analytics/kit/AnViews.h"
#include "core/Async.h"
#include "core/DashboardTheme.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/SafeMarkdownView.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace kestrova {

// Sets _messageColumn, _scroller, _input and _sendButton, so it has to run before _fillMessages,
// which fills the column, and before _send, which empties the field even when its text came from a
// suggestion. The message list itself starts out empty.
QWidget* ReportsPc::_chatCard() {
    const AnalyticsColors& c = analyticsColors();
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(4);
    col->addWidget(new ui::Label(kestrova::tr("v4_ask_title"), TextStyle{28, 36, 800, c.ink, {}}));
    col->addWidget(new ui::Label(kestrova::tr("v4_ask_sub"), theme().text.bodyMedium.withColor(c.grey)));
    col->addSpacing(12);
    auto* list = new QWidget;
    _messageColumn = new QVBoxLayout(list);
    _messageColumn->setContentsMargins(0, 0, 4, 0);
    _messageColumn->setSpacing(8);
    _scroller = reportsPcScroll(list, "reportsPcMessages");
    // The only stretching item of the column: the messages take the spare height, and the field
    // keeps its place at the bottom.
    col->addWidget(_scroller, 1);
    col->addSpacing(12);
    auto* ask = new QHBoxLayout;
    ask->setSpacing(8);
    _input = new ui::TextField;
    _input->setObjectName(QStringLiteral("reportsPcAsk"));
    _input->setHint(kestrova::tr("v4_ask_hint"));
    // Called without a text, _send reads the field. The button does the same, and if both fire for
    // one question the second call stops at the _sending test or at the emptied field.
    connect(_input, &ui::TextField::submitted, this, [this] { spawn(_send(), QStringLiteral("report page ask")); });
    ask->addWidget(_input, 1);
    _sendButton = new ui::FilledButton(QString());
    _sendButton->setObjectName(QStringLiteral("reportsPcSend"));
    _sendButton->setGlyph(ui::icons::send);
    _sendButton->setFixedSize(56, 56);
    connect(_sendButton, &QAbstractButton::clicked, this, [this] { spawn(_send(), QStringLiteral("report page ask")); });
    ask->addWidget(_sendButton, 0, Qt::AlignTop);
    col->addLayout(ask);
    auto* panel = new Panel(content);
    panel->setObjectName(QStringLiteral("reportsPcChat"));
    return panel;
}

// Builds the column anew from _messages: suggestions while there are none, otherwise a bubble for
// each message. It changes no state, so callers set _messages and _sending first.
void ReportsPc::_fillMessages() {
    const AnalyticsColors& c = analyticsColors();
    ui::discardAll(_messageColumn);
    if (_messages.isEmpty()) {
        const QStringList questions{kestrova::tr("v4_ask_1"), kestrova::tr("v4_ask_2"), kestrova::tr("v4_ask_3")};
        for (int i = 0; i < questions.size(); ++i) {
            // A copy of its own for the tap's lambda, which runs long after this loop and its list
            // are gone.
            const QString q = questions[i];
            auto* tile = new ReportsPcTap([this, q] { spawn(_send(q), QStringLiteral("report page suggestion")); },
                                          i == 0 ? c.iconBox : theme().colors.surface,
                                          i == 0 ? dashboardColors().pcBlueLine : c.divider, 12);
            tile->setObjectName(QStringLiteral("reportsPcSuggestion"));
            // A disabled tile ignores the release in ReportsPcTap, ahead of the same test in
            // _send.
            tile->setEnabled(!_sending);
            auto* row = new QHBoxLayout(tile);
            row->setContentsMargins(16, 12, 16, 12);
            row->setSpacing(12);
            row->addWidget(new ui::Icon(ui::icons::autoAwesome, 18, c.accent), 0, Qt::AlignVCenter);
            auto* text = new ui::Label(q, theme().text.bodyMedium.withColor(c.ink));
            text->setObjectName(QStringLiteral("reportsPcSuggestionText"));
            row->addWidget(text, 1);
            _messageColumn->addWidget(tile);
        }
    } else {
        for (const QJsonObject& m : _messages) {
            // Any role other than "user", a missing one too, is drawn as an answer.
            const bool mine = m.value("role").toString() == u"user";
            const QJsonValue content = m.value("content");
            QWidget* inner = nullptr;
            if (mine) {
                auto* label = new ui::Label(jsonValueText(content), theme().text.bodyMedium.withColor(c.ink));
                label->setObjectName(QStringLiteral("reportsPcQuestionText"));
                inner = label;
            } else {
                // Content that is not a string gives an empty answer bubble. Dashes are rewritten
                // before the Markdown is parsed, so "Sales — up" reads "Sales, up".
                inner = reportsPcMarkdown(_clean(content.isString() ? content.toString() : QString()),
                                           "reportsPcAnswerText");
            }
            auto* bubble = new TintBox(mine ? c.iconBox : dashboardColors().pcGrey, 12);
            bubble->setObjectName(mine ? QStringLiteral("reportsPcQuestion") : QStringLiteral("reportsPcAnswer"));
            auto* box = new QVBoxLayout(bubble);
            box->setContentsMargins(12, 8, 12, 8);
            box->addWidget(inner);
            bubble->setMaximumWidth(bubbleMax);
            // Answers are thus 240 to 440 wide, while a question may be as narrow as its text.
            if (!mine) bubble->setMinimumWidth(240);
            // The alignment also keeps the bubble at its own width; without it the layout would
            // stretch the bubble towards its maximum.
            _messageColumn->addWidget(bubble, 0, mine ? Qt::AlignTrailing : Qt::AlignLeading);
            // Set by _send on the local copy of a question waiting for the network, and gone once
            // _loadChat has replaced the list.
            if (m.value("_queued").toBool()) {
                auto* waiting =
                    new ui::Label(kestrova::tr("queued"), theme().text.bodySmall.withColor(c.grey));
                waiting->setObjectName(QStringLiteral("reportsPcQueued"));
                _messageColumn->addWidget(waiting, 0, Qt::AlignTrailing);
            }
        }
        // Stands where the reply will come. It is needed only in this branch, because _send adds
        // the question before it refreshes.
        if (_sending) {
            auto* spinner = new ui::Spinner(20, 2.5);
            spinner->setObjectName(QStringLiteral("reportsPcSending"));
            _messageColumn->addWidget(spinner, 0, Qt::AlignLeading);
        }
    }
    // Takes up the height left over, so that a short conversation stays at the top instead of
    // spreading over the area.
    _messageColumn->addStretch(1);
    _toEnd();
}

} // namespace kestrova
