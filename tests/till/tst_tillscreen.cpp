// The till screen's state: the checkout keys, the search field's submit with its focus, the variant
// validation after the cart's last change, the refresh timer and the undo of dropped group prices.
#include "CheckoutFixture.h"

#include "core/Tr.h"

#include <QListView>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

class TestTillScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<CheckoutFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void checkoutKeysPreferTheirMethod_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("part");
        QTest::newRow("F1 cash") << int(Qt::Key_F1) << "part:pm1";
        QTest::newRow("F2 card") << int(Qt::Key_F2) << "part:pm2";
        QTest::newRow("F3 without a QR method") << int(Qt::Key_F3) << "part:pm1";
        QTest::newRow("F12 none") << int(Qt::Key_F12) << "part:pm1";
    }
    void checkoutKeysPreferTheirMethod() {
        QFETCH(int, key);
        QFETCH(QString, part);
        tillCart().add(CheckoutFixture::item("v1001"));
        _f->press(key);
        QVERIFY(_f->waitSheet());
        QVERIFY(_f->find(part));
        QCOMPARE(_f->till()->paying(), false); // only once the sheet has answered
        QVERIFY(ut::click(_f->find("payCancel")));
        QVERIFY(ut::waitUntil([&] { return !_f->sheetOpen(); }));
    }

    void submitAddsAndKeepsTheFocus_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("added"); // empty: nothing
        QTest::newRow("barcode") << "4780123000014" << "v1001";
        QTest::newRow("SKU with spaces") << " RS-AV-01 " << "v1005";
        QTest::newRow("the one match of a search") << "juliet" << "v1016";
        QTest::newRow("several matches") << "Роза" << "";
        QTest::newRow("no match") << "zzz" << "";
    }
    void submitAddsAndKeepsTheFocus() {
        QFETCH(QString, typed);
        QFETCH(QString, added);
        ut::type(_f->search(), typed);
        QVERIFY(!_f->till()->query().isEmpty());
        ut::key(_f->search(), Qt::Key_Return);
        if (added.isEmpty()) {
            QVERIFY(tillCart().isEmpty());
        } else {
            QCOMPARE(tillCart().lines().size(), 1);
            QCOMPARE(tillCart().lines().first()->item.variantId, added);
        }
        QCOMPARE(_f->search()->text(), QString());
        QCOMPARE(_f->till()->query(), QString());
        QVERIFY(_f->search()->hasFocus());
    }

    void listFollowsTheQueryAndAddsOnClick() {
        ut::type(_f->search(), "avalanche");
        auto* list = static_cast<QListView*>(_f->find("tillItems"));
        QCOMPARE(list->model()->rowCount(), 2);
        const QRect first = list->visualRect(list->model()->index(0, 0));
        QVERIFY(ut::click(list->viewport(), first.center()));
        QCOMPARE(tillCart().lines().size(), 1);
        QCOMPARE(tillCart().lines().first()->item.name, QStringLiteral("Роза Avalanche"));
        QVERIFY(ut::click(_f->find("linePlus")));
        QCOMPARE(tillCart().lines().first()->quantity, 2.0);
    }

    void validationRunsOnceAfterTheLastChange() {
        dev::DevServer& server = _f->app->server();
        QVERIFY(ut::waitUntil([&] { return !_f->till()->validationPending(); }));
        server.clearLog();
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1017"));
        cart.addBouquet(CheckoutFixture::listing("bl1"));
        cart.add(CheckoutFixture::item("v1001"));
        cart.add(CheckoutFixture::item("v1017"));
        QVERIFY(_f->till()->validationPending());
        QVERIFY(ut::waitUntil([&] { return !server.log("POST", "/products/validate-variants").isEmpty(); }));
        QTest::qWait(tillscreen::validationDelayMs + 100);
        const auto asked = server.log("POST", "/products/validate-variants");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().object().value("variantIds").toArray(), (QJsonArray{"v1017", "v1001"}));
    }

    void dataIsRefreshedWhileOpen() {
        QVERIFY(_f->till()->refreshing());
        QVERIFY(ut::waitUntil([&] { return !_f->app->server().log("GET", "/inventory/reserved").isEmpty(); }));
    }

    void dataIsRefreshedAtTheStart() {
        QVERIFY(ut::waitUntil([&] { return !_f->app->server().log("GET", "/held-sales").isEmpty(); }));
    }

    void showcaseAddsTheChosenBouquet() {
        QVERIFY(ut::click(_f->find("tillBouquets")));
        QWidget* tile = nullptr;
        QVERIFY(ut::waitUntil([&] { return (tile = _f->find("bouquetTile:bl1")); }));
        QVERIFY(ut::click(tile));
        QVERIFY(ut::waitUntil([&] { return !tillCart().isEmpty(); }));
        QCOMPARE(tillCart().lines().first()->listingId, std::optional<QString>("bl1"));
    }

    void droppedGroupPriceCanBeUndone() {
        Cart& cart = tillCart();
        cart.addGroup(kestrova::tr("fl_group"));
        cart.add(CheckoutFixture::item("v1001"));
        const QString label = cart.lines().first()->group.value();
        cart.setGroupPrice(label, 10000);
        cart.setQty(cart.lines().first(), 2);
        QVERIFY(!cart.groupPrices().contains(label));
        QWidget* undo = nullptr;
        QVERIFY(ut::waitUntil([&] { return (undo = ut::findByText(_f->win.get(), kestrova::tr("fl_undo"))); }));
        QVERIFY(ut::findByText(_f->win.get(), kestrova::tr("fl_group_price_reset") + ": " + label));
        QVERIFY(ut::click(undo));
        QCOMPARE(cart.groupPrices().value(label), std::optional<double>(10000));
    }

private:
    std::unique_ptr<CheckoutFixture> _f;
};

QTEST_MAIN(TestTillScreen)
#include "tst_tillscreen.moc"
