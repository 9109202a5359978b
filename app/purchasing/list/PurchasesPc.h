#pragma once

// The desktop purchases page (a window from 1000 pixels): up to 200 purchase orders of the signed-in
// location in a table, filtered by period, supplier and status and searched at the service (350 ms
// after the last keystroke), beside a side card of the selected order with its lines, its
// supplier's debt and the buttons that open the order and record a payment to its supplier.
//
// Every load carries a number; only the newest one's answer is applied, so a late answer for an
// older filter never replaces a newer table. A foreign order's amounts are written in its own
// currency; the supplier's debt is the shop's money.

#include "ui/View.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class QTimer;

namespace kestrova {

class TableRowTile;

// The desktop period filter, in the order the menu lists it.
enum class PoPeriod { month, prev, quarter, all };

// The bounds a period sends, from the local day `today`: "from" a first day ("yyyy-MM-dd") and "to"
// a last day followed by "T23:59:59"; either may be none. Months count back across the turn of the
// year.
std::pair<std::optional<QString>, std::optional<QString>> poPeriodRange(PoPeriod period, const QDate& today);
// tr of the period's label key.
QString poPeriodLabel(PoPeriod period);

class PurchasesPc : public ui::View {
public:
    static constexpr int limit = 200;
    static constexpr int searchDelayMs = 350;
    static constexpr int pushWidth = 840;

    explicit PurchasesPc(QWidget* parent = nullptr);
    ~PurchasesPc() override;

    const QList<QJsonObject>& rows() const { return _rows; }
    const QList<QJsonObject>& suppliers() const { return _suppliers; }
    const QHash<QString, QJsonObject>& details() const { return _details; }
    const QHash<QString, double>& balances() const { return _balances; }
    const std::optional<QString>& selectedId() const { return _selectedId; }
    const QString& search() const { return _search; }
    const std::optional<QString>& status() const { return _status; }
    const std::optional<QString>& supplierId() const { return _supplierId; }
    PoPeriod period() const { return _period; }
    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    int loads() const { return _loadsDone; }

    void setSearch(const QString& text); // the load follows 350 ms after the last change
    void setStatus(std::optional<QString> status);
    void setSupplier(std::optional<QString> supplierId);
    void setPeriod(PoPeriod period);

    QCoro::Task<> _load();
    std::pair<std::optional<QString>, std::optional<QString>> _range() const;
    QCoro::Task<> _detail(QString id, bool fresh = false);
    void _pick(const QString& id);
    QCoro::Task<> _pay(QJsonObject order);

protected:
    void refresh() override;

private:
    QWidget* _toolbar();
    QWidget* _filters();
    void _fillTable();
    void _showCard();
    QWidget* _card(const QJsonObject& row);
    QCoro::Task<> _push(QCoro::Task<bool> pushed);
    QCoro::Task<> _loadSuppliers();
    // Supplier id to name, for the rows of creations queued offline.
    QHash<QString, QString> _supplierNames() const;

    QList<QJsonObject> _rows;
    QList<QJsonObject> _suppliers;
    QHash<QString, QJsonObject> _details;
    QHash<QString, double> _balances;
    std::optional<QString> _selectedId;
    QString _search;
    std::optional<QString> _status;
    std::optional<QString> _supplierId;
    PoPeriod _period = PoPeriod::month;
    bool _loading = true;
    std::optional<QString> _error;
    QTimer* _debounce;
    int _loads = 0;
    int _loadsDone = 0;
    int _tableVersion = 0; // moves on with every change the table or the filters show
    int _builtVersion = -1;

    QWidget* _filterHolder = nullptr;
    QWidget* _tableHolder = nullptr;
    QWidget* _sideHolder = nullptr;
    QList<std::pair<QString, TableRowTile*>> _tiles;
};

} // namespace kestrova
