#pragma once

// One purchase order, opened by its id: its head (status, supplier, location, day, notes and the
// total, converted with its rate for a foreign order), its lines with what was received of what
// was ordered, and the actions its status allows: receiving all or part of the goods with an
// optional margin, cancelling, deleting a draft and unposting a received order. The app bar
// exports the order as a spreadsheet that the service makes, saved owner-only in the temporary
// folder and handed to the share sheet.
//
// The page closes with true when an action succeeded while it was open (a write queued offline
// counts), with false otherwise; the back request closes it the same way.

#include "purchasing/PurchaseOrder.h"
#include "purchasing/detail/PurchaseLinesView.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace kestrova {

namespace ui {
class Button;
class Scaffold;
class IconButton;
class Label;
class Spinner;
} // namespace ui

class PurchaseScreen : public ui::View {
public:
    static constexpr int maxWidth = 640;

    explicit PurchaseScreen(QString id, QWidget* parent = nullptr);

    const QString& id() const { return _id; }
    const std::optional<QJsonObject>& order() const { return _order; }
    const std::optional<QString>& error() const { return _error; }
    bool busy() const { return _busy; }
    bool changed() const { return _changed; }
    bool exporting() const { return _exporting; }
    PurchaseLinesView* linesView() const { return _linesView; }

    // The operations of the page.
    QCoro::Task<> _load();
    // Runs one action: the page holds meanwhile (the pressed button turns, the other actions are
    // greyed, back waits); taken or queued, the page reloads (a queued action then shows as
    // waiting), or closes with true after a deletion. A refusal or a missing answer shows its
    // message. An action that already waits in the queue for this order is refused before
    // anything is asked.
    QCoro::Task<> _act(PoAction action, QJsonObject body = {});
    QCoro::Task<bool> _confirm(QString question);
    QCoro::Task<> _receive();
    QCoro::Task<> _cancelOrder();
    QCoro::Task<> _deleteOrder();
    QCoro::Task<> _unpost();
    QCoro::Task<> _export();

    // The path of the spreadsheet written by the last export.
    const QString& exportedPath() const { return _exportedPath; }

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;

private:
    QString _path(const QString& suffix = {}) const;
    bool _sameSession() const;
    // Says so and returns true when the action already waits in the queue for this order.
    bool _refusedAsWaiting(PoAction action);
    // The button of an action and the other action buttons on show.
    QWidget* _button(PoAction action) const;
    QList<QWidget*> _actionButtons() const;
    void _close(bool result);
    void _takeBack();
    // ---- layout (PurchaseScreenLayout.cpp) ----
    void _build();
    void _fillHead();
    void _fillActions();

    QString _id;
    std::optional<QJsonObject> _order;
    std::optional<QString> _error;
    bool _busy = false;
    bool _changed = false;
    bool _exporting = false;
    quint64 _generation = 0;
    QString _org;
    QString _exportedPath;
    int _loads = 0; // counts loads; the answer of an older one is dropped

    ui::Scaffold* _scaffold = nullptr;
    QStackedLayout* _stack = nullptr;
    QPointer<ui::Spinner> _waiting;
    QPointer<ui::Label> _message;
    QPointer<QWidget> _exportBox;
    QPointer<ui::IconButton> _exportButton;
    QPointer<ui::Spinner> _exportSpinner;
    QPointer<QVBoxLayout> _head;
    QPointer<PurchaseLinesView> _linesView;
    QPointer<QWidget> _linesCard;
    QPointer<QVBoxLayout> _actions;
    int _version = 0;                     // moves on with every order taken from an answer
    int _shownVersion = -1;               // the version the head and lines show
    std::optional<QString> _shownActions; // the status the action buttons were built for
};

// Pushes the page of an order at most `maxWidth` wide on the nearest page stack of `context`;
// true when an action succeeded there.
QCoro::Task<bool> openPurchase(QWidget* context, QString id, qreal maxWidth = PurchaseScreen::maxWidth);

} // namespace kestrova
