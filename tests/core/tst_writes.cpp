// Every kind of write the product makes, against a service scripted to fail in each of the ways a
// real one does: each intent ends with exactly one record at the service, every try of it under
// the one key (a sale: the one client id), and nothing left queued or lost.
#include "tst_store_support.h"

#include "routes/StoreRoutes.h"

#include "core/Api.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Writes.h"
#include "till/HeldSales.h"
#include "trade/Cart.h"

#include <QSet>
#include <QtTest>

#include <functional>

using namespace kestrova;
using namespace kestrova::testing;
using kestrova::dev::DevServer;
using kestrova::dev::LoggedRequest;
using kestrova::dev::Script;

namespace {

// How a kind's write is made and how its result at the service is counted.
struct Kind {
    // Used together with the route, both to script the fault and to pick this write's tries out of
    // the log.
    QString method;
    // Empty when the path holds an id that is not known until the test runs. It is then taken from
    // the intent's path, or built from the open shift in _tillRoad.
    QString route; // as the service's log names it
    // Makes what the write needs at the service (a sale to return, an open shift) and returns
    // the id the write names ("" when none).
    std::function<QString()> seed;
    // One press of the user, or one start of the till's work: the intent as the screen sends it.
    std::function<WriteIntent(const QString& id)> intent;
    // The records the intent made at the service.
    std::function<int(DevServer&, const QString& id)> records;
    // The till's own roads (sale, held receipt, shift): started by Store or HeldSales.
    std::function<void(const QString& id)> till;
    // Makes _tillRoad require one client id across the tries instead of one key.
    bool sameClientIdOnly = false; // a sale: a new key at every attempt, the one client id
};

// Looks at one collection of org1 and returns how many of its records match. Most kinds recognise
// their record this way by a field value that the intent sets.
int _count(DevServer& s, const QString& collection, const std::function<bool(const QJsonObject&)>& match) {
    return s.withData([&](DevServer& d) {
        int n = 0;
        for (const QJsonValue& v : d.collection("org1", collection))
            if (match(v.toObject())) ++n;
        return n;
    });
}

// A missing record comes back as an empty object, so a check on one of its fields simply fails to
// match.
QJsonObject _row(DevServer& s, const QString& collection, const QString& id) {
    return s.withData([&](DevServer& d) { return d.get("org1", collection, id).value_or(QJsonObject()); });
}

// A write straight to the service, for what a kind needs to exist first.
QString _made(const QString& path, const QJsonObject& body) {
    // Goes through Api::replay rather than Writes, so it is no part of the write under test. It
    // has to run before the fault is scripted, or the fault would be spent on it.
    const QJsonValue answer = await(Api::instance().replay("POST", path, body, newClientId()));
    return idText(answer.toObject().value("id"));
}

const QString _saleId = QStringLiteral("sale-w1");

// Plants a completed sale of three pieces, and with withReturn sends back two of them through the
// service's own return route.
void _putSale(DevServer& s, bool withReturn) {
    // The demo sales are made on the first request to them; this one comes after.
    await(Api::instance().get("/sales", {}, false));
    // The sums agree with each other: 3 pieces at 15000 make 45000, which is also the payment and
    // the total.
    QJsonObject sale{{"id", _saleId},
                     {"number", "1201"},
                     {"status", "completed"},
                     {"createdAt", "2026-12-15T09:00:00.000Z"},
                     {"locationId", "loc1"},
                     {"items", QJsonArray{QJsonObject{{"id", "si-w1"},
                                                      {"variantId", "v1002"},
                                                      {"productName", "Роза"},
                                                      {"quantity", 3},
                                                      {"unitPrice", 15000},
                                                      {"total", 45000}}}},
                     {"payments", QJsonArray{QJsonObject{{"paymentMethodId", "pm1"}, {"amount", 45000}}}},
                     {"returns", QJsonArray()},
                     {"subtotal", 45000},
                     {"discount", 0},
                     {"total", 45000}};
    // Written right into the server's data instead of being sold, so the sale has a known id and
    // the known line si-w1.
    s.withData([&](DevServer& d) { d.collection("org1", "sales").append(sale); });
    if (withReturn)
        await(Api::instance().replay(
            "POST", "/sales/" + _saleId + "/return",
            QJsonObject{{"items", QJsonArray{QJsonObject{{"orderItemId", "si-w1"}, {"quantity", 2}}}}},
            newClientId()));
}

// Adds up pieces over every line of every return of the planted sale, read afresh at each call.
// Two returns of one piece give 2, which is how a return made twice would show.
int _returnedPieces(DevServer& s) {
    int n = 0;
    for (const QJsonValue& r : _row(s, "sales", _saleId).value("returns").toArray())
        for (const QJsonValue& line : r.toObject().value("items").toArray())
            n += line.toObject().value("quantity").toInt();
    return n;
}

double _stock(DevServer& s, const QString& variant, const QString& location) {
    return s.withData([&](DevServer& d) { return dev::stockOf(d, "org1", variant, location); });
}

// Builds the table of kinds by name. The lambdas keep a pointer to the server, so it must outlive
// any use of them; a caller that needs the names alone can pass a throwaway one.
QMap<QString, Kind> _kinds(DevServer& server) {
    DevServer* s = &server;
    QMap<QString, Kind> k;
    const auto noSeed = [] { return QString(); };

    // The intent returns one piece, so the pieces returned equal the number of times the service
    // carried it out. The route can be written out because the sale's id is fixed.
    k["return"] = {
        "POST", "/sales/" + _saleId + "/return",
        [s] {
            _putSale(*s, false);
            return _saleId;
        },
        [](const QString& id) {
            // The dialog draws a new client id at every press.
            return WriteIntent::post(
                "/sales/" + id + "/return",
                QJsonObject{{"clientId", newClientId()},
                            {"items", QJsonArray{QJsonObject{{"orderItemId", "si-w1"}, {"quantity", 1}}}},
                            {"reason", "брак"}},
                Expect::Record);
        },
        [](DevServer& d, const QString&) { return _returnedPieces(d); }};
    // Each exchange adds an entry to the sale's exchanges, and the seeded sale has none, so the
    // size of that array is the count.
    k["exchange"] = {
        "POST", "/sales/" + _saleId + "/exchange",
        [s] {
            _putSale(*s, false);
            return _saleId;
        },
        [](const QString& id) {
            return WriteIntent::post(
                "/sales/" + id + "/exchange",
                QJsonObject{
                    {"returnItems", QJsonArray{QJsonObject{{"orderItemId", "si-w1"}, {"quantity", 1}}}},
                    {"newItems", QJsonArray{QJsonObject{{"variantId", "v1005"}, {"quantity", 1}}}}},
                Expect::Record);
        },
        [](DevServer& d, const QString&) {
            return int(_row(d, "sales", _saleId).value("exchanges").toArray().size());
        }};
    // Two pieces are returned beforehand while each undo takes back one, so a second undo would
    // still find something to take. One undo leaves 1 and gives 2 - 1 = 1; two leave 0 and give 2.
    k["undo"] = {
        "POST", "/sales/" + _saleId + "/undo-return",
        [s] {
            _putSale(*s, true);
            return _saleId;
        },
        [](const QString& id) {
            return WriteIntent::post(
                "/sales/" + id + "/undo-return",
                QJsonObject{{"items", QJsonArray{QJsonObject{{"orderItemId", "si-w1"}, {"quantity", 1}}}}},
                Expect::Record);
        },
        // Two pieces were returned; one undo takes one back.
        [](DevServer& d, const QString&) { return 2 - _returnedPieces(d); }};
    // The new record's id is not known to the test, so the record is found by a phone number that
    // it gives to this customer alone.
    k["customer create"] = {"POST", "/customers", noSeed,
                            [](const QString&) {
                                return WriteIntent::post(
                                    "/customers",
                                    QJsonObject{{"name", "Дилноза Каримова"}, {"phone", "+998901110022"}},
                                    Expect::Record);
                            },
                            [](DevServer& d, const QString&) {
                                return _count(d, "customers", [](const QJsonObject& c) {
                                    return c.value("phone").toString() == "+998901110022";
                                });
                            }};
    // The path holds the id of the customer made by the seed, so the route is left empty. A note
    // set twice reads the same as one set once, so the result tells whether the edit landed, and
    // the keys tell whether its tries belong together.
    k["customer edit"] = {
        "PATCH", "",
        [] {
            return _made("/customers", QJsonObject{{"name", "Азиз"}, {"phone", "+998901110033"}});
        },
        [](const QString& id) {
            return WriteIntent::patch("/customers/" + id, QJsonObject{{"notes", "VIP"}}, Expect::Record);
        },
        [](DevServer& d, const QString& id) {
            return _row(d, "customers", id).value("notes").toString() == "VIP" ? 1 : 0;
        }};
    // Found by the customer's name; the order status kind uses another name for the order it
    // seeds.
    k["order create"] = {
        "POST", "/orders", noSeed,
        [](const QString&) {
            return WriteIntent::post(
                "/orders",
                QJsonObject{{"locationId", "loc1"},
                            {"customerName", "Малика"},
                            {"items", QJsonArray{QJsonObject{
                                          {"variantId", "v1002"}, {"quantity", 1}, {"unitPrice", 15000}}}}},
                Expect::Record);
        },
        [](DevServer& d, const QString&) {
            return _count(d, "orders", [](const QJsonObject& o) {
                return o.value("customerName").toString() == "Малика";
            });
        }};
    // Counts the recorded changes to confirmed, not the order's status field, because the field
    // would look the same after two changes as after one.
    k["order status"] = {
        "PATCH", "",
        [] {
            return _made("/orders", QJsonObject{{"locationId", "loc1"},
                                                {"customerName", "Шахло"},
                                                {"items", QJsonArray{QJsonObject{{"variantId", "v1002"},
                                                                                 {"quantity", 1},
                                                                                 {"unitPrice", 15000}}}}});
        },
        [](const QString& id) {
            return WriteIntent::patch("/orders/" + id, QJsonObject{{"status", "confirmed"}}, Expect::Record);
        },
        [](DevServer& d, const QString& id) {
            return _count(d, "order_events", [&id](const QJsonObject& e) {
                return idText(e.value("orderId")) == id && e.value("toStatus").toString() == "confirmed";
            });
        }};
    // The amount serves as the mark by which the expense is found again.
    k["expense"] = {"POST", "/expenses", noSeed,
                    [](const QString&) {
                        return WriteIntent::post("/expenses",
                                                 QJsonObject{{"type", "expense"},
                                                             {"category", "Аренда"},
                                                             {"amount", 4321000},
                                                             {"date", "2026-12-17"}},
                                                 Expect::Record);
                    },
                    [](DevServer& d, const QString&) {
                        return _count(d, "expenses", [](const QJsonObject& e) {
                            return e.value("amount").toDouble() == 4321000;
                        });
                    }};
    // The seed returns no id here but the stock before the write, as text, and the count is worked
    // out from the difference. With 20 before and 27 after, (27 - 20) / 7 is 1; a second addition
    // would give 34 and so 2.
    k["stock adjustment"] = {
        "PATCH", "/inventory", [s] { return QString::number(_stock(*s, "v1002", "loc1")); },
        [](const QString&) {
            return WriteIntent::patch("/inventory",
                                      QJsonObject{{"items", QJsonArray{QJsonObject{{"variantId", "v1002"},
                                                                                   {"locationId", "loc1"},
                                                                                   {"quantity", 7},
                                                                                   {"mode", "add"}}}}},
                                      Expect::Object);
        },
        [](DevServer& d, const QString& before) {
            return int((_stock(d, "v1002", "loc1") - before.toDouble()) / 7);
        }};
    // Measured at the receiving location. One piece moves per write, so the rise in stock at loc2
    // is itself the count.
    k["transfer"] = {
        "POST", "/inventory/transfer", [s] { return QString::number(_stock(*s, "v1002", "loc2")); },
        [](const QString&) {
            return WriteIntent::post(
                "/inventory/transfer",
                QJsonObject{{"fromLocationId", "loc1"},
                            {"toLocationId", "loc2"},
                            {"items", QJsonArray{QJsonObject{{"variantId", "v1002"}, {"quantity", 1}}}}},
                Expect::Json);
        },
        [](DevServer& d, const QString& before) {
            return int(_stock(d, "v1002", "loc2") - before.toDouble());
        }};
    // Nothing in the body marks this stocktake, so the seed notes how many exist and the result is
    // the growth of that number.
    k["stocktake create"] = {
        "POST", "/stocktakes",
        [s] { return QString::number(_count(*s, "stocktakes", [](const QJsonObject&) { return true; })); },
        [](const QString&) {
            return WriteIntent::post("/stocktakes", QJsonObject{{"locationId", "loc2"}, {"fill", "none"}},
                                     Expect::Record);
        },
        [](DevServer& d, const QString& before) {
            return _count(d, "stocktakes", [](const QJsonObject&) { return true; }) - before.toInt();
        }};
    // The seed makes an empty stocktake, and posting it is the write under test. The count is 1
    // once that stocktake is posted and 0 until then.
    k["stocktake post"] = {
        "POST", "",
        [] {
            return _made("/stocktakes", QJsonObject{{"locationId", "loc2"}, {"fill", "none"}});
        },
        [](const QString& id) {
            return WriteIntent::post("/stocktakes/" + id + "/post", QJsonObject{}, Expect::Record);
        },
        [](DevServer& d, const QString& id) {
            return _count(d, "stocktakes", [&id](const QJsonObject& st) {
                return idText(st.value("id")) == id && st.value("status").toString() == "posted";
            });
        }};
    // Shared by the two purchase kinds and captured by value, since the lambdas are called after
    // this function has returned.
    const QJsonObject purchase{
        {"supplierId", "sup1"},
        {"locationId", "loc1"},
        {"notes", "Поставка к празднику"},
        {"items",
         QJsonArray{QJsonObject{{"variantId", "v1002"}, {"quantityOrdered", 5}, {"costPrice", 9000}}}}};
    k["purchase create"] = {"POST", "/purchase-orders", noSeed,
                            [purchase](const QString&) {
                                return WriteIntent::post("/purchase-orders", purchase, Expect::Record);
                            },
                            [](DevServer& d, const QString&) {
                                return _count(d, "purchase_orders", [](const QJsonObject& po) {
                                    return po.value("notes").toString() == "Поставка к празднику";
                                });
                            }};
    // The seed has two things to pass on, the purchase's id and the stock before receiving, so it
    // joins them with a bar. From "p1|40" the intent takes p1 and the count takes 40; a stock of
    // 45 then gives (45 - 40) / 5 = 1.
    k["purchase receive"] = {"POST", "",
                             [s, purchase] {
                                 const QString id = _made("/purchase-orders", purchase);
                                 return id + '|' + QString::number(_stock(*s, "v1002", "loc1"));
                             },
                             [](const QString& id) {
                                 return WriteIntent::post("/purchase-orders/" + id.section('|', 0, 0) +
                                                              "/receive",
                                                          QJsonObject{}, Expect::Record);
                             },
                             [](DevServer& d, const QString& id) {
                                 return int((_stock(d, "v1002", "loc1") - id.section('|', 1).toDouble()) / 5);
                             }};
    // The ledger entry is matched by its absolute amount, so the sign under which a payment is
    // booked does not matter.
    k["supplier payment"] = {"POST", "/suppliers/sup1/payments", noSeed,
                             [](const QString&) {
                                 return WriteIntent::post("/suppliers/sup1/payments",
                                                          QJsonObject{{"amount", 777000},
                                                                      {"method", "transfer"},
                                                                      {"paidAt", "2026-12-17"}},
                                                          Expect::Record);
                             },
                             [](DevServer& d, const QString&) {
                                 return _count(d, "supplier_ledger", [](const QJsonObject& e) {
                                     return e.value("type").toString() == "payment" &&
                                            qAbs(e.value("amount").toDouble()) == 777000;
                                 });
                             }};
    k["payment method"] = {"POST", "/payment-methods", noSeed,
                           [](const QString&) {
                               return WriteIntent::post("/payment-methods",
                                                        QJsonObject{{"name", "Payme"}, {"type", "card"}},
                                                        Expect::Record);
                           },
                           [](DevServer& d, const QString&) {
                               return _count(d, "payment-methods", [](const QJsonObject& m) {
                                   return m.value("name").toString() == "Payme";
                               });
                           }};

    // The till's own roads.
    k["sale"] = {"POST",
                 "/sales",
                 noSeed,
                 nullptr,
                 [](DevServer& d, const QString& clientId) {
                     return _count(d, "sales", [&clientId](const QJsonObject& x) {
                         return x.value("clientId").toString() == clientId;
                     });
                 },
                 nullptr,
                 true};
    // Counts every held receipt, which works because each row of the test starts with a new
    // fixture and holds one receipt.
    k["held receipt"] = {"POST", "/held-sales", noSeed, nullptr, [](DevServer& d, const QString&) {
                             return _count(d, "held-sales", [](const QJsonObject&) { return true; });
                         }};
    k["shift open"] = {"POST", "/shifts/open", noSeed, nullptr, [](DevServer& d, const QString&) {
                           return _count(d, "shifts", [](const QJsonObject& x) {
                               return idText(x.value("locationId")) == "loc1" &&
                                      x.value("status").toString() == "open";
                           });
                       }};
    // There is no seed: _tillRoad opens the shift, learns its id and builds the route from it. The
    // shift is then counted by that id once it is closed.
    k["shift close"] = {"POST", "", nullptr, nullptr, [](DevServer& d, const QString& id) {
                            return _count(d, "shifts", [&id](const QJsonObject& x) {
                                return idText(x.value("id")) == id &&
                                       x.value("status").toString() == "closed";
                            });
                        }};
    return k;
}

// Turns a fault's name into what the server does with the next matching request. The faults fall
// into two groups: those where the service carries out the write but its answer is lost or
// useless, and those where it does nothing. The client cannot tell the groups apart, so a retry
// must suit both.
Script _fault(const QString& name) {
    Script s;
    s.times = 1;
    if (name == "commit then drop") {
        s.action = Script::Action::HandleThenDrop;
    } else if (name == "commit then 500") {
        s.action = Script::Action::HandleThenAnswer;
        s.status = 500;
        s.body = QJsonObject{{"message", "Internal error"}};
    } else if (name == "in progress") {
        // Answers without handling the request, so the first try makes no record and a later one
        // has to.
        s.action = Script::Action::Answer;
        s.status = 409;
        s.body = QJsonObject{{"code", "IDEMPOTENCY_IN_PROGRESS"}, {"message", "In progress"}};
    } else if (name == "offline") {
        s.action = Script::Action::Drop;
        // The other faults strike once; this one lasts until the test clears the scripts, so the
        // client's own re-sends fail as well.
        s.times = -1;
    } else {
        // The write is carried out and the status is 200, yet the body is not the expected record.
        // Taking the status alone as success would lose the record's id; taking it as a refusal
        // would invite a second record.
        s.action = Script::Action::HandleThenAnswer;
        s.status = 200;
        if (name == "html page")
            s.rawBody = QByteArray("<html><body>Wi-Fi sign-in</body></html>"), s.contentType = "text/html";
        else if (name == "empty body")
            s.rawBody = QByteArray();
        else if (name == "half a document")
            s.rawBody = QByteArray("{\"id\": \"x\", \"na");
        else
            s.body = QJsonObject{{"pad", "x"}}; // another shape
    }
    return s;
}

// These strings must match the ones _fault compares. A name it does not know falls through to the
// last branch and acts as "another shape".
const QStringList& _faultNames() {
    static const QStringList names{"commit then drop", "html page",       "empty body",  "half a document",
                                   "another shape",    "commit then 500", "in progress", "offline"};
    return names;
}

} // namespace

