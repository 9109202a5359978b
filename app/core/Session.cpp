#include "core/Session.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Disk.h"
#include "core/Language.h"
#include "core/Preferences.h"
#include "core/SecureStore.h"
#include "core/Tr.h"

#include <QJsonArray>
#include <QTimer>
#include <QtDebug>

namespace kestrova {

const QStringList Session::languages = {"ru", "uz", "en", "es", "pt", "tr", "ar", "id", "vi", "fr"};
const QStringList Session::permissionNames = {"pos",       "orders",     "sales",     "products",  "bouquets", "inventory",
                                              "stocktakes", "purchases", "suppliers", "expenses",  "shifts",   "customers",
                                              "inquiries",  "analytics", "reports",   "settings"};

namespace {

int _keyringWaitMs = Session::keyringWaitMs;

Session*& _session() {
    static Session* s = nullptr;
    return s;
}

QString _sessionText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool()) return v.toBool() ? "true" : "false";
    return {};
}

// The permissions of a user object as texts, none when it holds no list.
std::optional<QStringList> _permissionsOf(const QJsonObject& user) {
    const QJsonValue p = user.value("permissions");
    if (!p.isArray()) return std::nullopt;
    QStringList out;
    for (const QJsonValue& v : p.toArray()) out << (v.isString() ? v.toString() : _sessionText(v));
    return out;
}

} // namespace

Session& Session::instance() {
    if (!_session()) _session() = new Session();
    return *_session();
}

void Session::resetForTests() {
    Session& s = instance();
    s._user = {};
    s._org = {};
    s._hasUser = s._hasOrg = false;
    s._locationId.clear();
    s._generation++;
    s._tokenPersisted = true;
    setLanguage("ru");
}

const QString& Session::language() const { return kestrova::language(); }

QCoro::Task<> Session::load() {
    const QVariant lang = co_await Preferences::get("lang");
    const QString code = lang.toString();
    setLanguage(languages.contains(code) ? code : QStringLiteral("ru"));

    const QJsonValue doc = co_await Disk::read("session");
    const QJsonObject o = doc.isObject() ? doc.toObject() : QJsonObject();
    if (doc.isObject()) {
        _hasUser = o.value("user").isObject();
        _user = o.value("user").toObject();
        _hasOrg = o.value("org").isObject();
        _org = o.value("org").toObject();
        _locationId = o.value("locationId").isString() ? o.value("locationId").toString() : QString();
    }

    // Without a shop in the file the first screen is the sign-in whatever the keyring holds: it is
    // not awaited then (opening a keyring session can take longer than the whole frame), and its
    // answer only tells whether a sign-in will be kept. It is asked once the sign-in screen is on
    // screen, so that the bus connection it opens does not compete with that first frame.
    if (!_hasOrg && !o.contains("token")) {
        const quint64 generation = _generation;
        afterFirstFrame([this, generation] {
            if (generation == _generation) spawn(_readStoredToken(generation), "keyring");
        });
        co_return;
    }

    // A keyring that cannot be reached must not leave an empty window: start without a stored
    // token (signed out unless an old session file still carries one).
    QString token;
    try {
        token = (co_await SecureStore::instance().read()).value_or(QString());
    } catch (const SecureStoreError& e) {
        qWarning().noquote() << "session: the secure store is not available:" << e.what();
        _tokenPersisted = false;
    }
    Api::instance().setToken(token);

    // A token left in the file by an older build moves into the secure store and out of the file,
    // also when the store already holds one.
    if (o.contains("token")) {
        if (token.isEmpty() && o.value("token").isString()) Api::instance().setToken(o.value("token").toString());
        co_await _save();
    }
}

QCoro::Task<> Session::_readStoredToken(quint64 generation) {
    std::optional<QString> token;
    bool reachable = true;
    try {
        token = co_await SecureStore::instance().read();
    } catch (const SecureStoreError& e) {
        qWarning().noquote() << "session: the secure store is not available:" << e.what();
        reachable = false;
    }
    // A sign-in or sign-out meanwhile has written (or tried to write) the store itself.
    if (generation != _generation) co_return;
    if (token && !Api::instance().hasToken()) Api::instance().setToken(*token);
    if (!reachable && _tokenPersisted) {
        _tokenPersisted = false;
        notify();
    }
}

