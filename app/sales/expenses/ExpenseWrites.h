#pragma once

// The writes of the expense form and what follows them, apart from the form: an entry created,
// changed or deleted tells the expenses lists to read their rows again, whether or not the form
// that sent it is still open.

#include "core/Writes.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

namespace kestrova {

class ExpenseChanges : public QObject {
    Q_OBJECT
public:
    static ExpenseChanges& instance();
    void notify() { emit changed(); }

signals:
    void changed();

private:
    ExpenseChanges() = default;
};

// Creates an entry (POST "/expenses") or, with `id`, changes it (PATCH "/expenses/{id}"), queued
// without network. None when the shop was left meanwhile: nothing of it is to be shown.
QCoro::Task<std::optional<WriteOutcome>> saveExpense(std::optional<QString> id, QJsonObject body);

// Deletes an entry (DELETE "/expenses/{id}"), queued without network; none as above.
QCoro::Task<std::optional<WriteOutcome>> deleteExpense(QString id);

} // namespace kestrova
