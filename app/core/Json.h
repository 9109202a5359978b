#pragma once

// The JSON text and list helpers every service shares: QJsonDocument writes and reads only lists
// and objects, while the service, the files and the queue also carry scalars on their own.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace kestrova {

// Any value as compact JSON text; a scalar on its own ("1.5", "\"a\"", "null").
QByteArray compactJson(const QJsonValue& value);

// One JSON value from its text, a scalar on its own included; undefined when the text is not
// exactly one JSON value.
QJsonValue parseJson(const QByteArray& text);

// A value as text: a string as it is, a number in its shortest form, "true" or "false", a list or
// an object as compact JSON; null and undefined as empty text.
QString jsonValueText(const QJsonValue& value);

// The objects of a JSON list, in order; other elements, and anything that is not a list, give
// nothing.
QList<QJsonObject> objectsOf(const QJsonValue& list);

// Objects as a JSON list.
QJsonArray arrayOf(const QList<QJsonObject>& rows);

} // namespace kestrova
