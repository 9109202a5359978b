#pragma once

// The return screen of wide windows: the still returnable lines with tick boxes and steppers, the
// reason and the refund method, and a running calculation against the sale's total and its earlier
// returns; it switches to the exchange. It closes with true once the return (or the exchange) was
// sent or queued, false after Cancel.

#include "sales/ReturnLines.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <optional>

class QCheckBox;

namespace kestrova {

namespace ui {
class Button;
class Label;
} // namespace ui

// What is left of the sale after the earlier returns and this refund, never below 0 nor above the
// sale's sum; 0 for a sale whose sum is not above 0.
double returnLeft(double saleSum, double returnedBefore, double refund);

class SaleReturnPage : public ui::View {
public:
    static constexpr int calcWidth = 440;

    explicit SaleReturnPage(QJsonObject sale, QWidget* parent = nullptr);

    // The figures as they stand.
    double refund() const;
    double returnedBefore() const { return _returnedBefore; }
    double saleSum() const { return _saleSum; }
    double left() const { return returnLeft(_saleSum, _returnedBefore, refund()); }
    const QSet<QString>& picked() const { return _picked; }
    int quantity(const QString& orderItemId) const { return _qty.value(orderItemId); }
    bool busy() const { return _busy; }

protected:
    void refresh() override;

private:
    QWidget* _header();
    QWidget* _linesPanel();
    QWidget* _reasonPanel();
    QWidget* _calcPanel();
    QWidget* _row(const ReturnableLine& line);
    std::optional<QJsonObject> _item(const QString& orderItemId) const;
    void _toggle(const QString& orderItemId);
    void _toggleAll();
    QCoro::Task<> _exchange();
    QCoro::Task<> _submit();

    const QJsonObject _sale;
    const QList<ReturnableLine> _lines;
    LineQuantities _qty;
    QSet<QString> _picked;
    QString _reason = QStringLiteral("not_satisfied");
    std::optional<QString> _refundMethodId;
    bool _busy = false;
    const QString _clientId;
    const double _returnedBefore;
    const double _saleSum;

    // What refresh brings in line with the state.
    QCheckBox* _all = nullptr;
    struct RowParts {
        QString id;
        QWidget* row;
        QCheckBox* tick;
        QWidget* minus;
        QWidget* plus;
        ui::Label* qty;
        ui::Label* sum;
    };
    QList<RowParts> _rows;
    ui::Label* _refundValue = nullptr;
    ui::Label* _leftValue = nullptr;
    ui::Button* _submitButton = nullptr;
    ui::Button* _cancelButton = nullptr;
    QWidget* _backButton = nullptr;
    QWidget* _switch = nullptr;
};

} // namespace kestrova