// Most kinds are sent through Writes::send by the test itself, while the till's kinds go through
// Store and HeldSales in _tillRoad. Both ways end in the same checks: one record, empty queues,
// one identity for all tries.
class TestWrites : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The fixture comes first, since the resets and the sign-in below are meant for the server
        // and storage of this test.
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        Writes::resetForTests();
        Writes::setInProgressWaitForTests(30);
        Offline::setRetryIntervalForTests(3600000); // replays only when a test asks for one
        _f->signIn();
    }
    void cleanup() {
        // Writes keeps state between calls, so it is reset while the fixture still stands; what it
        // remembers of an unanswered write must not reach the next row.
        Writes::resetForTests();
        _f.reset();
    }

    // Crosses every kind with every fault: 20 kinds and 8 faults make 160 rows, named like
    // "expense, html page".
    void everyWriteHappensOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        // The kinds are rebuilt on the fixture's server when a row runs, so no lambda of this
        // server is ever called.
        DevServer scratch; // the kinds' names only
        for (const QString& kind : _kinds(scratch).keys())
            for (const QString& fault : _faultNames())
                QTest::newRow(qPrintable(kind + ", " + fault)) << kind << fault;
    }
    void everyWriteHappensOnce() {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        DevServer& server = _f->server();
        const Kind k = _kinds(server).value(kind);
        // These kinds have no intent, and calling an empty std::function throws, so they leave
        // before the lines below.
        if (kind == "sale" || kind == "held receipt" || kind.startsWith("shift")) {
            _tillRoad(kind, k, fault);
            return;
        }
        // The order counts: the seed's requests must neither use up the fault nor appear among the
        // tries, so the log is cleared and the fault scripted only after it.
        const QString id = k.seed();
        const WriteIntent first = k.intent(id);
        const QString route = k.route.isEmpty() ? first.path : k.route;
        server.clearLog();
        server.script(k.method, route, _fault(fault));

        WriteOutcome outcome = await(Writes::instance().send(first));
        // The fault has met the first send, including any re-sends within it. From here the
        // service works, so whatever is still open has to be settled by the loop.
        server.clearScripts();
        // The user presses again while no definitive answer came; what was queued is replayed.
        for (int tries = 0; tries < 3 && !outcome.done(); ++tries) {
            // A queued write already belongs to the outbox, so it is replayed from there instead
            // of being pressed again.
            if (outcome.queued()) {
                await(Offline::instance().flush());
                // Flushing does not change outcome, which still says queued, so the empty queue is
                // what ends the loop.
                if (Offline::instance().queue().isEmpty()) break;
            } else {
                // A write neither done nor queued must be one without an answer. A refusal here
                // would mean that the client took a fault for a definite no.
                QVERIFY2(outcome.noAnswer(), qPrintable(outcome.message));
                // The intent is built anew, as a second press would do. For a return that draws
                // another client id, yet the checks below still demand one, so the second send has
                // to be recognised as the same write and go out with the first body.
                outcome = await(Writes::instance().send(k.intent(id)));
            }
        }
        QVERIFY(Offline::instance().queue().isEmpty());
        // A write the service turned down during replay would leave the queue as well, so an empty
        // queue alone does not prove success.
        QVERIFY(Offline::instance().rejected().isEmpty());
        QCOMPARE(k.records(server, id), 1);
        QSet<QByteArray> keys;
        QSet<QString> clientIds;
        for (const LoggedRequest& r : server.log(k.method, route)) {
            keys.insert(r.headers.value("idempotency-key"));
            if (r.object().contains("clientId")) clientIds.insert(r.object().value("clientId").toString());
        }
        // All tries in the log, the first one included, must share a key, since that is what lets
        // the service see them as one write.
        QCOMPARE(keys.size(), 1);
        // Zero is allowed because most kinds carry no client id in the body.
        QVERIFY(clientIds.size() <= 1);
    }

    // A creation queued offline, sent, and then changed from a screen that still names its local
    // id: the change goes to the service's id, and a read of the local id answers the record.
    void anEditAfterTheCreationWasSentGoesToItsId_data() {
        // The edit's path is put together as collectionPath, the local id and editTail. The field
        // and value say what the service's record must hold afterwards.
        QTest::addColumn<QString>("collectionPath");
        QTest::addColumn<QJsonObject>("creation");
        QTest::addColumn<QString>("editMethod");
        QTest::addColumn<QString>("editTail");
        QTest::addColumn<QJsonObject>("edit");
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("customer") << "/customers"
                                  << QJsonObject{{"name", "Ислом"}, {"phone", "+998901110044"}} << "PATCH"
                                  << "" << QJsonObject{{"notes", "Днём"}} << "customers"
                                  << "notes"
                                  << "Днём";
        QTest::newRow("expense") << "/expenses"
                                 << QJsonObject{{"type", "expense"},
                                                {"category", "Свет"},
                                                {"amount", 1000},
                                                {"date", "2026-12-17"}}
                                 << "PATCH"
                                 << "" << QJsonObject{{"category", "Вода"}} << "expenses"
                                 << "category"
                                 << "Вода";
        QTest::newRow("order") << "/orders"
                               << QJsonObject{{"locationId", "loc1"},
                                              {"customerName", "Гуля"},
                                              {"items", QJsonArray{QJsonObject{{"variantId", "v1002"},
                                                                               {"quantity", 1},
                                                                               {"unitPrice", 15000}}}}}
                               << "PATCH"
                               << "" << QJsonObject{{"status", "confirmed"}} << "orders"
                               << "status"
                               << "confirmed";
        QTest::newRow("payment method")
            << "/payment-methods" << QJsonObject{{"name", "Click"}, {"type", "card"}} << "PATCH"
            << "" << QJsonObject{{"name", "Click Up"}} << "payment-methods"
            << "name"
            << "Click Up";
        // The only row whose change is a POST to a path below the record. Its body is empty, so
        // the result is read from the status that posting sets.
        QTest::newRow("stocktake") << "/stocktakes" << QJsonObject{{"locationId", "loc2"}, {"fill", "none"}}
                                   << "POST"
                                   << "/post" << QJsonObject{} << "stocktakes"
                                   << "status"
                                   << "posted";
    }
    // Goes through the whole life of a local id: the creation is queued under it, the flush gives
    // the record a service id, and then both a write and a read that name the old id must reach
    // the new one.
    void anEditAfterTheCreationWasSentGoesToItsId() {
        QFETCH(QString, collectionPath);
        QFETCH(QJsonObject, creation);
        QFETCH(QString, editMethod);
        QFETCH(QString, editTail);
        QFETCH(QJsonObject, edit);
        QFETCH(QString, field);
        QFETCH(QString, value);
        DevServer& server = _f->server();
        server.script("POST", collectionPath, _fault("offline"));
        const WriteOutcome queued =
            await(Writes::instance().send(WriteIntent::post(collectionPath, creation, Expect::Record)));
        QVERIFY(queued.queued());
        QVERIFY(isLocalId(queued.localId));
        // The service must work again before the flush, or the creation would just stay queued and
        // no service id would be learnt.
        server.clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        const std::optional<QString> serviceId = Offline::instance().serviceIdOf(queued.localId);
        QVERIFY(serviceId.has_value());

        // The screen opened while offline still holds the local id.
        WriteIntent change =
            WriteIntent::post(collectionPath + "/" + queued.localId + editTail, edit, Expect::Json);
        // The intent is built as a POST for all rows and then given the row's method, so one
        // expression covers both PATCH and POST.
        change.method = editMethod;
        const WriteOutcome changed = await(Writes::instance().send(change));
        QVERIFY2(changed.done(), qPrintable(changed.message));
        // Covers the whole log, so the local id may not have gone out in any path, not even in a
        // try that was later corrected.
        for (const LoggedRequest& r : server.log())
            QVERIFY2(!r.route.contains("local-"), qPrintable(r.route));
        QFETCH(QString, collection);
        QCOMPARE(_row(server, collection, *serviceId).value(field).toString(), value);
        if (collectionPath != "/payment-methods") { // the only one without a read of one record
            // The read names the local id on purpose; the answer must carry the service's id and
            // the changed field.
            const QJsonObject record =
                await(Api::instance().get(collectionPath + "/" + queued.localId, {}, false)).toObject();
            QCOMPARE(idText(record.value("id")), *serviceId);
            QCOMPARE(record.value(field).toString(), value);
        }

        // After a restart the link is still known.
        Offline::resetForTests();
        await(Offline::instance().load());
        QCOMPARE(Offline::instance().serviceIdOf(queued.localId), serviceId);
    }

    // A write the user has seen queued is kept; the same write made again (a second fare of the
    // same amount) is a write of its own, with a key of its own.
    void aSecondWriteOnceTheFirstIsQueuedIsAnother() {
        // The counterpart of everyWriteHappensOnce. There a press after no answer continues the
        // same write; here the first send ended as queued, which settles it for the user, so an
        // equal intent starts a new one.
        DevServer& server = _f->server();
        const WriteIntent expense = WriteIntent::post(
            "/expenses",
            QJsonObject{{"type", "expense"}, {"category", "Связь"}, {"amount", 5500}, {"date", "2026-12-17"}},
            Expect::Record);
        server.script("POST", "/expenses", _fault("offline"));
        const WriteOutcome one = await(Writes::instance().send(expense));
        const WriteOutcome two = await(Writes::instance().send(expense));
        QVERIFY(one.queued() && two.queued());
        // Equal bodies must not lead to equal keys here, or the service would merge the two
        // expenses into one.
        QVERIFY(two.key != one.key);
        QCOMPARE(Offline::instance().queue().size(), 2);
        server.clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        // Both records have the same amount and must both exist, so the expected count is 2.
        QCOMPARE(_count(server, "expenses",
                        [](const QJsonObject& e) { return e.value("amount").toDouble() == 5500; }),
                 2);
    }

