/*
 * Builds one control per field definition and ties each to the JSON map behind `_values`.
 * Construction and every later change of record go through setRecord, which picks out the typed
 * text worth keeping, and then _build, which discards the old controls and makes new ones with
 * _choice, _switch or _text. Each control is filled from the map before it can write back, and its
 * handler looks up `_values` when it runs, so edits reach the map set last.
 */
#include "shell/kit/StoreFieldsForm.h"

#include "core/Language.h"
#include "core/StoreFields.h"
#include "shell/kit/Settings.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <utility>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrova {

namespace {

QString _name(const QJsonObject& field) {
    return QStringLiteral("storeField_") + field.value("key").toString();
}

// A missing or unknown type counts as text too, matching the fallback in _build.
bool _isText(const QJsonObject& field) {
    const QString type = field.value("type").toString();
    return type != QLatin1String("select") && type != QLatin1String("boolean");
}

} // namespace

StoreFieldsForm::StoreFieldsForm(QList<QJsonObject> fields, QJsonObject* values, std::function<void()> onChanged,
                                 QWidget* parent)
    : QWidget(parent), _values(values), _column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("storeFieldsForm"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    // An empty std::function throws when called, so it is connected only when set.
    if (onChanged) connect(this, &StoreFieldsForm::changed, this, [cb = std::move(onChanged)] { cb(); });
    // `_values` already equals `values` here, but `_fields` is still empty, so setRecord finds no
    // typed text to keep.
    setRecord(std::move(fields), values);
}

StoreFieldsForm* StoreFieldsForm::forEntity(const QString& entity, QJsonObject* values,
                                            std::function<void()> onChanged, QWidget* parent) {
    return new StoreFieldsForm(storeFields(entity), values, std::move(onChanged), parent);
}

void StoreFieldsForm::setRecord(QList<QJsonObject> fields, QJsonObject* values) {
    // What is typed survives a rebuild only for the same map, and only where it still reads as the
    // value stored now: a map that was overwritten in place with another record's values shows those.
    QHash<QString, QString> typed;
    if (values && values == _values) {
        for (const QJsonObject& f : std::as_const(_fields)) {
            if (!_isText(f)) continue;
            const QString key = f.value("key").toString();
            ui::TextField* field = _textFields.value(key);
            if (!field) continue;
            // The text is applied to a copy, so the test leaves the record untouched. With 1.5
            // stored, a typed "1,5" gives 1.5 again and is kept; if the map now holds 2, the
            // values differ and the field will show the stored one.
            QJsonObject probe = *values;
            applyText(probe, f, field->text());
            if (probe.value(key) == values->value(key)) typed.insert(key, field->text());
        }
    }
    // Replaced only after the loop above, which needs the old definitions to read the old fields.
    _fields = std::move(fields);
    _values = values;
    _build(typed);
}

void StoreFieldsForm::_build(const QHash<QString, QString>& typed) {
    // Later, not now: the control whose signal led here may still be on the stack.
    for (QWidget* w : std::as_const(_controls)) {
        // deleteLater leaves the widget alive until the event loop runs, so it is hidden at once.
        w->hide();
        w->deleteLater();
    }
    _controls.clear();
    _textFields.clear();
    // This frees only the layout's items, the 12-pixel spacers among them; the widgets are deleted
    // separately above.
    while (QLayoutItem* item = _column->takeAt(0))
        delete item;
    // Without a map no control is built, which lets the three builders dereference `_values`
    // unchecked.
    if (!_values) _fields.clear();
    for (const QJsonObject& f : std::as_const(_fields)) {
        const QString type = f.value("type").toString();
        QWidget* control = type == QLatin1String("select")    ? _choice(f)
                           : type == QLatin1String("boolean") ? _switch(f)
                                                              : _text(f, typed);
        _controls << control;
        _column->addWidget(control);
        _column->addSpacing(12);
    }
    setVisible(!_fields.isEmpty());
}

QWidget* StoreFieldsForm::_choice(const QJsonObject& field) {
    auto* box = new ui::DropdownField(_l(field.value("label")), this);
    box->setObjectName(_name(field));
    QList<std::pair<QVariant, QString>> items;
    const QStringList entries = choiceEntries(field, language());
    for (int i = 0; i < entries.size(); ++i)
        items.append({QVariant(i), entries.at(i)});
    box->setItems(items);
    box->setValue(choiceEntry(field, *_values));
    // Connected after setValue, so showing the stored choice does not write to the map or emit
    // `changed()`. The value carried is the entry's position in `entries`.
    connect(box, &ui::DropdownField::valueChanged, this, [this, field](const QVariant& entry) {
        applyChoice(*_values, field, entry.toInt());
        emit changed();
    });
    return box;
}

QWidget* StoreFieldsForm::_switch(const QJsonObject& field) {
    const QString key = field.value("key").toString();
    // The row holds its switch until told otherwise: it is told what the map holds now.
    auto self = std::make_shared<QPointer<SwitchRow>>();
    auto* row = new SwitchRow(_l(field.value("label")), switchValue(*_values, key), [this, key, self](bool on) {
        applySwitch(*_values, key, on);
        if (*self) (*self)->setValue(switchValue(*_values, key));
        // Emitted last, since a listener may call setRecord and rebuild the form, this row
        // included.
        emit changed();
    });
    *self = row;
    row->setParent(this);
    row->setObjectName(_name(field));
    return row;
}

QWidget* StoreFieldsForm::_text(const QJsonObject& field, const QHash<QString, QString>& typed) {
    const QString key = field.value("key").toString();
    auto* input = new ui::TextField(_l(field.value("label")), this);
    input->setObjectName(_name(field));
    if (field.contains("placeholder")) input->setHint(_l(field.value("placeholder")));
    if (field.value("type").toString() == QLatin1String("number"))
        input->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Kept text wins over the stored value's own spelling; this too is set before the connection,
    // so filling the field writes nothing.
    input->setText(typed.contains(key) ? typed.value(key) : fieldText(*_values, key));
    _textFields.insert(key, input);
    connect(input, &ui::TextField::textChanged, this, [this, field](const QString& text) {
        applyText(*_values, field, text);
    });
    return input;
}

} // namespace kestrova
