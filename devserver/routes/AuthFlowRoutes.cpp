// The signed-out flows besides the e-mail sign-in: a one-time code by phone, the registration of a
// new shop with its owner, and the password-reset link.
//
// Codes are kept in the global collection "otp_codes" ({"phone", "code", "sentAt", "attempts"}, one
// row per number, the latest request replacing the earlier one); reset requests in
// "password_resets". No message leaves the server: tests read the last code sent with
// withData(collection("", "otp_codes")) or, from outside the process, GET "/dev/auth/last-code".
#include "DevServer.h"
#include "routes/Common.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace kestrova::dev {

namespace {

// Signs people in with a phone code, opens a new shop with its owner and records password-reset
// requests. The two phone routes share the rows of _codes: request-otp writes a number's row, and
// verify counts failures on it and removes it once it is used, expired or tried too often.
// Registration writes the organization, its location, the user and the membership in that order,
// then lets signInAnswer build the reply. Registration and the reset request finish their checks
// before the first write, so a refusal there leaves no half-made rows.
const QString _codes = QStringLiteral("otp_codes");
// In milliseconds, the unit of "sentAt": 5 * 60 * 1000 = 300000. The test is "greater than", so a
// code exactly that old still works.
constexpr qint64 _codeLifeMs = 5 * 60 * 1000;
// The failure being handled is counted before the comparison: four wrong codes leave "attempts" at
// 4, and the fifth makes it 5 and removes the row.
constexpr int _maxAttempts = 5;

// Registration compares "storeType" with these exactly, case included, and refuses other values.
const QStringList _storeTypes{"general",     "flowers",  "clothing",  "shoes",        "clothing_and_shoes",
                              "electronics", "pharmacy", "cosmetics", "jewelry",      "auto_parts",
                              "grocery",     "sports",   "furniture", "confectionery"};

// Needs a plus sign followed by 9 to 15 digits, so "+123456789" passes and the same digits without
// the plus or with spaces between them do not. Nothing is normalised, so both phone routes must be
// sent the number in the same form.
bool _validPhone(const QString& phone) {
    static const QRegularExpression pattern(QStringLiteral("^\\+\\d{9,15}$"));
    return pattern.match(phone).hasMatch();
}

// The first match in the collection's order wins, ignoring case. A missing or null field reads as
// an empty text and would equal an empty value, so callers pass values already checked: an e-mail
// with an "@", or a phone that has a code row.
std::optional<QJsonObject> _userBy(DevServer& s, const QString& key, const QString& value) {
    for (const QJsonValue& v : s.collection("", "users")) {
        const QJsonObject user = v.toObject();
        if (user.value(key).toString().compare(value, Qt::CaseInsensitive) == 0) return user;
    }
    return std::nullopt;
}

// Gives the row's index, or -1 without one. The index holds only until the array changes, so
// callers use it before any other removal.
qsizetype _codeRow(DevServer& s, const QString& phone) {
    const QJsonArray& rows = s.collection("", _codes);
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).toObject().value("phone").toString() == phone) return i;
    return -1;
}

