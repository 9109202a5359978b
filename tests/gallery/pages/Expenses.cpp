// The expenses tab of the demo flower shop: the phone list of this month's expenses with the
// month's figures, the desktop page with its table and side card, and the expense form of a new
// and of an existing entry. The answers come from the response cache of a folder of the gallery's
// own, as after a restart offline; the entries are dated in the current month.
#include "Gallery.h"

#include <core/Api.h>
#include <core/Clock.h>
#include <core/Config.h>
#include <core/Disk.h>
#include <core/Format.h>
#include <core/Language.h>
#include <core/Offline.h>
#include <core/Session.h>
#include <core/Store.h>
#include <sales/expenses/ExpenseFormScreen.h>
#include <sales/expenses/ExpenseRecord.h>
#include <sales/expenses/ExpensesScreen.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// Registers the pages of the expenses list and of the expense form, filled with five entries of
// the current month. This function makes one entry, _galleryExpenses collects them, and
// _prepareExpenses caches that one array for the list, for the month and entry by entry, so all
// the screens agree. The builders call _prepareExpenses before creating a widget, and the wait
// functions count finished loads or reads. The dates follow Clock, also when another page has set
// it.
QJsonObject _galleryExpense(const char* id, int day, const char* category, double amount, const char* notes,
                            bool located, bool fromTill = false) {
    const QDate month = expenseMonthStart(Clock::now().date());
    // The day counts from 1 and is held back to today, so no entry lies in the future: on the 3rd,
    // an entry meant for day 14 is dated the 3rd, while one for day 2 keeps its date.
    const QDate date = qMin(month.addDays(day - 1), Clock::now().date());
    // A null notes pointer becomes a JSON null, and so do the location and the shift when they are
    // not given. The keys are there in every row.
    QJsonObject row{{"id", id},
                    {"type", "expense"},
                    {"date", _iso(date)},
                    {"category", QString::fromUtf8(category)},
                    {"amount", amount},
                    {"notes", notes ? QJsonValue(QString::fromUtf8(notes)) : QJsonValue(QJsonValue::Null)},
                    {"locationId", located ? QJsonValue("loc1") : QJsonValue(QJsonValue::Null)},
                    {"shiftId", fromTill ? QJsonValue("sh-d2") : QJsonValue(QJsonValue::Null)}};
    // Only an entry with a location has this object; for the others the key is absent, not null.
    if (located) row.insert("location", QJsonObject{{"id", "loc1"}, {"name", "Chilonzor"}});
    return row;
}

// Newest first, though early in the month several can share a date. The amounts add up to 5745000,
// the expenses figure in the cached summary, so a change here needs one there. The entry at index
// 1 is the one opened by _expenseForm and the only one marked as paid from the till.
QJsonArray _galleryExpenses() {
    return QJsonArray{
        _galleryExpense("exp-g1", 14, "Упаковка", 150000, "Крафт-бумага и ленты", true),
        _galleryExpense("exp-g2", 9, "Доставка", 85000, "Курьер за цветами на базу", true, true),
        _galleryExpense("exp-g3", 5, "Реклама", 400000, nullptr, false),
        _galleryExpense("exp-g4", 2, "Коммунальные услуги", 610000, nullptr, false),
        _galleryExpense("exp-g5", 1, "Аренда", 4500000, "Аренда помещения на Чиланзаре", true),
    };
}

