#pragma once

// The stocktakes tab: the signed-in location's stocktakes as a phone list, or from the desktop
// breakpoint on as a table with filters, a search and a side card; a new stocktake is started
// through NewStocktakeSheet and every stocktake opens in StocktakeScreen.

#include "ui/View.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

class QStackedLayout;

namespace kestrova {

class JsonRowsModel;
class StockListFrame;
class StocktakesPc;

class StocktakesScreen : public ui::View {
public:
    enum class Filter { all, work, done };

    explicit StocktakesScreen(QWidget* parent = nullptr);

    const QList<QJsonObject>& rows() const { return _rows; }
    bool loading() const { return _loading; }
    QString error() const { return _error; }
    const QHash<QString, QJsonObject>& docs() const { return _docs; }
    QString selectedId() const { return _selectedId; }
    Filter filter() const { return _filter; }
    QString query() const { return _query; }
    bool showsPc() const { return _pcShown; }
    StockListFrame* phoneList() const { return _frame; }
    StocktakesPc* pcPage() const { return _pc; }

    void setFilter(Filter filter);
    void setQuery(const QString& text);
    void select(const QString& id);
    // The desktop's listed rows, and the one its card shows (the selected one while listed, else
    // the first).
    QList<QJsonObject> listed() const;
    std::optional<QJsonObject> shownRow() const;
    // The discrepancy column of a row: the lines with a difference of its fetched document, else
    // surplus less shortage of a posted row, else "-".
    QString _diffText(const QJsonObject& row) const;

    QCoro::Task<> _load();
    QCoro::Task<> _detail(QString id);
    QCoro::Task<> _open(QString id);
    // `trigger`: the add button, greyed with a progress while the creation is sent.
    QCoro::Task<> _create(QWidget* trigger = nullptr);

protected:
    void refresh() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QList<QJsonObject> _rows;
    bool _loading = true;
    QString _error;
    QHash<QString, QJsonObject> _docs;
    QSet<QString> _fetching; // one fetch of a card's document in flight per id
    QString _selectedId;
    Filter _filter = Filter::all;
    QString _query;

    QStackedLayout* _stack;
    QWidget* _phone;
    JsonRowsModel* _model;
    StockListFrame* _frame;
    QWidget* _fab;
    StocktakesPc* _pc = nullptr;
    bool _pcShown = false;
};

// The status of a row as a pill's text and tone, and the texts the rows show.
QString stocktakeTitle(const QJsonObject& row);       // "№" + number, and " · " + note when present
QString stocktakeDay(const QJsonObject& row);         // dd.MM.yyyy of "createdAt" in local time, or empty
QString stocktakeRowLocation(const QJsonObject& row); // the location's name, or empty
QString stocktakeRowCreator(const QJsonObject& row);  // the creator's name, or empty

} // namespace kestrova
