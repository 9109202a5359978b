#pragma once

// The purchases tab: the purchase orders of the signed-in location, filtered by status, loaded 30
// at a time as the list nears its end, with pull-to-refresh and a button for a new order. An
// order's page or the new-order form opens over the tab; the list loads its first page again when
// either closes with true. A page answered for a filter or a start that is no longer current is
// dropped, so a late answer never lands on another chip's list.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractButton;
class QStackedLayout;

namespace kestrova {

class PurchasesModel;
class PurchasesPc;

namespace ui {
class Breakpoints;
class Chip;
class Label;
class PullListView;
class Spinner;
} // namespace ui

class PurchasesScreen : public ui::View {
public:
    static constexpr int pageSize = 30;
    static constexpr int pageAheadPx = 400; // the next page loads once this little is left below
    static constexpr int pageWidth = 640;

    explicit PurchasesScreen(QWidget* parent = nullptr);

    // The chips in the order shown: all (none), then each status.
    static const QList<std::optional<QString>>& filters();

    const std::optional<QString>& status() const { return _status; }
    const QList<QJsonObject>& rows() const;
    int page() const { return _page; }
    bool loading() const { return _loading; }
    bool hasMore() const { return _hasMore; }
    const std::optional<QString>& error() const { return _error; }
    PurchasesModel* model() const { return _model; }
    ui::PullListView* list() const { return _list; }
    // The desktop table while the window is wide; made anew each time it becomes wide.
    PurchasesPc* pc() const { return _pc; }

    // A chip: the filter becomes its value and the first page loads, also for the chip selected.
    void setStatus(std::optional<QString> status);
    QCoro::Task<> _load(int page = 1);
    // An order's page, or the new-order form without an id.
    QCoro::Task<> _open(std::optional<QString> id);

protected:
    void refresh() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _build();
    void _scrolled();
    void _placeFab();
    QCoro::Task<> _loadSupplierNames();

    std::optional<QString> _status;
    int _page = 1;
    bool _loading = true; // the first frame shows the loading state
    bool _hasMore = false;
    std::optional<QString> _error;
    int _firstLoads = 0; // counts the loads of page 1; an answer of an older one is dropped
    PurchasesModel* _model;

    QWidget* _phone = nullptr;
    ui::PullListView* _list = nullptr;
    QStackedLayout* _stack = nullptr;
    QWidget* _empty = nullptr;
    ui::Spinner* _emptySpinner = nullptr;
    ui::Label* _emptyText = nullptr;
    QList<ui::Chip*> _chips;
    QAbstractButton* _fab = nullptr;
    ui::Breakpoints* _width = nullptr;
    PurchasesPc* _pc = nullptr;
};

} // namespace kestrova
