// The development server's expenses and income: the list's filters and pages, the month's
// summary, the categories of a type, the writes with their refusals, and the demo entries that
// the server's own process dates from today.
#include "SalesFixture.h"

#include "routes/ExpensesDemo.h"

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Sends requests through the app's Api to a development server that holds a small known set of
// entries, and checks the lists, sums, categories, writes and refusals that come back. init()
// replaces the stored entries before each row, so a test may change or delete them freely.
// _entry() builds those rows, and _ids() reduces an answer to its ids so that membership and order
// are compared at once. await() gives the answer of a call or throws ApiException when the server
// refuses. The demo test empties the collection and passes its own day.
QJsonObject _entry(const QString& id, const QString& type, const QString& date, const QString& category,
                   double amount, const QJsonValue& location = QJsonValue::Null) {
    return QJsonObject{{"id", id},
                       {"type", type},
                       {"date", date},
                       {"category", category},
                       {"amount", amount},
                       {"notes", QJsonValue::Null},
                       {"locationId", location},
                       {"shiftId", QJsonValue::Null}};
}

// An answer of another shape gives an empty list, since the Qt conversions fall back to empty
// values. The comparison then fails with a readable difference.
QStringList _ids(const QJsonValue& answer) {
    QStringList out;
    for (const QJsonValue& v : answer.toObject().value("data").toArray())
        out << v.toObject().value("id").toString();
    return out;
}

} // namespace

