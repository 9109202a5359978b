// The storefront's address and custom domains against the development server: the address the
// tab opens and copies, the messenger link, the rename dialog's checks (one per change, late
// answers for older text dropped, none kept in the cache), a rename saved and read back, the
// domains added, verified (also failing), made primary and removed, and the QR code compared
// module by module with the encoder's matrix, sampled from the painted widget.

#include "../core/tst_store_support.h"
#include "SettingsTestSupport.h"

#include "core/Config.h"
#include "core/Json.h"
#include "core/Offline.h"
#include "core/Tr.h"
#include "settings/storefront/QrCodeView.h"
#include "settings/storefront/Storefront.h"
#include "shell/kit/Pill.h"
#include "ui/Labels.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/ListTile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include <qrencode.h>

namespace kestrova::testing {

namespace t = kestrova::ui::testing;

// Holds the development server, the window and the tab for the length of one test. The tests find
// widgets by object name and check both what the page shows and what the server logged. The tests
// of plain addresses call the link functions directly and open no tab.
class TestStorefrontDomains : public QObject {
    Q_OBJECT

    std::unique_ptr<StoreFixture> _f;
    ScreenWindow _w;
    // Borrowed: the factory given to _w.open() creates it and cleanup() drops the window it lives
    // in, so a test has to call _open() before it touches _tab.
    StorefrontTab* _tab = nullptr;

    // Waits for the first load before switching to the page with the links and domains. Data
    // planted on the server before this call is part of that load; data planted later shows only
    // after a reload.
    void _open() {
        _tab = static_cast<StorefrontTab*>(_w.open(
            1200, [] { return new StorefrontTab; }, 1200));
        QVERIFY(t::waitUntil([&] { return !_tab->isLoading(); }));
        _tab->showTab(1);
        t::settle();
    }
    // Changes org1 straight in the server's data: the callback edits a copy, which put() writes
    // back. The tab hears nothing of it, so the change belongs before _open().
    void _org(const std::function<void(QJsonObject&)>& change) {
        _f->server().withData([&](dev::DevServer& s) {
            QJsonObject org = *s.get("", "organizations", "org1");
            change(org);
            return s.put("", "organizations", org);
        });
    }
    // Looked up anew on every call, because the top page changes: a dialog while the depth is 2,
    // the tab's own page once it is back to 1.
    QWidget* _top() { return _w.nav->top()->content(); }
    // The panels share their widget names, so the panel is found by the domain's id first and the
    // widget inside it second. Null when either is missing, which the tests also use to prove that
    // a button is not offered.
    QWidget* _inDomain(const QString& id, const char* name) {
        QWidget* panel = t::findByName(_tab, "sfDomain_" + id);
        return panel ? t::findByName(panel, name) : nullptr;
    }
    // The availability checks that reached the server, read from its log and not from the dialog,
    // so a check sent once too often shows up as well.
    QList<dev::LoggedRequest> _checks() {
        return _f->server().log("GET", "/organizations/me/slug-availability");
    }
    // Presses a button of a domain's panel once the rebuilt card shows it, and waits for the reload.
    bool _press(const QString& id, const char* name) {
        // The widget is looked up again on each poll, since a reload rebuilds the card and a
        // pointer kept from before could be stale. Failure is returned, not asserted, so that the
        // caller's QVERIFY ends the test itself.
        if (!t::waitUntil([&] {
                QWidget* w = _inDomain(id, name);
                return w && w->isVisible();
            }))
            return false;
        // Read before the click: a reload that finishes quickly would otherwise already be in the
        // count, and the wait for a higher one would time out.
        const int loads = _tab->loadCount();
        return t::click(_inDomain(id, name)) && t::waitUntil([&] { return _tab->loadCount() > loads; });
    }

private slots:
    void initTestCase() { t::init(); }
    // Every test gets its own server and sign-in, so domains added or a slug renamed by one test
    // are not there for the next.
    void init() {
        _f = std::make_unique<StoreFixture>();
        QVERIFY(_f->ok());
        _f->signIn();
        setLanguage(QStringLiteral("en"));
    }
    // The window goes first and the server last, so that the tab is no longer alive when the
    // server it reads from is destroyed. The settling in between lets pending events run out.
    void cleanup() {
        _w.window.reset();
        t::settle();
        StoreFixture::settle();
        _f.reset();
    }

