/*
 * Helpers around the settings tabs' service calls: they check answers, turn loosely typed JSON
 * into ids and colours, and fetch an image through the platform's picker channel. The answer
 * checks throw on a wrong shape, whereas the picker logs a failure and still returns a value, so
 * its caller has to look at the bytes.
 */
#include "settings/SettingsCalls.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/CurrencyRates.h"
#include "core/Json.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Theme.h"

#include <engine/Channels.h>
#include <engine/MethodChannel.h>

#include <QDebug>
#include <QVariantMap>

namespace kestrova {

ShopStamp ShopStamp::now() {
    const Session& s = Session::instance();
    return {s.generation(), s.orgId()};
}

// Both parts must match, since the shop id alone would not reveal a new session in the same shop.
bool ShopStamp::current() const {
    const Session& s = Session::instance();
    return s.generation() == generation && s.orgId() == orgId;
}

QJsonObject expectRecord(const QJsonValue& answer) {
    if (!answer.isObject()) throw ApiException(0, QStringLiteral("The answer was not a record"));
    return answer.toObject();
}

void expectDeleted(const QJsonValue& answer) {
    if (answer.isString()) throw ApiException(0, QStringLiteral("The answer was not JSON"));
}

QCoro::Task<QList<QJsonObject>> settingsRows(QString path) {
    auto request = Api::instance().all(path);
    const QJsonArray answer = co_await std::move(request);
    co_return objectsOf(answer);
}

QString settingIdOf(const QJsonValue& value) {
    // Fixed notation without decimals keeps long ids whole: 12345678 stays "12345678", where the
    // default format would give "1.23457e+07". Values that are neither number nor text give an
    // empty string.
    if (value.isDouble()) return QString::number(value.toDouble(), 'f', 0);
    return value.toString();
}

QColor parseHexColour(const QJsonValue& text) {
    return parseHexColour(text, shopDataColors().unreadable);
}

QColor parseHexColour(const QJsonValue& text, const QColor& fallback) {
    if (!text.isString()) return fallback;
    return currencyColor(text.toString(), fallback);
}

QCoro::Task<std::optional<PickedImage>> pickGalleryImage(int maxWidth, int quality, QString fallbackName,
                                                         QString what) {
    PickedImage picked;
    try {
        const QVariantMap args{{QStringLiteral("source"), QStringLiteral("gallery")},
                               {QStringLiteral("maxWidth"), maxWidth},
                               {QStringLiteral("quality"), quality}};
        auto call =
            platform::channel(engine::channels::imagePicker)->invokeMethod(QStringLiteral("pickImage"), args);
        const QVariant answer = co_await std::move(call);
        if (answer.isNull() || !answer.isValid()) co_return std::nullopt; // nothing picked
        const QVariantMap image = answer.toMap();
        picked.bytes = image.value(QStringLiteral("bytes")).toByteArray();
        // Keeps what follows the last slash, so "a/b/photo.jpg" becomes "photo.jpg".
        picked.fileName = image.value(QStringLiteral("name")).toString().section(u'/', -1);
    } catch (const std::exception& e) {
        qWarning().noquote() << what << ": picking failed:" << e.what();
    }
    // Also reached after a failure, which then yields empty bytes under the fallback name.
    if (picked.fileName.isEmpty()) picked.fileName = fallbackName;
    co_return picked;
}

} // namespace kestrova
