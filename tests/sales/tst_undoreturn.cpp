// The undo dialog opened from a host that holds a sale with returns, against the development
// server: what it offers and preselects, the body the service receives and what the service then
// holds (returned counts, status, stock), refusals and an undo without network.
#include "SalesFixture.h"
#include "core/Language.h"

#include "core/Tr.h"
#include "sales/UndoReturnDialog.h"

#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

using Pieces = QList<std::pair<int, int>>; // (line index, pieces)

} // namespace

// Each test makes a sale, posts returns straight to the service through _return, and reads the
// sale back so that the dialog gets a record holding those returns. The dialog is then worked by
// the object names of its controls, which carry the order item's id. Results are checked against
// the request body, the sale as the service holds it afterwards and, in the table-driven test, the
// stock. Pieces is registered as a metatype because that table keeps it in its columns.
Q_DECLARE_METATYPE(Pieces)

class TestUndoReturn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start());
    }
    // Released here, since the assignment in init would build the next fixture while the old one
    // still lived.
    void cleanup() { _f.reset(); }

    // The columns depend on each other: sent is offered minus lowered, line by line, and a line
    // that reaches 0 drops out of it. What was lowered stays returned, so left equals lowered in
    // each row. A new row has to keep this arithmetic.
    void undo_data() {
        QTest::addColumn<QList<Pieces>>("returns"); // each return's lines
        QTest::addColumn<Pieces>("offered");
        QTest::addColumn<Pieces>("lowered"); // minus presses per line
        QTest::addColumn<Pieces>("sent");
        QTest::addColumn<Pieces>("left"); // returned counts after the undo
        QTest::addColumn<QString>("status");
        QTest::newRow("two returns of a piece: one entry of 2, all taken back")
            << QList<Pieces>{{{0, 1}}, {{0, 1}}} << Pieces{{0, 2}} << Pieces{} << Pieces{{0, 2}} << Pieces{}
            << "completed";
        QTest::newRow("part of one line, all of another")
            << QList<Pieces>{{{0, 3}, {1, 1}}} << Pieces{{0, 3}, {1, 1}} << Pieces{{0, 2}}
            << Pieces{{0, 1}, {1, 1}} << Pieces{{0, 2}} << "partial_return";
        QTest::newRow("a returned sale back to partly returned")
            << QList<Pieces>{{{0, 5}, {1, 3}}} << Pieces{{0, 5}, {1, 3}} << Pieces{{0, 5}, {1, 2}}
            << Pieces{{1, 1}} << Pieces{{0, 5}, {1, 2}} << "partial_return";
    }
    void undo() {
        QFETCH(QList<Pieces>, returns);
        QFETCH(Pieces, offered);
        QFETCH(Pieces, lowered);
        QFETCH(Pieces, sent);
        QFETCH(Pieces, left);
        QFETCH(QString, status);
        QJsonObject sale = _f->sell({{"v1001", 5, 12000}, {"v1017", 3, 9000}});
        const QString id = sale.value("id").toString();
        const QStringList lines{SalesFixture::itemId(sale, 0), SalesFixture::itemId(sale, 1)};
        const QStringList variants{"v1001", "v1017"};
        for (const Pieces& r : returns)
            _return(sale, r);
        // The posts in _return change the service's record and not this copy, so without a fresh
        // read the dialog would be given a sale with no returns.
        sale = _f->serverSale(id);
        // Measured after the returns, so these figures already include the returned pieces that
        // the undo takes out again.
        const double stock0 = _f->stock("v1001"), stock1 = _f->stock("v1017");

        auto opened = _f->open(showUndoReturnDialog, sale);
        QVERIFY(_f->find("undoDialog"));
        QCOMPARE(_f->text("undoHint"), kestrova::tr("undo_return_hint"));
        for (int i = 0; i < 2; ++i) {
            const auto it =
                std::find_if(offered.begin(), offered.end(), [i](auto p) { return p.first == i; });
            QCOMPARE(_f->find("undoLine_" + lines.at(i)) != nullptr, it != offered.end());
            if (it != offered.end()) {
                // The one argument fills both places: on opening, the chosen count equals the most
                // that can be undone, as in "2 / 2".
                QCOMPARE(_f->text("undoQty_" + lines.at(i) + "Value"),
                         QStringLiteral("%1 / %1").arg(it->second));
                // Plus is off because the preselected count is already the maximum.
                QVERIFY(!_f->find("undoQty_" + lines.at(i) + "Plus")->isEnabled());
            }
        }
        for (const auto& [line, presses] : lowered)
            QVERIFY(_f->press("undoQty_" + lines.at(line) + "Minus", presses));
        QVERIFY(_f->press("undoSubmit"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, std::optional<bool>(true));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("undo_return_done"));

        QJsonArray items;
        double taken0 = 0, taken1 = 0;
        for (const auto& [line, pieces] : sent) {
            items.append(QJsonObject{{"orderItemId", lines.at(line)}, {"quantity", pieces}});
            (line == 0 ? taken0 : taken1) += pieces;
        }
        // The whole object is compared, so an extra key, a line sent with 0 or a different order
        // of lines fails the test.
        const QJsonObject expectedBody{{"items", items}};
        QCOMPARE(_f->posts("/sales/" + id + "/undo-return").first().object(), expectedBody);
        const QJsonObject after = _f->serverSale(id);
        QCOMPARE(after.value("status").toString(), status);
        // Counts are summed over all returns left on the sale, as one line may appear in several.
        // An entry left behind with quantity 0 would still add its key here and fail the
        // comparison with expected.
        QHash<QString, double> counts;
        for (const QJsonValue& r : after.value("returns").toArray())
            for (const QJsonValue& e : r.toObject().value("items").toArray())
                counts[e.toObject().value("orderItemId").toString()] +=
                    e.toObject().value("quantity").toDouble();
        QHash<QString, double> expected;
        for (const auto& [line, pieces] : left)
            expected[lines.at(line)] = pieces;
        QCOMPARE(counts, expected);
        // Undoing a return takes the pieces out of stock again: in the second row v1001 falls by
        // 1, not by the 3 that were returned.
        QCOMPARE(_f->stock(variants.at(0)), stock0 - taken0);
        QCOMPARE(_f->stock(variants.at(1)), stock1 - taken1);
    }

    // Every line at 0 leaves nothing to send; one line raised again is all that goes.
    void onlyWhatIsChosen() {
        QJsonObject sale = _f->sell({{"v1001", 5, 12000}, {"v1017", 3, 9000}});
        _return(sale, {{0, 1}, {1, 2}});
        sale = _f->serverSale(sale.value("id").toString());
        const QString a = SalesFixture::itemId(sale, 0), b = SalesFixture::itemId(sale, 1);
        auto opened = _f->open(showUndoReturnDialog, sale);
        // Line a starts at 1 and line b at 2, so one press and two presses bring both to 0.
        QVERIFY(_f->press("undoQty_" + a + "Minus"));
        QVERIFY(_f->press("undoQty_" + b + "Minus", 2));
        QVERIFY(!_f->find("undoSubmit")->isEnabled());
        QVERIFY(!_f->find("undoQty_" + b + "Minus")->isEnabled());
        // Raises b from 0 to 1. Line a stays at 0 and must not appear in the body, although one of
        // its pieces is still returned.
        QVERIFY(_f->press("undoQty_" + b + "Plus"));
        QVERIFY(_f->find("undoSubmit")->isEnabled());
        QVERIFY(_f->press("undoSubmit"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(
            _f->posts("/sales/" + sale.value("id").toString() + "/undo-return").first().object(),
            json(QStringLiteral(R"({"items": [{"orderItemId": "%1", "quantity": 1}]})").arg(b).toUtf8()));
    }

    // The dialog works on the record it was given: an undo made meanwhile elsewhere leaves the
    // service refusing more than is returned; the message shows in red and the dialog stays.
    void refusedWhenNoLongerReturned() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        QJsonObject sale = _f->sell({{"v1001", 5, 12000}});
        _return(sale, {{0, 2}});
        sale = _f->serverSale(sale.value("id").toString());
        const QString path = "/sales/" + sale.value("id").toString() + "/undo-return";
        // Takes back one of the two returned pieces behind the dialog's back. The local sale still
        // says 2, so the dialog asks for 2 while the service has 1 left, the number its message
        // names.
        await(Api::instance().post(
            path,
            QJsonObject{{"items", QJsonArray{QJsonObject{{"orderItemId", SalesFixture::itemId(sale, 0)},
                                                         {"quantity", 1}}}}},
            false));
        auto opened = _f->open(showUndoReturnDialog, sale);
        QVERIFY(_f->press("undoSubmit"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->isShowing() && _f->toasts()->isError(); }));
        QVERIFY(_f->toasts()->text().startsWith("Only 1 of line"));
        // A refusal gives no result. The dialog ends only on Cancel, and then with false, where a
        // finished or queued undo gives true.
        QVERIFY(!opened->done);
        QVERIFY(_f->find("undoSubmit")->isEnabled());
        QVERIFY(_f->press("undoCancel"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, std::optional<bool>(false));
    }

    void withoutNetwork() {
        QJsonObject sale = _f->sell({{"v1001", 5, 12000}});
        _return(sale, {{0, 2}});
        sale = _f->serverSale(sale.value("id").toString());
        const QString path = "/sales/" + sale.value("id").toString() + "/undo-return";
        auto opened = _f->open(showUndoReturnDialog, sale);
        // Scripted after the dialog is open and for the undo path alone, so the sale and the
        // return before it reach the server normally.
        _f->app->server().script("POST", path, oneShot(dev::Script::Action::Drop));
        QVERIFY(_f->press("undoSubmit"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        // A queued undo closes the dialog with true just like a sent one; only the toast tells
        // them apart.
        QCOMPARE(opened->result, std::optional<bool>(true));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("write_queued"));
        QCOMPARE(Offline::instance().queue().size(), 1);
        QCOMPARE(Offline::instance().queue().first().value("path").toString(), path);
        _f->app->server().clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        // Both returned pieces were preselected and sent, so once the queue is replayed no return
        // is left on the sale.
        QVERIFY(_f->serverSale(sale.value("id").toString()).value("returns").toArray().isEmpty());
    }

private:
    // A return made as the return dialog makes it.
    void _return(const QJsonObject& sale, const Pieces& pieces) {
        QJsonArray items;
        // Lines are given by index and turned into ids from the sale passed in, so that record
        // must already hold its items.
        for (const auto& [line, n] : pieces) {
            const QJsonObject item = sale.value("items").toArray().at(line).toObject();
            items.append(QJsonObject{
                {"orderItemId", item.value("id")}, {"variantId", item.value("variantId")}, {"quantity", n}});
        }
        // Each call gets its own clientId, so the two equal returns in the first row of undo_data
        // are separate requests.
        await(Api::instance().post(
            "/sales/" + sale.value("id").toString() + "/return",
            QJsonObject{{"reason", "other"}, {"clientId", newClientId()}, {"items", items}}, false));
    }

    std::unique_ptr<SalesFixture> _f;
};

QTEST_MAIN(TestUndoReturn)
#include "tst_undoreturn.moc"
