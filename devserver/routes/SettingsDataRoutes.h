#pragma once

// The console of the development server as a process: a line for each change of the online
// payment settings, with every secret key written as "[redacted]". Unset (tests, in-process), the
// changes are not told anywhere.

#include <QString>

#include <functional>

namespace kestrova::dev {

void setPaymentSettingsConsole(std::function<void(const QString& line)> console);

} // namespace kestrova::dev
