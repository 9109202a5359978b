#pragma once

// The exchange: part of a sale given back and other catalog goods handed out in the same step,
// the difference paid by the customer or refunded by the shop. One page for every window width;
// the sale detail and the desktop return page push it 640 pixels wide.

#include "core/Item.h"
#include "sales/ReturnLines.h"
#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <optional>

class QVBoxLayout;

namespace kestrova {

class QtyStepper;

namespace ui {
class DropdownField;
class FilledButton;
class Label;
} // namespace ui

class ExchangeScreen : public ui::View {
public:
    static constexpr int maxNewQuantity = 999;
    static constexpr int pageWidth = 640;

    explicit ExchangeScreen(QJsonObject sale, QWidget* parent = nullptr);

    // The figures of the page as it stands: what goes back, what goes out, and the difference
    // (above 0 the customer pays, below 0 the shop refunds; compared with 0 unrounded).
    double backTotal() const { return returnValue(_lines, _back); }
    double newTotal() const { return exchangeNewTotal(_new); }
    double diff() const { return newTotal() - backTotal(); }
    const QList<ExchangeItem>& newItems() const { return _new; }
    bool busy() const { return _busy; }

    // Adds a picked item: one more of an entry with the same variant, else a new entry of 1.
    void addItem(const Item& item);

protected:
    void refresh() override;

private:
    QWidget* _backRow(const ReturnableLine& line);
    void _rebuildNewRows();
    void _setNewQuantity(const QString& variantId, int quantity);
    void _chooseMethod(const QVariant& value);
    bool _canSend() const;
    QCoro::Task<> _addItem();
    QCoro::Task<> _submit();

    const QJsonObject _sale;
    const QList<ReturnableLine> _lines;
    LineQuantities _back;
    QList<ExchangeItem> _new;
    std::optional<QString> _payMethodId;
    std::optional<QString> _refundMethodId;
    bool _busy = false;
    bool _newRowsDirty = true;

    QList<QtyStepper*> _backSteppers;
    QVBoxLayout* _newRows = nullptr;
    ui::DropdownField* _method = nullptr;
    ui::Label* _result = nullptr;
    ui::FilledButton* _send = nullptr;
};

// Pushes the exchange for the sale on `context`'s nearest page stack, 640 pixels wide. True once
// the exchange was sent or queued; none when the user went back.
QCoro::Task<std::optional<bool>> pushExchangeScreen(QWidget* context, QJsonObject sale);

} // namespace kestrova
