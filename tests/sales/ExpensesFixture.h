#pragma once

// The expense screens against the development server: the sales fixture with entries of the shop
// put in by the test, the expense form opened from the host with what it closes with, and the
// signed-in user changed to another member of the demo shop.

#include "SalesFixture.h"

#include "sales/expenses/ExpenseFormScreen.h"
#include "ui/controls/TextField.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace kestrova::testing {

inline QJsonObject expenseRow(const QString& id, const QString& type, const QString& date,
                              const QString& category, double amount,
                              const QJsonValue& location = QStringLiteral("loc1"),
                              const QJsonValue& notes = QJsonValue::Null) {
    QJsonObject row{
        {"id", id},         {"type", type},   {"date", date},           {"category", category},
        {"amount", amount}, {"notes", notes}, {"locationId", location}, {"shiftId", QJsonValue::Null}};
    if (location.isString())
        row.insert("location",
                   QJsonObject{{"id", location},
                               {"name", location == QJsonValue("loc2") ? "Yunusobod" : "Chilonzor"}});
    return row;
}

inline void putExpenses(SalesFixture& f, const QList<QJsonObject>& rows) {
    f.app->server().withData([&](dev::DevServer& s) {
        QJsonArray& all = s.collection("org1", "expenses");
        for (const QJsonObject& r : rows)
            all.append(r);
    });
}

// Signs in as the demo shop's second member with `role` (a cashier unless told).
inline void signInAs(SalesFixture& f, const QString& role) {
    f.app->server().withData([&](dev::DevServer& s) {
        QJsonArray& members = s.collection("", "memberships");
        for (qsizetype i = 0; i < members.size(); ++i) {
            QJsonObject m = members.at(i).toObject();
            if (m.value("userId") == QJsonValue("u2") && m.value("orgId") == QJsonValue("org1")) {
                m.insert("role", role);
                members.replace(i, m);
            }
        }
    });
    await(Session::instance().signIn(f.app->signIn(QStringLiteral("cashier@kestrova.app"))));
}

// Opens the expense form from the host; what it closes with lands in the result.
inline std::shared_ptr<Opened> openExpenseForm(SalesFixture& f, const QString& type,
                                               std::optional<QJsonObject> entry) {
    auto out = std::make_shared<Opened>();
    ui::spawn([](ui::Navigator* nav, QString type, std::optional<QJsonObject> entry,
                 std::shared_ptr<Opened> out) -> QCoro::Task<> {
        auto pushed =
            nav->push(new ui::AppRoute([type, entry] { return new ExpenseFormScreen(type, entry); }, 640));
        const QVariant result = co_await std::move(pushed);
        if (result.isValid()) out->result = result.toBool();
        out->done = true;
    }(f.nav, type, entry, out));
    ui::testing::settle();
    return out;
}

inline QLineEdit* lineOf(SalesFixture& f, const QString& field) {
    auto* t = ui::testing::findByName<ui::TextField>(f.win.get(), field);
    return t ? t->lineEdit() : nullptr;
}

} // namespace kestrova::testing
