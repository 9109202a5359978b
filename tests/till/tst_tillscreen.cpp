// The till screen: the checkout keys, the search field's submit with its focus, the variant
// validation after the cart's last change, the refresh timer, the undo of dropped group prices,
// the layouts either side of 900 pixels with the receipt page of narrow windows, the shift bar,
// and a whole sale rung up through the screen.
#include "CheckoutFixture.h"

#include "core/Api.h"
#include "core/Format.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "till/catalog/CatalogPane.h"
#include "till/receipt/ReceiptPanel.h"
#include "trade/TillDialogs.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Motion.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

// Runs a whole till in CheckoutFixture's window: the tests type, scan and click as a cashier
// would, then compare the cart, the widgets shown and the requests logged by the development
// server. The cart, Store and Session are reached through global accessors, so every test begins
// with a new fixture and counts on an empty cart. Answers, sheets and rebuilt rows arrive through
// the event loop, which is why most steps wait for a condition before the next one. The private
// helpers bundle the repeated moves: submitting a text, finding a receipt line and answering an
// amount dialog.
class TestTillScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<CheckoutFixture>();
        QVERIFY(_f->start());
    }
    // A failed check leaves its test early, so the real clock is restored here for whatever test
    // comes next.
    void cleanup() {
        ui::Countdown::setManualClock(false);
        _f.reset();
    }

    void checkoutKeysPreferTheirMethod_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("part");
        QTest::newRow("F1 cash") << int(Qt::Key_F1) << "part:pm1";
        QTest::newRow("F2 card") << int(Qt::Key_F2) << "part:pm2";
        // A key whose kind of payment the shop does not have still opens the sheet, on the same
        // method as F12, which has no preference.
        QTest::newRow("F3 without a QR method") << int(Qt::Key_F3) << "part:pm1";
        QTest::newRow("F12 none") << int(Qt::Key_F12) << "part:pm1";
    }
    void checkoutKeysPreferTheirMethod() {
        QFETCH(int, key);
        QFETCH(QString, part);
        tillCart().add(CheckoutFixture::item("v1001"));
        _f->press(key);
        QVERIFY(_f->waitSheet());
        // The part's name carries the method's id, so finding it shows which method the sheet
        // opened with.
        QVERIFY(_f->find(part));
        QCOMPARE(_f->till()->paying(), false); // only once the sheet has answered
        QVERIFY(_f->tap("payCancel"));
        QVERIFY(ut::waitUntil([&] { return !_f->sheetOpen(); }));
    }

    void submitAddsAndKeepsTheFocus_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("added"); // empty: nothing
        QTest::newRow("barcode") << "4780123000014" << "v1001";
        // The spaces around the code are ignored, as they are when it comes padded from a scanner
        // or the clipboard.
        QTest::newRow("SKU with spaces") << " RS-AV-01 " << "v1005";
        QTest::newRow("the one match of a search") << "juliet" << "v1016";
        // With more than one match nothing is added: the till does not pick one for the cashier.
        QTest::newRow("several matches") << "Роза" << "";
        QTest::newRow("no match") << "zzz" << "";
    }
    void submitAddsAndKeepsTheFocus() {
        QFETCH(QString, typed);
        QFETCH(QString, added);
        ut::type(_f->search(), typed);
        // Checked before Return so that the empty query further down is known to be the work of
        // the submit and not a text that never arrived.
        QVERIFY(!_f->till()->query().isEmpty());
        ut::key(_f->search(), Qt::Key_Return);
        if (added.isEmpty()) {
            QVERIFY(tillCart().isEmpty());
        } else {
            QCOMPARE(tillCart().lines().size(), 1);
            QCOMPARE(tillCart().lines().first()->item.variantId, added);
        }
        // Field and query are emptied whether or not something was added, so the next scan does
        // not get appended to a failed one.
        QCOMPARE(_f->search()->text(), QString());
        QCOMPARE(_f->till()->query(), QString());
        QVERIFY(_f->search()->hasFocus());
    }

    void listFollowsTheQueryAndAddsOnClick() {
        ut::type(_f->search(), "avalanche");
        QListView* list = _f->till()->catalog()->gridView();
        QCOMPARE(list->model()->rowCount(), 2);
        // The tiles are items of a view and not widgets, so the click goes to the viewport at the
        // centre of the first item's rectangle.
        const QRect first = list->visualRect(list->model()->index(0, 0));
        QVERIFY(tap(list->viewport(), first.center()));
        QCOMPARE(tillCart().lines().size(), 1);
        QCOMPARE(tillCart().lines().first()->item.name, QStringLiteral("Роза Avalanche"));
        // There is a single line in the cart, so the button's name alone is enough to find it;
        // with more lines the lookup has to start from _row.
        QVERIFY(_f->tap("linePlus"));
        QCOMPARE(tillCart().lines().first()->quantity, 2.0);
    }

    void validationRunsOnceAfterTheLastChange() {
        dev::DevServer& server = _f->app->server();
        // A check left over from the start has to be through before the log is cleared, or its
        // request could be counted with those of the test.
        QVERIFY(ut::waitUntil([&] { return !_f->till()->validationPending(); }));
        server.clearLog();
        Cart& cart = tillCart();
        cart.add(CheckoutFixture::item("v1017"));
        cart.addBouquet(CheckoutFixture::listing("bl1"));
        cart.add(CheckoutFixture::item("v1001"));
        cart.add(CheckoutFixture::item("v1017"));
        QVERIFY(_f->till()->validationPending());
        QVERIFY(ut::waitUntil([&] { return !server.log("POST", "/products/validate-variants").isEmpty(); }));
        // Answered, and no other check is due: a second request would need the timer again.
        QVERIFY(ut::waitUntil([] { return Api::inFlightForTests() == 0; }));
        ut::settle();
        QVERIFY(!_f->till()->validationPending());
        const auto asked = server.log("POST", "/products/validate-variants");
        QCOMPARE(asked.size(), 1);
        // Four changes lead to one request with two ids: v1017 was added twice but is asked for
        // once, in the place of its first add, and the bouquet listing contributes no id.
        QCOMPARE(asked.first().object().value("variantIds").toArray(), (QJsonArray{"v1017", "v1001"}));
    }

    void dataIsRefreshedWhileOpen() {
        QVERIFY(_f->till()->refreshing());
        QVERIFY(ut::waitUntil([&] { return !_f->app->server().log("GET", "/inventory/reserved").isEmpty(); }));
    }

    // The log is not cleared first, so a request sent while the fixture was starting counts as
    // well.
    void dataIsRefreshedAtTheStart() {
        QVERIFY(ut::waitUntil([&] { return !_f->app->server().log("GET", "/held-sales").isEmpty(); }));
    }

    void showcaseAddsTheChosenBouquet() {
        QVERIFY(_f->tap("catalogBouquetButton"));
        // The tiles are waited for, since they need not be there as soon as the button has been
        // pressed.
        QVERIFY(ut::waitUntil([&] { return _f->find("bouquetTile:bl1"); }));
        QVERIFY(_f->tap("bouquetTile:bl1"));
        QVERIFY(ut::waitUntil([&] { return !tillCart().isEmpty(); }));
        QCOMPARE(tillCart().lines().first()->listingId, std::optional<QString>("bl1"));
    }

    void droppedGroupPriceCanBeUndone() {
        Cart& cart = tillCart();
        // A new group becomes the active one, so the item added next lands in it and its label can
        // be read from the line.
        cart.addGroup(kestrova::tr("fl_group"));
        cart.add(CheckoutFixture::item("v1001"));
        const QString label = cart.lines().first()->group.value();
        cart.setGroupPrice(label, 10000);
        // Going from 1 to 2 pieces changes what the pinned 10000 was agreed for, so the cart drops
        // the price and the till offers to bring it back.
        cart.setQty(cart.lines().first(), 2);
        QVERIFY(!cart.groupPrices().contains(label));
        // A function and not a pointer, so that both the wait and the tap look the button up at
        // the moment they need it.
        const auto undo = [&] { return ut::findByText(_f->win.get(), kestrova::tr("fl_undo")); };
        QVERIFY(ut::waitUntil([&] { return undo(); }));
        QVERIFY(ut::findByText(_f->win.get(), kestrova::tr("fl_group_price_reset") + ": " + label));
        QVERIFY(tap(undo));
        QCOMPARE(cart.groupPrices().value(label), std::optional<double>(10000));
    }

    // The two rows sit on either side of the limit: 900 itself already counts as wide.
    void receiptBesideTheCatalogFrom900_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }
    void receiptBesideTheCatalogFrom900() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        _f->win->resize(width, 800);
        ut::settle();
        QVERIFY(!_f->find("tillBottomBar")); // an empty cart has no bar
        tillCart().add(CheckoutFixture::item("v1001"), 2);
        ut::settle();
        QCOMPARE(_f->till()->wide(), wide);
        QCOMPARE(_f->find("tillReceipt") != nullptr, wide);
        QCOMPARE(_f->find("tillBottomBar") != nullptr, !wide);
        if (wide) {
            QCOMPARE(_f->find("tillReceipt")->width(), receiptpanel::width);
            QVERIFY(!_f->find("receiptBack"));
            return;
        }
        QCOMPARE(ut::textOf(_f->find("tillBarCount")),
                 kestrova::tr("v3p_cart") + " · 2 " + kestrova::tr("pcs"));
        // Two pieces of v1001 at 12000 each make the 24000 shown.
        QCOMPARE(ut::textOf(_f->find("tillBarTotal")), formatMoney(24000.0, Session::instance().currency()));
        QCOMPARE(_f->find("tillOpenReceipt")->height(), 52);
    }

    void receiptPageOfNarrowWindows() {
        _f->win->resize(800, 800);
        ut::settle();
        tillCart().add(CheckoutFixture::item("v1001"));
        ut::settle();
        QVERIFY(_f->tap("tillOpenReceipt"));
        QVERIFY(ut::waitUntil([&] { return _f->find("receiptPage") && _f->find("receiptBack"); }));
        QVERIFY(_f->tap("receiptBack"));
        QVERIFY(ut::waitUntil([&] { return !_f->find("receiptPage"); }));

        QVERIFY(_f->tap("tillOpenReceipt"));
        QVERIFY(ut::waitUntil([&] { return _f->find("receiptPage"); }));
        // Paying from the receipt page also closes that page: once the sheet is up, the page must
        // be gone from under it.
        QVERIFY(_f->tap("tillPay"));
        QVERIFY(_f->waitSheet());
        QVERIFY(!_f->find("receiptPage"));
        QVERIFY(_f->tap("payCancel"));
        QVERIFY(ut::waitUntil([&] { return !_f->sheetOpen(); }));
    }

    void shiftBarWhileNoShiftIsOpen() {
        // The demo shop works with shifts and has none open.
        QVERIFY(_f->find("shiftBar"));
        // The shift is opened through Store and not through the bar, so the bar has to follow the
        // shift's state by itself.
        await(Store::instance().openShift(0));
        QVERIFY(ut::waitUntil([&] { return !_f->find("shiftBar"); }));
    }

    void noBouquetButtonOutsideFlowerShops() {
        await(Session::instance().mergeOrg(QJsonObject{{"storeType", "clothing"}}));
        // The screen is built anew after the shop type has changed; the test covers a till that
        // starts in a clothing shop, not one that is open during the change.
        _f->nav->replaceFirst(new ui::AppRoute([] { return new TillScreen; }));
        ut::settle();
        // Shows that the new screen is really there; without it, the missing buttons below would
        // prove nothing.
        QVERIFY(_f->find("catalogPane"));
        QVERIFY(!_f->find("catalogBouquetButton"));
        QVERIFY(!_f->find("catalogBouquetSquare"));
    }

    // A cashier's sale: a scan, a search, a quantity tap, a group with a pinned price, a bouquet
    // with an extra stem, a variant that goes away meanwhile, a final total, then the payment.
    void aWholeSaleThroughTheScreen() {
        dev::DevServer& server = _f->app->server();
        Cart& cart = tillCart();
        _submit("4780123000014"); // a scan of v1001
        _submit("juliet");        // the one match: v1016
        QCOMPARE(cart.lines().size(), 2);
        // The cart has two lines by now, each with its own plus button, hence the search inside
        // v1001's row.
        QVERIFY(tap([&] { return named(_row("v1001"), "linePlus"); }));
        QCOMPARE(cart.lines().first()->quantity, 2.0);

        QVERIFY(_f->tap("receiptAddGroup"));
        const QString label = cart.activeGroup().value();
        // The submit goes by SKU here, and the line falls into the group just added because that
        // group is active.
        _submit(CheckoutFixture::item("v1017").sku);
        QCOMPARE(cart.lines().last()->group, std::optional<QString>(label));

        QVERIFY(_f->tap("catalogBouquetButton"));
        QVERIFY(ut::waitUntil([&] { return _f->find("bouquetTile:bl1"); }));
        QVERIFY(_f->tap("bouquetTile:bl1"));
        QVERIFY(ut::waitUntil([&] { return cart.hasBouquets(); }));
        QVERIFY(_f->tap("bouquetToggle"));
        // Takes the last stem that is visible and not discarded, since rows that were replaced may
        // still be among the window's children. It is a function because a tap can rebuild the
        // rows and leave an earlier pointer stale.
        const auto stem = [&] {
            QWidget* last = nullptr;
            for (QWidget* w : _f->win->findChildren<QWidget*>("bouquetStem"))
                if (w->isVisible() && !ui::isDiscarded(w)) last = w;
            return last;
        };
        QVERIFY(stem());
        QVERIFY(tap([&] { return named(stem(), "stemPlus"); }));
        QVERIFY(cart.lines().last()->partsEdited());

        // v1005 is sold out of the catalog after it went into the cart.
        _submit(" RS-AV-01 ");
        // Qt's JSON values are copies, so the change is carried back step by step: the variant
        // into its array, the array into the product, the product into the collection. Leaving out
        // one of these steps would leave the server's data as it was. The search ends with the
        // first product that has the variant; false means none had it.
        server.withData([](dev::DevServer& s) {
            for (const QJsonValue& v : s.collection("org1", "products")) {
                QJsonObject product = v.toObject();
                QJsonArray variants = product.value("variants").toArray();
                bool found = false;
                for (qsizetype i = 0; i < variants.size(); ++i) {
                    QJsonObject variant = variants.at(i).toObject();
                    if (variant.value("id").toString() != "v1005") continue;
                    variant.insert("isActive", false);
                    variants.replace(i, variant);
                    found = true;
                }
                if (!found) continue;
                product.insert("variants", variants);
                return s.put("org1", "products", product);
            }
            return false;
        });
        QVERIFY(ut::waitUntil([&] { return _f->find("lineGone"); }));
        // With a dead line in the cart the checkout key opens no payment sheet but a message that
        // offers to remove such lines.
        _f->press(Qt::Key_F12);
        const auto remove = [&] { return ut::findByText(_f->win.get(), kestrova::tr("fl_remove_dead")); };
        QVERIFY(ut::waitUntil([&] { return remove(); }));
        QVERIFY(!_f->sheetOpen());
        QVERIFY(tap(remove));
        QVERIFY(ut::waitUntil([&] { return !_f->find("lineGone"); }));

        // Pinned last: every change of the group's lines would drop the pin again.
        QVERIFY(tap([&] { return named(_f->find("groupHeader:" + label), "groupPrice"); }));
        QVERIFY(_answerAmount("7000"));
        QCOMPARE(cart.groupPrices().value(label), std::optional<double>(7000));

        QVERIFY(_f->tap("receiptTotal"));
        // The whole receipt is fixed at 300000, on top of the 7000 pinned for the group; the sale
        // sent to the server has to carry both, as customTotal and groupPrices.
        QVERIFY(_answerAmount("300000"));
        QCOMPARE(cart.total(), 300000.0);
        QVERIFY(_f->tap("tillPay"));
        QVERIFY(_f->waitSheet());
        QVERIFY(_f->accept());
        QVERIFY(ut::waitUntil([&] { return _f->sales().size() == 1; }, 10000));

        // The bouquet is assembled on the server exactly once in the course of the sale.
        QCOMPARE(server.log("POST", "/bouquet-listings/bl1/ensure-assembled").size(), 1);
        const QJsonObject sale = _f->sales().first().object();
        QCOMPARE(sale.value("customTotal").toDouble(), 300000.0);
        QCOMPARE(sale.value("groupPrices").toObject(), (QJsonObject{{label, 7000}}));
        QStringList variants;
        QJsonArray composition;
        for (const QJsonValue& v : sale.value("items").toArray()) {
            variants << v.toObject().value("variantId").toString();
            // Items without a composition are passed over, so the array kept is the bouquet's.
            if (v.toObject().contains("composition")) composition = v.toObject().value("composition").toArray();
        }
        QVERIFY(!variants.contains("v1005"));
        QVERIFY(variants.contains("v1001") && variants.contains("v1016") && variants.contains("v1017"));
        QCOMPARE(composition.size(), 3);

        QVERIFY(ut::waitUntil([&] { return _f->saleDoneOpen(); }));
        QVERIFY(_f->tap("newReceipt"));
        // Closing the summary must also return the focus to the search field, so that the next
        // customer's first scan lands there.
        QVERIFY(ut::waitUntil([&] { return !_f->saleDoneOpen() && _f->search()->hasFocus(); }));
        QVERIFY(cart.isEmpty());
    }

    // A menu or dialog gives the focus back to the header's button that opened it; the till takes
    // it again, so the checkout keys work as soon as the layer has closed.
    void checkoutKeysAfterALayerClosedWithEscape_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("menu") << true;
        QTest::newRow("dialog") << false;
    }
    void checkoutKeysAfterALayerClosedWithEscape() {
        QFETCH(bool, menu);
        // The fixture made by init is replaced by one with a header button. It is released first
        // because make_unique would otherwise build the second one while the first still lives,
        // and both would work on the same cart and Store.
        _f.reset();
        _f = std::make_unique<CheckoutFixture>();
        QVERIFY(_f->start(1200, 800, true));
        auto* header = static_cast<QAbstractButton*>(_f->find("testHeaderButton"));
        QVERIFY(header);
        const QString shown = menu ? QStringLiteral("Entry") : QStringLiteral("Dialog text");
        // The values are captured by copy, and the header as context object ends the connection
        // along with the button.
        QObject::connect(header, &QAbstractButton::clicked, header, [header, menu, shown] {
            if (menu)
                ui::spawn(ui::showMenu(header, ui::menuPositionBelow(header, 200), 200,
                                       {ui::MenuEntry{1, {}, shown}}));
            else
                ui::spawn(ui::showDialog(header, [shown] { return new ui::AlertDialog("Dialog", new QLabel(shown), {}); }));
        });
        tillCart().add(CheckoutFixture::item("v1001"));
        QVERIFY(ut::click(header));
        QVERIFY(ut::waitUntil([&] { return ut::findByText(_f->win.get(), shown); }));
        ut::key(_f->win.get(), Qt::Key_Escape);
        QVERIFY(ut::waitUntil([&] { return !ut::findByText(_f->win.get(), shown); }));
        // F12 goes to the window with no click in between, so the sheet opens only if the till has
        // taken the focus back by itself.
        ut::key(_f->win.get(), Qt::Key_F12);
        QVERIFY(_f->waitSheet());
    }

    // Floating messages keep clear of Charge and of the order button under it; an undo whose life
    // is over fades where it is and still takes the click aimed at it, which never reaches them.
    void messagesKeepClearOfTheReceiptActions() {
        tillCart().add(CheckoutFixture::item("v1001"));
        ut::settle();
        // The rectangles are taken in the window's coordinates, to be compared with the geometry
        // of the messages.
        QList<QRect> actions;
        for (const char* name : {"tillPay", "tillOrder"}) {
            QWidget* action = _f->find(QString::fromLatin1(name));
            QVERIFY2(action, name);
            actions << QRect(action->mapTo(_f->win.get(), QPoint()), action->size());
        }
        toast(_f->till(), QStringLiteral("Saved"));
        QVERIFY(_f->toasts()->isShowing());
        for (const QRect& action : actions) QVERIFY(!_f->toasts()->barGeometry().intersects(action));

        ui::Countdown::setManualClock(true);
        bool undone = false;
        undoToast(_f->till(), QStringLiteral("Removed"), [&] { undone = true; });
        QWidget* bar = tilldialogs::shownSnackBar(_f->win.get());
        QVERIFY(bar);
        for (const QRect& action : actions) QVERIFY(!bar->geometry().intersects(action)); // its shadow's margin too
        // Half of the leaving time past the bar's life: it is already fading but not gone yet,
        // which is the moment when a late click still has to count.
        ui::Countdown::advance(tilldialogs::snackLifeMs + tilldialogs::snackLeaveMs / 2);
        QWidget* undo = ut::findByName(bar, "snackAction");
        QVERIFY(undo && undo->isVisible());
        QVERIFY(ut::click(undo));
        QVERIFY(undone);
        // Had the click passed through the fading bar to Charge, the payment sheet would be open.
        QVERIFY(!_f->sheetOpen());
    }

    // A start with the catalog on disk, ordered as the home shell does it (the start, then the
    // till): until the items are in, the empty state says it loads, never that there are none.
    void startWithCatalogOnDiskShowsNoEmptyCatalog() {
        QVERIFY(!Store::instance().items().isEmpty()); // the sync left the document on disk
        // The window goes before Store is reset, so that no till is left showing the items of the
        // Store being replaced.
        _f->win.reset();
        Store::resetForTests();
        // Set up before the till exists, so that the label's very first paint is recorded too.
        PaintedTexts painted("catalogEmpty");
        // The start is spawned and not awaited: the till has to be built and shown while the items
        // are still loading.
        spawn(Store::instance().start(), QStringLiteral("store start"));
        ut::TestWindow win(1200, 800);
        auto* till = new TillScreen;
        win.setContent(till);
        win.show();
        auto* empty = ut::findByName<ui::Label>(&win, "catalogEmpty");
        QVERIFY(empty);
        QVERIFY(ut::waitUntil([&] { return !till->items().isEmpty() && !empty->isVisible(); }));
        // Looks through everything painted since the start; the label's text at the end would not
        // reveal a wrong message that was visible for a single frame.
        QVERIFY2(!painted.texts.contains(kestrova::tr("no_products")), qPrintable(painted.texts.join(" | ")));
    }

