/*
 * Checks the label that turns an amount into a line of other currencies, with a test server whose
 * request log and lists the tests read and replace. The rates sit in a singleton used by every
 * label, so each test begins with reset rates, a signed-in fixture and a set clock. One test lets
 * the labels bring about the load themselves; the others await a load and then read the text
 * without waiting.
 */
#include "AppFixture.h"
#include "TestSupport.h"

#include "core/Clock.h"
#include "core/CurrencyRates.h"
#include "core/Theme.h"
#include "shell/kit/ConvertedPrice.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::AppFixture;

class TestConvertedPrice : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<AppFixture>();
        QVERIFY(_app->ok());
        _app->signIn();
        // The rates outlive the fixture, so they are dropped here to make the first load of each
        // test go to its own server.
        CurrencyRates::resetForTests();
        Clock::setForTests(QDateTime(QDate(2025, 6, 2), QTime(10, 0)));
    }
    void cleanup() {
        CurrencyRates::resetForTests();
        _app.reset();
    }

    // Two prices on one screen: one load of three requests, then both show the line in the shop's
    // colours, escaped, with the separators in the line's own grey.
    void twoPricesShareOneLoad() {
        // Signing in may have left requests in the log; from here it holds only what the labels
        // cause.
        _app->server().clearLog();
        ConvertedPrice a(1265000, 11, Qt::AlignTrailing);
        ConvertedPrice b(2530000, 14);
        QVERIFY(AppFixture::settle([&] { return !a.plainText().isEmpty() && !b.plainText().isEmpty(); }));
        QCOMPARE(_app->server().log("GET", "/exchange-rates/latest").size(), 1);
        QCOMPARE(_app->server().log("GET", "/currencies").size(), 1);
        QCOMPARE(_app->server().log("GET", "/org-currencies").size(), 1);
        QCOMPARE(a.plainText(), QString("100,00 $ · 87,93 € · 7 885,55 ₽"));
        // The amount is twice the first, yet the euro part is 175,87 and not 2 × 87,93 = 175,86:
        // each line is rounded from the full amount.
        QCOMPARE(b.plainText(), QString("200,00 $ · 175,87 € · 15 771,10 ₽"));
        QVERIFY(a.text().contains("<span style=\"color:#22c55e\">100,00&nbsp;$</span>"));
        QVERIFY(!a.text().contains("<span style=\"color:#9e9e9e\">")); // RUB has no colour of its own
        QCOMPARE(a.font().pixelSize(), 11);
        QCOMPARE(b.font().pixelSize(), 14);
        QVERIFY(a.alignment() & Qt::AlignTrailing);
        QCOMPARE(a.palette().color(QPalette::WindowText), theme().colors.textSecondary);
    }

    void lineFollowsTheRates_data() {
        QTest::addColumn<QJsonArray>("rates");
        QTest::addColumn<QJsonArray>("currencies");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shown");
        const QJsonArray usd{QJsonObject{{"code", "USD"}, {"precision", 2}, {"symbol", "$"}}};
        QTest::newRow("no rates") << QJsonArray() << usd << 125000.0 << "";
        QTest::newRow("zero amount") << QJsonArray{QJsonObject{{"code", "USD"}, {"rateToUzs", 12500}}} << usd << 0.0
                                     << "";
        // 1 / 8 = 0,125 shows as 0,13; rounding half to even would give 0,12.
        QTest::newRow("rate as text, rounding half away")
            << QJsonArray{QJsonObject{{"code", "USD"}, {"rateToUzs", "8"}}} << usd << 1.0 << "0,13 $";
        // 1000 / 25 = 40. KZT has no entry among the currencies, so its code stands for the symbol
        // and two decimals are used.
        QTest::newRow("zero and unreadable rates skipped")
            << QJsonArray{QJsonObject{{"code", "USD"}, {"rateToUzs", 0}}, QJsonObject{{"code", "EUR"}, {"rateToUzs", "abc"}},
                          QJsonObject{{"code", "KZT"}, {"rateToUzs", 25}}}
            << usd << 1000.0 << "40,00 KZT";
        // The shop's own currency among the rates shows as the service gives it.
        QTest::newRow("same currency")
            << QJsonArray{QJsonObject{{"code", "UZS"}, {"rateToUzs", 1}}}
            << QJsonArray{QJsonObject{{"code", "UZS"}, {"precision", 0}, {"symbol", "сум"}}} << 125000.0 << "125 000 сум";
        QTest::newRow("markup in a symbol is text")
            << QJsonArray{QJsonObject{{"code", "XTS"}, {"rateToUzs", 1000}}}
            << QJsonArray{QJsonObject{{"code", "XTS"}, {"precision", 0}, {"symbol", "<b>x</b>"}}} << 5000.0 << "5 <b>x</b>";
    }
    void lineFollowsTheRates() {
        QFETCH(QJsonArray, rates);
        QFETCH(QJsonArray, currencies);
        QFETCH(double, amount);
        QFETCH(QString, shown);
        // The lists are replaced before the label exists, because a label can start the load by
        // itself.
        _app->server().withData([&](dev::DevServer& s) {
            s.collection("", "exchange_rates") = rates;
            s.collection("", "currencies") = currencies;
            return 0;
        });
        QWidget box;
        auto* column = new QVBoxLayout(&box);
        auto* price = new ConvertedPrice(amount);
        column->addWidget(price);
        testing::await(CurrencyRates::instance().load());
        // Without this an empty line could also mean that the load had not ended.
        QVERIFY(CurrencyRates::instance().loadedAt());
        QCOMPARE(price->plainText(), shown);
        if (shown.isEmpty()) {
            // A label with nothing to show must take no room in the layout.
            QCOMPARE(price->sizeHint(), QSize(0, 0));
            QCOMPARE(price->minimumSizeHint(), QSize(0, 0));
        } else {
            QVERIFY(price->sizeHint().height() > 0);
            QVERIFY(!price->text().contains("<b>"));
        }
    }

    // A price whose amount changes shows the new amount without another load.
    void amountChangeRebuilds() {
        // Loaded before the label is made, so its text is there at once.
        testing::await(CurrencyRates::instance().load());
        _app->server().clearLog();
        ConvertedPrice price(1265000);
        QCOMPARE(price.plainText(), QString("100,00 $ · 87,93 € · 7 885,55 ₽"));
        price.setAmount(0);
        QCOMPARE(price.plainText(), QString());
        price.setAmount(12650);
        // 12650 is one dollar's worth: 0,8793 € rounds to 0,88 and 78,8555 ₽ to 78,86.
        QCOMPARE(price.plainText(), QString("1,00 $ · 0,88 € · 78,86 ₽"));
        // Lets a load that setAmount() might have started reach the log before it is counted.
        QVERIFY(AppFixture::settle([&] { return !CurrencyRates::instance().loading(); }));
        QCOMPARE(_app->server().log("GET", "/exchange-rates/latest").size(), 0);
    }

private:
    std::unique_ptr<AppFixture> _app;
};

QTEST_MAIN(TestConvertedPrice)
#include "tst_convertedprice.moc"
