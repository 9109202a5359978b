/*
 * Brings the client and an in-process server to a known state for one test, and undoes it
 * afterwards. Construction clears the singletons, starts the server, then points Disk and the base
 * URL at this instance. Because that state is process-wide, two fixtures alive at once would
 * overwrite each other's settings.
 */
#include "AppFixture.h"

namespace kestrova::testing {

AppFixture::AppFixture() : _server(std::make_unique<dev::DevServer>()) {
    _reset();
    // An early return leaves _ok false, with Disk and the base URL not redirected.
    if (!_dir.isValid() || !_server->start()) return;
    Disk::setDirForTests(_dir.path());
    config::overrideBaseUrlForTests(_server->baseUrl());
    _ok = true;
}

AppFixture::~AppFixture() {
    _reset();
    Disk::setDirForTests({});
    _server->stop();
    // Replies aborted by the reset are deleted later; let that happen while Qt still runs.
    QCoreApplication::processEvents();
}

QJsonObject AppFixture::signIn(const QString& email, const QString& orgId) {
    const QJsonObject answer = _server->withData([&](dev::DevServer& s) {
        for (const QJsonValue& v : s.collection("", "users")) {
            const QJsonObject user = v.toObject();
            if (user.value("email").toString().compare(email, Qt::CaseInsensitive) == 0)
                return dev::signInAnswer(s, user.value("id").toString(), orgId).parsed().toObject();
        }
        return QJsonObject();
    });
    // An unknown email yields an empty object, so Api receives an empty token.
    Api::instance().setToken(answer.value("token").toString());
    return answer;
}

bool AppFixture::settle(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(1);
    }
    return true;
}

void AppFixture::_reset() {
    Api::resetForTests();
    Offline::resetForTests();
    Clock::reset();
    setLanguage(QStringLiteral("ru"));
}

} // namespace kestrova::testing
