// The shop tab driven as a user would against the development server: the profile's body and its
// rules, a till switch written alone and followed by the sync that the shell reads, the daily
// alerts, refused switches, the logo upload online and offline, and the deletion of the shop.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/ImageUrl.h"
#include "core/Offline.h"
#include "core/Tr.h"
#include "settings/shop/ShopTab.h"
#include "shell/HomeShell.h"
#include "shell/NavBadges.h"
#include "shell/kit/ProductThumb.h"
#include "shell/kit/Settings.h"
#include "ui/Labels.h"
#include "ui/controls/Toggles.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

namespace {

// The part named "file" of a multipart body: its file name and bytes.
struct FilePart {
    // Taken from the part's head and decoded as UTF-8.
    QString filename;
    // The content alone, without the line break that belongs to the delimiter after it.
    QByteArray bytes;
};
// Finds the boundary in the content-type header, then walks the body from delimiter to delimiter
// until a part's head names "file". Gives nothing when the header has no boundary or no part
// matches, so a test must check the result before using it.
std::optional<FilePart> _filePart(const dev::LoggedRequest& r) {
    const QByteArray type = r.headers.value("content-type");
    const qsizetype b = type.indexOf("boundary=");
    if (b < 0) return std::nullopt;
    // 9 is the length of "boundary=".
    QByteArray boundary = type.mid(b + 9);
    // The boundary may stand in quotes, which are not part of it: "abc" with its quotes is 5 long,
    // and mid(1, 3) leaves abc. A quoted boundary has to be the last thing in the header for this
    // to hold.
    if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
    // In the body a boundary is written with two more hyphens in front.
    const QByteArray delimiter = "--" + boundary;
    // The loop has no step of its own: the body moves on to the next delimiter, and the -1 after
    // the last one ends it.
    for (qsizetype at = r.body.indexOf(delimiter); at >= 0;) {
        const qsizetype next = r.body.indexOf(delimiter, at + delimiter.size());
        // The bytes between two delimiters. With a delimiter of 10 bytes at 0 and the next at 50,
        // that is 40 bytes from 10; after the last delimiter, -1 takes the rest.
        const QByteArray part =
            r.body.mid(at + delimiter.size(), next < 0 ? -1 : next - at - delimiter.size());
        // Must come before the two continues below, or a skipped part would be looked at forever.
        at = next;
        // An empty line ends the head of a part. What follows the closing delimiter has none and
        // is skipped.
        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        if (headEnd < 0) continue;
        const QByteArray head = part.left(headEnd);
        if (!head.contains("name=\"file\"")) continue;
        // 10 is the length of filename=" with its quote, so this is where the name starts; it runs
        // to the next quote.
        const qsizetype from = head.indexOf("filename=\"") + 10;
        QByteArray content = part.mid(headEnd + 4);
        // Takes off one line break, the delimiter's own. A file that itself ends in a line break
        // keeps it, so the bytes can be compared exactly.
        if (content.endsWith("\r\n")) content.chop(2);
        return FilePart{QString::fromUtf8(head.mid(from, head.indexOf('"', from) - from)), content};
    }
    return std::nullopt;
}

// A real PNG made in memory, so that the tests need no picture on disk. The fill matters: a new
// QImage has undefined pixels.
QByteArray _png() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Opens the real shop tab in a window against the StoreFixture's server, works its widgets by
// object name, and follows a change through the places it should reach: the server's request log,
// the Session, the Store and the screen. The stored shop is altered with _org before the sign-in,
// and the tab is opened after it. Scripted server answers and the picked image have to be in place
// before the click that uses them. Counts from the log are compared with a count taken just before
// the action, since signing in or opening may already have made requests.
class TestShopTab : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    std::unique_ptr<PluginDoubles> _plugins; // the image picker answers what a test puts here
    ScreenWindow _w;
    // Not owned here: the widget goes with the window in cleanup(), and the pointer is good again
    // once a test has opened the next tab.
    ShopTab* _tab = nullptr;

