#pragma once

// The phone reports tab: every AI report in the service's order, a floating button that asks for a
// report of the screen's current period, a completed report opened on a tap, any report deleted on
// a long press (or the context menu's click) after a confirmation. While a report is being written
// the list is read again 4 seconds after each load ends.

#include "dashboards/ReportText.h"
#include "ui/View.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace kestrova {

namespace ui {
class Button;
class ScrollColumn;
} // namespace ui

class DashTimer;
class PressWatch;

class ReportsList : public ui::View {
public:
    static constexpr int pollMs = 4000;

    explicit ReportsList(std::function<ReportRange()> rangeOf, QWidget* parent = nullptr);

    QCoro::Task<> load() { return _load(); }
    QCoro::Task<> generate() { return _generate(); }
    QCoro::Task<> deleteReport(QJsonObject report) { return _delete(std::move(report), {}); }
    // Opens a completed report's page; nothing for another status.
    void open(const QJsonObject& report);

    const QList<QJsonObject>& reports() const { return _reports; }
    bool loading() const { return _loading; }
    bool busy() const { return _busy; }
    const QString& error() const { return _error; }
    DashTimer* pollTimer() const { return _poll; }
    int loadsEnded() const { return _loadsEnded; }
    ui::Button* makeButton() const { return _make; }

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent* e) override;
    // The poll runs only while the list is on screen; shown again, it goes on.
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _generate();
    // `row`: the long-pressed row, held while its deletion runs.
    QCoro::Task<> _delete(QJsonObject report, QPointer<QWidget> row);
    void _placeButton();

    std::function<ReportRange()> _rangeOf;
    QList<QJsonObject> _reports;
    bool _loading = true;
    bool _busy = false;
    QString _error;
    int _loadsEnded = 0;
    DashTimer* _poll;
    // A press held on a row defers the rows' rebuilding until its release.
    PressWatch* _press;
    // What the rows show now: a read that changes nothing rebuilds nothing.
    QByteArray _shown;
    ui::ScrollColumn* _scroll;
    ui::Button* _make;
};

} // namespace kestrova
