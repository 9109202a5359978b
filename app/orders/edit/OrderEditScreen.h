#pragma once

// The editor of an open order: who it is for, the delivery day and time slot, the recipient,
// pickup or delivery with the address, the courier, the lines (add, remove, quantity, unit price)
// and the three texts, with the payments taken so far and what is left to pay. It works on its own
// copy of the order and saves everything with one PATCH; it closes with true after the save (also
// a queued one) and with nothing when the user leaves. A price the user did not touch goes back as
// it came, and an order's negotiated total ("customTotal", "discount") goes back with the lines,
// so that what the customer owes does not change behind the user's back. From a window width of 900 one page
// with a header row, below an app bar over one column.

#include "ui/View.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace kestrova {

class FormButton;
class FormInput;
class OrderLineRow;
class PickupDeliveryToggle;
class WindowSwitch;

namespace ui {
class Button;
class DropdownField;
class Label;
} // namespace ui

// One line as edited. A loaded line keeps what the editor does not change (a bouquet's listing
// and stems, the group and the line's note) and sends it back as it came; its quantity stays as it
// was loaded, fractions included, until plus or minus moves it by 1.
struct EditLine {
    std::optional<QString> productId;
    std::optional<QString> variantId;
    QString productName;
    std::optional<QString> variantName;
    QString imageUrl;
    double qty = 0;
    QString price;       // the price field's text; every use reads the number back from it
    QJsonObject carried; // "bouquetListingId", "composition", "groupLabel", "lineNote" as loaded
    // A loaded line's "unitPrice" and the text its field first showed: while the field still shows
    // that text the price is the loaded one, fractions included, not the whole units shown.
    std::optional<double> loadedPrice;
    QString loadedText;

    // The unit price: the loaded one while its text is untouched, else the digits typed, 0 for none.
    double unitPrice() const;
    // The product name, then ", " and the variant name when that is not empty.
    QString title() const;
};

class OrderEditScreen : public ui::View {
public:
    static constexpr int wideWindow = 900;
    static constexpr int priceFieldWidth = 120;
    static constexpr int daysBack = 30;
    static constexpr int daysAhead = 365;

    explicit OrderEditScreen(QJsonObject order, QWidget* parent = nullptr);

    // What the editor holds now.
    const QJsonObject& order() const { return _order; }
    const QList<EditLine>& lines() const { return _lines; }
    const QList<QJsonObject>& couriers() const { return _couriers; }
    std::optional<QString> courierId() const { return _courierId; }
    std::optional<QDateTime> date() const { return _date; }
    bool delivery() const { return _delivery; }
    bool saving() const { return _saving; }
    bool wide() const;
    // The sum of the lines' prices times their quantities.
    double total() const { return _total(); }
    // The payments that took money, summed.
    double paid() const;
    // The body a save sends now.
    QJsonObject body() const;

    // Line operations, as the buttons of the rows run them.
    void plus(int index);
    void minus(int index); // from quantity 2
    void remove(int index);

protected:
    void refresh() override;

private:
    // ---- state and actions (OrderEditScreen.cpp) ----
    QCoro::Task<> _loadCouriers();
    double _total() const;
    QCoro::Task<> _add();
    QCoro::Task<> _pickDay();
    QCoro::Task<> _save();
    void _setDelivery(bool on);
    void _onPriceTyped(int index, const QString& text);
    void _leave();

    // ---- layout (OrderEditLayout.cpp) ----
    QWidget* _build(bool wide);
    QWidget* _fieldsGroup();
    QWidget* _itemsBlock(bool wide);
    QWidget* _textsGroup();
    QWidget* _paymentBlock();
    QWidget* _bottomBar();
    QWidget* _priceField(int index);
    QString _lineName(const EditLine& line) const { return line.title(); }
    OrderLineRow* _lineRow(int index);
    void _fillLines();
    void _syncCouriers();
    void _syncTotals();

    QJsonObject _order;
    QString _orderId;
    // The fields, set up from the order.
    QString _name, _phone, _recipient, _recipientPhone, _slot, _address, _card, _notes, _dnotes;
    bool _delivery = false;
    std::optional<QString> _courierId;
    std::optional<QDateTime> _date;
    std::optional<QDate> _ownDay; // the order's own day as loaded: the day picker reaches back to it
    QList<EditLine> _lines;
    QList<QJsonObject> _couriers;
    bool _saving = false;
    bool _linesDirty = true;
    bool _regrouping = false;

    // Parts of the layout on show that a refresh brings in line; null when not built.
    WindowSwitch* _layout = nullptr;
    QPointer<QWidget> _linesBox;
    QList<QPointer<OrderLineRow>> _rows;
    QPointer<ui::Label> _count;
    QPointer<ui::Label> _totalLabel;
    QPointer<ui::Label> _paidLabel;
    QPointer<ui::Label> _leftLabel;
    QPointer<QWidget> _addressCell;
    QPointer<PickupDeliveryToggle> _toggle;
    QPointer<FormButton> _dateButton;
    QPointer<ui::DropdownField> _courierField;
    QPointer<ui::Button> _saveButton;
    QPointer<ui::Button> _cancelButton;
    QPointer<ui::Button> _addButton;
    QPointer<QWidget> _backButton; // the wide layout's own back
};

} // namespace kestrova
