#pragma once

// The order form over the till's cart: who the order is for, how and when it reaches them, the
// courier, the order source, a comment and a card text, the lines (edited in the cart itself) and
// an optional advance. From a window width of 900 one page, below a wizard of three steps. It
// creates the order with one request (45 s, queued without network) and closes with the order's
// number, or with the queued result when the order has no number yet; leaving it closes it with
// nothing and keeps every change made to the cart.

#include "core/ApiException.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

class Cart;
class FormButton;
class FormInput;
class PickupDeliveryToggle;
class StepStrip;
class WindowSwitch;

namespace ui {
class Button;
class Route;
class DropdownField;
class KeyedSlot;
class Label;
} // namespace ui

class OrderFormScreen : public ui::View {
public:
    static constexpr int wideWindow = 900;
    static constexpr int submitTimeoutMs = 45000;
    static constexpr int steps = 3;

    explicit OrderFormScreen(Cart& cart, QWidget* parent = nullptr);

    // What the form holds now.
    bool wide() const;
    int step() const { return _step; }
    bool busy() const { return _busy; }
    bool delivery() const { return _delivery; }
    std::optional<QDate> date() const { return _date; }
    std::optional<QString> courierId() const { return _courierId; }
    std::optional<QString> source() const { return _source; }
    std::optional<QString> methodId() const { return _methodId; }
    const QList<QJsonObject>& couriers() const { return _couriers; }
    const QStringList& sources() const { return _sources; }
    QString advanceText() const { return _advance; }
    // The advance as a number: digits only, 0 for none; nothing when it is too long to be money.
    std::optional<qint64> advance() const;
    // The active payment method the advance is taken with; none when the shop has no active method.
    std::optional<QString> advanceMethod() const;
    // The advance that goes out with the order: the typed one while there is a method to take it
    // with, else 0; nothing when it is too long to be money.
    std::optional<qint64> sentAdvance() const;
    // The cart's total less the advance that goes out, never below 0.
    double leftToPay() const;

    // A back request (the header's or app bar's back, the system's back, Escape): refused while
    // the order is being created; in the wizard after the first step one step back; true when it
    // was handled here, false when the page may close.
    bool handleBack();

protected:
    void refresh() override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // ---- start ----
    void _chooseMethod();
    QCoro::Task<> _loadCouriers();
    QCoro::Task<> _loadSources();

    // ---- actions ----
    QCoro::Task<> _submit();
    QCoro::Task<> _addItem();
    QCoro::Task<> _pickDate();
    void _setStep(int step);
    void _setDelivery(bool on);
    void _onAdvanceTyped(const QString& text);
    void _leave();

    // ---- layout (OrderFormLayout.cpp) ----
    QWidget* _build(bool wide);
    QWidget* _onePage();
    QWidget* _wizard();
    QWidget* _wizardStep();
    QWidget* _detailsGroup();
    QWidget* _commentsGroup();
    QWidget* _itemsBlock(bool onePage);
    QWidget* _totalsBlock(bool withButtons);
    ui::Button* _createButton();
    void _fillLines();
    void _syncChoices();

    QPointer<Cart> _cart;

    // The form's state; every layout is built from it.
    QString _name, _phone, _recipient, _recipientPhone, _address, _slot, _notes, _card, _advance;
    std::optional<QDate> _date;
    bool _delivery = true;
    std::optional<QString> _courierId;
    std::optional<QString> _methodId;
    std::optional<QString> _source;
    QList<QJsonObject> _couriers;
    QStringList _sources;
    bool _busy = false;
    int _step = 0;
    bool _linesDirty = true;
    bool _regrouping = false;

    // Parts of the layout on show that a refresh brings in line; null when not built.
    WindowSwitch* _layout = nullptr;
    QPointer<ui::KeyedSlot> _stepSlot;
    QPointer<QWidget> _lines;
    QPointer<ui::Label> _count;
    QPointer<ui::Label> _total;
    QPointer<ui::Label> _sum;
    QPointer<ui::Label> _left;
    QPointer<FormInput> _advanceInput;
    QPointer<ui::Label> _advanceNote;
    QPointer<QWidget> _addressCell;
    QPointer<PickupDeliveryToggle> _toggle;
    QPointer<FormButton> _dateButton;
    QPointer<ui::DropdownField> _courierField;
    QPointer<ui::DropdownField> _sourceField;
    QPointer<ui::DropdownField> _methodField;
    QPointer<ui::Button> _create;
    QPointer<ui::Button> _cancelButton;
    QPointer<ui::Button> _addButton;
    QPointer<ui::Route> _backRoute;
};

} // namespace kestrova
