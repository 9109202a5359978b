#pragma once

// The doors through which sections open other sections' screens: the order form, the customer
// editor and the item picker. The section that owns a screen fills its door once at start-up, from
// its own file, as the sections register their tab pages; no other section includes those screens.
// Until a door is filled the till offers nothing that would go through it (no order button, no edit
// button, no "add item").

#include "core/Item.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

class Cart;

// ---- the order form (the orders section) ----

// The orders section's order form for a cart: a page that may read and edit the cart and closes
// its route with the created order's number (text), with queuedOrderResult() when the order was
// taken without a number to show (a creation waiting in the offline queue), or with nothing when
// no order was made.
using OrderFormFactory = std::function<QWidget*(Cart& cart)>;
QVariant queuedOrderResult();
bool isQueuedOrderResult(const QVariant& result);

// Registers the order form; the previous one is returned.
OrderFormFactory registerOrderForm(OrderFormFactory factory);
bool hasOrderForm();
OrderFormFactory orderForm();

// ---- the customer editor (the customers section) ----

// The editor of a customer record: a page that closes its route with true once it has saved the
// customer, and with nothing otherwise.
using CustomerEditorFactory = std::function<QWidget*(const QJsonObject& customer)>;

// Registers the customer editor; the previous one is returned.
CustomerEditorFactory registerCustomerEditor(CustomerEditorFactory factory);
bool hasCustomerEditor();
CustomerEditorFactory customerEditor();

// ---- the item picker (the stock section) ----

// What a caller asks of the picker.
struct ItemPickerOptions {
    bool includeServices = false;    // services are listed like goods
    bool showPrices = false;         // each row ends with the item's catalog price
    bool focusSearch = true;         // the search field takes the focus when the sheet opens
    QSet<QString> excludeProductIds; // items of these products are not offered (ready bouquets)
};

// Lets the user pick one sellable item of the local catalog over `context`, as `options` ask: the
// chosen item, or nothing when the picker is closed without a choice.
using ItemPickerFunction =
    std::function<QCoro::Task<std::optional<Item>>(QWidget* context, ItemPickerOptions options)>;

// Registers the item picker; the previous one is returned.
ItemPickerFunction registerItemPicker(ItemPickerFunction picker);
bool hasItemPicker();
ItemPickerFunction itemPicker();

} // namespace kestrova
