#pragma once

#include <QObject>

class QApplication;

namespace kestrova::host {

// Application-level policy: closing the last window quits the application.
class AppDelegate : public QObject {
public:
    explicit AppDelegate(QApplication* app);
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    static bool applicationSupportsSecureRestorableState() { return true; }
};

} // namespace kestrova::host