    // Edits the stored shop directly, past the routes and their rules, with the read and the write
    // inside one withData call. The shop must exist, as the optional is dereferenced unchecked.
    void _org(const std::function<void(QJsonObject&)>& change, const QString& id = "org1") {
        _f->server().withData([&](dev::DevServer& s) {
            QJsonObject org = *s.get("", "organizations", id);
            change(org);
            return s.put("", "organizations", org);
        });
    }
    void _open(int width = 1200) {
        // Tall enough for both cards of the left column.
        _tab = static_cast<ShopTab*>(_w.open(
            width, [] { return new ShopTab; }, 1700));
        // The tests read and type into fields straight after this, so the load must be over and
        // the layout settled first.
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    ui::TextField* _field(const char* name) { return t::findByName<ui::TextField>(_tab, name); }
    SwitchRow* _switch(const QString& name) { return t::findByName<SwitchRow>(_tab, name); }
    // A sync is recognised by its read of the locations; the number says something just as a
    // difference between two calls.
    int _syncs() { return int(_f->server().log("GET", "/locations").size()); }
    QList<dev::LoggedRequest> _patches() { return _f->server().log("PATCH", "/organizations/me"); }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _plugins = std::make_unique<PluginDoubles>();
        _plugins->install();
        setLanguage(QStringLiteral("en"));
    }
    // The window goes first, so that the widgets are gone before the plugin doubles and the server
    // they work with. The badges are static state that outlives the window, and are cleared so
    // that no count carries over to the next test.
    void cleanup() {
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        NavBadges::resetForTests();
        _plugins.reset();
        _f.reset();
    }

