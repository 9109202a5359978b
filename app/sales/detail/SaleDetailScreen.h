#pragma once

// One sale of the service by its id: when, by whom and to whom it was sold, its lines, discount,
// total, payments and returns; and the after-sale work on it: the receipt printed again, a return,
// an exchange and undone returns. Three layouts by the screen's size: the compact card of a split
// view's pane (a desktop window, own width below 700), the document page (own width from 900) and
// the phone page otherwise, also while the sale is loading.
//
// While the offline write queue still holds a write for this sale (a return, an exchange or an
// undo made without network), every layout shows "queued" in place of those three actions, so that
// the same goods cannot be given back twice on a record that does not show the first return yet;
// once the write has left the queue the sale is loaded again.

#include "trade/ReceiptData.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <functional>

#include <optional>

namespace kestrova {

namespace ui {
class Breakpoints;
class Navigator;
}

class SaleDetailScreen : public ui::View {
public:
    enum class Layout { phone, card, page };
    static constexpr int cardBelow = 700; // own width of the pane's card on a desktop window
    static constexpr int pageFrom = 900;  // own width of the document page

    explicit SaleDetailScreen(QString id, QWidget* parent = nullptr);

    const QString& saleId() const { return _id; }
    const std::optional<QJsonObject>& sale() const { return _sale; }
    const std::optional<QString>& error() const { return _error; }
    Layout shownLayout() const { return _builtLayout; }
    // A write for this sale waits in the offline queue: return, exchange and undo are not offered.
    bool writeQueued() const { return _queued; }
    // A return, exchange or undo screen of this sale is open: its buttons here are greyed.
    bool busy() const { return _busy; }
    // Loads that ended since the screen was made, answered or not.
    int loads() const { return _loads; }

    // What a sale offers: returnable (not "returned" and a line left to give back) and has returns.
    static bool returnable(const QJsonObject& sale);
    static bool hasReturns(const QJsonObject& sale);
    // Whether the signed-in shop's write queue holds a write under "/sales/<id>/".
    static bool hasQueuedWrite(const QString& saleId);

protected:
    void refresh() override;

private:
    // ---- loading and actions (SaleDetailScreen.cpp) ----
    QCoro::Task<> _load();
    QCoro::Task<> _print();
    QCoro::Task<> _return();
    QCoro::Task<> _exchange();
    QCoro::Task<> _undo();
    QCoro::Task<> _openSale();
    QCoro::Task<> _menu(QPointer<QWidget> anchor);
    QCoro::Task<> _afterChange();
    void _setBusy(bool busy);
    void _syncBusy();
    void _onQueue();
    ui::Navigator* _outerNavigator() const;
    ReceiptData _receipt() const;

    // ---- layouts (SaleDetailViews.cpp) ----
    Layout _wantedLayout() const;
    void _rebuild();
    QWidget* _phone();
    QWidget* _card();
    QWidget* _queuedNote() const;
    QWidget* _header(const QString& text) const;
    QWidget* _row(const QString& label, const QString& value, bool bold) const;
    QWidget* _fact(char16_t icon, const QString& label, const QString& value) const;
    QWidget* _recipe(const QJsonObject& item) const;
    QWidget* _button(QWidget* b, const char* name, std::function<QCoro::Task<>()> action);

    QString _id;
    std::optional<QJsonObject> _sale;
    std::optional<QString> _error;
    bool _queued = false;
    bool _busy = false; // a return, exchange or undo screen is open
    int _loads = 0;

    bool _dataChanged = true;
    bool _built = false;
    Layout _builtLayout = Layout::phone;
    QWidget* _content = nullptr;
    ui::Breakpoints* _ownWidth = nullptr;
    ui::Breakpoints* _windowWidth = nullptr;
};

} // namespace kestrova
