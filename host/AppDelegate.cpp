/*
 * Applies the class's quit policy to the QApplication, which also becomes the parent.
 */
#include "AppDelegate.h"

#include <QApplication>

namespace kestrova::host {

AppDelegate::AppDelegate(QApplication* app) : QObject(app) {
    app->setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

} // namespace kestrova::host
