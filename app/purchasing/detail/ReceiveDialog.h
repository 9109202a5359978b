#pragma once

// The dialog in which goods of a purchase order are received: one field per line prefilled with
// what is still open (and "/ n", the open quantity, after it), and a margin in percent that the
// service applies to the new prices. Receiving sends the body only when every quantity is a whole
// number and the margin a plain number; otherwise the fields at fault are marked and the dialog
// stays open with what was typed.

#include "ui/Modals.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace kestrova {

namespace ui {
class TextField;
}

class ReceiveDialog : public ui::AlertDialog {
public:
    static constexpr int contentWidth = 420;
    // Room for five digits and the "/ n" suffix beside them.
    static constexpr int fieldWidth = 124;

    explicit ReceiveDialog(const QList<QJsonObject>& lines);

    // The field of the line at `index`, in line order, and the margin field.
    ui::TextField* lineField(int index) const { return _fields.value(index); }
    ui::TextField* marginField() const { return _margin; }
    // "/ n" after the field of the line at `index`.
    QString lineSuffix(int index) const { return _suffixes.value(index); }

    // The receive button: closes the dialog with the body, or marks what keeps it from going.
    void confirm();

    // Shows the dialog over `context`; the body to send, or nothing when it was cancelled or
    // dismissed.
    static QCoro::Task<std::optional<QJsonObject>> ask(QWidget* context, QList<QJsonObject> lines);

private:
    struct Parts {
        QWidget* content = nullptr;
        QList<ui::TextField*> fields;
        QStringList suffixes;
        ui::TextField* margin = nullptr;
        QList<QWidget*> actions;
    };
    ReceiveDialog(const QList<QJsonObject>& lines, Parts parts);
    static Parts _parts(const QList<QJsonObject>& lines);

    QList<QString> _lineIds;
    QList<ui::TextField*> _fields;
    QStringList _suffixes;
    QPointer<ui::TextField> _margin;
};

} // namespace kestrova
