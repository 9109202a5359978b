// The loyalty tab driven against the development server: what a stored programme (or none) puts
// into the fields, what each save sends as parsed JSON, the strict reading of its numbers, the
// refusal of a negative rate, and a save without network, queued and replayed once.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Offline.h"
#include "core/Tr.h"
#include "settings/loyalty/Loyalty.h"
#include "ui/Labels.h"

#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

namespace {
// The order matters: _texts() reads the fields in this order, and the typed and expected lists in
// the data rows are matched to it by index. Moving or adding a name means changing every such
// list.
const QStringList _loyaltyFields{"loyaltyName", "loyaltyEarn", "loyaltyRedeem",
                                 "loyaltyMin",  "loyaltyMax",  "loyaltyMaxPct"};
}

// Tests put a programme record, or none, into the server with _program, open the tab, then fill in
// fields by object name and press save. _saveAndSent returns the body of the request that the
// press caused, so one comparison covers all the keys. Parsing is checked on its own in numbers(),
// and its effect on the form in saves(). Each test and data row gets its own fixture, whereas the
// offline queue is reached through Offline::instance() and is therefore emptied by the test that
// fills it.
class TestLoyalty : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    ScreenWindow _w;
    LoyaltyTab* _tab = nullptr;

    // Stored data and scripted answers for the first load must be in place before this call,
    // because it returns only after loading has ended or the wait has run out.
    void _open() {
        _tab = static_cast<LoyaltyTab*>(_w.open(760, [] { return new LoyaltyTab; }));
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    ui::TextField* _field(const QString& name) { return t::findByName<ui::TextField>(_tab, name); }
    // Gives the texts as displayed, not parsed numbers, so "1" and "1.0" would differ. Each field
    // is used without a null check, so all six must exist.
    QStringList _texts() {
        QStringList out;
        for (const QString& n : _loyaltyFields)
            out << _field(n)->text();
        return out;
    }
    // Clears the collection before adding, so at most one record is left. Anything that is not an
    // object, such as a null QJsonValue, leaves no programme at all.
    void _program(const QJsonValue& record) {
        _f->server().withData([&](dev::DevServer& s) {
            s.collection("org1", "loyalty_program") = QJsonArray();
            if (record.isObject()) s.collection("org1", "loyalty_program").append(record);
            return true;
        });
    }
    // Counts the PUTs before the click and waits for one more, so an earlier save cannot be
    // mistaken for this one. If the click or the wait fails, it returns an empty object, which
    // matches none of the expected bodies and so fails the caller's comparison.
    QJsonObject _saveAndSent() {
        const int before = int(_f->server().log("PUT", "/loyalty/program").size());
        if (!t::click(t::findByName(_tab, "loyaltySave"))) return {};
        if (!t::waitUntil([&] { return _f->server().log("PUT", "/loyalty/program").size() > before; }))
            return {};
        // The request is logged before the form has dealt with the answer; waiting here lets the
        // caller look at the form after the save has ended.
        t::waitUntil([&] { return !_tab->isSaving(); });
        return _f->server().log("PUT", "/loyalty/program").last().object();
    }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        setLanguage(QStringLiteral("en"));
    }
    void cleanup() {
        // Same order as needed by any tab with requests under way: window first, then the pending
        // work, then the fixture with its server.
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _f.reset();
    }

    void numbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<QJsonValue>("value"); // null: not a number
        QTest::newRow("digits with blanks") << " 12 " << false << QJsonValue(12);
        QTest::newRow("a decimal point") << "2.5" << false << QJsonValue(2.5);
        QTest::newRow("a comma where it counts") << "2,5" << true << QJsonValue(2.5);
        QTest::newRow("a comma elsewhere") << "2,5" << false << QJsonValue();
        QTest::newRow("signs") << "-3" << false << QJsonValue(-3);
        QTest::newRow("a bare fraction") << "+.5" << false << QJsonValue(0.5);
        QTest::newRow("two points") << "1.2.3" << false << QJsonValue();
        QTest::newRow("two commas") << "1,2,3" << true << QJsonValue();
        QTest::newRow("inf") << "inf" << false << QJsonValue();
        QTest::newRow("nan") << "nan" << true << QJsonValue();
        QTest::newRow("an exponent") << "1e3" << false << QJsonValue();
        QTest::newRow("empty") << "  " << false << QJsonValue();
        QTest::newRow("hexadecimal") << "0x10" << false << QJsonValue();
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(bool, comma);
        QFETCH(QJsonValue, value);
        // An empty optional means "not a number", which keeps it distinct from a valid 0. The
        // expected values 12, 2.5, -3 and 0.5 all have exact binary forms, so plain equality
        // works.
        const std::optional<double> v = parseLoyaltyNumber(text, comma);
        if (value.isNull())
            QVERIFY(!v);
        else
            QCOMPARE(v, std::optional<double>(value.toDouble()));
    }

    void whatTheFieldsShow_data() {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QStringList>("texts");
        // What the form shows before any record is applied. The fifth text, the maximum, is empty,
        // and saves() shows that it is sent as null.
        const QStringList initial{"Loyalty Program", "1", "1", "100", "", "100"};
        QTest::newRow("no programme") << QJsonValue() << initial;
        QTest::newRow("a whole record") << QJsonValue(QJsonObject{{"name", "Gulzor Club"},
                                                                  {"earnRate", 2.5},
                                                                  {"redeemRate", 1},
                                                                  {"minRedeem", 1000},
                                                                  {"maxRedeem", 50000},
                                                                  {"maxRedeemPercent", 50}})
                                        << QStringList{"Gulzor Club", "2.5", "1", "1000", "50000", "50"};
        // The missing earnRate, redeemRate and minRedeem leave "1", "1" and "100" in place. A null
        // maxRedeem shows as empty, but a null maxRedeemPercent shows as "100".
        QTest::newRow("absent keys keep the first texts, nulls mean none")
            << QJsonValue(QJsonObject{
                   {"name", "Club"}, {"maxRedeem", QJsonValue::Null}, {"maxRedeemPercent", QJsonValue::Null}})
            << QStringList{"Club", "1", "1", "100", "", "100"};
    }
    void whatTheFieldsShow() {
        QFETCH(QJsonValue, stored);
        QFETCH(QStringList, texts);
        _program(stored);
        _open();
        QCOMPARE(_texts(), texts);
        // Having no programme stored is an ordinary state, not a failed load.
        QVERIFY(!_tab->loadError());
    }

    void saves_data() {
        // QString() is null and leaves the field alone, while "" is empty but not null and clears
        // it; the loops in saves() tell them apart with isNull().
        QTest::addColumn<QStringList>("typed"); // null entries keep the field's text
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<QStringList>("noted"); // the fields that say a default was saved
        QTest::newRow("from no programme")
            << QStringList{QString(), QString(), QString(), QString(), QString(), QString()}
            << QJsonObject{{"name", "Loyalty Program"},
                           {"earnRate", 1},
                           {"redeemRate", 1},
                           {"minRedeem", 100},
                           {"maxRedeem", QJsonValue::Null},
                           {"maxRedeemPercent", 100},
                           {"isActive", true}}
            << QStringList{};
        // The comma counts in the earn field, so "2,5" is sent as 2.5, but not in the redeem
        // field, where "1,5" is no number, becomes 1 and gets a note. The three emptied limits
        // become 0, null and 100 without a note, since an empty text is not a misread one.
        QTest::newRow("a comma rate and empty limits") << QStringList{" Club ", "2,5", "1,5", "", "", ""}
                                                       << QJsonObject{{"name", "Club"},
                                                                      {"earnRate", 2.5},
                                                                      {"redeemRate", 1},
                                                                      {"minRedeem", 0},
                                                                      {"maxRedeem", QJsonValue::Null},
                                                                      {"maxRedeemPercent", 100},
                                                                      {"isActive", true}}
                                                       << QStringList{"loyaltyRedeem"};
        // Each unreadable text falls back to its own field's value: 1 for both rates, 0 for the
        // minimum, null for the maximum. The valid 12 goes through and gets no note.
        QTest::newRow("inf, nan and an exponent")
            << QStringList{QString(), "inf", "nan", "1e3", "inf", "12"}
            << QJsonObject{{"name", "Loyalty Program"},
                           {"earnRate", 1},
                           {"redeemRate", 1},
                           {"minRedeem", 0},
                           {"maxRedeem", QJsonValue::Null},
                           {"maxRedeemPercent", 12},
                           {"isActive", true}}
            << QStringList{"loyaltyEarn", "loyaltyRedeem", "loyaltyMin", "loyaltyMax"};
    }
    void saves() {
        QFETCH(QStringList, typed);
        QFETCH(QJsonObject, sent);
        QFETCH(QStringList, noted);
        // Removes any programme the fixture may hold, so fields that are not typed into keep the
        // initial texts.
        _program(QJsonValue());
        _open();
        for (int i = 0; i < typed.size(); ++i)
            if (!typed.at(i).isNull()) retype(_field(_loyaltyFields.at(i)), typed.at(i));
        QWidget* save = t::findByName(_tab, "loyaltySave");
        // Measured after typing and before saving, so that a shift can only come from what the
        // save adds to the form.
        const QPoint saveAt = save->mapTo(_tab, QPoint());
        QCOMPARE(_saveAndSent(), sent);
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("saved"); }));
        // The form keeps what was typed; the fields whose text was no number say what was saved.
        for (int i = 0; i < typed.size(); ++i)
            if (!typed.at(i).isNull()) QCOMPARE(_field(_loyaltyFields.at(i))->text(), typed.at(i));
        // Lists the fields whose note is visible, in _loyaltyFields order, so the noted lists must
        // follow that order too. Visibility is tested because a hidden note widget may still be
        // found by name.
        const auto saying = [&] {
            QStringList out;
            for (const QString& n : _loyaltyFields)
                if (QWidget* note = t::findByName(_tab, n + "Note"); note && note->isVisible()) out << n;
            return out;
        };
        QVERIFY(t::waitUntil([&] { return saying() == noted; }));
        // The notes stand in the hints' place: the button is where it was.
        t::settle();
        QCOMPARE(save->mapTo(_tab, QPoint()), saveAt);
        // A note goes once its text changes.
        if (!noted.isEmpty()) {
            // Only the first noted field is edited and checked; the others keep their unreadable
            // text.
            t::type(_field(noted.first())->lineEdit(), "1");
            QVERIFY(t::waitUntil([&] { return !saying().contains(noted.first()); }));
        }
        // The service holds what was sent.
        const QJsonValue stored = await(Api::instance().get("/loyalty/program", {}, false));
        // Walks the sent keys, so further keys that the service keeps in its record do not fail
        // the test.
        for (auto it = sent.begin(); it != sent.end(); ++it)
            QCOMPARE(stored.toObject().value(it.key()), it.value());
    }

    void refusalsAndEmptyNames() {
        _open();
        // "-1" is a readable number, so no default replaces it as it would for "inf"; the save has
        // to be refused.
        retype(_field("loyaltyEarn"), "-1");
        QVERIFY(t::click(t::findByName(_tab, "loyaltySave")));
        QVERIFY(t::waitUntil([&] { return toastIsError(_tab); }));
        QVERIFY(toastText(_tab).contains("negative"));
        QVERIFY(t::waitUntil([&] { return !_tab->isSaving(); }));
        // Counted after the first refusal has finished, so whatever that attempt sent is already
        // included and the blank name alone must add nothing.
        const auto puts = _f->server().log("PUT", "/loyalty/program").size();
        retype(_field("loyaltyName"), "   ");
        QVERIFY(t::click(t::findByName(_tab, "loyaltySave")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("name_required"); }));
        QCOMPARE(_f->server().log("PUT", "/loyalty/program").size(), puts);
    }

    void failedLoadShowsTheErrorAboveTheForm() {
        // Scripted before _open, so the tab's very first read meets the 500.
        _f->server().script("GET", "/loyalty/program", answer(500, QJsonObject{{"message", "Broken"}}));
        _open();
        QVERIFY(_tab->loadError());
        auto* error = t::findByName<ui::Label>(_tab, "loyaltyError");
        QVERIFY(error && error->isVisible());
        QCOMPARE(error->text(), *_tab->loadError());
        // The form stays filled with its initial texts instead of being emptied or hidden by the
        // failure.
        QCOMPARE(_texts(), (QStringList{"Loyalty Program", "1", "1", "100", "", "100"}));
    }

    void offlineSaveIsQueuedAndReplayedOnce() {
        _open();
        retype(_field("loyaltyEarn"), "4");
        // Scripted after the tab has loaded, and for PUT alone, so just the save loses its
        // connection.
        _f->server().script("PUT", "/loyalty/program", drop());
        QVERIFY(t::click(t::findByName(_tab, "loyaltySave")));
        // Said as kept for later, not as saved.
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("write_queued"); }));
        QVERIFY(!toastIsError(_tab));
        QCOMPARE(Offline::instance().queue().size(), 1);
        // The drop must be gone before the flush, or the replay could be lost in the same way and
        // stay queued.
        _f->server().clearScripts();
        await(Offline::instance().flush());
        QVERIFY(Offline::instance().queue().isEmpty());
        int delivered = 0;
        // The log holds the dropped attempt too, so dropped entries are skipped: one PUT lost and
        // one replayed gives two entries but a delivered count of 1. A second delivery would make
        // it 2 and fail.
        for (const dev::LoggedRequest& r : _f->server().log("PUT", "/loyalty/program"))
            if (!r.dropped) {
                ++delivered;
                QCOMPARE(r.object().value("earnRate"), QJsonValue(4));
            }
        QCOMPARE(delivered, 1);
    }
};

} // namespace kestrova::testing

// The .moc include must stay below the class, as the generated code needs its full declaration.
QTEST_MAIN(kestrova::testing::TestLoyalty)
#include "tst_loyalty.moc"
