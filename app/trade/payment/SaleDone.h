#pragma once

// The completed sale: a summary of the total and the payments, the receipt as it looks on paper,
// and the actions new receipt, print and share. It changes nothing about the sale; automatic
// printing is the checkout's, so a receipt printed automatically can be printed again here.

#include "trade/ReceiptData.h"

#include <QCoroTask>
#include <QWidget>

namespace kestrova {

namespace ui {
class Label;
}

// From a window 900 wide a dialog 1080 wide and (window height − 48, at most 620) high, otherwise
// a full-window page over the till. Completes when the view is closed. `clientId`, the sale's in
// the outbox, lets the receipt take the sale's number once the service has recorded it.
QCoro::Task<> showSaleDone(QWidget* context, ReceiptData receipt, bool queued, QString clientId = {});

// The last sync or outbox send got no answer, so the sale just stored waits in the outbox. Read
// once when the view opens; a send still running then does not change what the view says.
bool saleWasQueued();

namespace saledone {
inline constexpr int dialogMinWindowWidth = 900;
inline constexpr int dialogWidth = 1080;
inline constexpr int dialogMaxHeight = 620;
inline constexpr int shareWidth = 40;
} // namespace saledone

// The view itself; `wide` puts the three cards side by side. Closes its route on "v3_new_receipt"
// and on Enter.
class SaleDone : public QWidget {
public:
    SaleDone(ReceiptData receipt, bool queued, bool wide, QWidget* parent = nullptr, QString clientId = {});

    const ReceiptData& receipt() const { return _receipt; }
    bool queued() const { return _queued; }

    // Tendered amounts where given, else amounts; less the total; the amounts alone.
    double received() const;
    double change() const { return received() - _receipt.total; }
    double paid() const;

    QCoro::Task<> print();
    QCoro::Task<> share();
    // The text handed to the share sheet: the receipt for 40 columns without bold markers.
    QString shareText() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* _summary();
    QWidget* _paper();
    QWidget* _actions();
    void _close();
    void _takeNumber();

    ReceiptData _receipt;
    bool _queued;
    bool _wide;
    QWidget* _newReceipt = nullptr;
    QString _clientId;
    ui::Label* _number = nullptr; // the sale's number, hidden until it has one
};

} // namespace kestrova
