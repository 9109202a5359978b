#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrova {

// Extra properties that a shop's store type gives its products, variants and customers: a
// clothing shop records a product's gender and season and a variant's colour and size, a pharmacy
// the dosage form, a flower shop a customer's favourite flowers. The table of fields is built
// into the application; the values live in the record's own map ("attributes" of a product or a
// variant, "customFields" of a customer), which the helpers below change in place.
//
// A field definition is a JSON object:
//   "key"          the key of the value in the record's map
//   "type"         "select", "boolean", "text" or "number"
//   "label"        {"ru", "en", "uz"}
//   "placeholder"  {"ru", "en", "uz"}, only on some text and number fields
//   "options"      "select" only: [{"value": stored text, "label": {"ru", "en", "uz"}}]

// The whole table: entity ("product", "variant", "customer") -> store type -> definitions in
// display order. Decoded on first use and kept for the process.
const QJsonObject& storeFieldTable();

// The store type of a shop object (its "storeType"); "general" when there is no shop (an empty
// object) or its store type is missing or not a text.
QString storeTypeOf(const QJsonObject& org);

// A new list of the definitions for the entity in that store type; empty for an entity or a store
// type that the table does not list ("general", "bags_accessories", "other" have none).
QList<QJsonObject> storeFields(const QString& entity, const QString& storeType);
// The same for the signed-in shop (Session's shop object); a shop without a store type, or none at
// all, counts as "general" and gets no fields.
QList<QJsonObject> storeFields(const QString& entity);

// The text of a label or placeholder object in `lang`; else its English, else its Russian text;
// else (or when `labels` is no object) the empty text.
QString _l(const QJsonValue& labels, const QString& lang);
// The same in the UI language.
QString _l(const QJsonValue& labels);

// --- A select: a drop-down of "-" (no value) followed by the options.

// The drop-down's entries: "-" and then each option's label in `lang`.
QStringList choiceEntries(const QJsonObject& field, const QString& lang);
// The entry that shows the stored value: 1 + the position of the option whose value equals it,
// else 0 ("-"). A value that matches no option stays stored all the same.
int choiceEntry(const QJsonObject& field, const QJsonObject& values);
// Picking entry `entry`: "-" removes the key, an option stores its value. An entry outside the
// drop-down changes nothing.
void applyChoice(QJsonObject& values, const QJsonObject& field, int entry);

// --- A switch ("boolean").

// On only when the stored value is exactly true.
bool switchValue(const QJsonObject& values, const QString& key);
// Toggling stores the new state, false included: a switch once touched keeps its answer.
void applySwitch(QJsonObject& values, const QString& key, bool on);

// --- A text field ("text" and "number").

// The initial text: the stored value written as text; empty when the key is absent or null.
QString fieldText(const QJsonObject& values, const QString& key);
// Typing: the trimmed text, the key removed when it is empty. A "number" field stores the number
// when the text reads as one with "," as the decimal point, else the trimmed text.
void applyText(QJsonObject& values, const QJsonObject& field, const QString& text);

} // namespace kestrova
