// The desktop return page against the development server: what it starts with, the tick boxes
// with their three-state head, the steppers and the running figures, what is left bounded at 0,
// the switch to the exchange and back, the outlined back box, and the return it sends.
#include "SalesFixture.h"

#include "core/Format.h"
#include "core/Tr.h"
#include "sales/detail/SaleReturnPage.h"
#include "ui/controls/Buttons.h"

#include <QCheckBox>
#include <QtTest>

using namespace kestrova;
using namespace kestrova::testing;

class TestSaleReturnPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ut::init(); }
    void init() {
        _f = std::make_unique<SalesFixture>();
        QVERIFY(_f->start(1280, 900));
    }
    void cleanup() { _f.reset(); }

    void startsWith_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("one line: ticked in full, ready to send") << 1;
        QTest::newRow("two lines: nothing ticked") << 2;
    }
    void startsWith() {
        QFETCH(int, lines);
        QList<SalesFixture::Line> sold{{"v1001", 3, 12000}};
        if (lines == 2) sold.append({"v1017", 2, 9000});
        const QJsonObject sale = _f->sell(sold);
        SaleReturnPage* page = open(sale);
        const QString a = SalesFixture::itemId(sale, 0);
        QCOMPARE(page->quantity(a), 3);
        QCOMPARE(page->picked().size(), lines == 1 ? 1 : 0);
        QCOMPARE(_f->find("returnPageSubmit")->isEnabled(), lines == 1);
        QCOMPARE(_f->text("returnPageRefund"), money(lines == 1 ? 36000 : 0));
        // No earlier returns: no row for them.
        QVERIFY(!_f->find("returnPageBefore"));
    }

    // The head box follows the lines; stepping changes the figures at once and never ticks.
    void ticksAndSteps() {
        const QJsonObject sale = _f->sell({{"v1001", 3, 12000}, {"v1017", 2, 9000}, {"v1005", 1, 16000}});
        SaleReturnPage* page = open(sale);
        const QString a = SalesFixture::itemId(sale, 0), b = SalesFixture::itemId(sale, 1);
        auto* all = ut::findByName<QCheckBox>(_f->win.get(), "returnPageAll");
        QVERIFY(_f->press("returnPageTick_" + a));
        QVERIFY(_f->press("returnPageRow_" + b)); // a tap on the row ticks it too
        QCOMPARE(all->checkState(), Qt::PartiallyChecked);
        QVERIFY(_f->press("returnPageAll"));
        QCOMPARE(all->checkState(), Qt::Checked);
        QCOMPARE(page->picked().size(), 3);
        QVERIFY(_f->press("returnPageAll"));
        QCOMPARE(all->checkState(), Qt::Unchecked);
        QVERIFY(!_f->find("returnPageSubmit")->isEnabled());

        QVERIFY(_f->press("returnPageTick_" + a));
        QCOMPARE(_f->text("returnPageRefund"), money(36000));
        QCOMPARE(_f->text("returnPageLeft"), money(36000 + 18000 + 16000 - 36000));
        QVERIFY(!_f->find("returnPagePlus_" + a)->isEnabled());
        QVERIFY(_f->press("returnPageMinus_" + a, 2));
        QCOMPARE(page->quantity(a), 1);
        QVERIFY(!_f->find("returnPageMinus_" + a)->isEnabled());
        QCOMPARE(_f->text("returnPageRefund"), money(12000));
        QCOMPARE(_f->text("returnPageSum_" + a), groupDigits(12000.0));
        // Stepping an unticked line changes nothing that is sent.
        QVERIFY(_f->press("returnPageMinus_" + b));
        QCOMPARE(page->picked().size(), 1);
        QCOMPARE(_f->text("returnPageRefund"), money(12000));
    }

    // What is left never goes below 0 nor above the sale, also for a sale whose sum is below 0.
    void left_data() {
        QTest::addColumn<double>("sum");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("refund");
        QTest::addColumn<double>("left");
        QTest::newRow("more asked back than is left") << 100000.0 << 30000.0 << 80000.0 << 0.0;
        QTest::newRow("part of it") << 100000.0 << 30000.0 << 20000.0 << 50000.0;
        QTest::newRow("a negative sum") << -500.0 << 0.0 << 0.0 << 0.0;
    }
    void left() {
        QFETCH(double, sum);
        QFETCH(double, before);
        QFETCH(double, refund);
        QFETCH(double, left);
        QCOMPARE(returnLeft(sum, before, refund), left);
    }

    // On the page: earlier returns show and the left figure stays at 0.
    void leftOnPage() {
        QJsonObject sale = _f->sell({{"v1001", 5, 20000}});
        sale.insert("returns", QJsonArray{QJsonObject{{"total", 30000}, {"items", QJsonArray{}}}});
        open(sale);
        QCOMPARE(_f->text("returnPageBefore"), "\u2212" + money(30000));
        QCOMPARE(_f->text("returnPageRefund"), money(100000));
        QCOMPARE(_f->text("returnPageLeft"), money(0));
    }

    // The exchange segment opens the exchange; back leaves the return page as it was.
    void exchangeAndBack() {
        const QJsonObject sale = _f->sell({{"v1001", 3, 12000}, {"v1017", 2, 9000}});
        SaleReturnPage* page = open(sale);
        QVERIFY(_f->press("returnPageTick_" + SalesFixture::itemId(sale, 0)));
        auto* segments = _f->find("returnPageSwitch");
        QVERIFY(segments);
        QVERIFY(ut::click(ut::findByText(segments, kestrova::tr("exchange"))));
        QVERIFY(ut::waitUntil(
            [&] { return ui::Navigator::of(page)->top()->content()->objectName() != "saleReturnPage"; }));
        ui::Navigator::of(page)->maybePop();
        QVERIFY(ut::waitUntil([&] { return ui::Navigator::of(page)->top()->content() == page; }));
        QCOMPARE(page->picked().size(), 1);
        QVERIFY(_f->find("returnPageSubmit")->isEnabled());
    }

    // The back arrow sits in an outlined box with the grey border; it leaves without a result.
    void backBox() {
        open(_f->sell({{"v1001", 3, 12000}}));
        auto* back = dynamic_cast<ui::Button*>(_f->find("returnPageBack"));
        QVERIFY(back);
        QCOMPARE(back->variant(), ui::ButtonVariant::Outlined);
        QCOMPARE(back->toolTip(), kestrova::tr("back"));
        QVERIFY(_f->press("returnPageBack"));
        QVERIFY(ut::waitUntil([&] { return _opened && _opened->done; }));
        QVERIFY(!_opened->value.isValid());
    }

    void submit() {
        const QJsonObject sale = _f->sell({{"v1001", 3, 12000}, {"v1017", 2, 9000}}, "pm2");
        const QString b = SalesFixture::itemId(sale, 1);
        open(sale);
        QVERIFY(_f->press("returnPageTick_" + b));
        QVERIFY(_f->choose("returnPageReason", kestrova::tr("reason_wrong_item")));
        QVERIFY(_f->press("returnPageSubmit"));
        QVERIFY(ut::waitUntil([&] { return _opened && _opened->done; }));
        QCOMPARE(_opened->value, QVariant(true));
        QCOMPARE(_f->toasts()->text(), kestrova::tr("return_done"));
        const QList<dev::LoggedRequest> posts =
            _f->posts("/sales/" + sale.value("id").toString() + "/return");
        QCOMPARE(posts.size(), 1);
        QJsonObject sent = posts.first().object();
        QVERIFY(!sent.take("clientId").toString().isEmpty());
        QCOMPARE(sent,
                 QJsonObject({{"reason", "wrong_item"},
                              {"refundMethodId", "pm2"},
                              {"items", QJsonArray{QJsonObject{
                                            {"orderItemId", b}, {"variantId", "v1017"}, {"quantity", 2}}}}}));
        QCOMPARE(_f->serverSale(sale.value("id").toString()).value("returns").toArray().size(), 1);
    }

private:
    struct Closed {
        bool done = false;
        QVariant value;
    };

    SaleReturnPage* open(const QJsonObject& sale) {
        _opened = std::make_shared<Closed>();
        ui::spawn([](ui::Navigator* nav, QJsonObject sale, std::shared_ptr<Closed> out) -> QCoro::Task<> {
            auto pushed = nav->push(new ui::AppRoute([sale] { return new SaleReturnPage(sale); }));
            out->value = co_await std::move(pushed);
            out->done = true;
        }(_f->nav, sale, _opened));
        ut::settle();
        return ut::findByName<SaleReturnPage>(_f->win.get(), "saleReturnPage");
    }
    static QString money(double amount) { return formatMoney(amount, Session::instance().currency()); }

    std::unique_ptr<SalesFixture> _f;
    std::shared_ptr<Closed> _opened;
};

QTEST_MAIN(TestSaleReturnPage)
#include "tst_salereturnpage.moc"
