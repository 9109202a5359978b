#pragma once

// The inquiries tab: the shop's storefront inquiries filtered by status ("new" first), loaded in
// pages of 30 as the list nears its end, inside the tab's split view. Inside a wide split view it
// is the desktop table whose first inquiry opens in the pane by itself, otherwise the phone list.
// Every inquiry opened here reloads the list when its page closes, so changes made there show.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace kestrova {

class FilterChips;
class InquiriesListModel;
class SplitView;

namespace ui {
class Label;
class PullListView;
class Spinner;
} // namespace ui

class InquiriesScreen : public ui::View {
public:
    static constexpr int pageSize = 30;
    static constexpr int pageAheadPx = 400; // the next page loads once this little is left below
    static constexpr int paneWidth = 460;
    static constexpr int detailMaxWidth = 840;

    explicit InquiriesScreen(QWidget* parent = nullptr);

    // The filters in the order shown: all (empty), then each status.
    static const QStringList& filters();

    // What the tab holds; an empty status is the filter "all".
    const QString& status() const { return _status; }
    const QList<QJsonObject>& rows() const;
    int page() const { return _page; }
    bool loading() const { return _loading; }
    bool hasMore() const { return _hasMore; }
    const std::optional<QString>& error() const { return _error; }
    bool desktop() const { return _desktop; }
    InquiriesListModel* model() const { return _model; }
    ui::PullListView* list() const { return _list; }

    // What the chips, a pull and the rows do.
    void setFilter(const QString& status);
    QCoro::Task<> load(int page = 1);
    QCoro::Task<> open(QString id);

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _scrolled();
    void _build();
    QWidget* _buildPhone();
    QWidget* _buildTable();
    QWidget* _listBody(bool table);
    void _fill();
    void _watchSplit();

    QString _status = QStringLiteral("new");
    int _page = 1;
    bool _loading = true; // the first frame shows the loading state
    bool _hasMore = false;
    std::optional<QString> _error;
    int _filterLoads = 0; // counts the loads of page 1; an answer of an older one is dropped
    InquiriesListModel* _model;

    bool _desktop = false;
    bool _built = false;
    QPointer<SplitView> _split;
    QWidget* _content = nullptr;
    ui::PullListView* _list = nullptr;
    QWidget* _body = nullptr;
    QWidget* _empty = nullptr;
    ui::Spinner* _emptySpinner = nullptr;
    ui::Label* _emptyText = nullptr;
    QWidget* _chipsHolder = nullptr;
    FilterChips* _chips = nullptr;
    QString _chipsState;
    QList<QWidget*> _phoneChips;
};

} // namespace kestrova
