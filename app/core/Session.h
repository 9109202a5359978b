#pragma once

#include "core/Notifier.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <optional>

namespace kestrova {

// Who is signed in, in which shop, at which location the till works and in which language the
// interface speaks. Kept across runs in the "session" document (without the token), the
// preference "lang" and the secure store (the token, handed to Api).
class Session : public Notifier {
    Q_OBJECT
public:
    static const QStringList languages;    // the ten interface languages, in menu order
    static const QStringList permissionNames;

    static Session& instance();
    static void resetForTests();

    // State. A missing user or shop is an empty object.
    const QJsonObject& user() const { return _user; }
    const QJsonObject& org() const { return _org; }
    bool hasUser() const { return _hasUser; }
    bool hasOrg() const { return _hasOrg; }
    const QString& locationId() const { return _locationId; }  // empty: none
    const QString& language() const;

    // Operations; all but load notify at their end.
    QCoro::Task<> load();
    QCoro::Task<> signIn(QJsonObject answer);
    QCoro::Task<> signOut();
    QCoro::Task<> refreshMe();
    QCoro::Task<> mergeUser(QJsonObject map);
    QCoro::Task<> mergeOrg(QJsonObject map);
    QCoro::Task<> setLocation(QString id);
    QCoro::Task<> setLang(QString code);
    // Drops the working location without saving or notifying: a change of shop adopts the next
    // one from the sign-in answer.
    void forgetLocation() { _locationId.clear(); }

    // Readings.
    bool signedIn() const;
    QString currency() const;
    bool isFlowerShop() const;
    QString role() const;
    QString roleLabel() const;
    std::optional<QStringList> permissions() const;
    bool isManager() const;
    bool can(const QString& permission) const;
    QStringList tabs() const;
    QString orgId() const { return _org.value("id").toVariant().toString(); }

    // Increases at every sign-in and sign-out and when the shop is left (nextGeneration), so an
    // answer that arrives afterwards can tell it belongs to a session that is gone. Requests note
    // it before they go out; caches, files and models take their answers only while it holds.
    quint64 generation() const { return _generation; }
    // Moves the generation on without changing the session: answers to requests made until now
    // no longer count. Leaving a shop calls it first, before anything of the shop is cleared.
    void nextGeneration() { ++_generation; }

    // Whether the token could be kept in the platform's secure store; without one it lives in
    // memory for this run only and the user signs in again at the next start.
    bool tokenPersisted() const { return _tokenPersisted; }
    // How long storing or removing the token may take before the session goes on without it.
    static constexpr int keyringWaitMs = 3000;
    static void setKeyringWaitForTests(int ms);

private:
    Session() = default;
    QCoro::Task<> _save();
    // Stores `token` in the secure store (removes the stored one when empty), waiting a short
    // while at most. True once stored; false when the store failed or has not answered in time.
    QCoro::Task<bool> _storeToken(QString token);
    // Reads the stored token without holding up the start (signed out), for `generation`.
    QCoro::Task<> _readStoredToken(quint64 generation);
    QStringList _fixedTabs() const;

    QJsonObject _user;
    QJsonObject _org;
    bool _hasUser = false;
    bool _hasOrg = false;
    QString _locationId;
    quint64 _generation = 0;
    bool _tokenPersisted = true;
};

} // namespace kestrova
