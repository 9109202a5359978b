// The exchange pushed from a host that holds a sale, against the development server: what goes
// back, what is picked from the catalog (services too, the picker not taking the focus), the difference
// compared with 0 exactly and the method of its side, the body the service receives and what it keeps,
// refusals and an exchange without network.
#include "SalesFixture.h"

#include "core/Format.h"
#include "core/Tr.h"
#include "sales/ExchangeScreen.h"
#include "stock/ItemPicker.h"
#include "ui/controls/TextField.h"

#include <QListView>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

namespace {

// Drives the exchange page as a cashier would and compares three things: what the page shows, the
// body it posts and what the development server keeps. A test sells first, opens the page for that
// sale, steps up the pieces given back, adds new goods with _pick and submits. It must wait for
// opened->done before reading the posts or the sale, since the request runs asynchronously. A Pick
// couples a search text with the variant that this search must find alone. The only state the
// tests share is _f, renewed for each of them.
struct Pick {
    QString search;
    QString variantId;
};

} // namespace

// Lets QTest carry these lists as column types. The macro specializes a Qt template, so it has to
// stand outside the namespaces.
Q_DECLARE_METATYPE(QList<SalesFixture::Line>)
Q_DECLARE_METATYPE(QList<Pick>)

class TestExchange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    // QtTest calls this before each test function and each data row, so stock, sales and payment
    // methods changed by one row don't reach the next. If the start fails, the test function is
    // not run.
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start(1200, 900));
    }
    void cleanup() { _f.reset(); }

    // The difference is the price of the new goods less the value given back. The table keeps the
    // amount positive, and the result key tells which side pays.
    void exchange_data() {
        QTest::addColumn<QList<SalesFixture::Line>>("sold");
        QTest::addColumn<int>("back"); // pieces of the first line given back
        QTest::addColumn<QList<Pick>>("picks");
        QTest::addColumn<bool>("shopMethods");
        QTest::addColumn<QString>("method");     // the entry chosen, empty: as it starts
        QTest::addColumn<QString>("label");      // the drop-down's label, empty: none shown
        QTest::addColumn<QString>("result");     // the result key
        QTest::addColumn<double>("shownDiff");   // the amount after the result key
        QTest::addColumn<QByteArray>("methods"); // the method keys of the body
        // These searches must each leave a single row in the picker, or _pick refuses them. The
        // expected sums rest on catalog prices of 16000 for v1007, 12000 for v1001 and 9000 for
        // v1017.
        const Pick pinkFloyd{"pink floyd 50", "v1007"};
        const Pick naomi40{"RS-RN-01", "v1001"};
        const Pick tulip{"strong gold", "v1017"};
        // One piece of 16000 goes back and one of 16000 is taken: the difference is 0, so there is
        // no drop-down and no method key in the body.
        QTest::newRow("even: no method")
            << QList<SalesFixture::Line>{{"v1005", 2, 16000}} << 1 << QList<Pick>{pinkFloyd} << true << ""
            << ""
            << "exchange_even" << 0.0 << QByteArray("{}");
        // 16000 taken less 12000 given back leaves 4000 to pay.
        QTest::newRow("the customer pays, by card")
            << QList<SalesFixture::Line>{{"v1001", 5, 12000}} << 1 << QList<Pick>{pinkFloyd} << true
            << "Карта (Uzcard/Humo)"
            << "exchange_pay_method"
            << "exchange_to_pay" << 4000.0 << QByteArray(R"({"paymentMethodId": "pm2"})");
        // Both pieces go back, 2 x 16000 = 32000, against 12000 taken, which leaves 20000 to
        // refund. No method is chosen, so the one preselected is sent.
        QTest::newRow("the shop refunds, by the first method")
            << QList<SalesFixture::Line>{{"v1005", 2, 16000}} << 2 << QList<Pick>{naomi40} << true << ""
            << "refund_method"
            << "exchange_to_refund" << 20000.0 << QByteArray(R"({"refundMethodId": "pm1"})");
        // The piece was sold for 27001 / 3 = 9000.33 and the same variant now costs 9000, so about
        // 0.33 is refunded. Rounding the difference to whole units before the comparison would
        // turn this into an even exchange.
        QTest::newRow("a third of a unit to refund is still a refund")
            << QList<SalesFixture::Line>{{"v1017", 3, 27001.0 / 3}} << 1 << QList<Pick>{tulip} << true << ""
            << "refund_method"
            << "exchange_to_refund" << 27001.0 / 3 - 9000 << QByteArray(R"({"refundMethodId": "pm1"})");
        // Two pieces of 16000 less the 12000 given back make 20000 to pay. Money is due, yet with
        // no methods to offer the drop-down stays hidden and the body names none.
        QTest::newRow("a shop without payment methods") << QList<SalesFixture::Line>{{"v1001", 5, 12000}} << 1
                                                        << QList<Pick>{pinkFloyd, pinkFloyd} << false << ""
                                                        << ""
                                                        << "exchange_to_pay" << 20000.0 << QByteArray("{}");
    }
    void exchange() {
        QFETCH(QList<SalesFixture::Line>, sold);
        QFETCH(int, back);
        QFETCH(QList<Pick>, picks);
        QFETCH(bool, shopMethods);
        QFETCH(QString, method);
        QFETCH(QString, label);
        QFETCH(QString, result);
        QFETCH(double, shownDiff);
        QFETCH(QByteArray, methods);
        // The fixture has already synced the catalog with its methods, so the emptied list reaches
        // the page only after another sync. The sale below is then made without payments.
        if (!shopMethods) {
            _f->app->server().withData(
                [](dev::DevServer& s) { s.collection("org1", "payment-methods") = QJsonArray{}; });
            await(Store::instance().sync());
        }
        const QJsonObject sale = _f->sell(sold, shopMethods ? "pm1" : "");
        const QString id = sale.value("id").toString();
        const QString line = SalesFixture::itemId(sale, 0);
        const QString backVariant = sold.first().variantId;
        // Both stocks are read after the sale and before the exchange, so the later comparison
        // sees the exchange alone.
        const double backBefore = _f->stock(backVariant);
        const double newBefore = _f->stock(picks.first().variantId);
        auto opened = _f->open(pushExchangeScreen, sale);
        QVERIFY(ut::waitUntil([&] { return _f->find("exchangeScreen") != nullptr; }));
        // A page of at most 640 on the wide window (its route's borders take a pixel each side).
        QVERIFY(_f->find("exchangeScreen")->width() <= ExchangeScreen::pageWidth);
        QVERIFY(_f->find("exchangeScreen")->width() >= ExchangeScreen::pageWidth - 2);

        QVERIFY(_f->press("exchangeBack_" + line + "Plus", back));
        for (const Pick& p : picks)
            QVERIFY(_pick(p));
        // A row without a method leaves the drop-down untouched and so tests its starting choice.
        if (!method.isEmpty()) QVERIFY(_f->choose("exchangeMethod", method));
        auto* dropdown = ut::findByName<ui::DropdownField>(_f->win.get(), "exchangeMethod");
        // The drop-down is found by name even when it is hidden, so its visibility is compared,
        // not its presence.
        QCOMPARE(dropdown->isVisible(), !label.isEmpty());
        if (!label.isEmpty()) QCOMPARE(dropdown->label(), kestrova::tr(label));
        const QString currency = Session::instance().currency();
        QCOMPARE(_f->text("exchangeResult"),
                 result == "exchange_even" ? kestrova::tr(result)
                                           : kestrova::tr(result) + ": " + formatMoney(shownDiff, currency));
        QVERIFY(_f->press("exchangeSubmit"));

        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, std::optional<bool>(true));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("exchange_done"));
        const QList<dev::LoggedRequest> posts = _f->posts("/sales/" + id + "/exchange");
        QCOMPARE(posts.size(), 1);
        // Starts from the method keys of the row and adds the two item lists. The whole objects
        // are compared below, so a key the page sends beyond these fails the test as well.
        QJsonObject expected = json(methods);
        expected.insert(
            "returnItems",
            QJsonArray{QJsonObject{{"orderItemId", line}, {"variantId", backVariant}, {"quantity", back}}});
        QJsonArray newItems;
        // Repeated picks of a variant become one item with their number as its quantity: two picks
        // of v1007 give one item of 2. The hash has no fixed order, so the order of first picks is
        // kept beside it, because JSON arrays compare by position.
        QHash<QString, int> picked;
        for (const Pick& p : picks)
            ++picked[p.variantId];
        QStringList order;
        for (const Pick& p : picks)
            if (!order.contains(p.variantId)) order << p.variantId;
        for (const QString& v : order)
            newItems.append(QJsonObject{{"variantId", v},
                                        {"quantity", picked.value(v)},
                                        {"unitPrice", Store::instance().byVariant(v)->price}});
        expected.insert("newItems", newItems);
        QCOMPARE(posts.first().object(), expected);

        // The service took the pieces back and sold the new ones, with the method kept.
        const QJsonObject after = _f->serverSale(id);
        QCOMPARE(after.value("returns").toArray().size(), 1);
        // Giving back all that was sold, 2 of 2, ends in "returned"; 1 of 5 ends in
        // "partial_return".
        QCOMPARE(after.value("status").toString(), back == sold.first().quantity
                                                       ? QStringLiteral("returned")
                                                       : QStringLiteral("partial_return"));
        const QJsonObject record = after.value("exchanges").toArray().first().toObject();
        // First each method key that was sent must be in the record with its value. The two checks
        // after the loop cover the other direction: the record has no method that was not sent.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (it.key().endsWith("MethodId")) QCOMPARE(record.value(it.key()), it.value());
        QVERIFY(!record.contains("paymentMethodId") || expected.contains("paymentMethodId"));
        QVERIFY(!record.contains("refundMethodId") || expected.contains("refundMethodId"));
        if (backVariant != picks.first().variantId) {
            QCOMPARE(_f->stock(backVariant), backBefore + back);
            QCOMPARE(_f->stock(picks.first().variantId), newBefore - picked.value(picks.first().variantId));
        } else {
            // When the same variant goes back and out again, both movements fall on one stock
            // figure: +1 - 1 leaves it as it was.
            QCOMPARE(_f->stock(backVariant), backBefore + back - picked.value(backVariant));
        }
    }

    // The same variant picked twice is one entry of 2; stepping it down to 0 removes it.
    void newEntries() {
        const QJsonObject sale = _f->sell({{"v1001", 5, 12000}});
        auto opened = _f->open(pushExchangeScreen, sale);
        QVERIFY(_f->press("exchangeBack_" + SalesFixture::itemId(sale, 0) + "Plus"));
        // One piece is given back but nothing new is picked yet, and submitting needs both sides.
        QVERIFY(!_f->find("exchangeSubmit")->isEnabled());
        QVERIFY(_pick({"pink floyd 50", "v1007"}));
        QVERIFY(_pick({"pink floyd 50", "v1007"}));
        QCOMPARE(_f->win->findChildren<QWidget*>("exchangeNewLine_v1007").size(), 1);
        QCOMPARE(_f->text("exchangeNew_v1007Value"), QStringLiteral("2"));
        QVERIFY(_f->find("exchangeSubmit")->isEnabled());
        QVERIFY(_f->press("exchangeNew_v1007Minus", 2));
        QVERIFY(ut::waitUntil([&] { return _f->find("exchangeNewLine_v1007") == nullptr; }));
        auto* screen = ut::findByName<ExchangeScreen>(_f->win.get(), "exchangeScreen");
        QVERIFY(screen->newItems().isEmpty());
        QVERIFY(!_f->find("exchangeSubmit")->isEnabled());
        // Nothing given back: nothing to exchange either.
        QVERIFY(_pick({"pink floyd 50", "v1007"}));
        // The opposite half: the new entry stays while the only piece given back is stepped down
        // to 0.
        QVERIFY(_f->press("exchangeBack_" + SalesFixture::itemId(sale, 0) + "Minus"));
        QVERIFY(!_f->find("exchangeSubmit")->isEnabled());
        // An entry stops at 999.
        for (int i = 0; i < 1000; ++i)
            screen->addItem(*Store::instance().byVariant("v1007"));
        ut::settle();
        // The entry already held 1 from the pick, so the thousand additions would have made 1001.
        // addItem is called directly, which shows that the limit holds without the plus button
        // too.
        QCOMPARE(_f->text("exchangeNew_v1007Value"), QStringLiteral("999"));
        QVERIFY(!_f->find("exchangeNew_v1007Plus")->isEnabled());
        QVERIFY(_f->posts("/sales/" + sale.value("id").toString() + "/exchange").isEmpty());
        QVERIFY(!opened->done);
    }

    // A method chosen for a refund stays with the refund: once the customer pays, the pay side
    // shows its own method, the shop's first.
    void methodFollowsTheSide() {
        const QJsonObject sale = _f->sell({{"v1005", 2, 16000}});
        auto opened = _f->open(pushExchangeScreen, sale);
        QVERIFY(_f->press("exchangeBack_" + SalesFixture::itemId(sale, 0) + "Plus"));
        // 16000 given back less 12000 taken is a refund of 4000. The second pick below makes it
        // 24000 taken, so the customer now pays 8000.
        QVERIFY(_pick({"RS-RN-01", "v1001"}));
        auto* dropdown = ut::findByName<ui::DropdownField>(_f->win.get(), "exchangeMethod");
        QCOMPARE(dropdown->label(), kestrova::tr("refund_method"));
        QVERIFY(_f->choose("exchangeMethod", "Карта (Uzcard/Humo)"));
        QVERIFY(_pick({"RS-RN-01", "v1001"}));
        QVERIFY(ut::waitUntil([&] { return dropdown->label() == kestrova::tr("exchange_pay_method"); }));
        // The card was chosen for the refund only, so the pay side starts with the shop's first
        // method, which goes into the body as pm1.
        QCOMPARE(dropdown->currentText(), QStringLiteral("Наличные"));
        QVERIFY(_f->press("exchangeSubmit"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        const QJsonObject body =
            _f->posts("/sales/" + sale.value("id").toString() + "/exchange").first().object();
        QCOMPARE(body.value("paymentMethodId").toString(), QStringLiteral("pm1"));
        QVERIFY(!body.contains("refundMethodId"));
    }

    // The exchange's picker offers services like goods; the other pickers never do.
    void servicesArePicked() {
        const QJsonObject sale = _f->sell({{"v1001", 5, 12000}});
        auto opened = _f->open(pushExchangeScreen, sale);
        QVERIFY(_f->press("exchangeAdd"));
        QVERIFY(ut::waitUntil([&] { return _f->find("itemPicker") != nullptr; }));
        auto* picker = static_cast<ItemPicker*>(_f->find("itemPicker"));
        ut::type(ut::findByName(picker, "itemPickerSearch"), "доставка по");
        QCOMPARE(picker->shown().size(), 1);
        QCOMPARE(picker->shown().first().variantId, QStringLiteral("v1059"));
        // The same text finds nothing in pickableItems with no further arguments, so the service
        // found above comes from how the exchange opens its picker.
        QVERIFY(pickableItems("доставка по").isEmpty());
    }

    // The exchange's picker leaves the focus where it was (no keyboard until the search is tapped);
    // the other pickers put it into their search at once.
    void pickerFocus_data() {
        QTest::addColumn<bool>("exchange");
        QTest::newRow("the exchange's picker") << true;
        QTest::newRow("another picker") << false;
    }
    void pickerFocus() {
        QFETCH(bool, exchange);
        const QJsonObject sale = _f->sell({{"v1001", 5, 12000}});
        auto opened = _f->open(pushExchangeScreen, sale);
        if (exchange) {
            QVERIFY(_f->press("exchangeAdd"));
        } else {
            // The coroutine stays suspended in pickItem while the picker is open, so the test goes
            // on beside it.
            ui::spawn([](QWidget* context) -> QCoro::Task<> {
                auto picking = pickItem(context);
                co_await std::move(picking);
            }(_f->find("exchangeScreen")));
        }
        QVERIFY(ut::waitUntil([&] { return _f->find("itemPicker") != nullptr; }));
        auto* search = ut::findByName<ui::TextField>(_f->find("itemPicker"), "itemPickerSearch");
        QVERIFY(search && search->lineEdit());
        // The missing focus can't be waited for as a condition, since it would hold at once. The
        // fixed pause gives a late focus change time to show.
        QTest::qWait(100);
        ut::settle();
        QCOMPARE(search->lineEdit()->hasFocus(), !exchange);
    }

    // A refusal keeps the page and its choices; without an answer the exchange is queued and the
    // page closes as done.
    void refusalAndNoNetwork() {
        const QJsonObject sale = _f->sell({{"v1001", 5, 12000}});
        const QString path = "/sales/" + sale.value("id").toString() + "/exchange";
        auto opened = _f->open(pushExchangeScreen, sale);
        QVERIFY(_f->press("exchangeBack_" + SalesFixture::itemId(sale, 0) + "Plus"));
        QVERIFY(_pick({"pink floyd 50", "v1007"}));
        // The script answers one request only, so the second submit below meets the next script
        // and not this refusal.
        _f->app->server().script(
            "POST", path,
            oneShot(dev::Script::Action::Answer, 422, QJsonObject{{"message", "Товара нет в наличии"}}));
        QVERIFY(_f->press("exchangeSubmit"));
        QVERIFY(
            ut::waitUntil([&] { return _f->toasts()->text() == QStringLiteral("Товара нет в наличии"); }));
        QVERIFY(_f->toasts()->isError());
        QVERIFY(!opened->done);
        // The page must be ready for another try with the same choices, and the second press
        // relies on it.
        QVERIFY(_f->find("exchangeSubmit")->isEnabled());
        QCOMPARE(_f->text("exchangeNew_v1007Value"), QStringLiteral("1"));

        _f->app->server().script("POST", path, oneShot(dev::Script::Action::Drop));
        QVERIFY(_f->press("exchangeSubmit"));
        QVERIFY(ut::waitUntil([&] { return opened->done; }));
        QCOMPARE(opened->result, std::optional<bool>(true));
        // Not "done" over the old figures: it says the exchange waits for the network.
        QCOMPARE(_f->toasts()->text(), kestrova::tr("write_queued"));
        // The exchange waits in the offline queue under its own path, while the service still has
        // none for this sale.
        QCOMPARE(Offline::instance().queue().size(), 1);
        QCOMPARE(Offline::instance().queue().first().value("path").toString(), path);
        QVERIFY(_f->serverSale(sale.value("id").toString()).value("exchanges").toArray().isEmpty());
    }

private:
    // The add button, the search typed, the one row found tapped.
    bool _pick(const Pick& p) {
        if (!_f->press("exchangeAdd")) return false;
        if (!ut::waitUntil([&] { return _f->find("itemPicker") != nullptr; })) return false;
        auto* picker = static_cast<ItemPicker*>(_f->find("itemPicker"));
        ut::type(ut::findByName(picker, "itemPickerSearch"), p.search);
        // The click below goes to the first row, so a search that finds several variants, or
        // another one, must stop here.
        if (picker->shown().size() != 1 || picker->shown().first().variantId != p.variantId) {
            qWarning("the search %s did not find %s alone", qPrintable(p.search), qPrintable(p.variantId));
            return false;
        }
        auto* list = ut::findByName<QListView>(picker, "itemPickerList");
        // The list has to be laid out before visualRect gives the place of its row.
        ut::settle();
        if (!ut::click(list->viewport(), list->visualRect(list->model()->index(0, 0)).center())) return false;
        // Returns only once the picker has closed and the page has settled, so the caller can read
        // the new entry or pick again at once.
        return ut::waitUntil([&] { return _f->find("itemPicker") == nullptr; }) && (ut::settle(), true);
    }

    std::unique_ptr<SalesFixture> _f;
};

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
