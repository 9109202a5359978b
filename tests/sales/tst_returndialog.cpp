// The return dialog opened from a host that holds a sale, against the development server: the
// body the service receives and what it does with it, the refund method it starts with, the
// refund total and the bounds of the steppers, refusals with the dialog kept and its one client
// id, and a return without network that waits in the queue.
#include "SalesFixture.h"

#include "core/Format.h"
#include "core/Tr.h"
#include "sales/ReturnDialog.h"
#include "sales/UndoReturnDialog.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

const QRegularExpression _uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

// Roses 5 × 12 000 and tulips 3 × 9 000, paid in cash.
const QList<SalesFixture::Line> _twoLines{{"v1001", 5, 12000}, {"v1017", 3, 9000}};

} // namespace

class TestReturnDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void returns_data() {
        QTest::addColumn<int>("roses");
        QTest::addColumn<int>("tulips");
        QTest::addColumn<QString>("reason");  // the entry chosen, empty: the first
        QTest::addColumn<QString>("method");  // the entry chosen, empty: as it starts
        QTest::addColumn<QByteArray>("body"); // without its client id
        QTest::addColumn<QString>("status");
        QTest::newRow("part of two lines, the reason changed, refunded as paid")
            << 2 << 1 << "reason_defective"
            << "" << QByteArray(R"({"reason": "defective", "refundMethodId": "pm1",
                             "items": [{"orderItemId": "A", "variantId": "v1001", "quantity": 2},
                                       {"orderItemId": "B", "variantId": "v1017", "quantity": 1}]})")
            << "partial_return";
        QTest::newRow("one line in full to a card")
            << 0 << 3 << ""
            << "Карта (Uzcard/Humo)" << QByteArray(R"({"reason": "not_satisfied", "refundMethodId": "pm2",
                             "items": [{"orderItemId": "B", "variantId": "v1017", "quantity": 3}]})")
            << "partial_return";
        QTest::newRow("everything") << 5 << 3 << "reason_other"
                                    << "" << QByteArray(R"({"reason": "other", "refundMethodId": "pm1",
                             "items": [{"orderItemId": "A", "variantId": "v1001", "quantity": 5},
                                       {"orderItemId": "B", "variantId": "v1017", "quantity": 3}]})")
                                    << "returned";
    }
    void returns() {
        QFETCH(int, roses);
        QFETCH(int, tulips);
        QFETCH(QString, reason);
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        QFETCH(QString, status);
        const QJsonObject sale = _f->sell(_twoLines);
        const QString a = SalesFixture::itemId(sale, 0), b = SalesFixture::itemId(sale, 1);
        const double rosesBefore = _f->stock("v1001"), tulipsBefore = _f->stock("v1017");
        auto opened = _f->open(showReturnDialog, sale);
        QVERIFY(_f->find("returnDialog"));
        // Nothing chosen yet: nothing to refund, nothing to send, nothing to take off.
        QVERIFY(!_f->find("returnSubmit")->isEnabled());
        QVERIFY(!_f->find("returnQty_" + a + "Minus")->isEnabled());
        QCOMPARE(_f->text("returnQty_" + a + "Value"), QStringLiteral("0 / 5"));

        QVERIFY(_f->press("returnQty_" + a + "Plus", roses));
        QVERIFY(_f->press("returnQty_" + b + "Plus", tulips));
        QCOMPARE(_f->text("returnQty_" + a + "Value"), QStringLiteral("%1 / 5").arg(roses));
        QCOMPARE(_f->find("returnQty_" + b + "Plus")->isEnabled(), tulips < 3);
        const double refund = roses * 12000 + tulips * 9000;
        QCOMPARE(_f->text("returnRefundTotal"),
                 kestrova::tr("refund_total") + ": " + formatMoney(refund, Session::instance().currency()));
        if (!reason.isEmpty()) QVERIFY(_f->choose("returnReason", kestrova::tr(reason)));
        if (!method.isEmpty()) QVERIFY(_f->choose("returnRefundMethod", method));
        QVERIFY(_f->press("returnSubmit"));

        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, std::optional<bool>(true));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("return_done"));
        const QList<dev::LoggedRequest> posts =
            _f->posts("/sales/" + sale.value("id").toString() + "/return");
        QCOMPARE(posts.size(), 1);
        QJsonObject sent = posts.first().object();
        QVERIFY(_uuid.match(sent.take("clientId").toString()).hasMatch());
        QCOMPARE(sent, json(QString::fromUtf8(body)
                                .replace("\"A\"", "\"" + a + "\"")
                                .replace("\"B\"", "\"" + b + "\"")
                                .toUtf8()));

        // The service keeps the return, its status and the stock that came back.
        const QJsonObject after = _f->serverSale(sale.value("id").toString());
        QCOMPARE(after.value("status").toString(), status);
        const QJsonArray returns = after.value("returns").toArray();
        QCOMPARE(returns.size(), 1);
        QCOMPARE(returns.first().toObject().value("total").toDouble(), refund);
        QCOMPARE(returns.first().toObject().value("items").toArray(), sent.value("items").toArray());
        QCOMPARE(_f->stock("v1001"), rosesBefore + roses);
        QCOMPARE(_f->stock("v1017"), tulipsBefore + tulips);
    }

    // The refund method the dialog starts with and what it shows of it.
    void refundMethod_data() {
        QTest::addColumn<QString>("paidWith"); // empty: a sale without payments
        QTest::addColumn<bool>("shopMethods"); // the shop has its payment methods
        QTest::addColumn<QString>("shown");    // the drop-down's text; null: no drop-down
        QTest::addColumn<QJsonValue>("sent");  // "refundMethodId"; undefined: none
        QTest::newRow("the sale's own method") << "pm2" << true << "Карта (Uzcard/Humo)" << QJsonValue("pm2");
        QTest::newRow("no payments: the shop's first") << "" << true << "Наличные" << QJsonValue("pm1");
        QTest::newRow("a method the shop no longer has") << "pm-old" << true << "" << QJsonValue("pm-old");
        QTest::newRow("no payments and no methods")
            << "" << false << QString() << QJsonValue(QJsonValue::Undefined);
    }
    void refundMethod() {
        QFETCH(QString, paidWith);
        QFETCH(bool, shopMethods);
        QFETCH(QString, shown);
        QFETCH(QJsonValue, sent);
        if (!shopMethods) {
            _f->app->server().withData(
                [](dev::DevServer& s) { s.collection("org1", "payment-methods") = QJsonArray{}; });
            await(Store::instance().sync());
            QVERIFY(Store::instance().paymentMethods().isEmpty());
        }
        const QJsonObject sale = _f->sell({{"v1001", 2, 12000}}, paidWith);
        auto opened = _f->open(showReturnDialog, sale);
        auto* dropdown = ut::findByName<ui::DropdownField>(_f->win.get(), "returnRefundMethod");
        QCOMPARE(dropdown != nullptr, !shown.isNull());
        if (dropdown) QCOMPARE(dropdown->currentText(), shown);
        QVERIFY(_f->press("returnQty_" + SalesFixture::itemId(sale, 0) + "Plus"));
        QVERIFY(_f->press("returnSubmit"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        const QJsonObject body =
            _f->posts("/sales/" + sale.value("id").toString() + "/return").first().object();
        QCOMPARE(body.value("refundMethodId"), sent);
    }

    // Lines worth nothing refund nothing, and a return of nothing is not sent.
    void nothingToRefund() {
        const QJsonObject sale = _f->sell({{"v1001", 1, 12000, 12000}, {"v1017", 1, 9000}});
        auto opened = _f->open(showReturnDialog, sale);
        QVERIFY(_f->press("returnQty_" + SalesFixture::itemId(sale, 0) + "Plus"));
        QCOMPARE(_f->text("returnRefundTotal"),
                 kestrova::tr("refund_total") + ": " + formatMoney(0, Session::instance().currency()));
        QVERIFY(!_f->find("returnSubmit")->isEnabled());
        QVERIFY(_f->press("returnQty_" + SalesFixture::itemId(sale, 1) + "Plus"));
        QVERIFY(_f->find("returnSubmit")->isEnabled());
        QVERIFY(_f->press("returnQty_" + SalesFixture::itemId(sale, 1) + "Minus"));
        QVERIFY(!_f->find("returnSubmit")->isEnabled());
    }

    // Cancel closes with false, a tap beside the dialog with nothing; neither sends anything.
    void closing_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancel") << true;
        QTest::newRow("tap outside") << false;
    }
    void closing() {
        QFETCH(bool, cancel);
        const QJsonObject sale = _f->sell(_twoLines);
        auto opened = _f->open(showReturnDialog, sale);
        QVERIFY(_f->press("returnQty_" + SalesFixture::itemId(sale, 0) + "Plus"));
        if (cancel)
            QVERIFY(_f->press("returnCancel"));
        else
            QVERIFY(ut::click(_f->win.get(), QPoint(4, 4)));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, cancel ? std::optional<bool>(false) : std::nullopt);
        QVERIFY(_f->posts("/sales/" + sale.value("id").toString() + "/return").isEmpty());
    }

    // A refusal shows the service's message in red and keeps the dialog with its choices; the next
    // press is a new request (a new key) for the same return (the same client id), kept once.
    void refusalKeepsTheDialog() {
        const QJsonObject sale = _f->sell(_twoLines);
        const QString path = "/sales/" + sale.value("id").toString() + "/return";
        const QString a = SalesFixture::itemId(sale, 0);
        auto opened = _f->open(showReturnDialog, sale);
        QVERIFY(_f->press("returnQty_" + a + "Plus", 2));
        _f->app->server().script(
            "POST", path,
            oneShot(dev::Script::Action::Answer, 422,
                    QJsonObject{{"message", "Возврат по этой продаже закрыт"}, {"statusCode", 422}}));
        QVERIFY(_f->press("returnSubmit"));
        QVERIFY(ut::waitUntil(
            [&] { return _f->toasts()->text() == QStringLiteral("Возврат по этой продаже закрыт"); }));
        QVERIFY(_f->toasts()->isError());
        QVERIFY(!opened->done);
        QVERIFY(_f->find("returnSubmit")->isEnabled());
        QVERIFY(_f->find("returnCancel")->isEnabled());
        QCOMPARE(_f->text("returnQty_" + a + "Value"), QStringLiteral("2 / 5"));

        QVERIFY(_f->press("returnSubmit"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, std::optional<bool>(true));
        const QList<dev::LoggedRequest> posts = _f->posts(path);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.at(1).object(), posts.at(0).object());
        QVERIFY(posts.at(1).headers.value("idempotency-key") != posts.at(0).headers.value("idempotency-key"));
        QCOMPARE(_f->serverSale(sale.value("id").toString()).value("returns").toArray().size(), 1);
    }

    // The service dedupes a return by its client id: sent again under a new key, nothing changes.
    void sameClientIdTwice() {
        const QJsonObject sale = _f->sell(_twoLines);
        const QString path = "/sales/" + sale.value("id").toString() + "/return";
        auto opened = _f->open(showReturnDialog, sale);
        QVERIFY(_f->press("returnQty_" + SalesFixture::itemId(sale, 0) + "Plus"));
        // The service keeps the return and the answer is lost; the dialog says so and stays.
        _f->app->server().script("POST", path,
                                 oneShot(dev::Script::Action::HandleThenAnswer, 500,
                                         QJsonObject{{"message", "Внутренняя ошибка"}}));
        QVERIFY(_f->press("returnSubmit"));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == QStringLiteral("Внутренняя ошибка"); }));
        const double roses = _f->stock("v1001");
        QVERIFY(_f->press("returnSubmit"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        const QJsonObject after = _f->serverSale(sale.value("id").toString());
        QCOMPARE(after.value("returns").toArray().size(), 1);
        QCOMPARE(_f->stock("v1001"), roses);
    }

    // Without an answer the return waits in the queue: the dialog says so and closes with
    // true; the replay carries the write's own key, once, and the service keeps one return.
    void withoutNetwork_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("keptBeforeReplay");
        QTest::newRow("no answer") << int(dev::Script::Action::Drop) << 0;
        QTest::newRow("kept, then the answer lost") << int(dev::Script::Action::HandleThenDrop) << 1;
    }
    void withoutNetwork() {
        QFETCH(int, action);
        QFETCH(int, keptBeforeReplay);
        const QJsonObject sale = _f->sell(_twoLines);
        const QString id = sale.value("id").toString();
        const QString path = "/sales/" + id + "/return";
        auto opened = _f->open(showReturnDialog, sale);
        QVERIFY(_f->press("returnQty_" + SalesFixture::itemId(sale, 1) + "Plus", 2));
        _f->app->server().script("POST", path, oneShot(dev::Script::Action(action)));
        QVERIFY(_f->press("returnSubmit"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, std::optional<bool>(true));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("write_queued"));
        const QList<QJsonObject> queue = Offline::instance().queue();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.first().value("path").toString(), path);
        QCOMPARE(_f->serverSale(id).value("returns").toArray().size(), keptBeforeReplay);
        const QByteArray key = _f->posts(path).first().headers.value("idempotency-key");

        _f->app->server().clearScripts();
        _f->app->server().clearLog();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        const QList<dev::LoggedRequest> replays = _f->posts(path);
        QCOMPARE(replays.size(), 1);
        QCOMPARE(replays.first().headers.value("idempotency-key"), key);
        const QJsonObject after = _f->serverSale(id);
        QCOMPARE(after.value("returns").toArray().size(), 1);
        QCOMPARE(after.value("status").toString(), QStringLiteral("partial_return"));
    }

    // A return or an undo that waits in the queue is not made a second time from a dialog opened
    // on the sale as it was: the second press is refused with "write_waiting", nothing more is
    // queued, and the dialog stays with its choice.
    void aRepeatWhileQueuedIsRefused_data() {
        QTest::addColumn<bool>("undo");
        QTest::newRow("return") << false;
        QTest::newRow("undo") << true;
    }
    void aRepeatWhileQueuedIsRefused() {
        QFETCH(bool, undo);
        QJsonObject sale = _f->sell(_twoLines);
        const QString id = sale.value("id").toString();
        const QString line = SalesFixture::itemId(sale, 0);
        if (undo) {
            const QJsonObject body{
                {"reason", "other"},
                {"clientId", newClientId()},
                {"items",
                 QJsonArray{QJsonObject{{"orderItemId", line}, {"variantId", "v1001"}, {"quantity", 2}}}}};
            await(Api::instance().post("/sales/" + id + "/return", body, false));
            sale = _f->serverSale(id);
        }
        const QString path = "/sales/" + id + (undo ? "/undo-return" : "/return");
        const auto openDialog = [&] {
            return undo ? _f->open(showUndoReturnDialog, sale) : _f->open(showReturnDialog, sale);
        };
        const auto choose = [&] { return undo || _f->press("returnQty_" + line + "Plus"); };
        const QString submit = undo ? "undoSubmit" : "returnSubmit";
        _f->app->server().script("POST", path, always(dev::Script::Action::Drop));

        auto first = openDialog();
        QVERIFY(choose());
        QVERIFY(_f->press(submit));
        QVERIFY(ut::waitUntil([&] { return first->done; }));
        QCOMPARE(Offline::instance().queue().size(), 1);

        auto second = openDialog();
        QVERIFY(choose());
        QVERIFY(_f->press(submit));
        QVERIFY(ut::waitUntil([&] { return _f->toasts()->text() == kestrova::tr("write_waiting"); }));
        ut::settle();
        QVERIFY(!second->done);
        QVERIFY(_f->find(submit)->isEnabled());
        // The queue keeps trying the first one; no second one joined it.
        QCOMPARE(Offline::instance().queue().size(), 1);
    }

private:
    std::unique_ptr<SalesFixture> _f;
};

QTEST_MAIN(TestReturnDialog)
#include "tst_returndialog.moc"
