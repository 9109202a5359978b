#pragma once

// A customer's page while the customers section offers no card of its own: the record as GET
// "/customers/<id>" answers it, its name as the title with the phone, the money spent and the
// visits below, or the text of a failed read.

#include "ui/View.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class QVBoxLayout;

namespace kestrova {

namespace ui {
class AppBar;
}

class AnCustomerPage : public ui::View {
public:
    explicit AnCustomerPage(QString customerId, QWidget* parent = nullptr);
    const std::optional<QJsonObject>& customer() const { return _customer; }

protected:
    void refresh() override;

private:
    QCoro::Task<> _load();

    QString _id;
    bool _loading = true;
    std::optional<QJsonObject> _customer;
    QString _error;
    QVBoxLayout* _column = nullptr;
    ui::AppBar* _bar = nullptr;
};

} // namespace kestrova
