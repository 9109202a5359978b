#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kestrova {

class AuthFrame;

namespace ui {
class Button;
class CheckBox;
class DropdownField;
class TextField;
} // namespace ui

// Creates a new shop with its owner's account and signs the owner in: the answer goes to
// Session.signIn like a sign-in's, and the page pops back to the first one, which the app root
// has made the home shell by then.
class RegisterScreen : public QWidget {
public:
    // The store types offered, in the order shown; the value is sent, its label is "st_" + value.
    static const QStringList storeTypes;

    explicit RegisterScreen(QWidget* parent = nullptr);

    const QString& storeType() const { return _storeType; }
    bool busy() const { return _busy; }

private:
    void _submit();
    QCoro::Task<> _send(QJsonObject body);
    void _refresh();
    void _toggleEye();
    void _fillTypes();

    QString _storeType = QStringLiteral("general");
    bool _busy = false;
    bool _showPassword = false;

    AuthFrame* _frame = nullptr;
    ui::TextField* _name = nullptr;
    ui::TextField* _email = nullptr;
    ui::TextField* _shop = nullptr;
    ui::DropdownField* _type = nullptr;
    ui::TextField* _password = nullptr;
    ui::CheckBox* _terms = nullptr;
    ui::Button* _create = nullptr;
    ui::Button* _haveAccount = nullptr;
};

} // namespace kestrova
