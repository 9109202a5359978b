#pragma once

// The desktop suppliers page (a window from 1000 pixels): every supplier in a table with the
// number and the sum of its purchase orders and what the shop owes it, a search, a debt filter,
// and a side card of the selected supplier with its facts, its debt (a tap records a payment), its
// recent orders and its actions (the act, a payment, a new purchase order, the editor).
//
// A load reads the supplier list and the first page of orders together, then each supplier's
// ledger, at most six at a time; a ledger that fails counts as a debt of 0. Of overlapping loads
// only the newest is applied. The table is a list view that paints only the rows on screen, so that
// a keystroke in the search costs the filter and a repaint.

#include "purchasing/suppliers/SupplierLists.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QListView;

namespace kestrova {

class SuppliersPcModel;

// The debt of each supplier ("closingBalance" of its ledger from 2020 to the end of `today`), at
// most `inFlight` requests at a time; a failed or malformed ledger gives 0.
QCoro::Task<QHash<QString, double>> loadSupplierDebts(QStringList ids, QDate today, int inFlight = 6);

class SuppliersPc : public ui::View {
public:
    static constexpr int ordersLimit = 200;
    static constexpr int ledgersInFlight = 6;
    static constexpr int pushWidth = 840;

    explicit SuppliersPc(QWidget* parent = nullptr);

    const QList<QJsonObject>& suppliers() const { return _suppliers; }
    const QHash<QString, QList<QJsonObject>>& ordersBySupplier() const { return _ordersBySupplier; }
    const QHash<QString, double>& debts() const { return _debts; }
    const std::optional<QJsonObject>& selected() const { return _selected; }
    const QString& search() const { return _search; }
    bool debtOnly() const { return _debtOnly; }
    int cardTab() const { return _cardTab; }
    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    // The rows of the table in their order.
    const QList<QJsonObject>& shown() const { return _shown; }
    QListView* list() const { return _list; }
    SuppliersPcModel* model() const { return _model; }
    int loads() const { return _loadsDone; }

    // What a successful load applies: the lists, the debts and the selection (the previous
    // supplier when it is still there, else the first of the service's list).
    void apply(QList<QJsonObject> suppliers, QHash<QString, QList<QJsonObject>> ordersBySupplier,
               QHash<QString, double> debts);
    void setSearch(const QString& text);
    void setDebtOnly(bool on);
    void setCardTab(int tab);
    void select(const QString& id);

    QCoro::Task<> _load();
    QCoro::Task<> _pay(QJsonObject supplier);
    QCoro::Task<> _openAct(QJsonObject supplier);
    QCoro::Task<> _editSupplier(std::optional<QJsonObject> supplier);
    QCoro::Task<> _newPurchase(QString supplierId);

protected:
    void refresh() override;

private:
    QWidget* _toolbar();
    void _filter();
    void _fillRows();
    void _showCard();
    QWidget* _card(const QJsonObject& supplier);
    double _debt(const QJsonObject& supplier) const;

    QList<QJsonObject> _suppliers;
    QHash<QString, QList<QJsonObject>> _ordersBySupplier;
    QHash<QString, double> _debts;
    std::optional<QJsonObject> _selected;
    std::optional<QString> _pendingSelect; // a supplier just created, selected once a load has it
    QString _search;
    bool _debtOnly = false;
    int _cardTab = 0;
    bool _loading = true;
    std::optional<QString> _error;
    int _loads = 0;
    int _loadsDone = 0;
    QList<QJsonObject> _shown;
    SupplierIndex _index;
    bool _built = false; // the rows stand for _builtRows and _builtState; false again after a load
    QList<qsizetype> _builtRows;
    QString _builtState;

    QWidget* _content = nullptr;
    QWidget* _sideHolder = nullptr;
    QWidget* _rowsHolder = nullptr;
    QListView* _list = nullptr;
    SuppliersPcModel* _model = nullptr;
    std::optional<QString> _selectedId; // what the delegate marks
    QWidget* _emptyBox = nullptr;
    QWidget* _footerHolder = nullptr;
};

} // namespace kestrova
