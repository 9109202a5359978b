#pragma once

// The settings' writes and what follows them. Every write of a settings screen goes through
// Writes; what it calls for afterwards (the notice on which the tab showing its list reads it
// again, the till's sync, the session's copy of the shop record) runs here, whether or not the
// page or dialog that made it is still shown. A held page cannot be left by the user, but a tab
// of the hub can be switched away from while it writes, and a shop switch discards everything.

#include "settings/SettingsCalls.h"

#include "core/Writes.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kestrova {

// The notice of a changed list: the tab that shows `path` reads it again.
class SettingsEvents : public QObject {
    Q_OBJECT
public:
    static SettingsEvents& instance();
    void notifyChanged(const QString& path) { emit listChanged(path); }

signals:
    void listChanged(const QString& path);

private:
    SettingsEvents() = default;
};

// What follows a write that was done or kept in the offline queue.
struct AfterWrite {
    QString list;           // the list it changes ("/roles"): the tab showing it reads it again
    bool syncStore = false; // the till sells by what it changes
    bool mergeOrg = false;  // the answer is the shop's record: the session takes its copy of it
};

// Sends `intent`; when it was done or queued, and the shop it was made in is still the one signed
// in, runs what `after` names before handing the outcome back.
QCoro::Task<WriteOutcome> settingsWrite(WriteIntent intent, AfterWrite after = {});

// Where the outcome of a write is told: on the view while it stands, else on the window it stood
// in (a tab of the hub switched away from meanwhile); nowhere once its shop was left.
class WriteWitness {
public:
    explicit WriteWitness(QWidget* view);
    QWidget* where() const;
    void tell(const QString& text, bool error = false) const;
    // The text of an outcome that is not done (queued: plain; refused, no answer: an error), or
    // `doneText` when done and it is not empty.
    void tell(const WriteOutcome& out, const QString& doneText = {}) const;

private:
    QPointer<QWidget> _view;
    QPointer<QWidget> _window;
    ShopStamp _shop;
};

// A row's second line with the mark of a write of it still waiting to be sent ("_queued").
QString withQueuedMark(const QString& subtitle, const QJsonObject& row);

} // namespace kestrova
