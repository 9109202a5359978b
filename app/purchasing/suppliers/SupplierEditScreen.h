#pragma once

// Creates a supplier or edits one: name, phone, e-mail and notes, and for an existing supplier
// whether it is active. A new supplier sends only the fields that are filled; an existing one sends
// all five keys. While the save runs the page holds (its button turns, back waits). It closes with
// the supplier as saved (the service's record, or the body with its "local-" id while the write
// waits in the queue) and without a result when left otherwise; a refusal keeps it open as typed.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace kestrova {

namespace ui {
class Button;
class Switch;
class TextField;
} // namespace ui

class SupplierEditScreen : public ui::View {
public:
    static constexpr int maxWidth = 640;

    explicit SupplierEditScreen(std::optional<QJsonObject> supplier = std::nullopt, QWidget* parent = nullptr);

    bool isNew() const { return !_supplier; }
    bool saving() const { return _saving; }
    // The body a save would send now.
    QJsonObject body() const;

    QCoro::Task<> _save();

protected:
    // The fields are the state; the hold of a save turns the button.
    void refresh() override {}

private:
    std::optional<QJsonObject> _supplier;
    ui::TextField* _name;
    ui::TextField* _phone;
    ui::TextField* _email;
    ui::TextField* _notes;
    ui::Switch* _active = nullptr;
    ui::Button* _saveButton;
    bool _saving = false;
};

// Pushes the editor (a new supplier without one) at most 640 pixels wide; the supplier as saved,
// nothing when the user went back.
QCoro::Task<std::optional<QJsonObject>> openSupplierEditor(QWidget* context,
                                                           std::optional<QJsonObject> supplier,
                                                           qreal maxWidth = SupplierEditScreen::maxWidth);

} // namespace kestrova
