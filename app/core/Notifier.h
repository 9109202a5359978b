#pragma once

#include <QObject>

namespace kestrova {

// A process-wide service that tells its listeners "something of mine changed"; they read what
// they need again. Views connect with themselves as the context object.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();

protected:
    void notify() { emit changed(); }
};

} // namespace kestrova