    // A custom domain takes over the address only when it is active and primary at once; in the
    // other rows the address falls back to the slug.
    void address_data() {
        QTest::addColumn<QJsonArray>("domains");
        QTest::addColumn<QString>("url");
        const QString slug = "https://gulzor." + config::storefrontDomain();
        QTest::newRow("no domains") << QJsonArray() << slug;
        QTest::newRow("a primary one not active")
            << QJsonArray{QJsonObject{{"domain", "a.uz"}, {"status", "pending"}, {"isPrimary", true}}}
            << slug;
        // The flag is the string "yes" here, not JSON true, and the expected address is still the
        // slug's: a value that merely looks true does not make a domain primary.
        QTest::newRow("an active one not primary")
            << QJsonArray{QJsonObject{{"domain", "a.uz"}, {"status", "active"}, {"isPrimary", "yes"}}}
            << slug;
        // a.uz is flagged primary but failed, so it is passed over; b.uz and c.uz both qualify and
        // the earlier one in the list wins.
        QTest::newRow("the first of two active primaries")
            << QJsonArray{QJsonObject{{"domain", "a.uz"}, {"status", "failed"}, {"isPrimary", true}},
                          QJsonObject{{"domain", "b.uz"}, {"status", "active"}, {"isPrimary", true}},
                          QJsonObject{{"domain", "c.uz"}, {"status", "active"}, {"isPrimary", true}}}
            << "https://b.uz";
    }
    void address() {
        QFETCH(QJsonArray, domains);
        QFETCH(QString, url);
        const QJsonObject org{{"slug", "gulzor"}};
        QCOMPARE(storefrontUrl(org, objectsOf(domains)), url);
        // The messenger link names the slug whatever domain is primary.
        QCOMPARE(storefrontMessengerLink(org), config::storefrontBotLink() + "?startapp=gulzor");
    }

    // Addresses are built by QUrl and refused with a reason: an empty slug, a slug or custom
    // domain that is not a host name. A name in another script is a host name.
    void refusedAddresses() {
        // A link is either a url or a problem: where a reason is expected, the url has to be empty
        // too, so that no half-built address can be copied.
        const QString domain = config::storefrontDomain();
        const StorefrontLink none = storefrontLink(QJsonObject{{"slug", ""}}, {});
        QVERIFY(none.url.isEmpty());
        QCOMPARE(none.problem, kestrova::tr("sf_no_slug"));
        QCOMPARE(storefrontLink(QJsonObject{}, {}).problem, kestrova::tr("sf_no_slug"));
        // The message names the whole host, slug and storefront domain together, and not just the
        // slug the user typed.
        const StorefrontLink spaced = storefrontLink(QJsonObject{{"slug", "gul zor"}}, {});
        QVERIFY(spaced.url.isEmpty());
        QCOMPARE(spaced.problem, kestrova::tr("sf_bad_host").replace("{host}", "gul zor." + domain));
        // Characters that would end the host or split it, a hyphen at either end, an empty label
        // between two dots, and 64 letters, one more than the 63 a DNS label may have.
        for (const QString& slug :
             QStringList{"a/b", "-gulzor", "gulzor-", "a?b", "a@b", "a..b", QString(64, u'a')})
            QVERIFY2(!storefrontLink(QJsonObject{{"slug", slug}}, {}).ok(), qPrintable(slug));
        // The expected address carries the ASCII (xn--) form of the host, which is what
        // QUrl::toAce() gives, not the Cyrillic letters.
        const StorefrontLink cyrillic = storefrontLink(QJsonObject{{"slug", "гулзор"}}, {});
        QVERIFY(cyrillic.ok());
        QCOMPARE(cyrillic.url, "https://" + QString::fromLatin1(QUrl::toAce("гулзор." + domain)));
        // The slug is fine here, yet the bad primary domain is not quietly replaced by the slug's
        // address: the link is refused and names the domain, and storefrontUrl() gives an empty
        // string.
        const QList<QJsonObject> bad{
            QJsonObject{{"domain", "shop.uz/evil"}, {"status", "active"}, {"isPrimary", true}}};
        const StorefrontLink custom = storefrontLink(QJsonObject{{"slug", "gulzor"}}, bad);
        QVERIFY(custom.url.isEmpty());
        QCOMPARE(custom.problem, kestrova::tr("sf_bad_host").replace("{host}", "shop.uz/evil"));
        QCOMPARE(storefrontUrl(QJsonObject{{"slug", "gulzor"}}, bad), QString());

        // The messenger link's slug is percent-encoded; an empty one is refused.
        QCOMPARE(storefrontMessengerLink(QJsonObject{{"slug", "a b&c=d#e"}}),
                 config::storefrontBotLink() + "?startapp=a%20b%26c%3Dd%23e");
        // A slug of one blank counts as empty, so it gets the missing-slug reason and is not
        // encoded as %20.
        const StorefrontLink noBot = storefrontMessengerTarget(QJsonObject{{"slug", " "}});
        QVERIFY(noBot.url.isEmpty());
        QCOMPARE(noBot.problem, kestrova::tr("sf_no_slug"));
    }

