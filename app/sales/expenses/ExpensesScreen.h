#pragma once

// The expenses tab. Below the desktop width a phone list of one type at a time ("expense" or
// "income"), with this month's figures above the rows and the entries paged by 40 (the query of the
// cache warm-up for the first page), the next page asked for once less than 400 pixels remain below
// the visible part. From 1000 pixels of window width it shows a fresh ExpensesPc instead; the
// phone list's rows, type and figures stay for when the window narrows again. Entries are created,
// changed and deleted on ExpenseFormScreen, after which the first page is read again.

#include "ui/View.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

class ExpensesListModel;
class ExpensesPc;

namespace ui {
class Breakpoints;
class Label;
class PullListView;
class SegmentedButton;
} // namespace ui

class ExpensesScreen : public ui::View {
public:
    static constexpr int pageLimit = 40;
    static constexpr int nextPageWithin = 400; // pixels of content left below the visible part
    static constexpr qreal formWidth = 640;

    explicit ExpensesScreen(QWidget* parent = nullptr);

    const QString& type() const { return _type; }
    const QList<QJsonObject>& rows() const { return _rows; }
    const std::optional<QJsonObject>& summary() const { return _summary; }
    bool loading() const { return _loading; }
    bool more() const { return _hasMore; }
    int lastPage() const { return _page; }
    const std::optional<QString>& error() const { return _error; }
    // Page loads that ended since the screen was made, answered or not.
    int loads() const { return _loads; }
    ExpensesPc* pc() const { return _pc; }

    // Shows `type` and reads its first page; the rows shown stay until it arrives.
    void setType(const QString& type);
    // Loads one page (page 1 with the month's summary) and applies it.
    QCoro::Task<> load(int page = 1);

    // The first day of the current month.
    static QDate monthStart();

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _build();
    void _onScroll();
    void _placeFab();
    QCoro::Task<> _edit(std::optional<QJsonObject> entry);

    QString _type;
    QList<QJsonObject> _rows;
    std::optional<QJsonObject> _summary;
    int _page = 1;
    bool _hasMore = false;
    bool _loading = true;
    std::optional<QString> _error;
    int _loads = 0;
    quint64 _asked = 0; // the newest first-page ask
    // Rows the model has not been told of: a later page waits here for the next refresh.
    QList<QJsonObject> _appended;
    bool _reset = true;

    ui::Breakpoints* _width = nullptr;
    bool _builtPc = false;
    QWidget* _content = nullptr;
    // The phone list.
    ui::SegmentedButton* _segments = nullptr;
    QWidget* _summaryRow = nullptr;
    ui::Label* _summaryStart = nullptr;
    ui::Label* _summaryEnd = nullptr;
    ui::PullListView* _list = nullptr;
    ExpensesListModel* _model = nullptr;
    QWidget* _empty = nullptr;
    QWidget* _fab = nullptr;
    // The desktop page.
    ExpensesPc* _pc = nullptr;
};

} // namespace kestrova
