#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

namespace kestrova {

// The thin band above the till that says no cash shift is open and opens one with the cash in the
// drawer. The till shows it while the shop works with shifts and none is open (`wanted`); the band
// also hides itself as soon as that stops holding, so a shift opened anywhere removes it at once.
//
// Opening goes through Store: directly when the service answers and nothing waits in the outbox,
// otherwise as a local shift that is queued. Only a refusal by the service is reported (an error
// toast with its message); the band then stays so that the cashier can try again.
class ShiftBar : public QWidget {
public:
    explicit ShiftBar(QWidget* parent = nullptr);

    // "shiftsEnabled" is true in the shop settings and no shift is current.
    static bool wanted();

    // The cash dialog: the digits typed as a whole number (0 without digits); nothing when
    // cancelled or dismissed.
    static QCoro::Task<std::optional<double>> _askCash(QWidget* context, QString title, QString hint);

    // Awaits a shift operation; its refusal is shown as an error toast while the band is shown.
    QCoro::Task<> _run(QCoro::Task<> action);

private:
    QCoro::Task<> _open();
};

} // namespace kestrova