    void profile_data() {
        QTest::addColumn<QJsonObject>("stored"); // replaces these keys of org1 (null removes)
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QJsonObject>("sent"); // empty: refused with "name_required"
        // The body expected when no phone is given. It is compared whole, so these five keys must
        // all be sent and no others.
        const QJsonObject base{{"name", "Gulzor Plus"},
                               {"timezone", "Asia/Tashkent"},
                               {"defaultCurrency", "UZS"},
                               {"defaultLanguage", "ru"},
                               {"storeType", "flowers"}};
        // The outer spaces are cut and the ones inside the number stay.
        QJsonObject withPhone = base;
        withPhone.insert("phone", "+998 90 111 22 33");
        QTest::newRow("trimmed, with phone") << QJsonObject() << "  Gulzor Plus  "
                                             << "  +998 90 111 22 33 " << withPhone;
        QTest::newRow("an empty phone is not sent") << QJsonObject() << "Gulzor Plus"
                                                    << "   " << base;
        // The length is taken after trimming: four characters typed, one left, which is too short.
        QTest::newRow("one character") << QJsonObject() << "  G "
                                       << "" << QJsonObject();
        // Neither value is among the choices the form offers, yet saving another field must not
        // replace them with a default.
        QJsonObject outside = base;
        outside.insert("timezone", "Asia/Almaty");
        outside.insert("defaultCurrency", "MNT");
        QTest::newRow("values outside the lists go back unchanged")
            << QJsonObject{{"timezone", "Asia/Almaty"}, {"defaultCurrency", "MNT"}} << "Gulzor Plus"
            << "" << outside;
        // With nothing stored, the form sends UTC as the time zone, not the Asia/Tashkent of the
        // other rows, and UZS as the currency.
        QJsonObject defaults = base;
        defaults.insert("timezone", "UTC");
        defaults.insert("defaultCurrency", "UZS");
        QTest::newRow("absent values")
            << QJsonObject{{"timezone", QJsonValue::Null}, {"defaultCurrency", QJsonValue::Null}}
            << "Gulzor Plus"
            << "" << defaults;
    }
    // Stores the row's shop, opens the tab, types name and phone, saves, and compares the request
    // body or, for a refused name, checks that no request was made.
    void profile() {
        QFETCH(QJsonObject, stored);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QJsonObject, sent);
        _org([&](QJsonObject& org) {
            for (auto it = stored.begin(); it != stored.end(); ++it) {
                // A null in the row takes the key out of the record, so the form meets an absent
                // value and not a stored null.
                if (it.value().isNull())
                    org.remove(it.key());
                else
                    org.insert(it.key(), it.value());
            }
        });
        _f->signIn();
        _open();
        // A zone outside the list must still be shown as the current choice; the other rows have
        // no such zone to look for.
        if (stored.contains("timezone") && !stored.value("timezone").isNull())
            QCOMPARE(t::findByName<ui::DropdownField>(_tab, "shopTimezone")->currentText(),
                     QString("Asia/Almaty"));
        retype(_field("shopName"), name);
        retype(_field("shopPhone"), phone);
        const int syncs = _syncs();
        QVERIFY(t::click(t::findByName(_tab, "shopSave")));
        if (sent.isEmpty()) {
            QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("name_required"); }));
            QVERIFY(toastIsError(_tab));
            QVERIFY(_patches().isEmpty());
            // The refused text stays as typed, spaces included, for the user to correct.
            QCOMPARE(_field("shopName")->text(), name);
            return;
        }
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("saved"); }));
        QCOMPARE(_patches().size(), 1);
        QCOMPARE(_patches().first().object(), sent);
        // The session takes the trimmed name, so it is the same in all the rows that get this far.
        QCOMPARE(Session::instance().org().value("name").toString(), QString("Gulzor Plus"));
        // The profile reaches the session only; a sync would have started before the toast.
        QVERIFY(!Store::instance().syncing());
        QCOMPARE(_syncs(), syncs);
    }

    // Only a cafe sees "cafe", as the last type.
    void storeTypeChoices_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("a flower shop") << "flowers";
        QTest::newRow("a cafe") << "cafe";
    }
    void storeTypeChoices() {
        QFETCH(QString, stored);
        _org([&](QJsonObject& org) { org.insert("storeType", stored); });
        _f->signIn();
        _open();
        auto* type = t::findByName<ui::DropdownField>(_tab, "shopStoreType");
        QCOMPARE(type->value().toString(), stored);
        type->open();
        // The menu opens as a page on the navigator's stack, so depth 2 means open and depth 1
        // closed again.
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        QWidget* menu = _w.nav->top()->content();
        QWidget* cafe = t::findByText(menu, kestrova::tr("st_cafe"));
        QWidget* other = t::findByText(menu, kestrova::tr("st_other"));
        QVERIFY(other);
        QCOMPARE(cafe != nullptr, stored == "cafe");
        // Both positions are mapped to the menu, which makes them comparable whatever rows the
        // labels sit in.
        if (cafe) QVERIFY(cafe->mapTo(menu, QPoint()).y() > other->mapTo(menu, QPoint()).y());
        QVERIFY(t::click(other));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
    }

    // One key at the top level; the answer merged into the session; the sync after it brings the
    // flag to the store, from which the shell shows its tabs.
    void tillFlag_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored"); // undefined: absent
        QTest::addColumn<bool>("shownOn");
        // An absent flag has a default that depends on the key: on for hold, off for negative
        // stock in the next row.
        QTest::newRow("hold, absent: on") << "posShowHold" << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("negative stock, absent: off")
            << "posAllowNegativeStock" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("shifts, off") << "shiftsEnabled" << QJsonValue(false) << false;
    }
    // Follows one switch the whole way: the widget at once, the request, the session, the sync,
    // the store, and last the list of shell tabs.
    void tillFlag() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        QFETCH(bool, shownOn);
        // The nested settings come out as a copy, so the changed object has to be put back into
        // the shop.
        _org([&](QJsonObject& org) {
            QJsonObject settings = org.value("settings").toObject();
            if (stored.isUndefined())
                settings.remove(key);
            else
                settings.insert(key, stored);
            org.insert("settings", settings);
        });
        _f->signIn();
        // Fills the store with the old flags first, so that the new value found there later must
        // have come from the sync after the switch.
        await(Store::instance().sync());
        _open();
        SwitchRow* row = _switch("shopFlag_" + key);
        QVERIFY(row);
        QCOMPARE(row->value(), shownOn);
        const int syncs = _syncs();
        QVERIFY(t::click(row->toggle()));
        QCOMPARE(row->value(), !shownOn); // at once
        QVERIFY(t::waitUntil([&] { return _patches().size() == 1; }));
        QCOMPARE(_patches().first().object(), (QJsonObject{{key, !shownOn}}));
        // The request has the key at the top level, while the session and the store keep it under
        // settings.
        QVERIFY(t::waitUntil([&] {
            return Session::instance().org().value("settings").toObject().value(key) == QJsonValue(!shownOn);
        }));
        // This shows just that a sync has begun; its result reaches the store later, hence the
        // second wait.
        QVERIFY(t::waitUntil([&] { return _syncs() > syncs; }));
        StoreFixture::settle();
        QVERIFY(
            t::waitUntil([&] { return Store::instance().orgSettings().value(key) == QJsonValue(!shownOn); }));
        QStringList tabs;
        for (const ShellTab& tab : HomeShell::tabList())
            tabs << tab.key;
        // The shifts tab is expected in all three rows: in the shifts row the flag went from off
        // to on, and in the other two the shop has shifts on from the start.
        QCOMPARE(tabs.contains("shifts"), key == "shiftsEnabled" ? !shownOn : true);
    }

    // Inside the shell: switching the cash shifts on brings the shifts tab after the sync, and the
    // settings tab stays the one shown.
    void shiftsSwitchInsideTheShell() {
        _f->signIn("org2"); // shifts off there
        _w.open(
            1400, [] { return new HomeShell; }, 1700);
        QVERIFY(t::waitUntil([] { return HomeShell::live() && HomeShell::live()->page(); }));
        HomeShell* shell = HomeShell::live();
        // Without this wait the missing shifts tab could mean that no settings had arrived yet,
        // and the first sync could be taken for the one after the switch.
        QVERIFY(t::waitUntil(
            [&] { return !Store::instance().syncing() && Store::instance().syncedAt().has_value(); }));
        QVERIFY(!shell->keys().contains("shifts"));
        // Looked up by key, because a tab's position depends on which other tabs are shown.
        shell->selectTab(int(shell->keys().indexOf("settings")));
        QVERIFY(t::waitUntil([&] { return t::findByName<ShopTab>(shell, "shopTab") != nullptr; }));
        _tab = t::findByName<ShopTab>(shell, "shopTab");
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle(); // the hub takes its size from the screen's layout
        QVERIFY(t::click(_switch("shopFlag_shiftsEnabled")->toggle()));
        QVERIFY(t::waitUntil([&] { return shell->keys().contains("shifts"); }));
        QCOMPARE(shell->selectedKey(), QString("settings"));
        // The same object, not just the same kind of page: the new tab in the shell must not
        // rebuild the open one.
        QCOMPARE(t::findByName<ShopTab>(shell, "shopTab"), _tab);
    }

    // Unlike a till flag, this switch leaves the session as it was and starts no sync; the new
    // value is read from the tab itself.
    void alertsWithoutSync() {
        _f->signIn();
        _open();
        const QJsonObject org = Session::instance().org();
        const int syncs = _syncs();
        QVERIFY(t::click(_switch("shopDailyAlerts")->toggle()));
        QVERIFY(t::waitUntil([&] { return _patches().size() == 1; }));
        QCOMPARE(_patches().first().object(), (QJsonObject{{"dailyAlertsEnabled", true}}));
        // Once the answer is in, a sync would already be running.
        QVERIFY(
            t::waitUntil([&] { return _patches().first().status == 200 && Api::inFlightForTests() == 0; }));
        t::settle();
        QVERIFY(!Store::instance().syncing());
        QVERIFY(_tab->dailyAlerts());
        QCOMPARE(_syncs(), syncs);
        QCOMPARE(Session::instance().org(), org);
    }

    // The absent flag and the set one are separate cases because going back means different
    // things: removing the key, or restoring its value.
    void refusedSwitchesGoBack_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonValue>("before"); // undefined: absent
        QTest::newRow("a flag that was absent")
            << "shopFlag_posAllowNegativeStock" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("a flag that was set") << "shopFlag_shiftsEnabled" << QJsonValue(true);
        QTest::newRow("the alerts") << "shopDailyAlerts" << QJsonValue(false);
    }
    void refusedSwitchesGoBack() {
        QFETCH(QString, name);
        QFETCH(QJsonValue, before);
        // Removed in all the rows, so that the absent case does not depend on what the fixture
        // stores.
        _org([](QJsonObject& org) {
            QJsonObject settings = org.value("settings").toObject();
            settings.remove("posAllowNegativeStock");
            org.insert("settings", settings);
        });
        _f->signIn();
        _open();
        _f->server().script("PATCH", "/organizations/me", answer(422, QJsonObject{{"message", "Not now"}}));
        SwitchRow* row = _switch(name);
        const bool was = row->value();
        QVERIFY(t::click(row->toggle()));
        // The switch moves before the answer comes, so the check after the toast shows a real way
        // back.
        QCOMPARE(row->value(), !was);
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == "Not now"; }));
        QCOMPARE(row->value(), was);
        if (name.startsWith("shopFlag_")) {
            // 9 is the length of "shopFlag_", so "shopFlag_shiftsEnabled" gives the key
            // shiftsEnabled.
            const QString key = name.mid(9);
            // For the absent flag this expects undefined. A false left behind would look the same
            // on the switch, but would fail here.
            QCOMPARE(_tab->settings().value(key), before);
        } else {
            QCOMPARE(_tab->dailyAlerts(), false);
        }
    }

    void logoUpload_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("sentName");
        QTest::newRow("the picked file's name") << "shop.png"
                                                << "shop.png";
        // A picture without a name is sent as logo.jpg, whatever its format; the bytes here are a
        // PNG.
        QTest::newRow("no name") << ""
                                 << "logo.jpg";
    }
    void logoUpload() {
        QFETCH(QString, picked);
        QFETCH(QString, sentName);
        _f->signIn();
        _open();
        // The letter tile stands in while there is no logo, so the image found at the end is the
        // uploaded one.
        QVERIFY(t::findByName<ProductThumb>(_tab, "shopLogoLetter"));
        const QByteArray bytes = _png();
        _plugins->nextPickedImage = QVariantMap{{"bytes", bytes}, {"name", picked}};
        QVERIFY(t::click(t::findByName(_tab, "shopUploadLogo")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("st_saved"); }));
        const auto uploads = _f->server().log("POST", "/organizations/me/logo");
        QCOMPARE(uploads.size(), 1);
        const std::optional<FilePart> part = _filePart(uploads.first());
        QVERIFY(part);
        QCOMPARE(part->filename, sentName);
        // The picked bytes are sent as they are, neither scaled nor encoded again.
        QCOMPARE(part->bytes, bytes);
        const QString url = Session::instance().org().value("logoUrl").toString();
        QVERIFY(!url.isEmpty());
        QCOMPARE(_tab->logoUrl(), std::optional<QString>(url));
        QVERIFY(t::findByName(_tab, "shopLogoImage"));
        // The service gives the bytes back at the address it answered.
        QNetworkAccessManager net;
        QNetworkReply* reply = net.get(QNetworkRequest(QUrl(imageUrlOf(url))));
        QVERIFY(t::waitUntil([&] { return reply->isFinished(); }));
        QCOMPARE(reply->readAll(), bytes);
        reply->deleteLater();
    }

    // With the connection dropped, the upload goes into the offline queue and has a toast of its
    // own. Until it is delivered there is no address to show, so the tab and the session go on
    // without a logo.
    void offlineUploadKeepsTheLetterTile() {
        _f->signIn();
        _open();
        _f->server().script("POST", "/organizations/me/logo", drop());
        _plugins->nextPickedImage = QVariantMap{{"bytes", _png()}, {"name", "shop.png"}};
        QVERIFY(t::click(t::findByName(_tab, "shopUploadLogo")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("st_photo_queued"); }));
        QCOMPARE(Offline::instance().queue().size(), 1);
        QVERIFY(t::findByName<ProductThumb>(_tab, "shopLogoLetter"));
        QVERIFY(!_tab->logoUrl());
        // isNull() is false for a missing key, so logoUrl has to be in the session with a null.
        QVERIFY(Session::instance().org().value("logoUrl").isNull());
    }

    // Save is not pressed: the tile and the preview follow the text fields themselves.
    void typingMovesTileAndPreview() {
        _f->signIn();
        _open();
        retype(_field("shopName"), "Bahor");
        auto* tile = t::findByName<ProductThumb>(_tab, "shopLogoLetter");
        QCOMPARE(tile->letter(), QString("B"));
        QVERIFY(t::findByText(t::findByName(_tab, "shopPreviewCard"), "Bahor"));
        retype(_field("shopPhone"), "+998 71 200 00 00");
        QVERIFY(t::findByText(t::findByName(_tab, "shopPreviewCard"), "+998 71 200 00 00"));
    }

    void deletion_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("without network: nothing queued, still signed in") << false;
        QTest::newRow("online: back to sign-in") << true;
    }
    void deletion() {
        QFETCH(bool, online);
        // Kept for its token, which is needed again after the sign-out.
        const QJsonObject answer = _f->signIn();
        _open();
        if (!online) _f->server().script("DELETE", "/organizations/me", drop());
        QVERIFY(t::click(t::findByName(_tab, "shopDelete")));
        QVERIFY(t::waitUntil(
            [&] { return _w.nav->top() && t::findByName(_w.nav->top()->content(), "confirmOk"); }));
        QVERIFY(t::click(t::findByName(_w.nav->top()->content(), "confirmOk")));
        if (!online) {
            QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("need_online"); }));
            // Other writes wait in the queue when offline; a deletion must not, or the shop would
            // vanish at some later reconnection.
            QVERIFY(Offline::instance().queue().isEmpty());
            QVERIFY(Session::instance().signedIn());
            return;
        }
        QVERIFY(t::waitUntil([&] { return !Session::instance().signedIn(); }));
        // The shop is gone, and so is its session.
        QVERIFY(!_f->server().withData(
            [](dev::DevServer& s) { return s.get("", "organizations", "org1").has_value(); }));
        // Puts the old token back by hand, so that the 401 shows the server has ended the session
        // and not merely that the client forgot it.
        Api::instance().setToken(answer.value("token").toString());
        try {
            await(Api::instance().get("/organizations/me", {}, false));
            QFAIL("the old session still answers");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), 401);
        }
    }

    // A write still queued is named before the user consents; the user is signed out only once
    // the service has deleted the shop, and the tab holds until then.
    void deletionWarnsOfQueuedWritesAndWaits() {
        // The dropped PATCH leaves one write in the queue, which the dialog must count. The
        // delayed DELETE then gives time to look at the tab between consent and answer.
        _f->signIn();
        _open();
        _f->server().script("PATCH", "/organizations/me", drop());
        QVERIFY(t::click(_switch("shopFlag_shiftsEnabled")->toggle()));
        QVERIFY(t::waitUntil([&] { return Offline::instance().queue().size() == 1; }));
        _f->server().clearScripts();
        _f->server().script("PATCH", "/organizations/me", drop()); // it stays queued
        // Holds the answer back for 1.5 seconds; the checks that the user is still signed in and
        // the button is disabled must fall within that time.
        _f->server().script("DELETE", "/organizations/me", delay(1500));

        // Turns null if the button is destroyed, so the later check fails cleanly and does not
        // read a dead widget.
        QPointer<QWidget> remove = t::findByName(_tab, "shopDelete");
        QVERIFY(t::click(remove));
        QVERIFY(t::waitUntil(
            [&] { return _w.nav->top() && t::findByName(_w.nav->top()->content(), "confirmOk"); }));
        const QString warning = kestrova::tr("delete_shop_queued").replace("{n}", "1");
        QVERIFY(t::findByText(_w.nav->top()->content(), warning, false));
        QVERIFY(t::click(t::findByName(_w.nav->top()->content(), "confirmOk")));
        QVERIFY(t::waitUntil([&] { return _f->server().log("DELETE", "/organizations/me").size() == 1; }));
        QVERIFY(Session::instance().signedIn());
        QVERIFY(remove && !remove->isEnabled());
        QVERIFY(t::waitUntil([&] { return !Session::instance().signedIn(); }));
        // Counted again after the sign-out: one consent makes one request.
        QCOMPARE(_f->server().log("DELETE", "/organizations/me").size(), 1);
    }

    void onlyTheOwnerMayDelete() {
        _f->signIn("org2"); // admin there
        _open();
        // Finding the till card first shows that the tab has been built, so the missing button is
        // not just one that has yet to appear.
        QVERIFY(t::findByName(_tab, "shopTillCard"));
        QVERIFY(!t::findByName(_tab, "shopDelete"));
    }
};

} // namespace kestrova::testing

QTEST_MAIN(kestrova::testing::TestShopTab)
#include "tst_shoptab.moc"