private:
    // The texts a label had each time it was painted.
    struct PaintedTexts : QObject {
        // A filter on the application sees the events of all its widgets, so the label can be
        // watched by name before it is created. Qt drops the filter when this object is destroyed.
        explicit PaintedTexts(const char* name) : _name(QString::fromLatin1(name)) {
            qApp->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && watched->objectName() == _name)
                if (auto* label = dynamic_cast<ui::Label*>(watched)) texts << label->text();
            // False lets every event go on to its receiver, so watching does not change what is
            // painted.
            return false;
        }
        QStringList texts;
        QString _name;
    };

    void _submit(const QString& text) const {
        ut::type(_f->search(), text);
        ut::key(_f->search(), Qt::Key_Return);
        ut::settle();
    }
    // The title can appear outside the receipt as well, for example on a catalog tile. Each match
    // is therefore followed up through its parents, and the first one inside a receipt line
    // decides; null if there is none.
    QWidget* _row(const QString& variant) const {
        const QString title = CheckoutFixture::item(variant).title();
        for (QWidget* w : ut::findAllByText(_f->win.get(), title))
            for (QWidget* p = w; p; p = p->parentWidget())
                if (p->objectName() == "receiptLine") return p;
        return nullptr;
    }
    bool _answerAmount(const QString& typed) const {
        if (!ut::waitUntil([&] { return _f->find("askField"); })) return false;
        _f->typeInto("askField", typed);
        if (!ut::click(_f->find("askOk"))) return false;
        // The field must be gone before the next step: every amount dialog uses the same name for
        // it, and a following call could otherwise type into the one that is closing.
        if (!ut::waitUntil([&] { return !_f->find("askField"); })) return false;
        ut::settle(); // rebuilt rows show on the next pass of the event loop
        return true;
    }

    std::unique_ptr<CheckoutFixture> _f;
};

QTEST_MAIN(TestTillScreen)
#include "tst_tillscreen.moc"
