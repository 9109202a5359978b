#pragma once

// One supplier's act over a chosen period: the balance at its start, every purchase and payment
// with the running balance after it (the newest first), the balance at its end and the sentence
// that says who owes whom. From here a payment is recorded or removed, the supplier is edited
// and the act is shared as plain text. The service keeps the ledger and every balance.
//
// The page closes with true when a payment was added or removed or the supplier was saved while
// it was open (the section's notice says so, and the act loads again on it); the back request
// closes it the same way, and waits while a removal is sent. Of overlapping loads only the newest is
// applied; a failed reload leaves the act shown.

#include "ui/View.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace kestrova {

class LedgerModel;

namespace ui {
class AppBar;
class Button;
class IconButton;
class Label;
class ScrollColumn;
class Scaffold;
class Spinner;
} // namespace ui

// The act's entry rows, as tall as all of them (the page scrolls, not the list), painted only where
// they are seen. A payment's row has a delete button at its end.
class LedgerRowsView : public QListView {
public:
    static constexpr int rowHeight = 68;
    explicit LedgerRowsView(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    // Where the delete button of a row lies, in the view's coordinates.
    QRect deleteRect(int row) const;

    // Called with the row whose delete button was clicked.
    std::function<void(int row)> onRemove;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    void _fit();
};

// One white row of the act: the title above the subtitle at the start; the signed amount at the
// end, red for a purchase and green otherwise, and the delete button after it for a payment.
class LedgerRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int deleteSize = 32;
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    static QRect deleteRect(const QRect& row);
};

class SupplierScreen : public ui::View {
public:
    static constexpr int maxWidth = 640;

    explicit SupplierScreen(QJsonObject supplier, QWidget* parent = nullptr);

    const QJsonObject& supplier() const { return _s; }
    const std::optional<QJsonObject>& ledger() const { return _ledger; }
    const std::optional<QString>& error() const { return _error; }
    bool changed() const { return _changed; }
    const QDate& from() const { return _from; }
    const QDate& to() const { return _to; }
    LedgerModel* model() const { return _model; }
    LedgerRowsView* rows() const { return _rows; }
    // Loads that ended, answered or not.
    int loads() const { return _loadsDone; }

    // A new period (what the range picker's choice does): the act loads again.
    void setPeriod(const QDate& from, const QDate& to);
    // The act as `_share` hands it to the share sheet, named by the period its figures are of;
    // empty before a ledger has loaded.
    QString shareText() const;

    QCoro::Task<> _load();
    QCoro::Task<> _period();
    QString _sentence(double balance) const;
    QCoro::Task<> _share();
    QCoro::Task<> _pay();
    QCoro::Task<> _removePayment(QJsonObject entry);
    QCoro::Task<> _edit();

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;

private:
    void _build();
    void _fillCard();
    void _showEntries();
    void _close(bool result);
    bool _sameSession() const;
    QString _id() const;
    QString _name() const;

    QJsonObject _s;
    std::optional<QJsonObject> _ledger;
    std::optional<QString> _error;
    bool _changed = false;
    QDate _from;
    QDate _to;
    // The period of the act on show (`_ledger`), which a newer choice may not have reached yet.
    QDate _ledgerFrom;
    QDate _ledgerTo;
    int _loads = 0;
    int _loadsDone = 0;
    quint64 _generation = 0;
    QString _org;
    LedgerModel* _model;
    QSet<QString> _queuedShown; // the keys of the queued writes the act shows

    ui::Scaffold* _scaffold = nullptr;
    ui::AppBar* _bar = nullptr;
    ui::IconButton* _shareButton = nullptr;
    ui::IconButton* _editButton = nullptr;
    ui::Button* _payButton = nullptr;
    QStackedLayout* _stack = nullptr;
    ui::Spinner* _spinner = nullptr;
    ui::Label* _message = nullptr;
    ui::ScrollColumn* _column = nullptr;
    QVBoxLayout* _card = nullptr;
    ui::Button* _periodButton = nullptr;
    ui::Label* _closing = nullptr;
    ui::Label* _noEntries = nullptr;
    LedgerRowsView* _rows = nullptr;
    ui::Label* _opening = nullptr;
};

// Pushes the act of `supplier` at most 640 pixels wide on the nearest page stack of `context`; true
// when something changed there.
QCoro::Task<bool> openSupplier(QWidget* context, QJsonObject supplier, qreal maxWidth = SupplierScreen::maxWidth);

} // namespace kestrova
