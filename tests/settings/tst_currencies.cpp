// The shop currencies tab driven as a user would against the development server: the colour
// texts as drawn, the chooser's offer and search, and each change (add, colour, default colour,
// switch, remove) with the reload and the till's sync after it, shown only once the service has
// answered.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Tr.h"
#include "settings/SettingsCalls.h"
#include "settings/currencies/Currencies.h"
#include "ui/Labels.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/Toggles.h"

#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// Each test drives the tab from outside and judges it from two sides: it clicks widgets found by
// object name, and reads the server's request log to see what was sent. Replies come in through
// the event loop, so a click is followed by a wait on something observable: a logged request, a
// changed list or a toast. Request counts taken after _open() and before the click serve as
// baselines, as the log also holds what opening the tab caused. The helpers work on _tab, so a
// test calls _open() before them.
class TestCurrencies : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    ScreenWindow _w;
    // Not owned here. Set by _open() and good until cleanup() resets the window.
    CurrenciesTab* _tab = nullptr;

    // Returns void because QVERIFY expands to a plain return when it fails. The cast relies on the
    // builder passed to open() making a CurrenciesTab.
    void _open() {
        _tab = static_cast<CurrenciesTab*>(_w.open(700, [] { return new CurrenciesTab; }));
        // The tests look up rows and read shopCurrencies() straight afterwards, so the first read
        // has to be over.
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    // Looked up afresh at each call, so a wait after a reload sees the present row; null once the
    // row is gone, which the remove case waits for.
    QWidget* _row(const QString& code) { return t::findByName(_tab, "currencyRow_" + code); }
    // The content of the topmost screen: the tab's own until a picker or dialog is pushed. Waits
    // therefore call it again on each try.
    QWidget* _top() { return _w.nav->top()->content(); }
    // A sync is recognised by its read of the payment methods. The count runs over the whole log,
    // so it means something only against an earlier one.
    int _syncs() { return int(_f->server().log("GET", "/payment-methods").size()); }
    // An unlisted code gives an empty object, so isEmpty() tells whether the shop has the
    // currency.
    QJsonObject _listed(const QString& code) {
        for (const QJsonObject& c : _tab->shopCurrencies())
            if (c.value("code") == code) return c;
        return {};
    }
    void _openPicker() {
        QVERIFY(t::click(t::findByName(_tab, "settingsListAdd")));
        // The depth is tested first, so that the search for the picker runs on the pushed screen
        // and not on the tab below it.
        QVERIFY(t::waitUntil(
            [&] { return _w.nav->depth() == 2 && t::findByName<CurrencyPicker>(_top(), "currencyPicker"); }));
    }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        setLanguage(QStringLiteral("en"));
    }
    // The window goes first and the server last, with the event loop settled in between, so that
    // nothing in the tab outlives the server it talks to.
    void cleanup() {
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _f.reset();
    }

    // There are two ways to fail: no text, or one too short, gives the caller's fallback, while a
    // text long enough but not hex gives the grey for unreadable data. QtTest calls this after
    // initTestCase() but before init(), so it can use the theme but nothing init() sets up.
    void colourTexts_data() {
        const QColor grey = shopDataColors().unreadable;
        const QColor dark = theme().colors.text;
        QTest::addColumn<QJsonValue>("text");
        QTest::addColumn<QColor>("fallback");
        QTest::addColumn<QColor>("drawn");
        QTest::newRow("none") << QJsonValue(QJsonValue::Null) << dark << dark;
        QTest::newRow("a colour name is too short") << QJsonValue("red") << dark << dark;
        // After the first character come six, "12345g", so the length passes and the "g" fails:
        // grey, although the fallback is dark.
        QTest::newRow("six characters, not hex") << QJsonValue("#12345g") << dark << grey;
        QTest::newRow("capitals") << QJsonValue("#22C55E") << dark << QColor::fromRgb(0x22c55e);
        // The first character is skipped, "22c55e" is read and "80" is left out; it does not
        // become an alpha, as colourTexts() expects 255 throughout.
        QTest::newRow("eight digits: the first six, opaque")
            << QJsonValue("#22c55e80") << dark << QColor::fromRgb(0x22c55e);
        QTest::newRow("the first character is not looked at")
            << QJsonValue("x3b82f6") << dark << QColor::fromRgb(0x3b82f6);
        QTest::newRow("not a text") << QJsonValue(7) << grey << grey;
    }
    void colourTexts() {
        QFETCH(QJsonValue, text);
        QFETCH(QColor, fallback);
        QFETCH(QColor, drawn);
        QCOMPARE(parseHexColour(text, fallback), drawn);
        QCOMPARE(parseHexColour(text, fallback).alpha(), 255);
    }

    void rows() {
        _open();
        QCOMPARE(_tab->shopCurrencies().size(), 3);
        QVERIFY(t::findByName(_tab, "currenciesHint"));
        auto* rub = t::findByName<ui::ListTile>(_tab, "currencyRow_RUB");
        QCOMPARE(rub->subtitleLabel()->text(), QString::fromUtf8("Russian ruble (₽)"));
        QCOMPARE(rub->titleLabel()->color(), theme().colors.text); // no colour of its own: dark
        auto* usd = t::findByName<ui::ListTile>(_tab, "currencyRow_USD");
        QCOMPARE(usd->titleLabel()->color(), QColor::fromRgb(0x22c55e));
    }

    void emptyListShowsItsTextAlone() {
        // Emptied before the tab opens, so that its first read already finds no currencies.
        _f->server().withData([](dev::DevServer& s) {
            s.collection("org1", "org_currencies") = QJsonArray();
            return true;
        });
        _open();
        QVERIFY(!t::findByName(_tab, "currenciesHint"));
        QCOMPARE(t::textOf(t::findByName(_tab, "settingsListMessage")), kestrova::tr("currencies_empty"));
    }

    void pickerOffer_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        // The shop lists USD, EUR and RUB; the sum is never offered.
        QTest::newRow("everything else") << "" << QStringList{"KZT", "CNY", "TRY"};
        QTest::newRow("a code in lower case") << "try" << QStringList{"TRY"};
        // None of the codes contains "YU", so this match can come only from a name.
        QTest::newRow("two letters from a name, any case") << "YU" << QStringList{"CNY"};
        QTest::newRow("a listed one is not offered") << "usd" << QStringList{};
        // "uz" would match the code UZS, so an empty result shows that the search runs over the
        // offer and not over all known currencies.
        QTest::newRow("nor the sum") << "uz" << QStringList{};
    }
    void pickerOffer() {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        _open();
        _openPicker();
        auto* picker = t::findByName<CurrencyPicker>(_top(), "currencyPicker");
        t::type(t::findByName<ui::TextField>(picker, "currencyPickerSearch")->lineEdit(), query);
        QStringList codes;
        for (const QJsonObject& c : picker->shown())
            codes << c.value("code").toString();
        QCOMPARE(codes, shown);
        QStringList rows;
        // The loop also tries codes that must not be offered, to catch a row drawn for one of
        // them. The rows come out in the loop's order, which says nothing about the screen, hence
        // the comparison as sets; the order is checked on shown() above.
        for (const QString& code : QStringList{"USD", "EUR", "RUB", "UZS", "KZT", "CNY", "TRY"})
            if (t::findByName(picker, "currencyChoice_" + code)) rows << code;
        QCOMPARE(QSet<QString>(rows.cbegin(), rows.cend()), QSet<QString>(shown.cbegin(), shown.cend()));
    }

    // An empty object under "sent" stands for a request without a body.
    void changes_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("sent");
        QTest::newRow("add") << "add"
                             << "POST"
                             << "/org-currencies" << QJsonObject{{"code", "KZT"}};
        QTest::newRow("colour") << "colour"
                                << "PATCH"
                                << "/org-currencies/USD" << QJsonObject{{"color", "#ef4444"}};
        // The null is sent as a value: an object with a null "color" is not empty, so changes()
        // compares it, and a body without the key would not match.
        QTest::newRow("default colour") << "default"
                                        << "PATCH"
                                        << "/org-currencies/USD" << QJsonObject{{"color", QJsonValue::Null}};
        QTest::newRow("switch off") << "switch"
                                    << "PATCH"
                                    << "/org-currencies/RUB" << QJsonObject{{"isActive", false}};
        QTest::newRow("remove") << "remove"
                                << "DELETE"
                                << "/org-currencies/RUB" << QJsonObject();
    }
    // The action picks the clicks; the request and the sync are then checked alike for all five
    // rows, and last comes a wait for that action's effect on the list.
    void changes() {
        QFETCH(QString, action);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, sent);
        _open();
        const int syncs = _syncs();
        if (action == "add") {
            _openPicker();
            QVERIFY(t::click(t::findByName(_top(), "currencyChoice_KZT")));
        } else if (action == "colour" || action == "default") {
            QVERIFY(t::click(t::findByName(_row("USD"), "currencyDot")));
            QVERIFY(t::waitUntil([&] { return t::findByName(_top(), "currencyColourDefault"); }));
            // The currency's own colour is ringed, and only it.
            auto* own = t::findByName<QAbstractButton>(_top(), "currencyColour_22c55e");
            QVERIFY(own && own->property("ringed").toBool());
            QVERIFY(!t::findByName(_top(), "currencyColour_ef4444")->property("ringed").toBool());
            // USD starts with a colour of its own, so the chip for the default must not be
            // selected.
            QVERIFY(!t::findByName<ui::Chip>(_top(), "currencyColourDefault")->isSelected());
            QVERIFY(t::click(t::findByName(_top(), action == "colour" ? "currencyColour_ef4444"
                                                                      : "currencyColourDefault")));
        } else if (action == "switch") {
            auto* toggle = t::findByName<QAbstractButton>(_row("RUB"), "currencyActive");
            QVERIFY(t::click(toggle));
            // Nothing moves before the service answers.
            QVERIFY(toggle->isChecked());
        } else {
            QVERIFY(t::click(t::findByName(_row("RUB"), "currencyRemove")));
            // Removing takes a second step: the request goes out after the confirmation, not on
            // the first click.
            QVERIFY(t::waitUntil([&] { return t::findByName(_top(), "confirmOk"); }));
            QVERIFY(t::click(t::findByName(_top(), "confirmOk")));
        }
        QVERIFY(t::waitUntil([&] { return _f->server().log(method, path).size() == 1; }));
        const dev::LoggedRequest request = _f->server().log(method, path).first();
        if (sent.isEmpty())
            QVERIFY(request.body.isEmpty());
        else
            QCOMPARE(request.object(), sent);
        // Any rise will do, since the number of syncs a write sets off is not laid down here.
        QVERIFY(t::waitUntil([&] { return _syncs() > syncs; }));
        // The list reads itself again on the write's notice.
        if (action == "add") QVERIFY(t::waitUntil([&] { return !_listed("KZT").isEmpty() && _row("KZT"); }));
        if (action == "colour")
            QVERIFY(t::waitUntil([&] { return _listed("USD").value("color") == QJsonValue("#ef4444"); }));
        if (action == "default") {
            // If USD were not listed, its colour would be undefined, which isNull() does not
            // accept, so a vanished row cannot end this wait.
            QVERIFY(t::waitUntil([&] { return _listed("USD").value("color").isNull(); }));
            QCOMPARE(t::findByName<ui::ListTile>(_tab, "currencyRow_USD")->titleLabel()->color(),
                     theme().colors.text);
        }
        if (action == "switch")
            QVERIFY(t::waitUntil(
                [&] { return !t::findByName<QAbstractButton>(_row("RUB"), "currencyActive")->isChecked(); }));
        // Both the data and the drawn row must go, as either could lag behind the other.
        if (action == "remove")
            QVERIFY(t::waitUntil([&] { return _listed("RUB").isEmpty() && !_row("RUB"); }));
    }

    void failedWriteShowsTheMessage() {
        _open();
        const int syncs = _syncs();
        // The reads of the list are counted too: a refused write must cause neither a reload nor a
        // sync.
        const int reads = int(_f->server().log("GET", "/org-currencies").size());
        _f->server().script("PATCH", "/org-currencies/EUR", answer(422, QJsonObject{{"message", "Not now"}}));
        QVERIFY(t::click(t::findByName(_row("EUR"), "currencyActive")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == "Not now"; }));
        QVERIFY(toastIsError(_tab));
        // The toast shows that the refusal has been handled, so from here on the switch and the
        // counts are compared without waiting.
        QVERIFY(t::findByName<QAbstractButton>(_row("EUR"), "currencyActive")->isChecked());
        QCOMPARE(int(_f->server().log("GET", "/org-currencies").size()), reads);
        QCOMPARE(_syncs(), syncs);
    }
};

} // namespace kestrova::testing

// Q_OBJECT stands in a source file, so the .moc included below must carry the class's meta-object,
// through which QtTest finds the private slots.
QTEST_MAIN(kestrova::testing::TestCurrencies)
#include "tst_currencies.moc"
