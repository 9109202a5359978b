#pragma once

// The AI reports on desktop windows, read like a document: the first completed report of the
// service's list (or the one picked in the history) with the shop's figures of the report's own
// period and its text in headed sections; beside it the questions to the AI assistant with
// suggested ones, and the three latest completed reports; a switch leads to the full history.
// While a report is being written the list is read again 4 seconds after each load ends, and a
// newer completed report replaces the shown one unless the user picked one.
//
// The service's Markdown is shown only through ui::SafeMarkdownView; titles are plain text.

#include "dashboards/ReportText.h"
#include "ui/View.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace kestrova {

class DashTimer;
class PressWatch;

namespace ui {
class Button;
class SegmentedButton;
class TextField;
} // namespace ui

class ReportsPc : public ui::View {
public:
    static constexpr int pollMs = 4000;
    static constexpr int sideWidth = 460;
    static constexpr int bubbleMax = 440;
    // How many of the latest completed reports the side panel lists.
    static constexpr int recentCount = 3;

    struct Section {
        QString title; // empty for none
        QString body;  // Markdown
        bool operator==(const Section&) const = default;
    };

    ReportsPc(std::function<ReportRange()> rangeOf, QWidget* menu, QWidget* parent = nullptr);
    ~ReportsPc() override;

    // The screen's period changed: its new menu takes the old one's place; nothing reloads.
    void setMenu(QWidget* menu);
    QWidget* menu() const { return _menu; }

    // ---- the page's rules, pure ----

    // The window of a period text holding two dates as dd.mm.yy, apart by anything but digits:
    // the first date's local midnight through 23:59:59 of the second; none without two such dates
    // or when one of them is no date of the calendar.
    static std::optional<ReportRange> _span(const QString& periodText);
    // The content's sections at its "## " headings (numbers "1. " cut from the titles, rules of
    // three or more hyphens removed from the bodies).
    static QList<Section> _sections(const QString& content);
    // A cell holding only an em dash as "| - ", a spaced em dash as ", ", any other em dash as "-".
    static QString _clean(const QString& text);
    // tr("period_" + the text) where there is such a text, else the period text itself.
    static QString periodLabel(const QString& period);

    // ---- state, for the tests ----

    const QList<QJsonObject>& reports() const { return _reports; }
    const QList<QJsonObject>& messages() const { return _messages; }
    bool loading() const { return _loading; }
    bool busy() const { return _busy; }
    bool sending() const { return _sending; }
    bool showHistory() const { return _history; }
    const std::optional<QString>& chosenId() const { return _chosen; }
    const QString& error() const { return _error; }
    const std::optional<QJsonObject>& figures() const { return _figures; }
    const std::optional<QString>& figuresFor() const { return _figuresFor; }
    // The figures the page shows: those read for the report on screen, none while they load or
    // when they were read for another report.
    std::optional<QJsonObject> shownFigures() const;
    int loadsEnded() const { return _loadsEnded; }
    int chatLoadsEnded() const { return _chatLoadsEnded; }
    DashTimer* pollTimer() const { return _poll; }
    ui::TextField* input() const { return _input; }

    // The report to show: the picked completed one, else the first completed one, else none.
    std::optional<QJsonObject> _open() const;

    // ---- actions ----

    void _showHistory(bool on);
    // A history row's tap: a completed report is picked and shown with its figures asked anew.
    void _choose(const QJsonObject& report);
    QCoro::Task<> _reportsLoad() { return _load(); }
    QCoro::Task<> _chatLoad() { return _loadChat(); }
    // A question: the given text, or the field's when empty; trimmed.
    QCoro::Task<> _send(QString text = {});
    QCoro::Task<> _generate();
    // `trash`: the pressed button, held while the deletion runs.
    QCoro::Task<> _delete(QJsonObject report, QPointer<QWidget> trash);
    QCoro::Task<> _loadFigures();

protected:
    void refresh() override;
    // The poll runs only while the page is on screen; shown again, it goes on.
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _loadChat();
    void _toEnd();

    QWidget* _report(const std::optional<QJsonObject>& report);
    QWidget* _historyRow(const QJsonObject& report, bool showStatus = false);
    QWidget* _historyList();
    QWidget* _recentPanel();
    QWidget* _chatCard();
    QWidget* _section(int index, const Section& section);
    void _fillMessages();

    std::function<ReportRange()> _rangeOf;
    QList<QJsonObject> _reports;
    QList<QJsonObject> _messages;
    bool _loading = true;
    bool _busy = false;
    bool _sending = false;
    bool _history = false;
    std::optional<QString> _chosen;
    QString _error;
    std::optional<QJsonObject> _figures;
    std::optional<QString> _figuresFor;
    // The report the figures were read for.
    std::optional<QString> _figuresOf;
    int _loadsEnded = 0;
    int _chatLoadsEnded = 0;
    DashTimer* _poll;
    // A press held on a report row defers the lists' rebuilding until its release.
    PressWatch* _press = nullptr;

    QPointer<QWidget> _menu;
    QHBoxLayout* _headRow = nullptr;
    ui::SegmentedButton* _switch = nullptr;
    ui::Button* _make = nullptr;
    QVBoxLayout* _mainBox = nullptr;
    QWidget* _main = nullptr;
    QVBoxLayout* _recentBox = nullptr;
    QWidget* _recent = nullptr;
    QScrollArea* _scroller = nullptr;
    QVBoxLayout* _messageColumn = nullptr;
    ui::TextField* _input = nullptr;
    ui::Button* _sendButton = nullptr;
    // What the areas show now, so that a refresh that changes nothing there rebuilds nothing.
    QByteArray _mainShown;
    QByteArray _recentShown;
    QByteArray _messagesShown;
};

} // namespace kestrova
