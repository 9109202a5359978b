#pragma once

// What the catalog's settings lists write and what follows each write. The follow-up runs here,
// not in the dialog or editor that asked: a list of that kind reloads when it hears of the change,
// also when the editor that made it has been closed or replaced meanwhile.

#include "core/Writes.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace kestrova {

// Tells the catalog's lists that records of one kind changed ("categories", "brands",
// "couriers"): each list of that kind on screen reads its rows again.
class CatalogEvents : public QObject {
    Q_OBJECT
public:
    static CatalogEvents& instance();
    void notifyChanged(const QString& kind) { emit changed(kind); }

signals:
    void changed(const QString& kind);

private:
    CatalogEvents() = default;
};

// One write of a catalog list: sent through Writes; when the service took it, or it waits in the
// offline queue, the lists of `kind` hear of it.
QCoro::Task<WriteOutcome> catalogWrite(WriteIntent intent, QString kind);

// What the user reads of a write that was not done: the service's own message when it answered
// (a refusal, a failure of its own), else the outcome's text (kept for later, no answer).
QString catalogWriteText(const WriteOutcome& outcome);

} // namespace kestrova
