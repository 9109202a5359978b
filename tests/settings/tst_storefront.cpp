// The storefront tab's main and contacts cards against the development server: the switches'
// defaults and their roll-back on a refusal, the texts as they are saved, own accent colours, the
// images uploaded (online and offline) and removed, the preview following the typed title, the
// flower shops' switches, the storefront opened through the URL launcher and a failed load.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Config.h"
#include "core/Offline.h"
#include "core/Tr.h"
#include "settings/storefront/Storefront.h"
#include "settings/tags/NamedColors.h"
#include "shell/kit/Settings.h"
#include "ui/Labels.h"
#include "ui/controls/Toggles.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QtTest>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

namespace {

// Makes a real PNG in memory, so the picture that the picker double hands over can be decoded like
// any picked file. The buffer writes straight into bytes and has to be open for writing before
// save() can encode into it.
QByteArray _sfPng() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each test runs in the same order: change the organisation on the development server if needed,
// sign in, open the tab, then act on widgets found by object name. Results are checked in three
// places: the widgets, the tab's own copy of the organisation, and the requests the server logged.
// init() and cleanup() rebuild the fixture and doubles around every test and data row, so logs and
// toasts start empty.
class TestStorefront : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    // Stands in for the image picker and the URL launcher: tests set nextPickedImage and
    // launchSucceeds, and read launchedUrls afterwards.
    std::unique_ptr<PluginDoubles> _plugins;
    ScreenWindow _w;
    // Assigned by _open() and not deleted here. Use it only between _open() and cleanup(), which
    // destroys the window.
    StorefrontTab* _tab = nullptr;