// The shop and the cached answers; done at every build, since other pages of the gallery change
// the same singletons.
void _prepareExpenses() {
    static QTemporaryDir dir;
    Disk::setDirForTests(dir.path());
    config::overrideBaseUrlForTests(QStringLiteral("http://127.0.0.1:9"));
    // Written before the Store starts. The catalog has no products but does have two locations,
    // with the first being the one signed in to below.
    Disk::writeNow(
        QStringLiteral("catalog"),
        QJsonObject{{"products", QJsonArray{}},
                    {"locations", QJsonArray{QJsonObject{{"id", "loc1"}, {"name", "Chilonzor"}},
                                             QJsonObject{{"id", "loc2"}, {"name", "Yunusobod"}}}}});
    Disk::writeNow(QStringLiteral("outbox"), QJsonArray{});
    Disk::writeNow(QStringLiteral("rejected"), QJsonArray{});
    const QJsonObject answer{
        {"user", QJsonObject{{"id", "u1"}, {"name", "Demo"}, {"role", "owner"}}},
        {"org", QJsonObject{{"id", "org1"}, {"name", "Gulzor Flowers"}, {"currency", "UZS"}}},
        {"location", QJsonObject{{"id", "loc1"}}}};
    QCoro::waitFor(Session::instance().signIn(answer));
    Api::instance().setToken(QStringLiteral("gallery"));
    // Replaced only after the files and the session are in place, then started to the end and
    // stopped, so it has read them and does no more work during the drawing.
    Store::resetForTests();
    QCoro::waitFor(Store::instance().start());
    Store::instance().stop();
    Api& api = Api::instance();
    Offline& offline = Offline::instance();
    const QJsonArray rows = _galleryExpenses();
    const QDate month = expenseMonthStart(Clock::now().date());
    const auto remember = [&](const QString& path, const QJsonObject& query, const QJsonValue& value) {
        QCoro::waitFor(offline.remember(api.url(path, query), value));
    };
    // This query has no dates, while the third one below gives both ends of the month and a limit
    // of 200. They are separate keys and each needs its own entry, though the rows are the same.
    remember("/expenses", {{"locationId", "loc1"}, {"type", "expense"}, {"page", 1}, {"limit", 40}},
             QJsonObject{{"data", rows}});
    // Asked with the start of the month alone. The net profit is income less expenses, here
    // 1650000 - 5745000 = -4095000, a loss.
    remember("/expenses/summary", {{"locationId", "loc1"}, {"from", _iso(month)}},
             QJsonObject{{"expenses", 5745000}, {"income", 1650000}, {"netProfit", 1650000 - 5745000}});
    remember("/expenses",
             {{"locationId", "loc1"},
              {"type", "expense"},
              {"from", _iso(month)},
              {"to", _iso(expenseMonthEnd(month))},
              {"page", 1},
              {"limit", 200}},
             QJsonObject{{"data", rows}});
    // The last two categories occur in no entry, so the list offers more than the month's rows
    // use.
    const QJsonArray categories{"Упаковка", "Доставка", "Реклама",   "Коммунальные услуги",
                                "Аренда",   "Такси",    "Вода и чай"};
    remember("/expenses/categories", {{"type", "expense"}}, categories);
    // Each entry is also stored under its own path, which the form of an existing entry reads in
    // addition to what a new one needs.
    for (const QJsonValue& v : rows)
        remember("/expenses/" + v.toObject().value("id").toString(), {}, v);
    setLanguage(QStringLiteral("ru"));
}

QWidget* _expensesTab() {
    _prepareExpenses();
    return new ui::Navigator(new ui::AppRoute([] { return new ExpensesScreen; }));
}

// An empty optional makes a new entry. Otherwise the rows are built again, and index 1 gives
// exp-g2, the same entry that was just cached under its id.
QWidget* _expenseForm(bool existing) {
    _prepareExpenses();
    std::optional<QJsonObject> entry;
    if (existing) entry = _galleryExpenses().at(1).toObject();
    // The entry is captured by value, because the route may call the lambda after this function
    // has returned.
    return new ui::Navigator(
        new ui::AppRoute([entry] { return new ExpenseFormScreen(QStringLiteral("expense"), entry); },
                         ExpensesScreen::formWidth));
}

// Counts finished loads instead of looking at the rows, so it also ends for a list that comes back
// empty.
void _waitForExpenses(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* s = window->findChild<ExpensesScreen*>(QStringLiteral("expensesScreen"));
            return s && s->loads() > 0;
        },
        3000);
    ui::testing::settle(8);
}

void _waitForForm(QWidget* window) {
    ui::testing::waitUntil(
        [window] {
            auto* f = window->findChild<ExpenseFormScreen*>(QStringLiteral("expenseForm"));
            // A new form is ready after one read and an existing entry after two; with the same
            // number for both, the page of an existing entry could be drawn before its last
            // answer.
            return f && f->reads() >= (f->isNew() ? 1 : 2);
        },
        3000);
    ui::testing::settle(4);
}

const Registration _expensesList(Screen{"expenses-tab", _expensesTab, _waitForExpenses, 900});
const Registration _expenseNew(Screen{"expense-form-new", [] { return _expenseForm(false); }, _waitForForm,
                                      900});
const Registration _expenseExisting(Screen{"expense-form-existing", [] { return _expenseForm(true); },
                                           _waitForForm, 900});

} // namespace