class TestExpenseRoutes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start());
        // Two entries carry the real current day, because a summary asked for without an end is
        // expected to reach today.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        _f->app->server().withData([&](dev::DevServer& s) {
            // Assigning the array replaces whatever was stored, so the expected ids and sums
            // depend on these rows alone.
            s.collection("org1", "expenses") = QJsonArray{
                _entry("e1", "expense", "2024-02-01", "Аренда", 100, "loc1"),
                _entry("e2", "expense", "2024-02-29", "Упаковка", 20, "loc1"),
                _entry("e3", "income", "2024-02-15", "Мастер-класс", 300, "loc1"),
                _entry("e4", "expense", "2024-03-01", "Аренда", 100, "loc2"),
                _entry("e5", "expense", "2024-01-31", "Такси", 5),
                _entry("e6", "expense", today, "Такси", 7, "loc1"),
                _entry("e7", "income", today, "Аренда витрины", 11, "loc1"),
            };
        });
    }
    // Ends the old fixture and its server before init() creates the next.
    void cleanup() { _f.reset(); }

    void listFilters_data() {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QStringList>("ids");
        // e1 and e2 lie exactly on the two ends, while e5 and e4 are one day outside. The newest
        // comes first, hence e2 before e1.
        QTest::newRow("a month, both ends inclusive")
            << QJsonObject{{"type", "expense"}, {"from", "2024-02-01"}, {"to", "2024-02-29"}}
            << QStringList{"e2", "e1"};
        QTest::newRow("a location") << QJsonObject{{"type", "expense"}, {"locationId", "loc2"}}
                                    << QStringList{"e4"};
        QTest::newRow("an exact category")
            << QJsonObject{{"type", "expense"}, {"category", "Аренда"}} << QStringList{"e4", "e1"};
        QTest::newRow("income") << QJsonObject{{"type", "income"},
                                               {"from", "2024-02-01"},
                                               {"to", "2024-02-29"}}
                                << QStringList{"e3"};
        // The expenses from newest to oldest are e6, e4, e2, e1, e5. Pages count from 1, so page 2
        // with a limit of 2 holds the third and fourth.
        QTest::newRow("a page") << QJsonObject{{"type", "expense"}, {"page", 2}, {"limit", 2}}
                                << QStringList{"e2", "e1"};
    }
    void listFilters() {
        QFETCH(QJsonObject, query);
        QFETCH(QStringList, ids);
        QCOMPARE(_ids(await(Api::instance().get("/expenses", query, false))), ids);
    }

    void summaryFromADayToToday() {
        const auto summary = [](QJsonObject query) {
            return await(Api::instance().get("/expenses/summary", query, false)).toObject();
        };
        const QJsonObject here = summary({{"locationId", "loc1"}, {"from", "2024-02-01"}});
        // 100 + 20 + 7 from e1, e2 and e6; e4 belongs to another location and e5 to none.
        QCOMPARE(here.value("expenses").toDouble(), 127.0);
        QCOMPARE(here.value("income").toDouble(), 311.0);
        // Income of 300 + 11 less the 127 of expenses.
        QCOMPARE(here.value("netProfit").toDouble(), 184.0);
        const QJsonObject everywhere = summary({{"from", "2024-01-01"}});
        // Without a location all five expenses count, the one with no location too: 100 + 20 + 100
        // + 5 + 7.
        QCOMPARE(everywhere.value("expenses").toDouble(), 232.0);
    }

    void categoriesOfAType() {
        const QJsonArray expense =
            await(Api::instance().get("/expenses/categories", {{"type", "expense"}}, false)).toArray();
        // Each category appears once, ordered by its latest entry: e6 is from today, e4 from 1
        // March and e2 from 29 February.
        QCOMPARE(expense, (QJsonArray{"Такси", "Аренда", "Упаковка"}));
        const QJsonArray income =
            await(Api::instance().get("/expenses/categories", {{"type", "income"}}, false)).toArray();
        QCOMPARE(income, (QJsonArray{"Аренда витрины", "Мастер-класс"}));
    }

    // One entry goes through creation, change, reading and deletion in a single test, because each
    // step needs the id made by the first.
    void writes() {
        Api& api = Api::instance();
        const QJsonObject made = await(api.post("/expenses",
                                                QJsonObject{{"type", "income"},
                                                            {"category", " Подарок "},
                                                            {"amount", 5000},
                                                            {"date", "2024-02-10"},
                                                            {"notes", QJsonValue::Null},
                                                            {"locationId", "loc2"}},
                                                false))
                                     .toObject();
        const QString id = made.value("id").toString();
        QVERIFY(!id.isEmpty());
        // The spaces around the category are trimmed by the server too, not only by the form.
        QCOMPARE(made.value("category").toString(), QString("Подарок"));
        QCOMPARE(made.value("location").toObject().value("name").toString(), QString("Yunusobod"));
        // isNull() is false for a missing key, so this also requires "shiftId" to be present in
        // the answer.
        QVERIFY(made.value("shiftId").isNull());

        const QJsonObject changed =
            await(api.patch(
                      "/expenses/" + id,
                      QJsonObject{{"amount", 6000}, {"locationId", QJsonValue::Null}, {"type", "expense"}},
                      false))
                .toObject();
        QCOMPARE(changed.value("amount").toDouble(), 6000.0);
        QVERIFY(changed.value("locationId").isNull());
        // Clearing the id must clear the location object with it, or the answer would contradict
        // itself.
        QVERIFY(changed.value("location").isNull());
        QCOMPARE(changed.value("type").toString(), QString("income")); // a type never changes
        // The answer to a change has to be the whole entry as stored, so a caller can use it
        // without reading again.
        QCOMPARE(await(api.get("/expenses/" + id, {}, false)).toObject(), changed);

        await(api.deleteResource("/expenses/" + id, false));
        // After the deletion each way of reaching the entry must fail alike, including a second
        // deletion.
        for (const char* method : {"GET", "PATCH", "DELETE"}) {
            try {
                if (QByteArray(method) == "GET") await(api.get("/expenses/" + id, {}, false));
                if (QByteArray(method) == "PATCH")
                    await(api.patch("/expenses/" + id, {{"amount", 1}}, false));
                if (QByteArray(method) == "DELETE") await(api.deleteResource("/expenses/" + id, false));
                // Reached only when the call did not throw; the text names the method that was
                // accepted.
                QFAIL(method);
            } catch (const ApiException& e) {
                QCOMPARE(e.status(), 404);
                QVERIFY(!e.message().isEmpty());
            }
        }
    }

    void refusals_data() {
        QTest::addColumn<QJsonObject>("body");
        const QJsonObject good{
            {"type", "expense"}, {"category", "Такси"}, {"amount", 10}, {"date", "2024-02-10"}};
        // Each row breaks one field of a valid body, so a refusal can only come from that field.
        // Undefined removes the key, and the copy leaves the valid body intact for the next row.
        const auto with = [&good](const char* key, QJsonValue v) {
            QJsonObject b = good;
            if (v.isUndefined())
                b.remove(key);
            else
                b.insert(key, v);
            return b;
        };
        QTest::newRow("amount 0") << with("amount", 0);
        // Above zero but still refused: the smallest amount is 1.
        QTest::newRow("amount below 1") << with("amount", 0.5);
        // The text "10" is not converted; the amount must be a JSON number.
        QTest::newRow("amount as text") << with("amount", "10");
        QTest::newRow("no amount") << with("amount", QJsonValue::Undefined);
        QTest::newRow("blank category") << with("category", "  ");
        QTest::newRow("no category") << with("category", QJsonValue::Undefined);
        QTest::newRow("unknown type") << with("type", "refund");
        QTest::newRow("no day") << with("date", "soon");
    }
    void refusals() {
        QFETCH(QJsonObject, body);
        // Counted before the request, so that the comparison after it shows that a refused entry
        // was not stored.
        const qsizetype before = _count();
        try {
            await(Api::instance().post("/expenses", body, false));
            QFAIL("accepted");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 422);
            QVERIFY(!e.message().isEmpty());
        }
        QCOMPARE(_count(), before);
        // The same refusals for a change of an entry.
        if (body.value("type") == QJsonValue("expense") && body.contains("amount") &&
            body.contains("category")) {
            // Five of the eight rows get here. A change may leave fields out and ignores the type,
            // so the rows with a missing amount or category, or an unknown type, would not be
            // refused.
            try {
                await(Api::instance().patch("/expenses/e1", body, false));
                QFAIL("change accepted");
            } catch (const ApiException& e) {
                QCOMPARE(e.status(), 422);
            }
        }
    }

    void demoIsDatedFromToday_data() {
        QTest::addColumn<QDate>("today");
        QTest::newRow("mid month") << QDate(2026, 12, 16);
        // On the 1st only one day of the current month is allowed, and the month before it has 29
        // days.
        QTest::newRow("the 1st of March, leap year") << QDate(2024, 3, 1);
    }
    void demoIsDatedFromToday() {
        QFETCH(QDate, today);
        const QJsonArray rows = _f->app->server().withData([&](dev::DevServer& s) {
            // Emptied first, so the rows counted below come from the demo alone.
            s.collection("org1", "expenses") = QJsonArray{};
            dev::useDemoExpenses(s, "org1", today);
            dev::useDemoExpenses(s, "org1", today); // once per loading of the demo
            return s.collection("org1", "expenses");
        });
        const QDate first(today.year(), today.month(), 1);
        int thisMonth = 0, lastMonth = 0, income = 0, placeless = 0;
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            const QDate day = QDate::fromString(row.value("date").toString(), Qt::ISODate);
            // The dates must lie between the 1st of the previous month and today. For 16 December
            // 2026 that is 1 November to 16 December.
            QVERIFY(day.isValid() && day <= today && day >= first.addMonths(-1));
            (day >= first ? thisMonth : lastMonth) += 1;
            income += row.value("type") == QJsonValue("income") ? 1 : 0;
            placeless += row.value("locationId").isNull() ? 1 : 0;
            // Stored rows must carry a finished date and neither of these two keys.
            QVERIFY(!row.contains("monthsBack") && !row.contains("day"));
        }
        // The demo was applied twice, so ten rows also show that the second call did not double
        // them.
        QCOMPARE(rows.size(), 10);
        QVERIFY(thisMonth > 0 && lastMonth > 0 && income > 0 && placeless > 0);
    }

private:
    // The size is taken inside withData() and returned as a number, so no reference to the stored
    // array leaves the call.
    qsizetype _count() const {
        return _f->app->server().withData(
            [](dev::DevServer& s) { return s.collection("org1", "expenses").size(); });
    }
    std::unique_ptr<SalesFixture> _f;
};

// As the test class is declared in this .cpp file, its moc output has to be included after it.
QTEST_MAIN(TestExpenseRoutes)
#include "tst_expenseroutes.moc"