void Session::setKeyringWaitForTests(int ms) {
    _keyringWaitMs = ms;
}

QCoro::Task<bool> Session::_storeToken(QString token) {
    // A keyring without a default collection asks for a new one's password in a window of the
    // desktop, which nobody may see (a virtual display): the session does not wait for it. The
    // late answer is still taken: stored for the session that asked, the token counts as kept;
    // if the session changed meanwhile, what it holds now is stored again over it.
    const Completer<bool> answered;
    spawn(
        [](QString token, Completer<bool> answered, quint64 generation) -> QCoro::Task<> {
            bool stored = true;
            try {
                if (token.isEmpty())
                    co_await SecureStore::instance().remove();
                else
                    co_await SecureStore::instance().write(token);
            } catch (const SecureStoreError& e) {
                qWarning().noquote() << "session: the secure store refused the token:" << e.what();
                stored = false;
            }
            if (!answered.isDone()) {
                answered.complete(stored);
                co_return;
            }
            Session& s = Session::instance();
            if (!stored) co_return;
            if (generation != s._generation) {
                spawn(
                    []() -> QCoro::Task<> {
                        auto storing = Session::instance()._storeToken(Api::instance().token());
                        const bool stored = co_await std::move(storing);
                        Session& now = Session::instance();
                        if (stored && !now._tokenPersisted) {
                            now._tokenPersisted = true;
                            now.notify();
                        }
                    }(),
                    "keyring");
            } else if (!s._tokenPersisted) {
                s._tokenPersisted = true;
                s.notify();
            }
        }(token, answered, _generation),
        "keyring");
    if (!answered.isDone()) {
        QTimer::singleShot(_keyringWaitMs, [answered] {
            if (answered.isDone()) return;
            qWarning() << "session: the secure store has not answered; going on without it";
            answered.complete(false);
        });
    }
    co_return co_await answered.wait();
}

QCoro::Task<> Session::_save() {
    const QString token = Api::instance().token();
    // Not stored, the token stays in memory for this run; it is never written anywhere in clear.
    auto storing = _storeToken(token);
    _tokenPersisted = co_await std::move(storing) || token.isEmpty();
    QJsonObject doc{{"user", _hasUser ? QJsonValue(_user) : QJsonValue(QJsonValue::Null)},
                    {"org", _hasOrg ? QJsonValue(_org) : QJsonValue(QJsonValue::Null)},
                    {"locationId", _locationId.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(_locationId)}};
    co_await Disk::write("session", doc);
}

QCoro::Task<> Session::signIn(QJsonObject answer) {
    Api::instance().setToken(answer.value("token").isString() ? answer.value("token").toString() : QString());
    _hasUser = answer.value("user").isObject();
    _user = answer.value("user").toObject();
    _hasOrg = answer.value("org").isObject();
    _org = answer.value("org").toObject();
    if (answer.value("location").isObject()) _locationId = _sessionText(answer.value("location").toObject().value("id"));
    ++_generation;
    co_await _save();
    notify();
}

QCoro::Task<> Session::signOut() {
    Api::instance().setToken({});
    _user = {};
    _org = {};
    _hasUser = _hasOrg = false;
    _locationId.clear();
    ++_generation;
    auto clearing = _storeToken(QString());
    co_await std::move(clearing);
    co_await Disk::remove("session");
    notify();
}

QCoro::Task<> Session::refreshMe() {
    const quint64 gen = _generation;
    try {
        const QJsonValue answer = co_await Api::instance().get("/auth/me", {}, false);
        // An answer for a session that has since been left (signed out, another shop) is dropped.
        if (gen != _generation || !answer.isObject()) co_return;
        const QJsonObject me = answer.toObject();
        if (!me.contains("role") || me.value("role").isNull()) co_return;
        const bool sameRole = _sessionText(me.value("role")) == role();
        const bool samePermissions = _permissionsOf(me) == permissions();
        // A missing "roleName" and a null one are the same: the saved user holds null for it.
        auto orNull = [](const QJsonValue& v) { return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v; };
        const bool sameName = orNull(me.value("roleName")) == orNull(_user.value("roleName"));
        if (sameRole && samePermissions && sameName) co_return;
        QJsonObject user = _user;
        for (const char* k : {"role", "permissions", "roleName", "customRoleId"})
            user.insert(k, me.contains(k) ? me.value(k) : QJsonValue(QJsonValue::Null));
        _user = user;
        _hasUser = true;
        co_await _save();
        notify();
    } catch (const ApiException&) {
        // A role refresh never disturbs the user: no answer or an error changes nothing.
    } catch (const DiskError& e) {
        // The new role holds for this run; the file keeps the old one until the next refresh.
        qWarning().noquote() << "session: could not save the refreshed role:" << e.what();
    }
}