// Keeps a-z and 0-9 of the lower-cased name and turns each run of other characters into one
// hyphen, with none at either end: "Rose & Co." becomes "rose-co-" and then "rose-co". A name
// written wholly in Cyrillic leaves nothing, and an id from nextId takes its place.
QString _slug(const QString& name, DevServer& s) {
    QString slug;
    for (const QChar c : name.toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            slug += c;
        else if (!slug.isEmpty() && !slug.endsWith(u'-'))
            slug += u'-';
    while (slug.endsWith(u'-'))
        slug.chop(1);
    return slug.isEmpty() ? s.nextId(QStringLiteral("shop")) : slug;
}

void _register(DevServer& s) {
    s.route(
        "POST", "/auth/phone/request-otp",
        [](DevServer& s, const Request& r, const Context&) {
            const QString phone = r.object().value("phone").toString();
            if (!_validPhone(phone)) return Response::error(400, "Invalid phone number");
            // Draws 0 to 999999 and pads it to six digits, so 42 becomes "000042". The code stays
            // a text throughout, which keeps its leading zeros when verify compares it.
            const QString code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10,
                                                          QLatin1Char('0'));
            const QJsonObject row{{"phone", phone},
                                  {"code", code},
                                  {"sentAt", QDateTime::currentMSecsSinceEpoch()},
                                  {"attempts", 0}};
            QJsonArray& rows = s.collection("", _codes);
            const qsizetype at = _codeRow(s, phone);
            // Removing the old row and appending the new one, instead of replacing it in place,
            // keeps the latest request last, which is the row "/dev/auth/last-code" reads. It also
            // starts the age and the attempts afresh.
            if (at >= 0) rows.removeAt(at);
            rows.append(row);
            return Response::json(QJsonObject{{"sent", true}});
        },
        true);

    s.route(
        "POST", "/auth/phone/verify",
        [](DevServer& s, const Request& r, const Context&) {
            const QJsonObject body = r.object();
            const QString phone = body.value("phone").toString();
            const QString code = body.value("code").toString();
            QJsonArray& rows = s.collection("", _codes);
            const qsizetype at = _codeRow(s, phone);
            if (at < 0) return Response::error(400, "Request a code first");
            QJsonObject row = rows.at(at).toObject();
            const qint64 age = QDateTime::currentMSecsSinceEpoch() - qint64(row.value("sentAt").toDouble());
            // Age is checked before the code itself, so a correct code that comes too late is
            // refused as well.
            if (age > _codeLifeMs) {
                rows.removeAt(at);
                return Response::error(400, "The code has expired, request a new one");
            }
            if (row.value("code").toString() != code) {
                const int attempts = row.value("attempts").toInt() + 1;
                if (attempts >= _maxAttempts) {
                    rows.removeAt(at);
                    return Response::error(400, "Too many attempts, request a new code");
                }
                row.insert("attempts", attempts);
                // "row" is a copy, so the new count must be written back; otherwise the limit
                // would never be reached.
                rows.replace(at, row);
                return Response::error(400, "Invalid code");
            }
            // The code is spent before the account is looked up, so it works once even when the
            // answer is 404.
            rows.removeAt(at);
            const auto user = _userBy(s, "phone", phone);
            if (!user) return Response::error(404, "No account with this phone number");
            return signInAnswer(s, user->value("id").toString(), QString());
        },
        true);

    s.route(
        "POST", "/auth/register",
        [](DevServer& s, const Request& r, const Context&) {
            const QJsonObject body = r.object();
            const QString orgName = body.value("orgName").toString().trimmed();
            const QString name = body.value("name").toString().trimmed();
            const QString email = body.value("email").toString().trimmed();
            const QString password = body.value("password").toString();
            const QString storeType = body.value("storeType").toString();
            QString language = body.value("language").toString();
            // Lengths are taken after trimming, so a name of one letter with spaces around it is
            // refused.
            if (orgName.size() < 2 || name.size() < 2 || !email.contains(u'@'))
                return Response::error(400, "Please fill in all fields");
            if (password.size() < 6) return Response::error(400, "Password must be at least 6 characters");
            if (!_storeTypes.contains(storeType)) return Response::error(400, "Unknown store type");
            if (_userBy(s, "email", email)) return Response::error(409, "This e-mail is already registered");
            // An unknown or missing language does not refuse the registration; it becomes "ru".
            if (language != "ru" && language != "uz" && language != "en") language = QStringLiteral("ru");

            // Drawn first because the location and the membership both refer to it.
            const QString orgId = s.nextId(QStringLiteral("org"));
            s.insert("", "organizations",
                     QJsonObject{{"id", orgId},
                                 {"name", orgName},
                                 {"storeType", storeType},
                                 {"currency", "UZS"},
                                 {"defaultCurrency", "UZS"},
                                 {"language", language},
                                 {"timezone", "Asia/Tashkent"},
                                 {"logoUrl", QJsonValue::Null},
                                 {"slug", _slug(orgName, s)},
                                 {"settings", QJsonObject{{"shiftsEnabled", false},
                                                          {"posShowHold", true},
                                                          {"posAllowNegativeStock", false}}}});
            // Every new shop starts with one active default location, where the owner works.
            const QJsonObject location = s.insert(orgId, "locations",
                                                  QJsonObject{{"id", s.nextId(QStringLiteral("loc"))},
                                                              {"name", orgName},
                                                              {"address", ""},
                                                              {"isActive", true},
                                                              {"isDefault", true}});
            const QJsonObject user = s.insert("", "users",
                                              QJsonObject{{"id", s.nextId(QStringLiteral("u"))},
                                                          {"name", name},
                                                          {"email", email.toLower()},
                                                          {"password", password},
                                                          {"phone", QJsonValue::Null},
                                                          {"language", language}});
            const QString userId = user.value("id").toString();
            s.collection("", "memberships")
                .append(QJsonObject{{"userId", userId},
                                    {"orgId", orgId},
                                    {"role", "owner"},
                                    {"locationId", location.value("id")}});
            Response answer = signInAnswer(s, userId, orgId);
            // Only a successful sign-in is turned into 201; another status passes through
            // unchanged.
            if (answer.status == 200) answer.status = 201;
            return answer;
        },
        true);

    s.route(
        "POST", "/auth/forgot-password",
        [](DevServer& s, const Request& r, const Context&) {
            const QString email = r.object().value("email").toString().trimmed();
            if (!email.contains(u'@')) return Response::error(400, "Invalid e-mail address");
            if (!_userBy(s, "email", email)) return Response::error(404, "No account with this e-mail");
            s.collection("", "password_resets")
                .append(QJsonObject{{"email", email.toLower()}, {"at", QDateTime::currentMSecsSinceEpoch()}});
            return Response::json(QJsonObject{{"sent", true}});
        },
        true);

    // The code most recently sent, for a manual run of the client against this server.
    s.route(
        "GET", "/dev/auth/last-code",
        [](DevServer& s, const Request&, const Context&) {
            // Verify removes used codes, so after a sign-in this may give another number's earlier
            // code, or 404 when none is left.
            const QJsonArray& rows = s.collection("", _codes);
            if (rows.isEmpty()) return Response::error(404, "No code was sent");
            const QJsonObject row = rows.last().toObject();
            return Response::json(QJsonObject{{"phone", row.value("phone")}, {"code", row.value("code")}});
        },
        true);
}

ModuleRegistration _reg("auth-flow", _register);

} // namespace

} // namespace kestrova::dev
