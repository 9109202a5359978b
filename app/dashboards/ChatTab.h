#pragma once

// The phone chat with the service's AI assistant about the screen's current period: the
// conversation in the service's order (the shop's questions as plain text in blue bubbles at the
// end side, the answers as Markdown in white bubbles at the start side), a clear button, the
// question field (one to four lines, Enter sends, Shift+Enter breaks the line) and the send
// button. A question shows at once; the answer comes with the next read of the conversation.

#include "dashboards/ReportText.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace kestrova {

namespace ui {
class Button;
class IconButton;
class TextField;
} // namespace ui

class ChatTab : public ui::View {
public:
    static constexpr double bubbleShare = 0.86;

    explicit ChatTab(std::function<ReportRange()> rangeOf, QWidget* parent = nullptr);

    QCoro::Task<> load() { return _load(); }
    QCoro::Task<> send() { return _send(); }
    QCoro::Task<> clear() { return _clear(); }

    const QList<QJsonObject>& messages() const { return _messages; }
    bool loading() const { return _loading; }
    bool sending() const { return _sending; }
    const QString& error() const { return _error; }
    int loadsEnded() const { return _loadsEnded; }
    ui::TextField* input() const { return _input; }
    QScrollArea* scroller() const { return _scroll; }

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _send();
    QCoro::Task<> _clear();
    void _toEnd();
    int _bubbleWidth() const;

    std::function<ReportRange()> _rangeOf;
    QList<QJsonObject> _messages;
    bool _loading = true;
    bool _sending = false;
    bool _clearing = false; // the deletion of the conversation runs
    QString _error;
    int _loadsEnded = 0;
    QScrollArea* _scroll;
    QWidget* _list;
    QVBoxLayout* _column;
    ui::IconButton* _clearButton;
    ui::TextField* _input;
    ui::IconButton* _sendButton;
    QList<QPointer<QWidget>> _bubbles;
};

} // namespace kestrova
