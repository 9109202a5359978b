#pragma once

// What the settings tabs share around their service calls: whether an answer still belongs to the
// shop it was asked for, and the test that a write was answered with what the tab expects.

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace kestrova {

// The signed-in session and shop at the moment a write starts; an answer that arrives after a
// sign-out or a change of shop is not applied to the session or the till's data.
struct ShopStamp {
    quint64 generation = 0;
    QString orgId;

    static ShopStamp now();
    bool current() const;
};

// The record a write was answered with. Anything but a JSON object (a portal's page, an empty
// body) raises ApiException with status 0: the write is not known to have happened.
QJsonObject expectRecord(const QJsonValue& answer);

// The records of a list the service answers in full, every page read; entries that are not
// records are left out.
QCoro::Task<QList<QJsonObject>> settingsRows(QString path);

// A delete's answer: none, or JSON; a body of text raises ApiException with status 0.
void expectDeleted(const QJsonValue& answer);

// The text of an id that the service may send as a text or a number.
QString settingIdOf(const QJsonValue& value);

// A colour the shop gave (a currency's, a tag's) as it is drawn: "#" and six hexadecimal digits as
// that opaque colour, the first character not looked at and characters after the seventh ignored.
// None (null, absent, not a text) or a text shorter than seven characters gives `fallback`; six
// characters that are not all hexadecimal digits give the grey of an unreadable shop colour,
// whatever `fallback` is. The currency amounts elsewhere read their colours the same way.
QColor parseHexColour(const QJsonValue& text);
QColor parseHexColour(const QJsonValue& text, const QColor& fallback);

// An image picked from the gallery for an upload: its bytes, empty when the file could not be read
// or the picker failed (logged under `what`), and its file name without folders, `fallbackName`
// when it has none. No value when nothing was picked.
struct PickedImage {
    QByteArray bytes;
    QString fileName;
};
QCoro::Task<std::optional<PickedImage>> pickGalleryImage(int maxWidth, int quality, QString fallbackName,
                                                         QString what);

} // namespace kestrova
