/*
 * Checks how currency rates are loaded from the fixture's server and turned into converted
 * amounts, colours and formatted money. Test rows go into the server's collections, load() fetches
 * rates, currency records and the shop's colours from three paths, and the results are compared as
 * short texts. The rates object, the clock and the answer cache are reached through static calls,
 * so they are reset around each test. A second load within one test needs the clock moved on and
 * the cache cleared first, or it may ask the server nothing.
 */
#include "AppFixture.h"
#include "TestSupport.h"
#include "core/Language.h"

#include "core/Clock.h"
#include "core/CurrencyRates.h"
#include "core/Format.h"
#include "core/Offline.h"
#include "core/Session.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;

namespace {

// The three requests of a full load. Tests count them in the server's log, so a skipped, joined or
// repeated load shows up as a number.
const QString _ratesPath = QStringLiteral("/exchange-rates/latest");
const QString _currenciesPath = QStringLiteral("/currencies");
const QString _shopPath = QStringLiteral("/org-currencies");

// Without a second argument the row has no rateToUzs at all, while QJsonValue() writes an explicit
// null; the two cases are tested separately. The code is a JSON value too, so that a number such
// as 860 can stand in its place.
QJsonObject _rate(const QJsonValue& code, const QJsonValue& rate = QJsonValue::Undefined) {
    QJsonObject o{{"code", code}};
    if (!rate.isUndefined()) o.insert("rateToUzs", rate);
    return o;
}

// Precision and symbol are raw JSON values so that rows can carry text, fractions, negatives or
// null. Only an undefined value leaves the field out.
QJsonObject _currency(const QString& code, const QJsonValue& precision, const QJsonValue& symbol) {
    QJsonObject o{{"code", code}, {"name", code}};
    if (!precision.isUndefined()) o.insert("precision", precision);
    if (!symbol.isUndefined()) o.insert("symbol", symbol);
    return o;
}

QJsonObject _shopCurrency(const QString& code, const QJsonValue& color) {
    return QJsonObject{{"code", code}, {"color", color}, {"isActive", true}};
}

// One converted amount as "CODE colour text", the colour as #aarrggbb or "-" for none.
QStringList _shown(const QList<ConvertedAmount>& items) {
    // The order of the items is kept, so comparing the list also checks the order in which
    // currencies are returned.
    QStringList out;
    for (const ConvertedAmount& i : items)
        out << i.code + ' ' + (i.color ? i.color->name(QColor::HexArgb) : QStringLiteral("-")) + ' ' + i.text;
    return out;
}

} // namespace

