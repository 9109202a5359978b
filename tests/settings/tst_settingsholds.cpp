// A settings editor holds while its write runs: from the press (a deletion: its confirmation) to
// the service's answer the trigger is greyed and the page or dialog cannot be left, and once the
// service has answered the page closes and the list reads itself again. A deletion sends one
// DELETE however the user presses, for a team member, a role, a payment method, a tag and an
// order source; a save is read back by the list also when pressed back during it.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Api.h"
#include "core/Tr.h"
#include "settings/locations/Locations.h"
#include "settings/payments/PaymentMethods.h"
#include "settings/staff/Roles.h"
#include "settings/staff/Team.h"
#include "settings/tags/NamedColors.h"

#include <QPointer>
#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// Both tests run the same steps for several tabs, with the names of the widgets and the paths as
// data. The server is told to answer the write late, which opens a gap between the request and its
// answer. In that gap the test tries to press again and to leave, and after it checks that the
// page closes, the list follows and one request was sent.
class TestSettingsHolds : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    ScreenWindow _w;

    // Any name that is not listed, such as "sources" in the data, gives the order source tab. It
    // is static, so the builders passed to open() need to capture the name and nothing else.
    static QWidget* _make(const QString& tab) {
        if (tab == u"team") return new TeamTab;
        if (tab == u"roles") return new RolesTab;
        if (tab == u"payments") return new PaymentMethodsTab;
        if (tab == u"locations") return new LocationsTab;
        if (tab == u"tags") return new NamedColorTab("/tags", "tags_empty");
        return new NamedColorTab("/order-sources", "order_sources_empty");
    }
    QWidget* _top() { return _w.nav->top() ? _w.nav->top()->content() : nullptr; }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        setLanguage(QStringLiteral("en"));
        // The order sources used by the data rows are put in place here, before a test opens a
        // tab, because a list reads its rows as it opens.
        _f->server().withData([](dev::DevServer& s) {
            s.collection("org1", "order_sources") =
                QJsonArray{QJsonObject{{"id", "os1"}, {"name", "Instagram"}, {"color", "#ef4444"}},
                           QJsonObject{{"id", "os2"}, {"name", "Telegram"}, {"color", "#3b82f6"}}};
            return true;
        });
    }
    void cleanup() {
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _f.reset();
    }

    void oneDeleteAndTheListFollows_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("trash");
        // The path serves twice: the delay is set on it, and the logged requests are counted by
        // it.
        QTest::addColumn<QString>("path");
        QTest::newRow("team member") << "team"
                                     << "teamRow_u5"
                                     << "userDelete"
                                     << "/users/u5";
        QTest::newRow("role") << "roles"
                              << "roleRow_role2"
                              << "roleDelete"
                              << "/roles/role2";
        QTest::newRow("payment method") << "payments"
                                        << "paymentMethodRow_pm3"
                                        << "paymentMethodDelete"
                                        << "/payment-methods/pm3";
        QTest::newRow("tag") << "tags"
                             << "namedColorRow_tg2"
                             << "namedColorDelete"
                             << "/tags/tg2";
        QTest::newRow("order source") << "sources"
                                      << "namedColorRow_os2"
                                      << "namedColorDelete"
                                      << "/order-sources/os2";
    }
    void oneDeleteAndTheListFollows() {
        QFETCH(QString, tab);
        QFETCH(QString, row);
        QFETCH(QString, trash);
        QFETCH(QString, path);
        // The name is captured by value, so the builder does not depend on the local variable.
        QWidget* list = _w.open(
            700, [tab] { return _make(tab); }, 1400);
        QVERIFY(t::waitUntil([&] { return t::findByName(list, row) != nullptr; }));
        t::settle();
        QVERIFY(t::click(t::findByName(list, row)));
        // Both conditions are needed: the route can be in front before its delete button exists.
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2 && t::findByName(_top(), trash); }));
        // The page is deleted some time after it closes. A QPointer turns null then, so the later
        // checks fail cleanly if the page has gone too early.
        QPointer<QWidget> editor = _top();
        QPointer<QWidget> button = t::findByName(editor, trash);

        // Has to be set before the confirmation. The 1500 ms are the time in which the presses
        // below must take place.
        _f->server().script("DELETE", path, delay(1500));
        QVERIFY(t::click(button));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 3 && t::findByName(_top(), "confirmOk"); }));
        QVERIFY(t::click(t::findByName(_top(), "confirmOk")));
        // The request is logged when it arrives and not when it is answered, so from here on the
        // deletion is known to be running.
        QVERIFY(t::waitUntil([&] { return _f->server().log("DELETE", path).size() == 1; }));

        // While the service works on it: the trigger is greyed, and neither a second press, the
        // back button nor Escape does anything.
        QCOMPARE(_w.nav->depth(), 2);
        QVERIFY(button && !button->isEnabled());
        t::click(button);
        // If the second press did bring up another confirmation, it is accepted as a hurried user
        // would. A second DELETE would then go out and be caught by the count at the end.
        if (_w.nav->depth() == 3 && t::findByName(_top(), "confirmOk"))
            t::click(t::findByName(_top(), "confirmOk"));
        _w.nav->maybePop();
        t::key(editor, Qt::Key_Escape);
        t::settle();
        QCOMPARE(_w.nav->depth(), 2);
        // The depth alone could be right with another page in its place, so the widget itself is
        // compared as well.
        QCOMPARE(_top(), editor.data());

        // Deleted: the page closes, and the list reads itself again without the row.
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        QVERIFY(t::waitUntil([&] {
            QWidget* shown = t::findByName(list, row);
            return !shown || !shown->isVisible(); // a discarded row waits for its deletion
        }));
        // Counted again after the page has closed and the list has followed, so that a late second
        // request is seen too.
        QCOMPARE(_f->server().log("DELETE", path).size(), 1);
    }

    void saveHoldsAndTheListFollows_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("path");
        // The path from which the list is read, next to the path of the single entry that the save
        // writes to.
        QTest::addColumn<QString>("list");
        QTest::newRow("team member") << "team"
                                     << "teamRow_u5"
                                     << "userSave"
                                     << "/users/u5"
                                     << "/users";
        QTest::newRow("role") << "roles"
                              << "roleRow_role2"
                              << "roleSave"
                              << "/roles/role2"
                              << "/roles";
        QTest::newRow("location") << "locations"
                                  << "locationRow_loc2"
                                  << "locationSave"
                                  << "/locations/loc2"
                                  << "/locations";
        QTest::newRow("payment method") << "payments"
                                        << "paymentMethodRow_pm3"
                                        << "paymentMethodSave"
                                        << "/payment-methods/pm3"
                                        << "/payment-methods";
    }
    void saveHoldsAndTheListFollows() {
        QFETCH(QString, tab);
        QFETCH(QString, row);
        QFETCH(QString, save);
        QFETCH(QString, path);
        QFETCH(QString, list);
        QWidget* shown = _w.open(
            700, [tab] { return _make(tab); }, 1400);
        QVERIFY(t::waitUntil([&] { return t::findByName(shown, row) != nullptr; }));
        t::settle();
        QVERIFY(t::click(t::findByName(shown, row)));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2 && t::findByName(_top(), save); }));
        QPointer<QWidget> editor = _top();
        QPointer<QWidget> button = t::findByName(editor, save);
        // Opening the list and the editor may have started readings that are still under way. They
        // have to finish before the count is taken, or one of them could pass for the reading that
        // follows the save.
        QVERIFY(t::waitUntil([] { return Api::inFlightForTests() == 0; }));
        const qsizetype reads = _f->server().log("GET", list).size();

        // The form is saved as it was opened, without a change, and still has to send its PATCH.
        _f->server().script("PATCH", path, delay(1500));
        QVERIFY(t::click(button));
        QVERIFY(t::waitUntil([&] { return _f->server().log("PATCH", path).size() == 1; }));
        QVERIFY(button && !button->isEnabled());
        // Going back by the button and by Escape are both tried while the answer is outstanding.
        // If either got through, the page would be gone before the save was done and the depth
        // below would be 1.
        _w.nav->maybePop();
        t::key(editor, Qt::Key_Escape);
        t::settle();
        QCOMPARE(_w.nav->depth(), 2);
        QCOMPARE(_top(), editor.data());

        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        // At least one further reading is asked for, not an exact number. It has to come although
        // the user tried to leave during the save.
        QVERIFY(t::waitUntil([&] { return _f->server().log("GET", list).size() > reads; }));
        QCOMPARE(_f->server().log("PATCH", path).size(), 1);
    }
};

} // namespace kestrova::testing

// Provides main(), which creates the application and runs the private slots. The include below it
// brings in the meta-object code that a Q_OBJECT class declared in a .cpp file needs.
QTEST_MAIN(kestrova::testing::TestSettingsHolds)
#include "tst_settingsholds.moc"