    // With no slug nothing is copied or drawn as a code; the tab says why.
    void emptySlugIsRefused() {
        // The catalogue is published on purpose: the code is hidden for an unpublished storefront,
        // so without this its absence would say nothing about the slug.
        _org([](QJsonObject& o) {
            o["slug"] = "";
            o["publicCatalogEnabled"] = true;
        });
        _open();
        // A known text in the clipboard shows that the buttons write nothing at all; with an empty
        // clipboard, copying an empty string would go unnoticed.
        QGuiApplication::clipboard()->setText("before");
        QVERIFY(t::click(t::findByName(_tab, "sfCopyLink")));
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");
        QCOMPARE(toastText(_tab), kestrova::tr("sf_no_slug"));
        QVERIFY(t::click(t::findByName(_tab, "sfCopyMessenger")));
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");
        QVERIFY(!t::findByName<QrCodeView>(_tab, "qrCode"));
        QCOMPARE(t::findByName<ui::ListTile>(_tab, "sfSlugTile")->titleLabel()->text(),
                 kestrova::tr("sf_no_slug"));
        QCOMPARE(_tab->url(), QString());
        // The first page shows the address with a copy button of its own, which has to refuse in
        // the same way.
        _tab->showTab(0);
        t::settle();
        QCOMPARE(t::findByName<ui::Label>(_tab, "sfAddress")->text(), kestrova::tr("sf_no_slug"));
        QVERIFY(t::click(t::findByName(_tab, "sfCopyAddress")));
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");
    }

    void copiedLinks() {
        _open();
        // Emptied first, so that a link left by an earlier test cannot satisfy the comparison.
        QGuiApplication::clipboard()->clear();
        QVERIFY(t::click(t::findByName(_tab, "sfCopyLink")));
        QCOMPARE(QGuiApplication::clipboard()->text(), "https://gulzor." + config::storefrontDomain());
        QCOMPARE(toastText(_tab), kestrova::tr("link_copied"));
        QVERIFY(t::click(t::findByName(_tab, "sfCopyMessenger")));
        QCOMPARE(QGuiApplication::clipboard()->text(), config::storefrontBotLink() + "?startapp=gulzor");
    }