    // Rewrites one stored organisation: reads it, lets the test change the copy and puts it back.
    // The organisation must already exist, since the result of get() is dereferenced unchecked.
    // Call it before _open(), so the tab's first load already brings the changed values.
    void _org(const std::function<void(QJsonObject&)>& change, const QString& id = "org1") {
        _f->server().withData([&](dev::DevServer& s) {
            QJsonObject org = *s.get("", "organizations", id);
            change(org);
            return s.put("", "organizations", org);
        });
    }
    void _open() {
        _tab = static_cast<StorefrontTab*>(_w.open(
            1200, [] { return new StorefrontTab; }, 1600));
        // Loading also ends when the request fails, so failedLoadShowsOnlyTheError() can open the
        // tab through here too.
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        t::settle();
    }
    // Gives null when the tab has no such switch; flowerSwitchesOnlyForFlowerShops() relies on
    // that.
    SwitchRow* _switch(const QString& key) { return t::findByName<SwitchRow>(_tab, "sfSwitch_" + key); }
    ui::TextField* _field(const char* name) { return t::findByName<ui::TextField>(_tab, name); }
    QList<dev::LoggedRequest> _patches() { return _f->server().log("PATCH", "/organizations/me"); }
    // Counts every PATCH logged since the test began, not those since the last call: to wait for a
    // second one, pass 2.
    bool _waitPatches(qsizetype n) {
        return t::waitUntil([&] { return _patches().size() >= n; });
    }

private slots:
    void initTestCase() { t::init(); }
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _plugins = std::make_unique<PluginDoubles>();
        _plugins->install();
        setLanguage(QStringLiteral("en"));
    }
    // The window goes first, while the server and the doubles it may still call exist. Work left
    // over from it is then settled, and only after that are the doubles and the fixture destroyed.
    void cleanup() {
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _plugins.reset();
        _f.reset();
    }

    void switchDefaults() {
        _org([](QJsonObject& o) {
            // The keys are removed rather than set to false, so the values compared below can only
            // be the tab's defaults: the catalogue off, the inquiry form and the branding on.
            for (const char* k : {"publicCatalogEnabled", "publicShowInquiryForm", "publicShowBranding"})
                o.remove(k);
        });
        _f->signIn();
        _open();
        QCOMPARE(_switch("publicCatalogEnabled")->value(), false);
        QCOMPARE(_switch("publicShowInquiryForm")->value(), true);
        QCOMPARE(_switch("publicShowBranding")->value(), true);
        // A flower shop sees its two switches as well.
        QVERIFY(_switch("bouquetGeneratorEnabled"));
        QVERIFY(_switch("bunchBuilderEnabled"));
    }

    void flowerSwitchesOnlyForFlowerShops() {
        _f->signIn("org2");
        _open();
        // A switch that every shop has must be there first; otherwise an empty tab would also pass
        // the two checks for missing switches.
        QVERIFY(_switch("publicShowBranding"));
        QVERIFY(!_switch("bouquetGeneratorEnabled"));
        QVERIFY(!_switch("bunchBuilderEnabled"));
    }

    // A switch moves at once; refused, it alone goes back.
    void switchesRollBackOnARefusal() {
        _f->signIn();
        _open();
        QVERIFY(t::click(_switch("publicShowBranding")->toggle()));
        QVERIFY(_waitPatches(1));
        QCOMPARE(_patches().last().object(), (QJsonObject{{"publicShowBranding", false}}));
        QVERIFY(t::waitUntil([&] { return !_switch("publicShowBranding")->value(); }));

        // Scripted only after the first PATCH has gone through, so the refusal meets the second
        // switch and there is an accepted change for the roll-back to leave alone.
        _f->server().script("PATCH", "/organizations/me",
                            answer(422, QJsonObject{{"message", "Not now"}}, 1));
        QVERIFY(t::click(_switch("publicShowInquiryForm")->toggle()));
        QCOMPARE(_switch("publicShowInquiryForm")->value(), false); // at once, before the answer
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == "Not now"; }));
        QVERIFY(toastIsError(_tab));
        // Not waited for: by the time the error toast shows, the switch must already be back.
        QCOMPARE(_switch("publicShowInquiryForm")->value(), true);
        // The roll-back restores the null that was stored, not the true that the switch displays
        // for it.
        QCOMPARE(_tab->org().value("publicShowInquiryForm"), QJsonValue(QJsonValue::Null));
        QCOMPARE(_switch("publicShowBranding")->value(), false);
        QCOMPARE(_tab->org().value("publicShowBranding"), QJsonValue(false));
    }

    void textsAreSavedNormalised_data() {
        QTest::addColumn<QStringList>("typed"); // Telegram, Instagram, WhatsApp, title, description
        QTest::addColumn<QJsonObject>("sent");
        // Handles are trimmed and lose their first @ wherever it stands, so shop@name becomes
        // shopname. The phone keeps its digits only, and a title of nothing but spaces is sent as
        // null.
        QTest::newRow("handles, digits and an emptied title")
            << QStringList{" @gulzor ", "shop@name", "+998 (90) 123-45-67", "   ", " Fresh flowers "}
            << QJsonObject{{"telegramUsername", "gulzor"},
                           {"instagramUsername", "shopname"},
                           {"whatsappPhone", "998901234567"},
                           {"publicStoreTitle", QJsonValue::Null},
                           {"publicStoreDescription", "Fresh flowers"}};
        // Only one @ is taken off, so @@a goes out as @a. A phone without digits is still sent as
        // text, not as null.
        QTest::newRow("only the first @, a phone without digits")
            << QStringList{"@@a", "", "call us", "Title", ""}
            << QJsonObject{{"telegramUsername", "@a"},
                           {"instagramUsername", QJsonValue::Null},
                           {"whatsappPhone", ""},
                           {"publicStoreTitle", "Title"},
                           {"publicStoreDescription", QJsonValue::Null}};
    }
    void textsAreSavedNormalised() {
        QFETCH(QStringList, typed);
        QFETCH(QJsonObject, sent);
        _f->signIn();
        _open();
        // The order must match that of the typed column, because both are read with the same
        // index.
        const char* names[] = {"sfTelegram", "sfInstagram", "sfWhatsapp", "sfSeoTitle", "sfSeoDescription"};
        for (int i = 0; i < 5; ++i) {
            ui::TextField* f = _field(names[i]);
            // retype() is kept for fields that have a line edit; a field without one gets its text
            // set directly.
            if (f->lineEdit())
                retype(f, typed.at(i));
            else
                f->setText(typed.at(i));
        }
        QVERIFY(t::click(t::findByName(_tab, "sfSave")));
        QVERIFY(_waitPatches(1));
        // The whole body is compared: all five texts travel in one PATCH, with nothing else in it.
        QCOMPARE(_patches().last().object(), sent);
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("saved"); }));
        // The field is read only once saving has ended, so an answer that overwrote the typed text
        // would be noticed: " @gulzor " stays although "gulzor" was sent.
        QVERIFY(t::waitUntil([&] { return !_tab->isSaving(); }));
        QCOMPARE(_field("sfTelegram")->text(), typed.at(0)); // what was typed stays
    }

    // Emptying the title shows the shop's name in the preview at once.
    void previewFollowsTheTitle() {
        _f->signIn();
        _open();
        // Looked up afresh on each call, and the waits below accept a null, so the test holds even
        // if the preview is rebuilt while the title changes.
        const auto title = [&] { return t::findByName<ui::Label>(_tab, "sfPreviewTitle"); };
        QCOMPARE(title()->text(), QStringLiteral("Gulzor Flowers: bouquets in Tashkent"));
        retype(_field("sfSeoTitle"), "Spring");
        QVERIFY(t::waitUntil([&] { return title() && title()->text() == "Spring"; }));
        retype(_field("sfSeoTitle"), "");
        QVERIFY(t::waitUntil([&] { return title() && title()->text() == "Gulzor Flowers"; }));
    }

    void ownColours_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("sent"); // null: refused, nothing sent
        QTest::addColumn<int>("swatch");      // the swatch ringed afterwards, -1 none
        // Each digit is doubled and lowered, #ABC to #aabbcc. That colour is not in the palette,
        // so no swatch is ringed.
        QTest::newRow("three digits widen") << "#ABC" << QJsonValue("#aabbcc") << -1;
        // Trimmed, given its # and lowered, this equals the accent already stored, and it is still
        // sent.
        QTest::newRow("capitals without #") << " EC4899 " << QJsonValue("#ec4899") << 5;
        QTest::newRow("only #") << "#" << QJsonValue() << 5;
        // Five digits are neither the short nor the long form. A refused colour leaves the stored
        // accent in place, so swatch 5 keeps its ring.
        QTest::newRow("five digits") << "#12345" << QJsonValue() << 5;
    }
    void ownColours() {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, sent);
        QFETCH(int, swatch);
        // This is the palette's colour at index 5, which gives the refused rows a ring to keep.
        _org([](QJsonObject& o) { o.insert("publicAccentColor", "#ec4899"); });
        _f->signIn();
        _open();
        QVERIFY(t::click(t::findByName(_tab, "sfAccentOwn")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        auto* field = t::findByName<ui::TextField>(_w.nav->top()->content(), "sfOwnColourField");
        QCOMPARE(field->text(), QStringLiteral("#ec4899"));
        retype(field, typed);
        QVERIFY(t::click(t::findByName(_w.nav->top()->content(), "sfOwnColourSave")));
        // The colour page closes in both cases, for a refused colour too; the error then appears
        // on the tab beneath.
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        if (sent.isNull()) {
            QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("st_colour_bad"); }));
            // Gives a PATCH sent by mistake time to reach the log before the log is checked for
            // being empty.
            t::settle(5);
            QVERIFY(_patches().isEmpty());
        } else {
            QVERIFY(_waitPatches(1));
            QCOMPARE(_patches().last().object(), (QJsonObject{{"publicAccentColor", sent}}));
        }
        t::settle();
        // Every swatch is checked, so a second ring left on the old colour fails as well.
        for (int i = 0; i < storefrontPalette().size(); ++i) {
            auto* c = t::findByName<PaletteCircle>(_tab, QStringLiteral("sfAccentSwatch_%1").arg(i));
            QCOMPARE(c->isRinged(), i == swatch);
        }
    }

    void ownColourWithoutAnAccentStartsOnHash() {
        _org([](QJsonObject& o) { o.insert("publicAccentColor", QJsonValue::Null); });
        _f->signIn();
        _open();
        QVERIFY(t::click(t::findByName(_tab, "sfAccentOwn")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        QCOMPARE(t::findByName<ui::TextField>(_w.nav->top()->content(), "sfOwnColourField")->text(), "#");
        // Saved untouched, the lone # is refused just as in the "only #" row of ownColours().
        QVERIFY(t::click(t::findByName(_w.nav->top()->content(), "sfOwnColourSave")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("st_colour_bad"); }));
        QVERIFY(_patches().isEmpty());
    }

    void imagesUploadedAndRemoved() {
        _f->signIn();
        _open();
        QVERIFY(!t::findByName(_tab, "sfImage_publicOgImageUrl"));
        _plugins->nextPickedImage =
            QVariantMap{{"bytes", _sfPng()}, {"name", "/home/shop/pictures/spring.png"}};
        QVERIFY(t::click(t::findByName(_tab, "sfUpload_publicOgImageUrl")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("st_saved"); }));
        const auto uploads = _f->server().log("POST", "/organizations/me/og-image");
        QCOMPARE(uploads.size(), 1);
        // The picker gave a full path, but only its last part goes out as the file name.
        QVERIFY(uploads.first().body.contains("filename=\"spring.png\""));
        QVERIFY(_tab->org().value("publicOgImageUrl").toString().startsWith("/api/v1/uploads/"));
        QVERIFY(t::waitUntil([&] {
            QWidget* close = t::findByName(_tab, "sfRemove_publicOgImageUrl");
            return close && close->isVisible();
        }));

        // Removal asks nothing and says nothing.
        QVERIFY(t::click(t::findByName(_tab, "sfRemove_publicOgImageUrl")));
        QVERIFY(t::waitUntil([&] { return _tab->org().value("publicOgImageUrl").isNull(); }));
        // One DELETE, already logged by the time the tab's field is null.
        QCOMPARE(_f->server().log("DELETE", "/organizations/me/og-image").size(), 1);
        t::settle(5);
        QVERIFY(!t::findByName(_tab, "sfImage_publicOgImageUrl"));
        QCOMPARE(toastText(_tab), kestrova::tr("st_saved")); // the upload's, not a new one
        // Reads the organisation again through Api, so a removal that happened only in the tab's
        // copy would fail here.
        const QJsonObject stored = await(Api::instance().get("/organizations/me", {}, false)).toObject();
        QVERIFY(stored.value("publicOgImageUrl").isNull());
    }

    void offlineUploadKeepsTheOldImage() {
        _f->signIn();
        _open();
        // Scripted after the tab has loaded. The dropped request is still logged, which is why its
        // body can be read at the end of the test.
        _f->server().script("POST", "/organizations/me/logo", drop());
        _plugins->nextPickedImage = QVariantMap{{"bytes", _sfPng()}, {"name", ""}};
        QVERIFY(t::click(t::findByName(_tab, "sfUpload_logoUrl")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("st_photo_queued"); }));
        // The upload waits in the offline queue, and until it is sent the tab's organisation and
        // its card stay without a logo.
        QCOMPARE(Offline::instance().queue().size(), 1);
        QVERIFY(_tab->org().value("logoUrl").isNull());
        QVERIFY(!t::findByName(_tab, "sfImage_logoUrl"));
        QVERIFY(_f->server()
                    .log("POST", "/organizations/me/logo")
                    .first()
                    .body.contains("filename=\"image.jpg\""));
    }

    void openAndCopyTheAddress() {
        _f->signIn();
        _open();
        const QString url = "https://gulzor." + config::storefrontDomain();
        QCOMPARE(t::findByName<ui::Label>(_tab, "sfAddress")->text(), url.mid(8));
        QVERIFY(t::click(t::findByName(_tab, "sfOpen")));
        QVERIFY(t::waitUntil([&] { return !_plugins->launchedUrls.isEmpty(); }));
        QCOMPARE(_plugins->launchedUrls, QList<QString>{url});
        // Emptied first, so the text compared below can only come from the copy button.
        QGuiApplication::clipboard()->clear();
        QVERIFY(t::click(t::findByName(_tab, "sfCopyAddress")));
        QCOMPARE(QGuiApplication::clipboard()->text(), url);
        QCOMPARE(toastText(_tab), kestrova::tr("link_copied"));
        // Nothing on this computer opens it: the message gives the link instead.
        _plugins->launchSucceeds = false;
        QVERIFY(t::click(t::findByName(_tab, "sfOpen")));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("link_open_failed").replace("{url}", url); }));
        QVERIFY(toastIsError(_tab));
    }

    // A slug that makes no host name is neither opened nor copied; the frame says why.
    void badSlugIsNotOpened() {
        // The space makes "gul zor." plus the domain an invalid host name.
        _org([](QJsonObject& o) { o["slug"] = "gul zor"; });
        _f->signIn();
        _open();
        const QString problem =
            kestrova::tr("sf_bad_host").replace("{host}", "gul zor." + config::storefrontDomain());
        // The same message stands where the address would be and comes up again as the toast when
        // opening is tried.
        QCOMPARE(t::findByName<ui::Label>(_tab, "sfAddress")->text(), problem);
        QVERIFY(t::click(t::findByName(_tab, "sfOpen")));
        t::settle();
        QCOMPARE(toastText(_tab), problem);
        QVERIFY(toastIsError(_tab));
        QVERIFY(_plugins->launchedUrls.isEmpty());
        // A known text on the clipboard shows that the refused copy leaves it untouched, rather
        // than clearing it.
        QGuiApplication::clipboard()->setText("before");
        QVERIFY(t::click(t::findByName(_tab, "sfCopyAddress")));
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");
    }

    void failedLoadShowsOnlyTheError() {
        _f->signIn();
        // Scripted between signing in and opening, so the sign-in is done and it is the tab's own
        // load that fails.
        _f->server().script("GET", "/organizations/me",
                            answer(500, QJsonObject{{"message", "Down for a minute"}}));
        _open();
        QCOMPARE(_tab->loadError(), std::optional<QString>("Down for a minute"));
        QCOMPARE(t::textOf(t::findByName(_tab, "sfLoadError")), QStringLiteral("Down for a minute"));
        // The cards are not built at all after a failed load, so there are no fields to edit or
        // save.
        QVERIFY(!t::findByName(_tab, "sfBody"));
    }
};

} // namespace kestrova::testing

// Supplies main() with an application object and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(kestrova::testing::TestStorefront)
#include "tst_storefront.moc"