QCoro::Task<> Session::mergeUser(QJsonObject map) {
    QJsonObject user = _user;
    for (const char* k : {"name", "email", "phone", "language", "avatarUrl"})
        if (map.contains(k)) user.insert(k, map.value(k));
    _user = user;
    _hasUser = true;
    co_await _save();
    notify();
}

QCoro::Task<> Session::mergeOrg(QJsonObject map) {
    QJsonObject org = _org;
    auto take = [&](const char* from, const char* to) {
        const QJsonValue v = map.value(from);
        if (!v.isUndefined() && !v.isNull()) org.insert(to, v);
    };
    take("name", "name");
    take("defaultCurrency", "currency");
    take("storeType", "storeType");
    take("settings", "settings");
    take("logoUrl", "logoUrl");
    _org = org;
    _hasOrg = true;
    co_await _save();
    notify();
}

QCoro::Task<> Session::setLocation(QString id) {
    _locationId = id;
    co_await _save();
    notify();
}

QCoro::Task<> Session::setLang(QString code) {
    setLanguage(code);
    co_await Preferences::set("lang", code);
    notify();
}

bool Session::signedIn() const { return Api::instance().hasToken() && _hasOrg; }

QString Session::currency() const {
    const QString c = _sessionText(_org.value("currency"));
    return c.isEmpty() ? QStringLiteral("UZS") : c;
}

bool Session::isFlowerShop() const { return _org.value("storeType").toString() == "flowers"; }

QString Session::role() const { return _sessionText(_user.value("role")); }

QString Session::roleLabel() const {
    if (_user.contains("roleName") && !_user.value("roleName").isNull()) return _sessionText(_user.value("roleName"));
    return kestrova::tr("role_" + role());
}

std::optional<QStringList> Session::permissions() const { return _permissionsOf(_user); }

bool Session::isManager() const {
    const QString r = role();
    return r == "owner" || r == "admin" || r == "manager";
}

bool Session::can(const QString& permission) const {
    if (const auto list = permissions()) return list->contains(permission);
    const QString r = role();
    if (r == "owner" || r == "admin") return true;
    if (r == "manager") return permission != "settings";
    if (r == "warehouse") return permission == "stocktakes";
    return permission == "pos" || permission == "bouquets";
}

QStringList Session::_fixedTabs() const {
    static const QStringList all = {"till",      "orders", "products",  "sales",     "bouquets",  "inventory",
                                    "stocktakes", "purchases", "suppliers", "expenses", "shifts", "customers",
                                    "inquiries", "analytics", "reports",   "settings",  "more"};
    const QString r = role();
    if (r == "owner" || r == "admin") return all;
    if (r == "manager") {
        QStringList t = all;
        t.removeAll("settings");
        return t;
    }
    if (r == "warehouse") return {"products", "stocktakes", "more"};
    return {"till", "more"};
}

QStringList Session::tabs() const {
    const auto list = permissions();
    if (!list) return _fixedTabs();
    QStringList t;
    auto addIf = [&](bool cond, const char* key) {
        if (cond) t << key;
    };
    addIf(list->contains("pos"), "till");
    addIf(list->contains("orders"), "orders");
    addIf(list->contains("products") || list->contains("stocktakes") || list->contains("inventory"), "products");
    for (const char* p : {"sales", "customers", "bouquets", "inventory", "stocktakes", "analytics", "reports",
                          "inquiries", "settings", "expenses", "shifts", "purchases", "suppliers"})
        addIf(list->contains(p), p);
    t << "more";
    return t;
}

} // namespace kestrova
