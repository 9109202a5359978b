#pragma once

#include "core/Notifier.h"

#include <QWidget>
#include <QCoroTask>

namespace kestrova {

// The application-update hook. This desktop build updates through its package, so the start-up
// step completes at once and nothing listens to it.
class AppUpdate : public Notifier {
    Q_OBJECT
public:
    static AppUpdate& instance();
    QCoro::Task<> startUp();

private:
    AppUpdate() = default;
};

// The update action of the shell's header: nothing to show on this build.
class UpdateButton : public QWidget {
public:
    explicit UpdateButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {0, 0}; }
};

} // namespace kestrova
