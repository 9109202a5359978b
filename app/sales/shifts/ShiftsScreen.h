#pragma once

// The shifts tab: the cash shifts of the working location, page by page (30 a page, the query of
// the cache warm-up for the first). On phones a scrolling list whose rows open the shift screen,
// the next page asked for once less than 400 pixels remain below the visible part; from 1000
// pixels of window width the same rows feed the desktop shifts page, which reloads the first page
// after every action of its own. The list has no control for opening a shift: that happens at the
// till and on the desktop page.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

class ShiftsListModel;
class ShiftsPc;

namespace ui {
class Breakpoints;
class PullListView;
} // namespace ui

class ShiftsScreen : public ui::View {
public:
    static constexpr int pageLimit = 30;
    static constexpr int nextPageWithin = 400; // pixels of content left below the visible part

    explicit ShiftsScreen(QWidget* parent = nullptr);

    const QList<QJsonObject>& rows() const { return _rows; }
    bool loading() const { return _loading; }
    bool more() const { return _more; }
    int lastPage() const { return _page; }
    const std::optional<QString>& error() const { return _error; }
    // Page loads that ended since the screen was made, answered or not.
    int loads() const { return _loads; }

    // Loads one page and applies it: page 1 replaces the rows, a later page is appended.
    QCoro::Task<> load(int page = 1);

protected:
    void refresh() override;

private:
    void _build();
    void _onScroll();
    QCoro::Task<> _open(QString id);

    QList<QJsonObject> _rows;
    bool _loading = true;
    bool _more = false;
    int _page = 1;
    std::optional<QString> _error;
    int _loads = 0;

    ui::Breakpoints* _width = nullptr;
    bool _builtPc = false;
    QWidget* _content = nullptr;
    // The phone list.
    ui::PullListView* _list = nullptr;
    ShiftsListModel* _model = nullptr;
    QWidget* _empty = nullptr;
    // The desktop page.
    ShiftsPc* _pc = nullptr;
};

} // namespace kestrova
