#pragma once
// The account-and-device page: who is signed in and where, the working location, the till's sync
// state, the language, the receipt printer, sign-out and the version.
#include <QCoroTask>
#include <QWidget>

namespace kestrova {

namespace ui {
class ScrollColumn;
}

class MoreScreen : public QWidget {
public:
    static constexpr int maxWidth = 840;
    explicit MoreScreen(QWidget* parent = nullptr);

private:
    void _fill();
    QCoro::Task<> _pickLocation();
    QCoro::Task<> _loadVersion();

    ui::ScrollColumn* _list = nullptr;
    QString _version;
};

// The one sign-out on request: asks first ("sign_out_queue") while the till's outbox holds any
// entry, then clears the shop's local data and the session. Completes when signed out or declined.
QCoro::Task<> signOutFlow(QWidget* context);

} // namespace kestrova