// QtTest calls init() and cleanup() around each data row as well, so every row starts with a new
// fixture and request counts begin afresh.
class TestCurrency : public QObject {
    Q_OBJECT
private slots:
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _app->signIn();
        // The rates live in a single shared instance; without this reset a load from an earlier
        // test could still count as fresh.
        CurrencyRates::resetForTests();
        // With the clock set by hand, loadedAt() can be compared exactly with Clock::now() after a
        // load.
        Clock::setForTests(QDateTime(QDate(2025, 6, 2), QTime(10, 0)));
    }
    void cleanup() {
        CurrencyRates::resetForTests();
        _app.reset();
    }

    void demoRatesOfTheShop() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        CurrencyRates& rates = CurrencyRates::instance();
        QVERIFY(rates.rates().isEmpty());
        QVERIFY(rates.convert(1265000).isEmpty());
        QVERIFY(!rates.loadedAt());

        await(rates.load());
        QCOMPARE(rates.loadedAt(), Clock::now());
        // The amount in sums is divided by each rate: 1 265 000 / 12 650 = 100,00 dollars and 1
        // 265 000 / 160.42 = 7 885,55 roubles.
        QCOMPARE(_shown(rates.convert(1265000)),
                 (QStringList{"USD #ff22c55e 100,00 $", "EUR #ff3b82f6 87,93 €", "RUB - 7 885,55 ₽"}));
        QCOMPARE(rates.rateOf("USD"), std::optional<double>(12650));
        QCOMPARE(rates.rateOf("RUB"), std::optional<double>(160.42));
        // The sum has no rate row of its own, so rateOf() finds nothing, although rateBetween()
        // accepts UZS on either side.
        QCOMPARE(rates.rateOf("UZS"), std::nullopt);
        // A currency record alone is not enough to be converted to: KZT is known here but absent
        // from the amounts above, as it has no rate.
        QVERIFY(rates.currencies().contains("KZT"));
        // A null colour stays in the map as null and becomes "no colour" only in convert().
        QCOMPARE(rates.colors(),
                 (QJsonObject{{"USD", "#22c55e"}, {"EUR", "#3b82f6"}, {"RUB", QJsonValue()}}));

        // Another shop's colours, and its list carries each currency's description.
        CurrencyRates::resetForTests();
        // The clock has not moved since the first load, so only the reset just above lets the next
        // load run; clearing the cache keeps it from being answered with the first shop's data.
        await(Offline::instance().clearCache()); // as leaving a shop does
        _app->signIn("demo@kestrova.app", "org2");
        await(rates.load());
        // An exact match, so no EUR or RUB colour of the previous shop may remain.
        QCOMPARE(rates.colors(), (QJsonObject{{"USD", "#6366f1"}}));
        const QJsonArray shop = await(Api::instance().get(_shopPath, {}, false)).toArray();
        QCOMPARE(shop.first().toObject().value("currency").toObject(),
                 (QJsonObject{{"code", "USD"}, {"name", "US dollar"}, {"symbol", "$"}}));
    }

    // The limit is exact: at 299 999 ms the rates are still fresh, at 300 000 ms they are not. A
    // clock set back gives a negative age, which also loads again; otherwise the rates would stay
    // until the clock caught up.
    void loadsAtMostOnceIn300Seconds_data() {
        QTest::addColumn<qint64>("laterMs");
        QTest::addColumn<bool>("loadsAgain");
        QTest::newRow("100 s") << qint64(100'000) << false;
        QTest::newRow("just under 300 s") << qint64(299'999) << false;
        QTest::newRow("300 s") << qint64(300'000) << true;
        QTest::newRow("301 s") << qint64(301'000) << true;
        QTest::newRow("clock set back an hour") << qint64(-3'600'000) << true;
    }
    void loadsAtMostOnceIn300Seconds() {
        QFETCH(qint64, laterMs);
        QFETCH(bool, loadsAgain);
        CurrencyRates& rates = CurrencyRates::instance();
        await(rates.load());
        const QDateTime first = Clock::now();
        // Created after the first load, so it counts only what the second call announces, whereas
        // the request counts below include both loads.
        QSignalSpy changed(&rates, &Notifier::changed);

        Clock::advanceForTests(laterMs);
        await(rates.load());

        const int expected = loadsAgain ? 2 : 1;
        QCOMPARE(changed.count(), loadsAgain ? 1 : 0);
        QCOMPARE(rates.loadedAt(), loadsAgain ? Clock::now() : first);
        // A later load may be served from the cache and asked again in the background.
        QVERIFY(testing::AppFixture::settle([&] { return Api::inFlightForTests() == 0; }));
        for (const QString& path : {_ratesPath, _currenciesPath, _shopPath})
            QVERIFY2(_app->server().log("GET", path).size() == expected, qPrintable(path));
    }

    void callsDuringALoadJoinIt() {
        CurrencyRates& rates = CurrencyRates::instance();
        QSignalSpy changed(&rates, &Notifier::changed);
        // A QCoro task starts running when called, so the load is already under way before
        // anything awaits it.
        QCoro::Task<> a = rates.load();
        QVERIFY(rates.loading());
        QCoro::Task<> b = rates.load();
        // The second task is awaited first, to show that the joined call completes by itself and
        // not only after the first has been awaited.
        await(std::move(b));
        await(std::move(a));
        QVERIFY(!rates.loading());
        QCOMPARE(changed.count(), 1);
        for (const QString& path : {_ratesPath, _currenciesPath, _shopPath})
            QVERIFY2(_app->server().log("GET", path).size() == 1, qPrintable(path));
        QCOMPARE(rates.rates().size(), 3);

        // Fresh now: a further call requests nothing.
        await(rates.load());
        QCOMPARE(_app->server().log("GET", _ratesPath).size(), 1);
        QCOMPARE(Api::inFlightForTests(), 0);
    }

    void convert_data() {
        QTest::addColumn<QJsonArray>("rateRows");
        QTest::addColumn<QJsonArray>("currencyRows");
        QTest::addColumn<QJsonArray>("shopRows");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QStringList>("shown");
        const QJsonArray usd{_rate("USD", 12500)};
        const QJsonArray dollar{_currency("USD", 2, "$")};
        // A zero amount gives no entries at all, not entries reading 0,00.
        QTest::newRow("zero amount") << usd << dollar << QJsonArray{} << 0.0 << QStringList{};
        QTest::newRow("symbol") << usd << dollar << QJsonArray{} << 125000.0 << QStringList{"USD - 10,00 $"};
        QTest::newRow("no currency record: 2 decimals and the code")
            << usd << QJsonArray{} << QJsonArray{} << 125000.0 << QStringList{"USD - 10,00 USD"};
        QTest::newRow("empty symbol: the code") << usd << QJsonArray{_currency("USD", 2, "")} << QJsonArray{}
                                                << 125000.0 << QStringList{"USD - 10,00 USD"};
        QTest::newRow("rate as text") << QJsonArray{_rate("USD", "12500")} << dollar << QJsonArray{}
                                      << 125000.0 << QStringList{"USD - 10,00 $"};
        QTest::newRow("negative amount")
            << usd << dollar << QJsonArray{} << -125000.0 << QStringList{"USD - -10,00 $"};
        // Only GBP has a usable rate, given as text: 35 000 / 17 500 = 2,00. Text that is no
        // number, zero, negative, missing and null rates each drop their currency without
        // affecting the others.
        QTest::newRow("zero, missing and unreadable rates skipped")
            << QJsonArray{_rate("USD", "abc"),        _rate("EUR", 0),   _rate("RUB", -160),   _rate("KZT"),
                          _rate("CNY", QJsonValue()), _rate("TRY", "0"), _rate("GBP", "17500")}
            << QJsonArray{} << QJsonArray{} << 35000.0 << QStringList{"GBP - 2,00 GBP"};
        // The order of the rate rows is kept, neither sorted by code nor taken from the currency
        // records. 1 000 000 / 12 800 = 78,125 is shown as 78,13.
        QTest::newRow("in the service's order")
            << QJsonArray{_rate("RUB", 160), _rate("USD", 12800), _rate("EUR", 14400)}
            << QJsonArray{_currency("RUB", 2, "₽"), _currency("USD", 2, "$"), _currency("EUR", 2, "€")}
            << QJsonArray{} << 1'000'000.0
            << QStringList{"RUB - 6 250,00 ₽", "USD - 78,13 $", "EUR - 69,44 €"};
        // Each amount is 100 000 / 3, so the decimals show how precision is read: text "3" gives
        // three, 2.9 is cut to two, 9 is capped at six, null falls back to two and -1 is raised to
        // none.
        QTest::newRow("precision") << QJsonArray{_rate("USD", 3), _rate("EUR", 3), _rate("RUB", 3),
                                                 _rate("KZT", 3), _rate("CNY", 3), _rate("TRY", 3)}
                                   << QJsonArray{_currency("USD", 0, "$"),
                                                 _currency("EUR", "3", "€"),
                                                 _currency("RUB", 2.9, "₽"),
                                                 _currency("KZT", 9, "₸"),
                                                 _currency("CNY", QJsonValue(), "¥"),
                                                 _currency("TRY", -1, "₺")}
                                   << QJsonArray{} << 100000.0
                                   << QStringList{"USD - 33 333 $",      "EUR - 33 333,333 €",
                                                  "RUB - 33 333,33 ₽", "KZT - 33 333,333333 ₸",
                                                  "CNY - 33 333,33 ¥",   "TRY - 33 333 ₺"};
        // All rates are 1, so only the colour differs. Six hex digits after the first character
        // are enough, whatever that character is and whatever follows them. Text without them
        // gives the grey #9e9e9e, while a null colour, a missing one or a missing shop row gives
        // none.
        QTest::newRow("colours")
            << QJsonArray{_rate("USD", 1), _rate("EUR", 1), _rate("RUB", 1), _rate("KZT", 1),
                          _rate("CNY", 1), _rate("GBP", 1), _rate("TRY", 1)}
            << QJsonArray{}
            << QJsonArray{_shopCurrency("USD", "#1E88E5"),          _shopCurrency("EUR", "blue"),
                          _shopCurrency("RUB", QJsonValue()),       _shopCurrency("KZT", "#12345G"),
                          _shopCurrency("CNY", "x1e88e5 and more"), QJsonObject{{"code", "TRY"}}}
            << 10.0 << QStringList{"USD #ff1e88e5 10,00 USD", "EUR #ff9e9e9e 10,00 EUR", "RUB - 10,00 RUB",
                                   "KZT #ff9e9e9e 10,00 KZT", "CNY #ff1e88e5 10,00 CNY", "GBP - 10,00 GBP",
                                   "TRY - 10,00 TRY"};
        // A numeric code is turned into text and serves as the unit too, as it has no currency
        // record.
        QTest::newRow("code that is a number") << QJsonArray{_rate(860, 1)} << QJsonArray{} << QJsonArray{}
                                               << 5.0 << QStringList{"860 - 5,00 860"};
    }
    void convert() {
        QFETCH(QJsonArray, rateRows);
        QFETCH(QJsonArray, currencyRows);
        QFETCH(QJsonArray, shopRows);
        QFETCH(double, amount);
        QFETCH(QStringList, shown);
        _serve(rateRows, currencyRows, shopRows);
        await(CurrencyRates::instance().load());
        QCOMPARE(_shown(CurrencyRates::instance().convert(amount)), shown);
    }

    // A shop whose own currency is not the sum converts from that currency: the sum first, then
    // the rated currencies as for a shop of the sum; without its rate, nothing.
    void convertFromTheShopsCurrency() {
        _serve({_rate("USD", 12500), _rate("EUR", 13750)},
               {_currency("USD", 2, "$"), _currency("EUR", 2, "€")}, {});
        CurrencyRates& rates = CurrencyRates::instance();
        await(rates.load());
        QCOMPARE(_shown(rates.convert(125000.0)), (QStringList{"USD - 10,00 $", "EUR - 9,09 €"}));
        // No new load follows: the same rates are used, and convert() takes the shop's currency at
        // the time of the call.
        await(Session::instance().mergeOrg({{"defaultCurrency", "USD"}}));
        QCOMPARE(Session::instance().currency(), QString("USD"));
        // 10 dollars become 10 × 12 500 = 125 000 sums, which are then divided by each rate: 10,00
        // dollars and 125 000 / 13 750 = 9,09 euros. The shop's own currency stays in the list.
        QCOMPARE(_shown(rates.convert(10.0)),
                 (QStringList{"UZS - 125 000 UZS", "USD - 10,00 $", "EUR - 9,09 €"}));
        // A currency passed in takes the place of the shop's: 10 × 13 750 = 137 500 sums, then 137
        // 500 / 12 500 = 11,00 dollars.
        QCOMPARE(_shown(rates.convert(10.0, "EUR")),
                 (QStringList{"UZS - 137 500 UZS", "USD - 11,00 $", "EUR - 10,00 €"}));
        QCOMPARE(_shown(rates.convert(10.0, "GBP")), QStringList{});
        // Goes through the sum: 13 750 / 12 500 = 1.1. A currency without a rate on one side gives
        // no result.
        QCOMPARE(rates.rateBetween("EUR", "USD"), std::optional<double>(1.1));
        QCOMPARE(rates.rateBetween("UZS", "USD"), std::optional<double>(1.0 / 12500));
        QCOMPARE(rates.rateBetween("USD", "UZS"), std::optional<double>(12500));
        QVERIFY(!rates.rateBetween("GBP", "USD"));
        // The other tests convert from the sum, so the setting is put back.
        await(Session::instance().mergeOrg({{"defaultCurrency", "UZS"}}));
    }

    // Money with the currency record's decimals; without a record a fraction keeps two.
    void preciseMoney() {
        _serve({_rate("USD", 12500)},
               {_currency("USD", 2, "$"), _currency("UZS", 0, "сум"), _currency("KWD", 3, "KD")}, {});
        // Removes the Unicode marks for left-to-right embedding and its end, which are invisible
        // in a failed comparison.
        const auto bare = [](const QString& s) {
            return QString(s).remove(QChar(0x202A)).remove(QChar(0x202C));
        };
        // Nothing is loaded yet, so there are no decimals to go by: a fraction gets two, a whole
        // number none.
        QCOMPARE(bare(formatMoneyPrecise(2.55, "XYZ")), QString("2,55 XYZ"));
        QCOMPARE(bare(formatMoneyPrecise(3, "XYZ")), QString("3 XYZ"));
        await(CurrencyRates::instance().load());
        QCOMPARE(CurrencyRates::instance().precisionOf("USD"), std::optional<int>(2));
        QVERIFY(!CurrencyRates::instance().precisionOf("XYZ"));
        QCOMPARE(bare(formatMoneyPrecise(2.55, "USD")), QString("2,55 USD"));
        // With a record the decimals are fixed, so a whole amount is padded to 3,00. The unit
        // stays the code USD even though the record has the symbol $.
        QCOMPARE(bare(formatMoneyPrecise(3, "USD")), QString("3,00 USD"));
        QCOMPARE(bare(formatMoneyPrecise(1234.5, "USD")), QString("1 234,50 USD"));
        QCOMPARE(bare(formatMoneyPrecise(1.2346, "KWD")), QString("1,235 KWD"));
        QCOMPARE(bare(formatMoneyPrecise(1500, "UZS")), "1 500 " + currencyUnit("UZS"));
        QCOMPARE(moneyDigitsPrecise(0.85, "USD"), QString("0,85"));
    }

    void rateOf() {
        // USD comes twice to show that the first row wins, and its rate is text. Zero, unreadable
        // and missing rates all read as no rate.
        _serve({_rate("USD", "12650.5"), _rate("EUR", 0), _rate("RUB", "abc"), _rate("USD", 1), _rate("KZT")},
               {}, {});
        CurrencyRates& rates = CurrencyRates::instance();
        QCOMPARE(rates.rateOf("USD"), std::nullopt);
        await(rates.load());
        QCOMPARE(rates.rateOf("USD"), std::optional<double>(12650.5)); // the first of the code
        for (const char* code : {"EUR", "RUB", "KZT", "GBP", ""})
            QVERIFY2(!rates.rateOf(code), code);
    }

    void emptyRateListKeepsCurrenciesAndColours() {
        CurrencyRates& rates = CurrencyRates::instance();
        await(rates.load());
        const QJsonObject currencies = rates.currencies();
        const QJsonObject colors = rates.colors();
        // Only the rates are replaced; _serve() would change the currencies and colours as well,
        // and the comparison with the earlier ones would prove nothing.
        _app->server().withData([](dev::DevServer& s) { s.collection("", "exchange_rates") = QJsonArray{}; });
        _nextLoadAsks();
        QSignalSpy changed(&rates, &Notifier::changed);

        await(rates.load());

        QVERIFY(rates.rates().isEmpty());
        QVERIFY(rates.convert(1000).isEmpty());
        QCOMPARE(rates.currencies(), currencies);
        QCOMPARE(rates.colors(), colors);
        // An empty list counts as a successful load: the time moves on and the change is
        // announced, unlike after a failure.
        QCOMPARE(rates.loadedAt(), Clock::now());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(_app->server().log("GET", _ratesPath).size(), 2);
        // Still the one request of the first load: with no rates to show, the second load does not
        // ask for currencies or colours.
        QCOMPARE(_app->server().log("GET", _currenciesPath).size(), 1);
        QCOMPARE(_app->server().log("GET", _shopPath).size(), 1);
    }

    // Each of the three requests fails in turn, because an answer that arrived before the failing
    // one must not be applied alone. The last row has nothing loaded before, so everything has to
    // stay empty.
    void failedLoadKeepsTheLastRates_data() {
        QTest::addColumn<bool>("loadedBefore");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("status"); // 0: the connection drops
        QTest::newRow("rates: server error") << true << _ratesPath << 500;
        QTest::newRow("currencies: no answer") << true << _currenciesPath << 0;
        QTest::newRow("shop colours: refused") << true << _shopPath << 403;
        QTest::newRow("first load fails") << false << _shopPath << 500;
    }
    void failedLoadKeepsTheLastRates() {
        QFETCH(bool, loadedBefore);
        QFETCH(QString, failing);
        QFETCH(int, status);
        CurrencyRates& rates = CurrencyRates::instance();
        if (loadedBefore) await(rates.load());
        const QJsonArray oldRates = rates.rates();
        const QJsonObject oldCurrencies = rates.currencies();
        const QJsonObject oldColors = rates.colors();
        const std::optional<QDateTime> oldLoadedAt = rates.loadedAt();

        // Every list differs from the demo data, so even one of them taken over from a failed load
        // would break the comparisons below.
        _serve({_rate("USD", 13000)}, {_currency("USD", 0, "$")}, {_shopCurrency("USD", "#ef4444")});
        // Comes before the scripted failure is set, so that requests still running from the first
        // load have ended by then.
        _nextLoadAsks();
        dev::Script failure;
        failure.action = status == 0 ? dev::Script::Action::Drop : dev::Script::Action::Answer;
        failure.status = status;
        failure.body = QJsonObject{{"message", "rates are down"}};
        _app->server().script("GET", failing, failure);
        QSignalSpy changed(&rates, &Notifier::changed);

        await(rates.load()); // quietly

        QVERIFY(!_app->server().log("GET", failing).isEmpty());
        QCOMPARE(rates.rates(), oldRates);
        QCOMPARE(rates.currencies(), oldCurrencies);
        QCOMPARE(rates.colors(), oldColors);
        QCOMPARE(rates.loadedAt(), oldLoadedAt);
        QCOMPARE(changed.count(), 0);

        // Not gated: the next call, at the same moment, asks again.
        _app->server().clearScripts();
        await(rates.load());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rates.loadedAt(), Clock::now());
        // 130 000 / 13 000 = 10 without decimals, in the new colour: rates, precision and colours
        // all come from the new data.
        QCOMPARE(_shown(rates.convert(130000)), QStringList{"USD #ffef4444 10 $"});
    }

private:
    // Replaces the service's rates, currencies and the shop's currencies.
    void _serve(const QJsonArray& rateRows, const QJsonArray& currencyRows, const QJsonArray& shopRows) {
        _app->server().withData([&](dev::DevServer& s) {
            s.collection("", "exchange_rates") = rateRows;
            s.collection("", "currencies") = currencyRows;
            // The shop's rows are stored under org1, apart from the rates and currencies, which
            // belong to no shop.
            s.collection("org1", "org_currencies") = shopRows;
        });
    }

    // Past the 300-second gate and without cached answers, so the next load asks the service.
    void _nextLoadAsks() {
        // Waits before clearing, since a background request that ended later could put its answer
        // back into the cache.
        QVERIFY(testing::AppFixture::settle([] { return Api::inFlightForTests() == 0; }));
        await(Offline::instance().clearCache());
        // One second past the limit. Callers that compare loadedAt() with the clock have to read
        // the clock after this.
        Clock::advanceForTests(301'000);
    }

    std::unique_ptr<testing::AppFixture> _app;
};

QTEST_MAIN(TestCurrency)
#include "tst_currency.moc"
