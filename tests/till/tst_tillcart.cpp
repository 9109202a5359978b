// The till's cart: its autosave to "till_cart", the restore once the catalog is there, the clear
// hook on leaving the shop and the save still pending at quit.
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Disk.h"
#include "core/Session.h"
#include "core/Store.h"
#include "trade/TillCart.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

const QString _doc = QStringLiteral("till_cart");

// Looks the variant up in the synced catalog, so a sync has to come first. It returns a value,
// which rules out QVERIFY; a missing variant therefore ends the run with qFatal.
Item _item(const QString& variantId) {
    const std::optional<Item> it = Store::instance().byVariant(variantId);
    if (!it) qFatal("no demo variant %s", qPrintable(variantId));
    return *it;
}

// One line in the form the saved cart uses, with "group" present but null for a line that belongs
// to no group.
QJsonObject _plainLine(const QString& variantId, double quantity, double price) {
    return QJsonObject{{"variantId", variantId}, {"quantity", quantity}, {"unitPrice", price}, {"group", QJsonValue()}};
}

} // namespace

// The tests follow one cycle: wireCart() connects the cart, a sync brings the catalog,
// restoreCart() reads the saved document, and from then on changes are saved after a delay. The
// cart, the Store and the Session are process-wide, so they are reset around each test.
class TestTillCart : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        // The reset comes before the sign-in, so the new session starts on clean singletons and is
        // not wiped itself.
        _reset();
        await(Session::instance().signIn(_app->signIn()));
    }
    void cleanup() {
        _reset();
        _app.reset();
    }

    // Until the restore has run, changes to the cart must not schedule a save. Otherwise the
    // clear() here would lead to the saved cart being deleted before anybody had read it.
    void changesBeforeTheRestoreKeepTheSavedCart() {
        Disk::writeNow(_doc, QJsonObject{{"lines", QJsonArray{}}});
        kestrova::wireCart();
        kestrova::wireCart(); // a second start of the till registers nothing more
        QCOMPARE(Store::instance().clearHookCount(), 1);
        tillCart().setCustomer(QJsonObject{{"id", "c1"}, {"name", "Ali"}});
        tillCart().clear();
        QVERIFY(!tillcart::autosavePending());
        QVERIFY(Disk::exists(_doc));
    }

    void restoreWaitsForTheCatalog() {
        kestrova::wireCart();
        // Without a catalog the restore finishes without marking itself done, so the same call can
        // be repeated after the sync and then succeeds.
        await(kestrova::restoreCart());
        QVERIFY(!tillcart::restored()); // no items, no sync time yet
        await(Store::instance().sync());
        await(kestrova::restoreCart());
        QVERIFY(tillcart::restored());
    }

    void burstWritesOnceAfterTheLastChange() {
        await(_startTill());
        Cart& cart = tillCart();
        cart.add(_item("v1001"));
        cart.add(_item("v1001"));
        cart.add(_item("v1017"), 3);
        // Three changes leave a save pending and still no file: the write waits for the burst to
        // end.
        QVERIFY(tillcart::autosavePending());
        QVERIFY(!Disk::exists(_doc));

        QVERIFY(AppFixture::settle([] { return !tillcart::autosavePending(); }));
        // cart refers to the live cart, so the file is compared with the state after the last add,
        // not after the first.
        QCOMPARE(Disk::readNow(_doc), QJsonValue(cart.toHeld()));

        // Nothing more is written once the burst was saved: no autosave is due that could.
        Disk::removeNow(_doc);
        // The file was removed by hand, so a second write during this round of events would show
        // up as the file being back.
        QCoreApplication::processEvents();
        QVERIFY(!tillcart::autosavePending());
        QVERIFY(!Disk::exists(_doc));
    }

    void emptiedCartDeletesTheFile() {
        await(_startTill());
        tillCart().add(_item("v1001"));
        QVERIFY(AppFixture::settle([] { return Disk::exists(_doc); }));
        tillCart().clear(); // the checkout after a sale
        // Deleting goes through the same delayed save as writing, so right after clear() the old
        // file is still there.
        QVERIFY(Disk::exists(_doc));
        QVERIFY(AppFixture::settle([] { return !Disk::exists(_doc); }));
    }

    // Of the three saved lines "gone" is not in the catalog and is dropped; the other two keep
    // their order, so v1017 with quantity 5 moves up to index 1. A customer alone does not make
    // the cart count as filled: the saved c7 replaces c1.
    void restoreDropsLinesOfGoneVariants() {
        const QJsonObject saved{{"lines", QJsonArray{_plainLine("v1001", 2, 30000), _plainLine("gone", 1, 100),
                                                     _plainLine("v1017", 5, 12000)}},
                                {"customer", QJsonObject{{"id", "c7"}, {"name", "Saved"}}}};
        Disk::writeNow(_doc, saved);
        kestrova::wireCart();
        // Another section put a customer into the empty cart before the till restored.
        tillCart().setCustomer(QJsonObject{{"id", "c1"}, {"name", "Other"}});
        await(_startTill());
        const Cart& cart = tillCart();
        QCOMPARE(cart.lines().size(), 2);
        QCOMPARE(cart.lines().at(0)->item.variantId, QStringLiteral("v1001"));
        QCOMPARE(cart.lines().at(0)->unitPrice, 30000.0);
        QCOMPARE(cart.lines().at(1)->quantity, 5.0);
        QCOMPARE(cart.customer()->value("id").toString(), QStringLiteral("c7"));
    }

    // The counterpart: one line in the cart is enough for the restore to leave it alone, so v1001
    // stays and the saved v1017 is not merged in.
    void cartWithLinesIsNotReplaced() {
        Disk::writeNow(_doc, QJsonObject{{"lines", QJsonArray{_plainLine("v1017", 5, 12000)}}});
        kestrova::wireCart();
        // _item() needs the catalog, and so does the restore; without the sync this test would not
        // reach the case it is about.
        await(Store::instance().sync());
        tillCart().add(_item("v1001"));
        await(kestrova::restoreCart());
        QCOMPARE(tillCart().lines().size(), 1);
        QCOMPARE(tillCart().lines().first()->item.variantId, QStringLiteral("v1001"));
    }

    void leavingTheShopEmptiesCartAndFile() {
        await(_startTill());
        tillCart().add(_item("v1001"));
        QVERIFY(AppFixture::settle([] { return Disk::exists(_doc); }));
        // The second add leaves a save pending on top of an existing file. Leaving has to cancel
        // the first and delete the second, or the old shop's cart could be written again later.
        tillCart().add(_item("v1017"));
        QVERIFY(tillcart::autosavePending());

        await(Store::instance().clearCatalog());
        QVERIFY(tillCart().isEmpty());
        // The restored mark is taken back too, so that the next start reads the document anew.
        QVERIFY(!tillcart::restored());
        QVERIFY(!tillcart::autosavePending());
        QVERIFY(!Disk::exists(_doc));
        // The next start looks at the (now deleted) file again and starts empty.
        await(Store::instance().sync());
        await(kestrova::restoreCart());
        QVERIFY(tillcart::restored());
        QVERIFY(tillCart().isEmpty());
    }

    void pendingSaveIsWrittenAtQuit() {
        await(_startTill());
        tillCart().add(_item("v1001"));
        QVERIFY(AppFixture::settle([] { return Disk::exists(_doc); }));
        tillCart().clear(); // sold, and the application quits at once
        QVERIFY(tillcart::autosavePending());
        // aboutToQuit is a private signal and is therefore raised by name through the meta-object.
        // With the direct connection its handlers run before the call returns, so the pending save
        // must be finished without another turn of the event loop.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        QVERIFY(!tillcart::autosavePending());
        QVERIFY(!Disk::exists(_doc));
    }

private:
    static void _reset() {
        tillcart::resetForTests();
        Store::resetForTests();
        Session::resetForTests();
    }
    // What the till screen does at its start once the catalog was loaded.
    static QCoro::Task<> _startTill() {
        kestrova::wireCart();
        co_await Store::instance().sync();
        co_await kestrova::restoreCart();
        if (!tillcart::restored()) qFatal("the till cart was not restored");
    }

    std::unique_ptr<AppFixture> _app;
};

// No widgets are involved, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestTillCart)
#include "tst_tillcart.moc"
