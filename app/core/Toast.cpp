#include "core/Toast.h"

#include "ui/ToastArea.h"

#include <QApplication>

namespace kestrova {

void toast(const QWidget* context, const QString& message, bool error) {
    const QWidget* at = context ? context : QApplication::activeWindow();
    if (!at) {
        qWarning("toast: no window to show the message in");
        return;
    }
    ui::ToastArea::of(at)->show(message, error);
}

} // namespace kestrova
