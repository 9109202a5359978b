#include "core/Json.h"

#include <QJsonDocument>
#include <QLocale>

namespace kestrova {

QByteArray compactJson(const QJsonValue& value) {
    if (value.isObject()) return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray()) return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A scalar is written inside a list and cut out of it.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonValue parseJson(const QByteArray& text) {
    // Read inside a list, so that a scalar on its own parses too.
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue::Undefined;
    return doc.array().at(0);
}

QString jsonValueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        // Shortest text that reads back as the same number: 1.5 as "1.5", 50 as "50".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(compactJson(value));
    default:
        return {};
    }
}

QList<QJsonObject> objectsOf(const QJsonValue& list) {
    QList<QJsonObject> out;
    const QJsonArray rows = list.toArray();
    out.reserve(rows.size());
    for (const QJsonValue& v : rows)
        if (v.isObject()) out << v.toObject();
    return out;
}

QJsonArray arrayOf(const QList<QJsonObject>& rows) {
    QJsonArray out;
    for (const QJsonObject& r : rows)
        out.append(r);
    return out;
}

} // namespace kestrova
