#pragma once

// The card of one customer, built from the customer's id: who the customer is, what and how often
// they bought (the sales by pages of 20, the orders), their details, events, notes and points, and
// the actions to edit, delete or call them and to start an order for them at the till. On a desktop
// window it is a compact card while it is narrower than 700 pixels itself (a split view's pane),
// otherwise a page with an app bar. It closes with true when the customer was changed in the editor
// or deleted, false otherwise; a back request closes it with that result.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace kestrova {

namespace ui {
class Breakpoints;
class ScrollColumn;
} // namespace ui

class CustomerScreen : public ui::View {
public:
    static constexpr int compactBelow = 700; // own width of the compact card on desktops
    static constexpr int salesLimit = 20;
    static constexpr int ordersLimit = 50;
    static constexpr int pageWidth = 640; // the pages the card opens

    explicit CustomerScreen(QString customerId, QWidget* parent = nullptr);

    const QString& customerId() const { return _id; }
    const std::optional<QJsonObject>& customer() const { return _customer; }
    const std::optional<QString>& error() const { return _error; }
    bool changed() const { return _changed; }
    const QList<QJsonObject>& sales() const { return _sales; }
    int salesPage() const { return _salesPage; }
    int salesTotal() const { return _salesTotal; }
    bool salesLoading() const { return _salesLoading; }
    const QList<QJsonObject>& orders() const { return _orders; }
    bool historyTab() const { return _historyTab; }
    // The layout on show: the compact card of a pane (true) or the page.
    bool compact() const { return _builtCompact; }

    // The label of a sale's status.
    static QString saleStatusText(const QString& status);
    // "totalSpent" over "visitCount", rounded half away from zero; none without visits.
    static std::optional<qint64> averageCheck(const QJsonObject& customer);
    // The dialler's link of a phone: "tel:", a "+" when the phone starts with one, and its digits
    // only; empty when it has no digit.
    static QString telLink(const QString& phone);

    // The three loads together, as a pull does.
    QCoro::Task<> reload();

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;

private:
    // ---- loads and actions (CustomerScreen.cpp) ----
    QCoro::Task<> _load();
    QCoro::Task<> _loadSales(int page = 1);
    QCoro::Task<> _loadOrders();
    QCoro::Task<> _edit();
    QCoro::Task<> _delete(QPointer<QWidget> trigger);
    void _newOrder(const QJsonObject& customer);
    QCoro::Task<> _openMenu(QPointer<QWidget> anchor);
    void _openSale(const QString& id);
    void _openOrder(const QString& id);
    void _call(const QString& link);
    void _close(bool result);
    void _takeBack();

    // ---- events (CustomerCardEvents.cpp) ----
    // `trigger` is the control pressed: it shows the write running while the card holds.
    QCoro::Task<> _event(std::optional<QJsonObject> event, QPointer<QWidget> trigger);
    QCoro::Task<> _deleteEvent(QJsonObject event, QPointer<QWidget> trigger);
    QWidget* _eventsSection(const QJsonObject& customer);
    QList<QWidget*> _eventControls() const;
    // An event shown as queued: says that its change waits and refuses another change of it.
    bool _refuseWhileQueued(const QJsonObject& event);

    // ---- layout (CustomerCardViews.cpp) ----
    bool _wantsCompact() const;
    void _rebuild();
    QWidget* _frame();
    QWidget* _body(const QJsonObject& customer, bool compact);
    QWidget* _header(const QJsonObject& customer, bool compact);
    QWidget* _stats(const QJsonObject& customer);
    QWidget* _history();
    QWidget* _data(const QJsonObject& customer);
    QWidget* _actions(const QJsonObject& customer);
    QWidget* _menu();
    QWidget* _row(const QString& label, const QString& value);
    QWidget* _money(const QString& label, double amount);

    QString _id;
    std::optional<QJsonObject> _customer;
    std::optional<QString> _error;
    bool _changed = false;
    QList<QJsonObject> _sales;
    int _salesPage = 1;
    int _salesTotal = 0;
    bool _salesLoading = true;
    QList<QJsonObject> _orders;
    bool _historyTab = true;
    bool _busy = false; // a delete runs
    int _eventWrites = 0; // event writes being sent: the events' buttons wait, rebuilt or not
    QList<QPointer<QWidget>> _eventButtons;

    bool _builtCompact = false;
    QWidget* _content = nullptr;
    ui::Breakpoints* _ownWidth = nullptr;
    ui::Breakpoints* _windowWidth = nullptr;
    QPointer<ui::ScrollColumn> _scroll;
};

} // namespace kestrova
