#pragma once

// The wide layout of the sale detail: a document-like page with a breadcrumb, the number and the
// status, the lines as a table with the totals and the actions, and beside them the sale's facts,
// its payments with the change handed back, and its history.

#include "trade/ReceiptData.h"

#include <QJsonObject>
#include <QWidget>

#include <functional>

namespace kestrova {

// What the customer handed over: the sum of the payments' "tenderedAmount", or of "amount" where a
// payment has none.
double paidIn(const QJsonObject& sale);
// The change: paid in minus the total, or 0 when paid in is not above the total.
double changeDue(const QJsonObject& sale, double total);

class SaleDocumentPage : public QWidget {
public:
    // Empty actions are not offered (return and exchange on a sale with nothing left to give
    // back, undo without returns, all three while a write for the sale waits in the queue).
    struct Actions {
        std::function<void()> close;
        std::function<void()> print;
        std::function<void()> ret;
        std::function<void()> exchange;
        std::function<void()> undo;
    };

    // `note`: shown below the actions in place of those the page does not offer (taken over).
    SaleDocumentPage(const QJsonObject& sale, const ReceiptData& receipt, const Actions& actions,
                     QWidget* note = nullptr, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QWidget* _main(const QJsonObject& sale, const ReceiptData& receipt, const Actions& actions, QWidget* note);
    QWidget* _facts(const QJsonObject& sale, const ReceiptData& receipt);
    QWidget* _payments(const QJsonObject& sale, const ReceiptData& receipt);
    QWidget* _history(const QJsonObject& sale);
};

} // namespace kestrova
