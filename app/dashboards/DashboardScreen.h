#pragma once

// The page of the shell's "home" tab: today's figures, the sold-out warning, the latest sales and
// the best sellers, from GET "/organizations/me/dashboard", loaded at creation and every 30
// seconds while the page exists. A spinner until the first summary, the error with a retry while
// no summary has loaded; once one has, failures stay silent and the last summary stays shown.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace kestrova {

namespace ui {
class Breakpoints;
class ScrollColumn;
} // namespace ui

class DashTimer;
class DashboardPc;

class DashboardScreen : public ui::View {
public:
    static constexpr int refreshMs = 30000;
    static constexpr int fourColumnsFrom = 900;

    explicit DashboardScreen(std::function<void(QString)> openTab, QWidget* parent = nullptr);

    // One load of the summary; ends when it has, with success or not.
    QCoro::Task<> load() { return _load(); }

    // Readings for the tests and the desktop dashboard.
    const std::optional<QJsonObject>& summary() const { return _summary; }
    // Raised by every successful load: a new summary, even when it reads the same.
    quint64 summaryRevision() const { return _summaryRevision; }
    const QString& error() const { return _error; }
    DashTimer* timer() const { return _timer; }
    // The desktop page while a desktop-width window shows the summary.
    DashboardPc* desktop() const;
    int loadsEnded() const { return _loadsEnded; }

    // The average sale of a summary: 0 when nothing was completed, else revenue / completed rounded.
    static qint64 averageSale(const QJsonObject& summary);
    // "day month year" of the local date, the month named by tr("home_months"); the month's
    // number ("3") where `monthNames` are not twelve.
    static QString dateLine(const QDateTime& now);
    static QString dateLine(const QDateTime& now, const QStringList& monthNames);

protected:
    void refresh() override;

private:
    QCoro::Task<> _load();
    void _openSale(const QString& id);
    QWidget* _content();
    QWidget* _header();
    QWidget* _tiles();
    QWidget* _recentSales();
    QWidget* _topProducts();

    std::function<void(QString)> _openTab;
    std::optional<QJsonObject> _summary;
    quint64 _summaryRevision = 0;
    QString _error;
    int _loadsEnded = 0;
    DashTimer* _timer;
    ui::Breakpoints* _widths;
    ui::ScrollColumn* _scroll = nullptr;
    QPointer<DashboardPc> _pc;
    QWidget* _shown = nullptr;
    // What the page shows now, so that a load that brought the same answer redraws nothing.
    int _shownState = -1;
    int _shownBucket = -1;
    QJsonObject _shownSummary;
};

} // namespace kestrova
