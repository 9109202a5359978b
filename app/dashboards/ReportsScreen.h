#pragma once

// The page of the shell's "reports" tab (and, on narrow windows, the analytics screen's eighth
// tab): a tab bar of the reports and the chat, the period chips under it, and the two tabs, each
// built when first shown and then kept with its state. The period only sets the range of the next
// report request and question; it reloads nothing.

#include "dashboards/ReportText.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractButton;
class QStackedWidget;

namespace kestrova {

namespace ui {
class Chip;
}

class ChatTab;
class PeriodMenu;
class ReportsList;
class ReportsPc;

class ReportsScreen : public QWidget {
public:
    using DayRange = std::pair<QDate, QDate>;

    explicit ReportsScreen(QWidget* parent = nullptr);

    // The current range, computed anew from the clock at every call.
    ReportRange range() const;
    const QString& period() const { return _period; }
    const std::optional<DayRange>& customRange() const { return _custom; }
    // A preset chip ("7d", "30d", "90d", "1y").
    void setPeriod(const QString& period);
    // The range picker of the custom chip; the period and range change only when confirmed.
    QCoro::Task<> pickCustom();
    QString customLabel() const { return customPeriodLabel(_custom); }

    // 0: reports, 1: chat.
    void setTab(int index);
    int tab() const { return _tab; }
    ReportsList* list() const { return _list; }
    ChatTab* chat() const { return _chat; }
    // The desktop page, while a desktop-width window shows it.
    ReportsPc* desktop() const;

private:
    void _syncChips();
    QWidget* _phone();
    PeriodMenu* _pcMenu();

    QString _period = QStringLiteral("30d");
    std::optional<DayRange> _custom;
    int _tab = 0;
    QList<QAbstractButton*> _tabs;
    QList<ui::Chip*> _chips;
    QPointer<QStackedWidget> _pages;
    QPointer<ReportsList> _list;
    QPointer<ChatTab> _chat;
    QPointer<ReportsPc> _pcPage;
};

} // namespace kestrova
