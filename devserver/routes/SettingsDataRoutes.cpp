// The shop's data kept apart from its record: the online payment providers' credentials (never
// part of GET "/organizations/me"), the storage in use, and the three spreadsheets of the data
// page, served from small checked-in files.
#include "DevServer.h"
#include "routes/Common.h"
#include "routes/SettingsDataRoutes.h"

#include <QFile>
#include <QJsonDocument>
#include <QMutex>

namespace kestrova::dev {

namespace {

// Serves payment credentials, storage usage and the export spreadsheets, for the shop named in the
// request's context. A shop's credentials sit in one row: PATCH builds that row whole, swaps it in
// for the old one and reads it back through the helper GET also uses, so both answer in the same
// shape. Each save then writes one redacted line to a console function, if one is set. The setter
// and the save share that function, so both take the same mutex.
const QString _sdPayments = QStringLiteral("payment_settings");
const QString _sdStorage = QStringLiteral("storage");

QMutex& _sdConsoleLock() {
    static QMutex lock;
    return lock;
}

// Returns the live slot, not a copy, so hold _sdConsoleLock while using it. It is empty until set;
// test it before calling.
std::function<void(const QString&)>& _sdConsole() {
    static std::function<void(const QString&)> console;
    return console;
}

// The fields of each provider, in the order they are kept.
const QStringList& _sdFields(const QString& provider) {
    static const QStringList click{"merchantId", "serviceId", "secretKey"};
    static const QStringList payme{"merchantId", "secretKey"};
    return provider == u"click" ? click : payme;
}

// Starts with both providers null and overwrites those the first row holds as objects, so a shop
// that never saved still gets both keys.
QJsonObject _sdSettings(DevServer& s, const QString& orgId) {
    const QJsonArray& rows = s.collection(orgId, _sdPayments);
    QJsonObject out{{"click", QJsonValue::Null}, {"payme", QJsonValue::Null}};
    if (!rows.isEmpty()) {
        const QJsonObject row = rows.first().toObject();
        for (const char* p : {"click", "payme"})
            if (row.value(p).isObject()) out.insert(p, row.value(p));
    }
    return out;
}

// The settings as the console shows them: every secret key "[redacted]".
QString _sdRedacted(QJsonObject settings) {
    for (const char* p : {"click", "payme"}) {
        if (!settings.value(p).isObject()) continue;
        QJsonObject provider = settings.value(p).toObject();
        // The argument was taken by value, so the caller's object keeps its real keys. An empty
        // secretKey is masked too.
        if (provider.contains("secretKey")) provider.insert("secretKey", QStringLiteral("[redacted]"));
        settings.insert(p, provider);
    }
    return QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact));
}

Response _sdPatchPayments(DevServer& s, const Request& r, const Context& c) {
    const QJsonValue parsed = r.json();
    if (!parsed.isObject()) return Response::error(422, "click and payme must be objects or null");
    const QJsonObject body = parsed.toObject();
    QJsonObject stored{{"id", "settings"}};
    for (const QString& p : {QStringLiteral("click"), QStringLiteral("payme")}) {
        const QJsonValue v = body.value(p);
        // A provider left out is undefined, not null, so it skips this branch and meets the 422
        // below: {"click":null} alone is refused for payme.
        if (v.isNull()) {
            stored.insert(p, QJsonValue::Null);
            continue;
        }
        if (!v.isObject()) return Response::error(422, p + " must be an object or null");
        const QJsonObject given = v.toObject();
        QJsonObject provider;
        for (const QString& field : _sdFields(p)) {
            const QJsonValue f = given.value(field);
            if (!f.isUndefined() && !f.isNull() && !f.isString())
                return Response::error(422, p + "." + field + " must be a string");
            // A missing or null field becomes "", and nothing carries over from the earlier row.
            provider.insert(field, f.toString());
        }
        stored.insert(p, provider);
    }
    QJsonArray& rows = s.collection(c.orgId, _sdPayments);
    // Reached after both providers passed, so a refused body leaves the old row untouched.
    rows = QJsonArray{stored};
    const QJsonObject answer = _sdSettings(s, c.orgId);
    // Held during the call as well. The mutex is not recursive, so a console that called
    // setPaymentSettingsConsole would deadlock.
    QMutexLocker lock(&_sdConsoleLock());
    if (_sdConsole()) _sdConsole()("payment settings of " + c.orgId + " saved: " + _sdRedacted(answer));
    return Response::json(answer);
}

Response _sdStorageAnswer(DevServer& s, const Request&, const Context& c) {
    const QJsonArray& rows = s.collection(c.orgId, _sdStorage);
    QJsonObject usage = rows.isEmpty() ? QJsonObject{{"usedBytes", 0}, {"limitBytes", QJsonValue::Null}}
                                       : rows.first().toObject();
    // The row's id is dropped from this copy; the stored row keeps it.
    usage.remove("id");
    return Response::json(usage);
}

// "products.xlsx", "customers.xlsx" or "sales.xlsx": the demo spreadsheet of that kind.
Response _sdExport(DevServer&, const Request&, const Context& c) {
    const QString file = c.params.value(0);
    // Only these exact names reach the path below, which points into the Qt resources built into
    // the program.
    if (file != u"products.xlsx" && file != u"customers.xlsx" && file != u"sales.xlsx")
        return Response::error(404, "Unknown export");
    QFile f(":/devserver/static/exports/" + file);
    if (!f.open(QIODevice::ReadOnly)) return Response::error(500, "The demo spreadsheet is missing");
    return Response::raw(f.readAll(), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

void _registerSettingsData(DevServer& s) {
    s.route("GET", "/organizations/me/payment-settings", [](DevServer& s, const Request&, const Context& c) {
        return Response::json(_sdSettings(s, c.orgId));
    });
    s.route("PATCH", "/organizations/me/payment-settings", _sdPatchPayments);
    s.route("GET", "/organizations/me/storage", _sdStorageAnswer);
    s.route("GET", "/export/:file", _sdExport);
}

ModuleRegistration _settingsDataReg("settings-data", _registerSettingsData);

} // namespace

void setPaymentSettingsConsole(std::function<void(const QString& line)> console) {
    QMutexLocker lock(&_sdConsoleLock());
    _sdConsole() = std::move(console);
}

} // namespace kestrova::dev
