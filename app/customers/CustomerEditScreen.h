#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

#include <optional>

namespace kestrova {

namespace ui {
class Button;
class Label;
class TextField;
} // namespace ui

// The customer editor, pushed as a page: for an existing customer it changes the name and the
// phone (PATCH "/customers/<id>"), with no customer it creates one (POST "/customers"). The page
// closes with true after a save, also one queued offline; leaving it closes it with nothing.
// What the service refuses is shown on the page, and the typed values stay.
//
// Only the keys the page edits are sent: the record's other fields (e-mail, tags, notes...) are not
// on this page, and sending them empty would clear them on the service.
class CustomerEditScreen : public QWidget {
public:
    explicit CustomerEditScreen(std::optional<QJsonObject> customer = std::nullopt, QWidget* parent = nullptr);

    bool isNew() const { return _isNew; }
    bool saving() const { return _saving; }
    // The body a save sends now: "name" and "phone" trimmed, null when empty (left out for a new
    // customer).
    QJsonObject body() const;

private:
    void _save();
    QCoro::Task<> _send(QJsonObject body);
    void _showError(const QString& text);
    void _refresh();

    QJsonObject _customer;
    QString _id;
    bool _isNew = true;
    bool _saving = false;

    ui::TextField* _name = nullptr;
    ui::TextField* _phone = nullptr;
    ui::Label* _error = nullptr;
    ui::Button* _saveButton = nullptr;
};

} // namespace kestrova