    // A domain from the dialog (trimmed, lower case), verified, made primary and back, removed.
    void domainLifecycle() {
        // One domain goes through all its states in order, and each step relies on the one before.
        // After every reload the panel is looked up again by the domain's id.
        _open();
        QVERIFY(t::click(t::findByName(_tab, "sfAddDomain")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        QCOMPARE(t::textOf(t::findByName(_top(), "sfDnsHelp")),
                 kestrova::tr("sf_dns") + ": CNAME shops.kestrova.app\nA 203.0.113.10");
        t::type(t::findByName<ui::TextField>(_top(), "sfDomainField")->lineEdit(), "  Shop.Example.COM ");
        // Taken before the button is pressed, as in _press(), so that the reload after the
        // addition is counted.
        const int loads = _tab->loadCount();
        QVERIFY(t::click(t::findByName(_top(), "sfDomainAdd")));
        QVERIFY(t::waitUntil([&] { return _tab->loadCount() > loads; }));
        QCOMPARE(_f->server().log("POST", "/custom-domains").first().object(),
                 (QJsonObject{{"domain", "shop.example.com"}}));
        // The server starts with two domains for this shop. The new one is expected at the end of
        // the list, which is where its id is read from.
        QCOMPARE(_tab->domains().size(), 3);
        const QString id = settingIdOfLast();
        QCOMPARE(t::textOf(_inDomain(id, "sfDomainStatus")), kestrova::tr("dom_pending"));
        // A pending domain offers no button to make it primary. After the verification it is the
        // other way round: that button appears and the verify button goes.
        QVERIFY(!_inDomain(id, "sfDomainPrimary"));

        QVERIFY(_press(id, "sfDomainVerify"));
        QCOMPARE(_f->server().log("POST", "/custom-domains/" + id + "/verify").first().object(),
                 QJsonObject());
        QCOMPARE(t::textOf(_inDomain(id, "sfDomainStatus")), kestrova::tr("dom_active"));
        QVERIFY(!_inDomain(id, "sfDomainVerify"));
        QCOMPARE(t::textOf(_inDomain(id, "sfDomainPrimary")), kestrova::tr("dom_primary"));

        QVERIFY(_press(id, "sfDomainPrimary"));
        // The same route is posted twice, first with true and then with false, so the last entry
        // is the one to look at. One button does both, and its label tells which comes next.
        QCOMPARE(_f->server().log("POST", "/custom-domains/" + id + "/primary").last().object(),
                 (QJsonObject{{"enabled", true}}));
        // Active and primary now, so the tab's address moves to the domain; taking the flag away
        // below brings the slug's address back.
        QCOMPARE(_tab->url(), QStringLiteral("https://shop.example.com"));
        QCOMPARE(t::textOf(_inDomain(id, "sfDomainPrimary")), kestrova::tr("dom_unprimary"));
        QVERIFY(_press(id, "sfDomainPrimary"));
        QCOMPARE(_f->server().log("POST", "/custom-domains/" + id + "/primary").last().object(),
                 (QJsonObject{{"enabled", false}}));
        QCOMPARE(_tab->url(), "https://gulzor." + config::storefrontDomain());

        // The request goes out on this click; no confirmation page comes in between.
        QVERIFY(_press(id, "sfDomainDelete"));
        QCOMPARE(_f->server().log("DELETE", "/custom-domains/" + id).size(), 1);
        QCOMPARE(_tab->domains().size(), 2);
        QVERIFY(!t::findByName(_tab, "sfDomain_" + id));
    }

    void failedVerificationShowsItsError() {
        _open();
        // Planted after the tab has loaded: the stored error makes the next verification fail,
        // while the panel on screen shows no error yet.
        _f->server().withData([](dev::DevServer& s) {
            auto row = s.get("org1", "custom_domains", "dm1");
            row->insert("_verifyError", "No CNAME record found");
            return s.put("org1", "custom_domains", *row);
        });
        QVERIFY(!_inDomain("dm1", "sfDomainError"));
        QVERIFY(_press("dm1", "sfDomainVerify"));
        QCOMPARE(t::textOf(_inDomain("dm1", "sfDomainStatus")), kestrova::tr("dom_failed"));
        QCOMPARE(t::textOf(_inDomain("dm1", "sfDomainError")), QStringLiteral("No CNAME record found"));
        // The verify button stays after a failure, so that the user can correct the DNS record and
        // try again.
        QVERIFY(_inDomain("dm1", "sfDomainVerify"));
    }

    void refusalsAndRemovedRecords() {
        // A record with the status "removed" still comes from the server's data; it is the tab
        // that must leave it out. Planted before _open(), so the first load already meets it.
        _f->server().withData([](dev::DevServer& s) {
            s.collection("org1", "custom_domains")
                .append(QJsonObject{{"id", "dom9"}, {"domain", "old.uz"}, {"status", "removed"}});
            return true;
        });
        _open();
        QVERIFY(!t::findByName(_tab, "sfDomain_dom9"));
        QVERIFY(t::findByName(_tab, "sfDomain_dm1"));
        // A domain added twice is refused; the list stays as it was.
        QVERIFY(t::click(t::findByName(_tab, "sfAddDomain")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        t::type(t::findByName<ui::TextField>(_top(), "sfDomainField")->lineEdit(), "gulzor.uz");
        // A refused addition must not reload the list. The count is compared after settling, which
        // gives an unwanted reload the time to show.
        const int loads = _tab->loadCount();
        QVERIFY(t::click(t::findByName(_top(), "sfDomainAdd")));
        QVERIFY(t::waitUntil([&] { return toastIsError(_tab); }));
        QVERIFY(toastText(_tab).contains("already"));
        t::settle(5);
        QCOMPARE(_tab->loadCount(), loads);
        // An empty one is not sent.
        QVERIFY(t::click(t::findByName(_tab, "sfAddDomain")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        QVERIFY(t::click(t::findByName(_top(), "sfDomainAdd")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        t::settle(5);
        // The single request is the refused gulzor.uz; the empty field closed the dialog without
        // adding a second.
        QCOMPARE(_f->server().log("POST", "/custom-domains").size(), 1);
    }

    // One check per change of the text, each asked of the service; an answer for older text is
    // dropped; the current slug and an empty field ask nothing.
    void renameChecks() {
        _open();
        QVERIFY(t::click(t::findByName(_tab, "sfSlugTile")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        // These pointers may be kept for the whole test because the dialog stays open until it is
        // cancelled at the end.
        auto* field = t::findByName<ui::TextField>(_top(), "sfSlugField");
        auto* message = t::findByName<ui::Label>(_top(), "sfSlugMessage");
        auto* save = t::findByName<ui::Button>(_top(), "sfSlugSave");
        QCOMPARE(field->text(), QStringLiteral("gulzor"));
        QVERIFY(!save->isEnabled());
        // Sorted, so that the comparison does not depend on the order in which the requests
        // reached the server. For these prefixes the sorted order is also the order of typing.
        const auto asked = [&] {
            QStringList out;
            for (const dev::LoggedRequest& r : _checks())
                out << r.query.value("candidate");
            out.sort();
            return out;
        };

        // "moda" is the other shop's: the answers for "m" to "moda" come late, after "moda1"'s.
        _f->server().script("GET", "/organizations/me/slug-availability", delay(500, 4));
        // Clearing asks nothing, so the four delays fall on "m", "mo", "mod" and "moda", and the
        // fifth check, for "moda1", is answered at once.
        field->lineEdit()->clear();
        t::type(field->lineEdit(), "moda1");
        QVERIFY(
            t::waitUntil([&] { return message->isVisible() && message->text() == kestrova::tr("slug_ok"); }));
        QVERIFY(save->isEnabled());
        QCOMPARE(message->color(), settingsColors().good);
        QVERIFY(t::waitUntil([&] { return asked().size() == 5; }));
        t::settle(5);
        QCOMPARE(asked(), (QStringList{"m", "mo", "mod", "moda", "moda1"}));
        // The late "taken" for "moda" changed nothing.
        QCOMPARE(message->text(), kestrova::tr("slug_ok"));
        QVERIFY(save->isEnabled());
        // None of them is kept in the response cache.
        for (auto it = Offline::instance().cacheIndex().cbegin();
             it != Offline::instance().cacheIndex().cend(); ++it)
            QVERIFY2(!it.key().contains("slug-availability"), qPrintable(it.key()));

        // A reason in red, trimmed and lower-cased first.
        retype(field, " MODA ");
        QVERIFY(t::waitUntil([&] { return message->text() == kestrova::tr("slug_taken"); }));
        QCOMPARE(message->color(), settingsColors().danger);
        QVERIFY(!save->isEnabled());
        // The current slug and an empty field ask nothing and clear the message.
        QVERIFY(t::waitUntil([&] { return asked().size() == 10; }));
        retype(field, "gulzor");
        // Checked without waiting: the message goes as soon as the current slug is back in the
        // field, and the late answers for "g" to "gulzo" must not bring it back.
        QVERIFY(!message->isVisible());
        // Five more for "g" to "gulzo", 10 + 5 = 15; the sixth letter completes the current slug
        // and asks nothing.
        QVERIFY(t::waitUntil([&] { return asked().size() == 15; }));
        t::settle(5);
        QVERIFY(!message->isVisible());
        QVERIFY(!asked().contains("gulzor"));
        field->lineEdit()->clear();
        t::settle(5);
        QCOMPARE(asked().size(), 15);
        QVERIFY(!message->isVisible());
        QVERIFY(t::click(t::findByName(_top(), "sfSlugCancel")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 1; }));
        QVERIFY(_f->server().log("PATCH", "/organizations/me/slug").isEmpty());
    }

    // A reason this client has no text for shows a readable message, never its key.
    void unknownSlugReasonIsReadable() {
        _open();
        QVERIFY(t::click(t::findByName(_tab, "sfSlugTile")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        auto* field = t::findByName<ui::TextField>(_top(), "sfSlugField");
        auto* message = t::findByName<ui::Label>(_top(), "sfSlugMessage");
        // Scripted five times, once for each letter of "admin", so that no prefix gets the
        // server's own answer.
        _f->server().script("GET", "/organizations/me/slug-availability",
                            answer(200, QJsonObject{{"available", false}, {"reason", "reserved-word"}}, 5));
        retype(field, "admin");
        QVERIFY(t::waitUntil([&] { return message->isVisible() && !message->text().isEmpty(); }));
        QCOMPARE(message->text(), kestrova::tr("sf_slug_unusable"));
        QVERIFY(!message->text().contains("slug_"));
        // The leftovers are dropped before the second case: here the name is available with a
        // reason the client does not know, and the availability decides.
        _f->server().clearScripts();
        _f->server().script("GET", "/organizations/me/slug-availability",
                            answer(200, QJsonObject{{"available", true}, {"reason", "fresh-and-new"}}));
        retype(field, "admin2");
        QVERIFY(t::waitUntil([&] { return message->text() == kestrova::tr("slug_ok"); }));
        QVERIFY(t::click(t::findByName(_top(), "sfSlugCancel")));
    }

    void renameSavedAndReadBack() {
        _open();
        const int loads = _tab->loadCount();
        QVERIFY(t::click(t::findByName(_tab, "sfSlugTile")));
        QVERIFY(t::waitUntil([&] { return _w.nav->depth() == 2; }));
        auto* field = t::findByName<ui::TextField>(_top(), "sfSlugField");
        // Typed with blanks and capitals; the request below has to carry "gulzor-flowers", the
        // same form the check was asked for.
        retype(field, " Gulzor-Flowers ");
        auto* save = t::findByName<ui::Button>(_top(), "sfSlugSave");
        // The button opens only after a check has said the name is free, so a click before that
        // would do nothing.
        QVERIFY(t::waitUntil([&] { return save->isEnabled(); }));
        QVERIFY(t::click(save));
        QVERIFY(t::waitUntil([&] { return toastText(_tab) == kestrova::tr("saved"); }));
        QCOMPARE(_f->server().log("PATCH", "/organizations/me/slug").first().object(),
                 (QJsonObject{{"slug", "gulzor-flowers"}}));
        // Not waited for: by the time the "saved" message shows, the tab has already been
        // reloaded, and the address below comes from what was read back.
        QVERIFY(_tab->loadCount() > loads);
        QCOMPARE(_tab->url(), "https://gulzor-flowers." + config::storefrontDomain());
        QCOMPARE(t::findByName<ui::ListTile>(_tab, "sfSlugTile")->titleLabel()->text(),
                 "gulzor-flowers." + config::storefrontDomain());
    }

    // The code shown is the encoder's matrix for the address, module by module, in black on a
    // transparent ground; it is shown only while the storefront is published.
    void qrCodeIsTheEncodersMatrix() {
        _open();
        auto* qr = t::findByName<QrCodeView>(_tab, "qrCode");
        QVERIFY(qr);
        // The widget has to encode the same bytes with the same settings: version 0 lets the
        // library pick the smallest size that fits, with error correction L, byte mode and case
        // kept. Any other choice gives another matrix.
        const QByteArray text = _tab->url().toUtf8();
        QRcode* code = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
        QVERIFY(code);
        const int n = code->width;
        QCOMPARE(qr->modules(), n);
        QCOMPARE(qr->size(), QSize(140, 140));
        // Modules are whole pixels, so the division drops the rest: a code of 29 modules gets 120
        // / 29 = 4 pixels each and fills 116 of the 140, with a margin of at least 10 on every
        // side.
        const int m = qr->moduleSize();
        QCOMPARE(m, (140 - 20) / n);
        QImage shot(qr->size(), QImage::Format_ARGB32_Premultiplied);
        // Starts transparent, and the render flags leave out the window background, so a pixel
        // that stays transparent is one the widget did not paint.
        shot.fill(Qt::transparent);
        qr->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        const QPoint o = qr->origin();
        QVERIFY(o.x() >= 10 && o.y() >= 10);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Only the lowest bit of a byte tells dark from light; the library uses the higher
                // ones to mark what kind of module it is.
                const bool dark = code->data[y * n + x] & 1;
                // Every pixel of the module, corners included: whole pixels, no antialiasing.
                for (const QPoint d :
                     {QPoint(0, 0), QPoint(m - 1, 0), QPoint(0, m - 1), QPoint(m - 1, m - 1)}) {
                    // With 4 pixels a module, the one at x = 2, y = 1 starts 8 right and 4 below
                    // the origin, and its corners lie at offsets 0 and 3.
                    const QColor c = shot.pixelColor(o + QPoint(x * m, y * m) + d);
                    if (dark)
                        QVERIFY2(c == QColor(Qt::black), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    else
                        QVERIFY2(c.alpha() == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                }
            }
        // The encoder allocates the matrix and leaves it to the caller to free; it is not read
        // after this.
        QRcode_free(code);
        QCOMPARE(shot.pixelColor(o - QPoint(1, 1)).alpha(), 0);

        // Only JSON true shows it.
        await(Api::instance().patch("/organizations/me", {{"publicCatalogEnabled", "yes"}}, false));
        // The change went through the API and not through the tab, so the tab has to be told to
        // read again. The widget may then be gone or just hidden; either will do.
        auto again = _tab->reload();
        await(std::move(again));
        t::settle();
        QVERIFY(!t::findByName<QrCodeView>(_tab, "qrCode") ||
                !t::findByName<QrCodeView>(_tab, "qrCode")->isVisible());
    }

private:
    // Meant for the moment right after an addition, when the new domain is last. The list must not
    // be empty.
    QString settingIdOfLast() { return _tab->domains().last().value("id").toString(); }
};

} // namespace kestrova::testing

// Supplies main() with the application object and runs the private slots. The .moc file is
// included after it because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(kestrova::testing::TestStorefrontDomains)
#include "tst_storefrontdomains.moc"
