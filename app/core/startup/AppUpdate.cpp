/*
 * Creates one updater on first use and leaves it undeleted; its task finishes without waiting, its
 * button takes no room.
 */
#include "core/startup/AppUpdate.h"

namespace kestrova {

AppUpdate& AppUpdate::instance() {
    static AppUpdate* update = new AppUpdate();
    return *update;
}

QCoro::Task<> AppUpdate::startUp() { co_return; }

UpdateButton::UpdateButton(QWidget* parent) : QWidget(parent) { setFixedSize(0, 0); }

} // namespace kestrova
