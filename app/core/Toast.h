#pragma once

#include <QString>

class QWidget;

namespace kestrova {

// Shows `message` at the bottom of `context`'s window for 3 seconds, replacing the message shown
// now; `error` paints the bar #F04438, otherwise #101828. Without a context, the active window.
void toast(const QWidget* context, const QString& message, bool error = false);

} // namespace kestrova
