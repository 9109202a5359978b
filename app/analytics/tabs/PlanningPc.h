#pragma once

// The desktop body of the planning tab: the plan as a work list (most urgent first, narrowed by a
// search and a filter) beside a detail card of one selected variant: its sales on each of the
// last 14 days (counted here from its sale movements), the plan's figures for it, what customer
// orders hold of it and a button that starts a purchase order for the suggested quantity.
//
// The view lives as long as the tab's desktop body: each reload of the tab hands it the new plan
// with setPlan. The selection stays while the selected variant is in the plan; otherwise the most
// urgent variant of the new plan is selected. Every selection (a click too, even on the selected
// row) asks for that variant's movements; an answer for a selection that is no longer current is
// dropped, and a failed one shows fourteen zeros.
//
// A plan may hold thousands of variants: the list builds its rows a page at a time, the next page
// once the page's scrolling has come within a screen of the last row built, so that a keystroke in
// the search costs the order and one page, not the whole list.

#include "analytics/tabs/PlanningModel.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kestrova {

class AnChart;

class TableRowTile;
class ToolbarDropdown;
class ToolbarSearch;

class PlanningPc : public QWidget {
public:
    // `inputs`: the tab's input row, placed under the title as it is.
    PlanningPc(QJsonObject plan, QWidget* inputs, QWidget* parent = nullptr);

    void setPlan(QJsonObject plan);
    const QJsonObject& plan() const { return _plan; }

    const QString& query() const { return _query; }
    const QString& filter() const { return _filter; }
    const QString& selectedId() const { return _selectedId; }
    const QList<double>& sold() const { return _sold; }
    bool loadingSold() const { return _loadingSold; }

    void setQuery(const QString& query);
    void setFilter(const QString& filter);
    // Selects a variant and loads its daily sales; completes when the load has ended.
    QCoro::Task<> select(QString variantId);

    // The rows of the list, in order (their variant ids), built or still to build.
    QStringList shownIds() const;
    // How many of them are built.
    int builtRows() const { return _built; }
    static constexpr int rowsPerPage = 60;
    ToolbarSearch* search() const { return _search; }
    ToolbarDropdown* dropdown() const { return _dropdown; }

private:
    QList<QJsonObject> _items() const;
    void _pickDefault();
    std::optional<QJsonObject> _selected() const;
    double _leadTime() const;
    void _rebuildBanner();
    void _rebuildList();
    void _appendRows(int count);
    void _maybeMore();
    void _rebuildCard();
    QWidget* _row(const QJsonObject& item, double leadTime);
    QWidget* _card(const QJsonObject& item, double leadTime);
    static QWidget* _fact(const QString& label, const QString& value, const char* name);

    QJsonObject _plan;
    QString _query;
    QString _filter = QStringLiteral("all");
    QString _selectedId;
    QList<double> _sold;
    bool _loadingSold = false;

    QVBoxLayout* _bannerBox = nullptr;
    QVBoxLayout* _listBox = nullptr;
    QVBoxLayout* _cardBox = nullptr;
    ToolbarSearch* _search = nullptr;
    ToolbarDropdown* _dropdown = nullptr;
    QHash<QString, QPointer<TableRowTile>> _tiles;
    PlanIndex _index;         // the plan read once
    QList<QJsonObject> _rows; // the list as filtered and ordered
    int _built = 0;
    QPointer<QScrollArea> _area;
    QPointer<AnChart> _soldChart;
};

} // namespace kestrova
