#pragma once

// The form of a record's store-type fields (a product's or a variant's "attributes", a customer's
// "customFields"): one control per field definition of `storeFields`, in display order, each with
// 12 pixels of space below it:
//   "select"  a drop-down as wide as the form: "-" (no value) and the options' labels;
//   "boolean" a switch row titled with the label;
//   "text"    a text field with the label and, when given, the placeholder as its hint;
//   "number"  the same, read as a number with "," taken as the decimal point.
// Labels and hints are in the interface language. The form keeps no values of its own: each change
// goes straight into the map it was given. A choice or a switch then emits `changed()` (and calls
// `onChanged`); typing does not, so that the embedding screen is not rebuilt under the cursor.

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kestrova::ui {
class TextField;
}

namespace kestrova {

class StoreFieldsForm : public QWidget {
    Q_OBJECT
public:
    // `values` is the record's map, owned by the embedding screen; it must outlive the form or be
    // replaced through setRecord first.
    StoreFieldsForm(QList<QJsonObject> fields, QJsonObject* values, std::function<void()> onChanged = {},
                    QWidget* parent = nullptr);

    // The form of the signed-in shop's fields for "product", "variant" or "customer".
    static StoreFieldsForm* forEntity(const QString& entity, QJsonObject* values, std::function<void()> onChanged = {},
                                      QWidget* parent = nullptr);

    // Embedding screens show the form only when there is a field to edit; an empty form hides
    // itself.
    bool hasFields() const { return !_fields.isEmpty(); }

    // Shows another record (the next variant, a reloaded customer): controls are built again from
    // its map. Given the same map, what is typed in the text fields stays as typed ("1,5" is not
    // rewritten to "1.5") as long as it still stands for the stored value.
    void setRecord(QList<QJsonObject> fields, QJsonObject* values);

    const QList<QJsonObject>& fields() const { return _fields; }
    QJsonObject* values() const { return _values; }

signals:
    void changed();

private:
    void _build(const QHash<QString, QString>& typed);
    QWidget* _choice(const QJsonObject& field);
    QWidget* _switch(const QJsonObject& field);
    QWidget* _text(const QJsonObject& field, const QHash<QString, QString>& typed);

    QList<QJsonObject> _fields;
    QJsonObject* _values;
    QVBoxLayout* _column;
    QList<QWidget*> _controls;
    QHash<QString, QPointer<ui::TextField>> _textFields; // by key, the text and number fields shown now
};

} // namespace kestrova
