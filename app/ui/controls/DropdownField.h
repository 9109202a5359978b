#pragma once

// The drop-down field: a field box like the text field's (label, helper, error) showing the chosen
// item and a drop-down arrow; a click, Space, Enter or Alt+Down opens a menu of the items below it,
// in the nearest page stack, exactly as wide as the field.

#include "ui/controls/TextField.h"

#include <QCoroTask>

#include <QVariant>

#include <utility>

namespace kestrova::ui {

class ElidedLabel;

class DropdownField : public FieldFrame {
    Q_OBJECT
public:
    explicit DropdownField(const QString& label = {}, QWidget* parent = nullptr);

    void setItems(const QList<std::pair<QVariant, QString>>& items);
    void setValue(const QVariant& value);
    QVariant value() const { return _value; }
    QString currentText() const;
    void setHint(const QString& hint);
    void open(); // shows the menu (what a click does)
    bool isOpen() const { return _open; }

signals:
    void valueChanged(const QVariant& value);

protected:
    bool isFilled() const override;
    void onBoxClicked() override;
    void onFloatChanged(bool floating) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCoro::Task<> _choose();
    void _sync();
    QList<std::pair<QVariant, QString>> _items;
    QVariant _value;
    QString _hint;
    ElidedLabel* _shown;
    bool _open = false;
};

} // namespace kestrova::ui
