#pragma once
// The strips above every page of the shell that tell the signed-in user about invitations to join
// other shops, with accept (then an offer to open the joined shop) and decline.
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

namespace kestrova {

class InvitationsBanner : public QWidget {
public:
    static constexpr qint64 freshForMs = 60000;

    explicit InvitationsBanner(QWidget* parent = nullptr);

    // The invitations shown to the signed-in user and when they were last loaded; kept per user so
    // that another user signing in within the window does not see them.
    static QList<QJsonObject> cached();
    static std::optional<QDateTime> loadedAt();
    static void resetForTests();
    // Tests and the gallery: the signed-in user's list as if loaded now.
    static void setCachedForTests(QList<QJsonObject> invitations);

    QString runningToken() const { return _running; }
    // A decision or the shop switch after an acceptance is running: every button is disabled.
    bool deciding() const { return _deciding(); }

private:
    QCoro::Task<> _load();
    QCoro::Task<> _accept(QJsonObject invitation);
    QCoro::Task<> _reject(QJsonObject invitation);
    static void _drop(const QString& token);
    void _rebuild();
    bool _deciding() const { return !_running.isEmpty() || _switching; }

    QString _running;
    bool _switching = false;
    QWidget* _strips = nullptr;
};

} // namespace kestrova
