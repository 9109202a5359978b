/*
 * Looks up the extra fields that a shop's store type adds to a record, and converts between their
 * stored JSON values and what a form shows. A definition from storeFields goes to the choice and
 * text helpers, which take the map key from it; the switch helpers and fieldText get the key
 * directly. Nothing is kept here between calls: the shorter overloads read the session's shop or
 * the UI language anew each time.
 */
#include "core/StoreFields.h"

#include "core/Format.h"
#include "core/Json.h"
#include "core/Language.h"
#include "core/Session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>

namespace kestrova {

QString storeTypeOf(const QJsonObject& org) {
    const QJsonValue type = org.value("storeType");
    return type.isString() ? type.toString() : QStringLiteral("general");
}

QList<QJsonObject> storeFields(const QString& entity, const QString& storeType) {
    QList<QJsonObject> out;
    // A missing entity or store type turns into an empty object or array at its step, so the chain
    // needs no checks.
    const QJsonArray defs = storeFieldTable().value(entity).toObject().value(storeType).toArray();
    out.reserve(defs.size());
    for (const QJsonValue& d : defs)
        out << d.toObject();
    return out;
}

QList<QJsonObject> storeFields(const QString& entity) {
    return storeFields(entity, storeTypeOf(Session::instance().org()));
}

QString _l(const QJsonValue& labels, const QString& lang) {
    const QJsonObject o = labels.toObject();
    // With only a "ru" label and lang "uz", the first two codes miss and the Russian text is
    // returned. An empty string counts as found and ends the search.
    for (const QString& code : {lang, QStringLiteral("en"), QStringLiteral("ru")}) {
        const QJsonValue v = o.value(code);
        if (v.isString()) return v.toString();
    }
    return {};
}

QString _l(const QJsonValue& labels) {
    return _l(labels, language());
}

QStringList choiceEntries(const QJsonObject& field, const QString& lang) {
    QStringList out{QStringLiteral("-")};
    // An option without a label still adds an empty entry, so option i stays at entry i + 1, as
    // choiceEntry and applyChoice expect.
    for (const QJsonValue& o : field.value("options").toArray())
        out << _l(o.toObject().value("label"), lang);
    return out;
}

int choiceEntry(const QJsonObject& field, const QJsonObject& values) {
    const QJsonValue stored = values.value(field.value("key").toString());
    if (!stored.isString()) return 0;
    const QJsonArray options = field.value("options").toArray();
    // If two options share a value, the first one is shown.
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options.at(i).toObject().value("value") == stored) return int(i) + 1;
    return 0;
}

void applyChoice(QJsonObject& values, const QJsonObject& field, int entry) {
    const QString key = field.value("key").toString();
    const QJsonArray options = field.value("options").toArray();
    // Entries count from 1 after the "-", so the size itself is valid: with 3 options, entry 3
    // reads options.at(2).
    if (entry < 0 || entry > options.size()) return;
    if (entry == 0)
        values.remove(key);
    else
        values.insert(key, options.at(entry - 1).toObject().value("value"));
}

bool switchValue(const QJsonObject& values, const QString& key) {
    return values.value(key) == QJsonValue(true);
}

void applySwitch(QJsonObject& values, const QString& key, bool on) {
    values.insert(key, on);
}

QString fieldText(const QJsonObject& values, const QString& key) {
    return jsonValueText(values.value(key));
}

void applyText(QJsonObject& values, const QJsonObject& field, const QString& text) {
    const QString key = field.value("key").toString();
    // Trimming comes first, so text of spaces alone removes the key.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        values.remove(key);
        return;
    }
    if (field.value("type").toString() == "number") {
        // Only a whole token counts as a number: "12 5" is a typo to keep as typed, not 125.
        const bool oneToken = std::none_of(t.begin(), t.end(), [](QChar c) { return c.isSpace(); });
        if (const auto n = oneToken ? parseQtyInput(t) : std::nullopt) {
            values.insert(key, *n);
            return;
        }
    }
    // Also reached by a "number" field whose text did not parse, so its stored value can be a
    // string.
    values.insert(key, t);
}

} // namespace kestrova
