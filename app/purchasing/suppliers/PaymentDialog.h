#pragma once

// The dialog that records one payment to a supplier: the amount (digits only, regrouped as typed),
// the method, for cash optionally the open cash shift the money was taken from, the day and a note.
// The open shifts are looked up when the dialog opens, one location after another and always at
// the service (a shift remembered from earlier may be closed by now; offline none is offered); the
// dialog can be used at once and offers the shifts once the lookups are done.
//
// While the payment is sent the dialog holds: every button is greyed and nothing the user does
// closes it. It closes with true once the payment was saved or queued, saying so on the window
// (the act and the lists load again on the section's notice); a refusal or a missing answer
// keeps it open with its inputs and shows the message, and the next press sends the same payment.

#include "ui/Modals.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>
#include <utility>

namespace kestrova {

namespace ui {
class Button;
class DropdownField;
class Label;
class TextField;
} // namespace ui

class PaymentDialog : public ui::AlertDialog {
public:
    static constexpr int contentWidth = 420;

    explicit PaymentDialog(QString supplierId);

    const QString& supplierId() const { return _supplierId; }
    const QString& method() const { return _method; }
    const QDate& date() const { return _date; }
    const std::optional<QString>& shiftId() const { return _shiftId; }
    // The open shifts found: (shift id, location name).
    const QList<std::pair<QString, QString>>& shifts() const { return _shifts; }
    bool shiftsLooked() const { return _shiftsLooked; }
    bool saving() const { return _saving; }
    // The body "save" would send now.
    QJsonObject body() const;

    void setMethod(const QString& method); // clears the chosen shift
    void setShift(std::optional<QString> shiftId);
    void setDate(const QDate& date);

    QCoro::Task<> _loadShifts();
    QCoro::Task<> _save();
    QCoro::Task<> _pickDate();

private:
    struct Parts {
        QWidget* content = nullptr;
        QList<QWidget*> actions;
        ui::TextField* amount = nullptr;
        ui::DropdownField* method = nullptr;
        QWidget* shiftBox = nullptr;
        ui::DropdownField* shift = nullptr;
        ui::Button* date = nullptr;
        ui::TextField* note = nullptr;
        ui::Button* save = nullptr;
    };
    static Parts _parts();
    PaymentDialog(QString supplierId, Parts parts);
    void _regroup();
    void _sync();

    QString _supplierId;
    QString _method = QStringLiteral("cash");
    QDate _date;
    QList<std::pair<QString, QString>> _shifts;
    std::optional<QString> _shiftId;
    bool _shiftsLooked = false;
    bool _saving = false;
    bool _regrouping = false;
    QString _lastAmount;
    Parts _p;
};

// Opens the dialog over `context` (a tap outside dismisses it, unless a payment is being sent); true
// when a payment was saved or queued, false when it was cancelled or dismissed.
QCoro::Task<bool> showSupplierPayment(QWidget* context, QString supplierId);

} // namespace kestrova
