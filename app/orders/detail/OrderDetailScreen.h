#pragma once

// One order by its id: who it is for, where and when it is due, its lines, what it costs and what
// has been paid, its courier, its comment and its history, and the changes that move it through
// its statuses. On a desktop window it is a compact card while it is narrower than 700 pixels
// itself (a split view's pane), otherwise a page with an app bar. Every change is one PATCH of the
// order followed by a fresh load; the screen changes nothing locally before the service answers,
// except the status of a move made on the board beside it, which shows as the board's card does.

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

class OrderDetailScreen : public ui::View {
public:
    static constexpr int paneBelow = 700;          // own width of the compact card on desktops
    static constexpr int actionsSideBySide = 520;  // the action bar's own width for one row
    static constexpr int actionHeight = 48;

    explicit OrderDetailScreen(QString orderId, QWidget* parent = nullptr);

    // What the screen holds now.
    const QString& orderId() const { return _orderId; }
    const std::optional<QJsonObject>& order() const { return _order; }
    const QList<QJsonObject>& events() const { return _events; }
    const QList<QJsonObject>& couriers() const { return _couriers; }
    const std::optional<QString>& error() const { return _error; }
    bool busy() const { return _busy; }
    // The layout on show: the compact card of a pane (true) or the page.
    bool inPane() const { return _builtPane; }
    // Loads done since the screen was made (each ends, answered or not).
    int loads() const { return _loads; }

protected:
    void refresh() override;

private:
    // ---- loading and changes (OrderDetailScreen.cpp) ----
    QCoro::Task<> _load();
    // Sends one change while the screen holds (its trigger busy, the other controls greyed), then
    // loads the order again.
    QCoro::Task<bool> _patch(QJsonObject body, std::optional<QString> okText, QPointer<QWidget> trigger);
    // A status change or payment of the order still waits in the queue: says so and refuses.
    bool _refuseWhileWaiting();
    QCoro::Task<> _openMenu(QPointer<QWidget> anchor);
    QCoro::Task<> _complete(QPointer<QWidget> trigger);
    QCoro::Task<> _cancel(QPointer<QWidget> trigger);
    QCoro::Task<> _restore(QPointer<QWidget> trigger);
    QCoro::Task<> _edit(QJsonObject order);
    QCoro::Task<std::optional<QString>> _askNote(QString title, QString label, QString confirmLabel);
    void _chooseCourier(const QString& id, QPointer<QWidget> trigger);
    void _setCollects(bool on, QPointer<QWidget> trigger);

    // ---- layout (OrderDetailViews.cpp) ----
    bool _wantsPane() const;
    void _rebuild();
    QWidget* _scaffold();
    QWidget* _view(const QJsonObject& order, bool pane);
    QWidget* _body(const QJsonObject& order, bool pane);
    QWidget* _menu(const QJsonObject& order);
    QWidget* _actionBar(const QJsonObject& order);
    QWidget* _courierSection(const QJsonObject& order);
    QWidget* _history();
    QString _eventText(const QJsonObject& event) const;
    QWidget* _recipe(const QJsonObject& item) const;

    QString _orderId;
    std::optional<QJsonObject> _order;
    QList<QJsonObject> _events;
    QList<QJsonObject> _couriers;
    std::optional<QString> _error;
    bool _busy = false;
    int _loads = 0;

    // What the built layout shows; a refresh rebuilds it when the data or the layout changed.
    bool _dataChanged = true;
    bool _builtPane = false;
    bool _built = false;
    QWidget* _content = nullptr;
    ui::Breakpoints* _ownWidth = nullptr;
    ui::Breakpoints* _windowWidth = nullptr;
    QPointer<ui::ScrollColumn> _scroll;
    QList<QPointer<QWidget>> _actions; // disabled while a change runs
};

} // namespace kestrova
