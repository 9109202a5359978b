/*
 * Holds one replaceable function for each door and hands out copies of it. A door that nobody has
 * filled yields an empty std::function, and calling that throws, so the matching has-function is
 * to be asked first.
 */
#include "shell/Doors.h"

#include <utility>

namespace kestrova {

namespace {

OrderFormFactory& _orderFormDoor() {
    static OrderFormFactory form;
    return form;
}

CustomerEditorFactory& _customerEditorDoor() {
    static CustomerEditorFactory editor;
    return editor;
}

ItemPickerFunction& _itemPickerDoor() {
    static ItemPickerFunction picker;
    return picker;
}

} // namespace

QVariant queuedOrderResult() {
    // A map, so that it cannot be mistaken for the order number, which the form returns as text.
    return QVariantMap{{QStringLiteral("queued"), true}};
}

bool isQueuedOrderResult(const QVariant& result) {
    // The type is checked first: an order number or an empty result is then never read as a map.
    return result.typeId() == QMetaType::QVariantMap &&
           result.toMap().value(QStringLiteral("queued")).toBool();
}

OrderFormFactory registerOrderForm(OrderFormFactory factory) {
    // The new factory moves in and the old one comes out, so a caller can put it back later.
    return std::exchange(_orderFormDoor(), std::move(factory));
}

bool hasOrderForm() {
    return bool(_orderFormDoor());
}

OrderFormFactory orderForm() {
    return _orderFormDoor();
}

CustomerEditorFactory registerCustomerEditor(CustomerEditorFactory factory) {
    return std::exchange(_customerEditorDoor(), std::move(factory));
}

bool hasCustomerEditor() {
    return bool(_customerEditorDoor());
}

CustomerEditorFactory customerEditor() {
    return _customerEditorDoor();
}

ItemPickerFunction registerItemPicker(ItemPickerFunction picker) {
    return std::exchange(_itemPickerDoor(), std::move(picker));
}

bool hasItemPicker() {
    return bool(_itemPickerDoor());
}

ItemPickerFunction itemPicker() {
    return _itemPickerDoor();
}

} // namespace kestrova
