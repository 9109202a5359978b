#pragma once

#include <QString>
#include <QVariant>
#include <QCoroTask>

namespace kestrova {

// The user's choices ("lang", "menu_collapsed", the printer keys) in the host's preference store,
// reached through its plug-in channel. Reads give an invalid QVariant when the key is missing or
// the store cannot be reached; writes report failure by returning false.
class Preferences {
public:
    static QCoro::Task<QVariant> get(QString key);
    static QCoro::Task<bool> set(QString key, QVariant value);  // text, integer or flag
    static QCoro::Task<bool> remove(QString key);
};

} // namespace kestrova