private:
    // Runs a kind that Store or HeldSales sends by itself. It makes the fault strike the first
    // try, lets that try finish, restores the service, flushes what waits and then checks the same
    // things as everyWriteHappensOnce.
    void _tillRoad(const QString& kind, const Kind& k, const QString& fault) {
        DevServer& server = _f->server();
        Store& store = Store::instance();
        // Synced before the log is cleared and the fault is set, so the requests of the sync take
        // no part in the test.
        await(store.sync());
        QString id;
        QString route = k.route;
        // A shift has to be open before it can be closed. It is opened while the service still
        // works, and its id completes the route that the fault and the log filter need.
        if (kind == "shift close") {
            await(store.openShift(1000));
            QVERIFY(store.shift());
            id = idText(store.shift()->value("id"));
            route = "/shifts/" + id + "/close";
        }
        server.clearLog();
        server.script(k.method, route, _fault(fault));
        // Waits until the first try is in the log and no request is in flight. Clearing the
        // scripts any earlier could take the fault away before it has struck.
        const auto waitFirst = [&] {
            return AppFixture::settle([&] {
                const auto sent = server.log(k.method, route);
                return !sent.isEmpty() && Api::inFlightForTests() == 0;
            });
        };
        if (kind == "sale") {
            // The returned client id is what the sale's counter looks for at the service.
            id = await(store.addSale(salePayload("loc1", {{"v1002", 1}}), saleMeta()));
            QVERIFY(waitFirst());
        } else if (kind == "held receipt") {
            Cart cart;
            // The pointer is used unchecked, so v1005 has to be among the products the store knows
            // by now.
            cart.add(*store.byVariant("v1005"));
            await(HeldSales::instance().hold(cart));
            QVERIFY(waitFirst());
        } else {
            // A direct try that fails without a definitive answer is pressed again; one that got
            // no answer at all is queued in the outbox.
            for (int press = 0; press < 3; ++press) {
                // Opening and closing a shift report failure by throwing, so a normal return,
                // whether answered or queued, ends the presses.
                try {
                    if (kind == "shift open")
                        await(store.openShift(2500));
                    else
                        await(store.closeShift(700));
                    break;
                } catch (const ApiException& e) {
                    // Only a server error or the "in progress" conflict may reach the user as
                    // something to press again; any other status fails the test.
                    QVERIFY2(e.status() >= 500 || e.status() == 409, qPrintable(e.message()));
                    // The fault has done its work, so the next press meets a working service.
                    server.clearScripts();
                }
            }
        }
        // Needed for the paths that never came through the catch above, above all for the offline
        // fault, which would otherwise make the flushes fail too.
        server.clearScripts();
        // Both outboxes are flushed whatever the kind, since sales and shifts wait in one and held
        // receipts in the other.
        await(store.flush());
        await(HeldSales::instance().flush());
        QVERIFY(store.outbox().isEmpty());
        QVERIFY(store.rejected().isEmpty());
        QCOMPARE(k.records(server, id), 1);
        QSet<QByteArray> keys;
        QSet<QString> clientIds;
        for (const LoggedRequest& r : server.log(k.method, route)) {
            keys.insert(r.headers.value("idempotency-key"));
            clientIds.insert(r.object().value("clientId").toString());
        }
        // A sale may go out under a new key at each attempt and is held together by its client id,
        // while the other till kinds must keep one key.
        if (k.sameClientIdOnly)
            QCOMPARE(clientIds.size(), 1);
        else
            QCOMPARE(keys.size(), 1);
    }

    std::unique_ptr<StoreFixture> _f;
};

QTEST_GUILESS_MAIN(TestWrites)
#include "tst_writes.moc"
