// The signed-out screens driven as a user would, against the development server in-process: the
// sign-in by phone and code or by e-mail, the registration, the password reset, the frame's two
// layouts, the legal links and the language picker.

#include "AppFixture.h"
#include "PluginDoubles.h"
#include "TestSupport.h"
#include "core/Language.h"

#include "core/Api.h"
#include "core/Config.h"
#include "core/Offline.h"
#include "core/SecureStore.h"
#include "core/Session.h"
#include "core/Tr.h"
#include "core/startup/KestrovaApp.h"
#include "shell/AuthFrame.h"
#include "shell/LanguagePicker.h"
#include "shell/LoginScreen.h"
#include "shell/RegisterScreen.h"
#include "ui/Input.h"
#include "ui/Navigator.h"
#include "ui/Testing.h"
#include "ui/ToastArea.h"
#include "ui/controls/DropdownField.h"
#include "ui/controls/TextField.h"
#include "ui/controls/Toggles.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace kestrova;
using kestrova::testing::await;
namespace t = kestrova::ui::testing;
using dev::Script;

// Each test gets its own server, plugin doubles, session and application, and begins on the phone
// sign-in. It types and clicks through widgets found by object name, waits until the request has
// ended, then compares what the server logged with what the screen now shows. An answer can be
// scripted for a route to delay, drop or replace it. The helpers at the end search from _root or
// _window, so these two must point at what is on screen.
class TestSignIn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { t::init(); }

    // The empty secure store and the session reset come before the application is built, so it
    // finds no earlier sign-in and opens on the sign-in screen. The last check makes sure of that,
    // since the tests use login() without testing it for null.
    void init() {
        _app = std::make_unique<testing::AppFixture>();
        QVERIFY(_app->ok());
        _plugins = std::make_unique<testing::PluginDoubles>();
        _plugins->install();
        SecureStore::setInstanceForTests(std::make_shared<MemorySecureStore>());
        Session::resetForTests();
        // 1100 is above the width of 1000 at which the brand panel appears, so tests start in the
        // wide layout unless they resize the window.
        _window = std::make_unique<t::TestWindow>(1100, 800);
        _root = new KestrovaApp();
        _window->setContent(_root);
        QVERIFY(login());
    }

    // The window goes first, so that its widgets are no longer there when the session, the doubles
    // and the server behind them are taken away.
    void cleanup() {
        _window.reset();
        Session::resetForTests();
        SecureStore::setInstanceForTests(nullptr);
        _plugins.reset();
        _app.reset();
    }

    // ---- phone and code ----

    void phoneNumberAsSent_data() {
        // The field already holds "+998 " and typing adds to it. What is sent is the leading plus
        // followed by the digits alone: "(90) 123-45-67" loses its brackets, blank and dashes.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("formatted") << "(90) 123-45-67"
                                   << "+998901234567";
        // With nothing typed the prefix goes out by itself: the screen does not check the length
        // of the number before asking for a code.
        QTest::newRow("untouched") << ""
                                   << "+998";
        // The field holds "+998 +1 x2" here. The second plus, the blanks and the letter are
        // dropped, which leaves 998, 1 and 2 behind the first plus.
        QTest::newRow("a typed plus and letters") << "+1 x2"
                                                  << "+99812";
    }
    void phoneNumberAsSent() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        t::type(field("loginPhone"), typed);
        QVERIFY(t::click(button("loginGetCode")));
        QVERIFY(t::waitUntil([&] { return !login()->busy(); }));
        const auto log = _app->server().log("POST", "/auth/phone/request-otp");
        // Qt Test calls init() for each data row as well, so the log starts empty and one entry
        // means one request from this row.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.last().object(), (QJsonObject{{"phone", sent}, {"lang", "ru"}}));
    }

    void codeSignsInAndTheShellShows() {
        t::type(field("loginPhone"), "(90) 123-45-67");
        QVERIFY(t::click(button("loginGetCode")));
        QVERIFY(t::waitUntil([&] { return login()->codeSent() && !login()->busy(); }));
        // The number is locked while the code is entered, and the code field has the focus.
        QVERIFY(!field("loginPhone")->isEnabled());
        QVERIFY(!button("loginGetCode")->isVisible());
        QVERIFY(t::waitUntil([&] { return field("loginCode")->lineEdit()->hasFocus(); }));
        // The code is read from the server's own data, as no message is delivered in the test.
        const QString code = lastCode();
        QCOMPARE(code.size(), 6);
        // Blanks around the code must be trimmed: the verification body below carries the bare six
        // digits.
        t::type(field("loginCode"), "  " + code + " ");
        t::key(field("loginCode"), Qt::Key_Return);
        // The screen key names the shop whose shell is shown, so this waits for the sign-in and
        // for the change of screen together.
        QVERIFY(t::waitUntil([&] { return _root->screenKey() == "shell:org1"; }, 10000));
        QCOMPARE(_app->server().log("POST", "/auth/phone/verify").last().object(),
                 (QJsonObject{{"phone", "+998901234567"}, {"code", code}, {"lang", "ru"}}));
        QVERIFY(Session::instance().signedIn());
    }

    void wrongCodeKeepsTheCodeStep() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        t::type(field("loginPhone"), "901234567");
        QVERIFY(t::click(button("loginGetCode")));
        QVERIFY(t::waitUntil([&] { return login()->codeSent() && !login()->busy(); }));
        // A wrong code has to differ from the stored one. Should the server have drawn "000000",
        // "111111" is used instead.
        const QString wrong = lastCode() == "000000" ? "111111" : "000000";
        t::type(field("loginCode"), wrong);
        QVERIFY(t::click(button("loginVerify")));
        QVERIFY(t::waitUntil([&] { return !login()->busy(); }));
        QCOMPARE(toastText(), QString("Invalid code"));
        // A refusal leaves the user on the code step: the number stays locked, and the verify
        // button works again for another try.
        QVERIFY(login()->codeSent());
        QVERIFY(!field("loginPhone")->isEnabled());
        QVERIFY(button("loginVerify")->isEnabled());
    }

    // A second Enter while a request runs sends nothing: one code request, one verification.
    void enterDuringARequestSendsNothing() {
        // The delay keeps the first request running while the second Enter is pressed. Without it
        // the answer might come first, and the second Enter would then be a request of its own.
        _app->server().script("POST", "/auth/phone/request-otp",
                              Script{Script::Action::Delay, 200, {}, 300, 1});
        t::type(field("loginPhone"), "901234567");
        t::key(field("loginPhone"), Qt::Key_Return);
        // Checked without waiting: the screen has to be busy by the time the key press returns,
        // because that is what stops the next Enter.
        QVERIFY(login()->busy());
        t::key(field("loginPhone"), Qt::Key_Return);
        QVERIFY(t::waitUntil([&] { return login()->codeSent() && !login()->busy(); }));
        QCOMPARE(_app->server().log("POST", "/auth/phone/request-otp").size(), 1);

        // A scripted refusal makes the typed digits irrelevant and keeps the sign-in screen in
        // place, so login() can still be used while waiting for the end of the request.
        _app->server().script(
            "POST", "/auth/phone/verify",
            Script{Script::Action::Answer, 400, QJsonObject{{"message", "Invalid code"}}, 300, 1});
        t::type(field("loginCode"), "123456");
        t::key(field("loginCode"), Qt::Key_Return);
        QVERIFY(login()->busy());
        // Key_Enter is the key on the number pad and Key_Return the main one; here one follows the
        // other, so the guard has to cover both.
        t::key(field("loginCode"), Qt::Key_Enter);
        QVERIFY(t::waitUntil([&] { return !login()->busy(); }));
        QCOMPARE(_app->server().log("POST", "/auth/phone/verify").size(), 1);
    }

    void switchingModesKeepsTextsAndUnlocksTheNumber() {
        t::type(field("loginPhone"), "901234567");
        QVERIFY(t::click(button("loginGetCode")));
        QVERIFY(t::waitUntil([&] { return login()->codeSent() && !login()->busy(); }));
        t::type(field("loginCode"), "42");
        // The switch is labelled with the mode it leads to, not with the one on screen.
        QCOMPARE(t::textOf(button("loginModeSwitch")), kestrova::tr("by_email"));
        QVERIFY(t::click(button("loginModeSwitch")));
        QCOMPARE(login()->mode(), LoginScreen::Mode::Email);
        QVERIFY(field("loginEmail")->isVisible());
        QVERIFY(!field("loginPhone")->isVisible());
        t::type(field("loginEmail"), "a@b.c");
        QCOMPARE(t::textOf(button("loginModeSwitch")), kestrova::tr("by_phone"));
        QVERIFY(t::click(button("loginModeSwitch")));
        QCOMPARE(login()->mode(), LoginScreen::Mode::Phone);
        // Coming back to the phone mode starts again at the number step. The code field is hidden
        // but still holds "42", so the step is reset while the texts are not.
        QVERIFY(!login()->codeSent());
        QVERIFY(field("loginPhone")->isEnabled());
        QVERIFY(button("loginGetCode")->isVisible());
        QVERIFY(!field("loginCode")->isVisible());
        QCOMPARE(field("loginPhone")->text(), QString("+998 901234567"));
        QCOMPARE(field("loginCode")->text(), QString("42"));
        QCOMPARE(field("loginEmail")->text(), QString("a@b.c"));
    }

    // ---- e-mail and password ----

    void emailAndPasswordAsSent() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        QVERIFY(t::click(button("loginModeSwitch")));
        t::type(field("loginEmail"), "  demo@kestrova.app ");
        t::type(field("loginPassword"), " demo1234 ");
        QVERIFY(t::click(button("loginSubmit")));
        // login() turns null once the shell has taken over, so it is tested before busy(); the
        // wait then ends after a success as well as after a refusal.
        QVERIFY(t::waitUntil([&] { return !login() || !login()->busy(); }));
        // The address is trimmed and the password is sent exactly as typed, since blanks may
        // belong to it.
        QCOMPARE(_app->server().log("POST", "/auth/login").last().object(),
                 (QJsonObject{{"email", "demo@kestrova.app"}, {"password", " demo1234 "}}));
        // The blanks were part of the password: the service refuses it and its message shows.
        QCOMPARE(toastText(), QString("Invalid e-mail or password"));
        QCOMPARE(_root->screenKey(), QString("login"));
    }

    void busyDisablesEveryButton() {
        QVERIFY(t::click(button("loginModeSwitch")));
        _app->server().script("POST", "/auth/login", Script{Script::Action::Delay, 200, {}, 400, 1});
        t::type(field("loginEmail"), "demo@kestrova.app");
        // A password the service refuses keeps the sign-in page up, so its buttons can be looked
        // at again once the answer is in.
        t::type(field("loginPassword"), "wrong");
        t::key(field("loginPassword"), Qt::Key_Return);
        QVERIFY(login()->busy());
        for (const char* name : {"loginSubmit", "loginForgot", "loginModeSwitch", "loginCreateShop"})
            QVERIFY2(!button(name)->isEnabled(), name);
        // t::click() gives false for a button that cannot be pressed. The depth of 1 and the
        // unchanged mode further down confirm that none of the three clicks got through.
        QVERIFY(!t::click(button("loginCreateShop")));
        QVERIFY(!t::click(button("loginForgot")));
        QVERIFY(!t::click(button("loginModeSwitch")));
        // Enter in the field does not pass through the disabled button, so it needs a guard of its
        // own; the single logged request shows that it has one.
        t::key(field("loginPassword"), Qt::Key_Return);
        QVERIFY(t::waitUntil([&] { return !login()->busy(); }));
        QCOMPARE(_root->navigator()->depth(), 1);
        QCOMPARE(login()->mode(), LoginScreen::Mode::Email);
        QCOMPARE(_app->server().log("POST", "/auth/login").size(), 1);
        QVERIFY(button("loginCreateShop")->isEnabled());
    }

    // ---- failures common to the three requests ----

    void noConnection_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("code request") << "/auth/phone/request-otp";
        QTest::newRow("verification") << "/auth/phone/verify";
        QTest::newRow("e-mail sign-in") << "/auth/login";
    }
    void noConnection() {
        QFETCH(QString, route);
        t::type(field("loginPhone"), "901234567");
        // Brings the screen to the step that sends the route under test. The code request needs no
        // more than the number, while the verification first needs a code that was really sent.
        if (route == "/auth/phone/verify") {
            QVERIFY(t::click(button("loginGetCode")));
            QVERIFY(t::waitUntil([&] { return login()->codeSent() && !login()->busy(); }));
            t::type(field("loginCode"), "123456");
        } else if (route == "/auth/login") {
            QVERIFY(t::click(button("loginModeSwitch")));
            t::type(field("loginEmail"), "demo@kestrova.app");
            t::type(field("loginPassword"), "demo1234");
        }
        // Scripted only now, after the preparation, so that the one request dropped is the one
        // this row is about.
        _app->server().script("POST", route, Script{Script::Action::Drop});
        const char* submit = route == "/auth/phone/request-otp" ? "loginGetCode"
                             : route == "/auth/phone/verify"    ? "loginVerify"
                                                                : "loginSubmit";
        QVERIFY(t::click(button(submit)));
        QVERIFY(t::waitUntil([&] { return !login()->busy(); }, 10000));
        QCOMPARE(toastText(), kestrova::tr("no_connection"));
        // A sign-in request that fails is reported and given up, not kept in the offline queue.
        QVERIFY(Offline::instance().queue().isEmpty());
        QVERIFY(button(submit)->isEnabled());
        // A failure does not move the screen to another step: a code counts as sent only in the
        // verification row, where the request for it had succeeded before.
        QCOMPARE(login()->codeSent(), route == "/auth/phone/verify");
        // The number was typed before the rows part, so it must still be there in all three, even
        // in the e-mail mode where its field is hidden.
        QCOMPARE(field("loginPhone")->text(), QString("+998 901234567"));
    }

    void answerWithoutTokenOrShopStays_data() {
        QTest::addColumn<QJsonObject>("answer");
        const QJsonObject user{{"id", "u1"}, {"name", "Dilnoza"}};
        const QJsonObject org{{"id", "org1"}, {"name", "Gulzor Flowers"}};
        QTest::newRow("no token") << QJsonObject{{"user", user}, {"org", org}};
        QTest::newRow("no shop") << QJsonObject{{"token", "t1"}, {"user", user}};
        // Here the shop is present but is a string, which has to count the same as no shop at all.
        QTest::newRow("shop not an object") << QJsonObject{{"token", "t1"}, {"user", user}, {"org", "org1"}};
    }
    void answerWithoutTokenOrShopStays() {
        QFETCH(QJsonObject, answer);
        // The status is 200 in each row, so the screen cannot go by the status and has to look
        // into the answer before it signs in.
        _app->server().script("POST", "/auth/login", Script{Script::Action::Answer, 200, answer});
        QVERIFY(t::click(button("loginModeSwitch")));
        t::type(field("loginEmail"), "demo@kestrova.app");
        t::type(field("loginPassword"), "demo1234");
        QVERIFY(t::click(button("loginSubmit")));
        QVERIFY(t::waitUntil([&] { return !login()->busy(); }));
        // Gives a change of screen that is still pending the time to happen; otherwise the checks
        // below could pass too early.
        t::settle();
        QCOMPARE(_root->screenKey(), QString("login"));
        QVERIFY(!Session::instance().signedIn());
        // Such an answer is passed over without a message, unlike a refusal or a lost connection.
        QVERIFY(toastText().isEmpty());
        QCOMPARE(field("loginEmail")->text(), QString("demo@kestrova.app"));
    }

    // ---- registration ----

    void registrationSignsInAndShowsTheShell() {
        openRegistration();
        t::type(field("registerName"), " Malika Yusupova ");
        t::type(field("registerEmail"), " malika@example.uz ");
        t::type(field("registerShopName"), " Bahor ");
        auto* type = t::findByName<ui::DropdownField>(_root, "registerStoreType");
        QCOMPARE(type->currentText(), kestrova::tr("st_general"));
        QVERIFY(t::click(type));
        QWidget* choice = nullptr;
        // The choices are searched for from the window, not from _root, and with a wait because
        // the list opens after the click. The assignment inside the condition keeps the widget
        // found for the click that follows.
        QVERIFY(t::waitUntil(
            [&] { return (choice = t::findByText(_window.get(), kestrova::tr("st_flowers"))); }));
        QVERIFY(t::click(choice));
        QVERIFY(t::waitUntil([&] { return type->value() == QVariant("flowers"); }));
        t::type(field("registerPassword"), " secret ");
        // The form is complete at this point, so the unticked terms alone hold the button back.
        QVERIFY(!button("registerSubmit")->isEnabled());
        QVERIFY(t::click(button("registerTerms")));
        QVERIFY(button("registerSubmit")->isEnabled());
        QVERIFY(t::click(button("registerSubmit")));
        QVERIFY(t::waitUntil([&] { return _root->screenKey().startsWith("shell:"); }, 10000));
        // Name, e-mail and shop name go out trimmed, while the password keeps its blanks. The
        // language is the session's, "ru" when nothing was chosen.
        QCOMPARE(_app->server().log("POST", "/auth/register").last().object(),
                 (QJsonObject{{"orgName", "Bahor"},
                              {"name", "Malika Yusupova"},
                              {"email", "malika@example.uz"},
                              {"password", " secret "},
                              {"storeType", "flowers"},
                              {"language", "ru"}}));
        // Signing in also removes the registration page that lay above the first one, so the depth
        // falls from 2 back to 1 with the shell on screen.
        QVERIFY(t::waitUntil([&] { return _root->navigator()->depth() == 1; }));
        QVERIFY(t::findByName<QWidget>(_root, "homeShell"));
        QCOMPARE(Session::instance().org().value("name").toString(), QString("Bahor"));
        QCOMPARE(Session::instance().user().value("role").toString(), QString("owner"));
    }

    void registrationChecks_data() {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: sent
        // Qt Test calls this function before init(), so the texts are taken in the language in
        // force at that moment, which has to be the one the rows then run in.
        const QString fill = kestrova::tr("fill_all"), pass = kestrova::tr("password_min");
        QTest::newRow("one-letter shop") << "A"
                                         << "x@y.z"
                                         << "secret" << fill;
        // The length of the shop name counts after trimming: five characters are typed but one is
        // left, and two are needed.
        QTest::newRow("one letter in blanks") << "  A  "
                                              << "x@y.z"
                                              << "secret" << fill;
        QTest::newRow("no @") << "Ab"
                              << "x.y.z"
                              << "secret" << fill;
        // Five characters are too few and the six of the last row are enough, so the minimum is
        // six.
        QTest::newRow("five characters") << "Ab"
                                         << "x@y.z"
                                         << "12345" << pass;
        // With two faults the message is the one for the shop name, so that check comes before the
        // one for the password.
        QTest::newRow("both short") << "A"
                                    << "x@y.z"
                                    << "12345" << fill;
        // The smallest input that passes: two letters, six characters and an "@" anywhere in the
        // address, with nothing required after it.
        QTest::newRow("two letters and a bare @") << "Ab"
                                                  << "name@"
                                                  << "123456" << QString();
    }
    void registrationChecks() {
        QFETCH(QString, shop);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        openRegistration();
        t::type(field("registerName"), "Malika");
        t::type(field("registerEmail"), email);
        t::type(field("registerShopName"), shop);
        t::type(field("registerPassword"), password);
        // Ticked first, because an unticked box disables the button and the checks behind it would
        // never run.
        QVERIFY(t::click(button("registerTerms")));
        QVERIFY(t::click(button("registerSubmit")));
        if (message.isEmpty()) {
            // The service takes it too here, and the new owner is signed in.
            QVERIFY(t::waitUntil([&] { return _root->screenKey().startsWith("shell:"); }, 10000));
            QCOMPARE(_app->server().log("POST", "/auth/register").size(), 1);
            return;
        }
        // Read straight after the click: these checks belong to the screen and need no answer from
        // the service.
        QCOMPARE(toastText(), message);
        QVERIFY(button("registerSubmit")->isEnabled());
        // A request sent by mistake would need a moment to reach the log, so the count is taken
        // after settling.
        t::settle();
        QCOMPARE(_app->server().log("POST", "/auth/register").size(), 0);
    }

    void untickedTermsSendNothing() {
        openRegistration();
        t::type(field("registerName"), "Malika");
        t::type(field("registerEmail"), "m@example.uz");
        t::type(field("registerShopName"), "Bahor");
        t::type(field("registerPassword"), "secret");
        QVERIFY(!button("registerSubmit")->isEnabled());
        // Typing an empty text leaves the field at "secret". The Enter that follows is therefore
        // stopped by the unticked box, not by the check on the password.
        t::type(field("registerPassword"), QString());
        t::key(field("registerPassword"), Qt::Key_Return);
        // The text beside the box opens the terms and leaves the box as it was.
        auto* text = t::findByName<LinkText>(_root, "registerTermsText");
        reveal(text);
        QVERIFY(t::click(text, text->linkCentre("terms")));
        // The plugin double records the address instead of opening a browser.
        QCOMPARE(_plugins->launchedUrls, QList<QString>{config::legalPagesBaseUrl() + "terms"});
        QVERIFY(!t::findByName<ui::CheckBox>(_root, "registerTerms")->isChecked());
        t::settle();
        QCOMPARE(_app->server().log("POST", "/auth/register").size(), 0);
        QVERIFY(toastText().isEmpty());
    }

    void registrationFailuresKeepTheForm() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        openRegistration();
        t::type(field("registerName"), "Dilnoza");
        // This address already has an account on the development server, so a form that passes the
        // screen's own checks is still refused by the service.
        t::type(field("registerEmail"), "demo@kestrova.app");
        t::type(field("registerShopName"), "Second shop");
        t::type(field("registerPassword"), "secret");
        QVERIFY(t::click(button("registerTerms")));
        // A second Enter while the first request runs registers nothing twice.
        _app->server().script("POST", "/auth/register", Script{Script::Action::Delay, 200, {}, 300, 1});
        t::type(field("registerPassword"), QString());
        t::key(field("registerPassword"), Qt::Key_Return);
        t::key(field("registerPassword"), Qt::Key_Return);
        // The link back to sign-in is disabled while the request runs, so the test uses it to tell
        // when the request starts and ends.
        QVERIFY(!button("registerHaveAccount")->isEnabled());
        QVERIFY(t::waitUntil([&] { return button("registerHaveAccount")->isEnabled(); }));
        QCOMPARE(_app->server().log("POST", "/auth/register").size(), 1);
        QCOMPARE(toastText(), QString("This e-mail is already registered"));
        QCOMPARE(field("registerShopName")->text(), QString("Second shop"));

        _app->server().script("POST", "/auth/register", Script{Script::Action::Drop});
        QVERIFY(t::click(button("registerSubmit")));
        QVERIFY(t::waitUntil([&] { return button("registerSubmit")->isEnabled(); }, 10000));
        QCOMPARE(toastText(), kestrova::tr("no_connection"));
        QVERIFY(Offline::instance().queue().isEmpty());

        // A cleared store type goes out as "general".
        auto* type = t::findByName<ui::DropdownField>(_root, "registerStoreType");
        // The signal is emitted by hand with an empty value. The dropdown itself does not change;
        // what counts is how the screen takes a store type that is missing.
        emit type->valueChanged(QVariant());
        // Removes the scripted drop, so that the next request is answered by the service itself.
        _app->server().clearScripts();
        // Typing adds to the end, so the registered address gains an "x" and becomes a new one
        // that the service accepts.
        t::type(field("registerEmail"), "x");
        QVERIFY(t::click(button("registerSubmit")));
        QVERIFY(t::waitUntil([&] { return _root->screenKey().startsWith("shell:"); }, 10000));
        QCOMPARE(_app->server().log("POST", "/auth/register").last().object().value("storeType"),
                 QJsonValue("general"));
    }

    void haveAccountReturnsToSignIn() {
        openRegistration();
        QVERIFY(t::click(button("registerHaveAccount")));
        QVERIFY(t::waitUntil([&] { return _root->navigator()->depth() == 1; }));
        QVERIFY(login()->isVisible());
    }

    // ---- password reset ----

    void resetLinkIsSent() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        QVERIFY(t::click(button("loginModeSwitch")));
        t::type(field("loginEmail"), "  demo@kestrova.app ");
        QVERIFY(t::click(button("loginForgot")));
        QVERIFY(t::waitUntil([&] { return _root->navigator()->depth() == 2; }));
        // The sign-in page still lies beneath this one, so the lookups start from the page on top
        // and not from _root.
        QWidget* page = _root->navigator()->top()->content();
        auto* email = t::findByName<ui::TextField>(page, "forgotEmail");
        // The address is carried over from the sign-in page without its blanks.
        QCOMPARE(email->text(), QString("demo@kestrova.app"));
        QCOMPARE(subtitle(page), kestrova::tr("forgot_hint"));

        // The added "x" makes an address without an account, and the service's refusal has to
        // leave the page usable.
        t::type(email, "x");
        QVERIFY(t::click(t::findByName<QWidget>(page, "forgotSend")));
        QVERIFY(t::waitUntil([&] { return t::findByName<QWidget>(page, "forgotSend")->isEnabled(); }));
        QCOMPARE(toastText(), QString("No account with this e-mail"));

        email->setText("  demo@kestrova.app ");
        t::type(email, QString());
        t::key(email, Qt::Key_Return);
        t::key(email, Qt::Key_Return);
        QVERIFY(t::waitUntil([&] { return subtitle(page) == kestrova::tr("link_sent"); }));
        // One request for the refused address and one for the two Enters: the second Enter came
        // while the first was still being answered. Its body shows that the blanks set above were
        // trimmed.
        QCOMPARE(_app->server().log("POST", "/auth/forgot-password").size(), 2);
        QCOMPARE(_app->server().log("POST", "/auth/forgot-password").last().object(),
                 (QJsonObject{{"email", "demo@kestrova.app"}}));
        QVERIFY(!email->isVisible());
        QVERIFY(!t::findByName<QWidget>(page, "forgotSend")->isVisible());
        QVERIFY(t::click(t::findByName<QWidget>(page, "forgotBackToSignIn")));
        QVERIFY(t::waitUntil([&] { return _root->navigator()->depth() == 1; }));
        // Only the copy on the reset page was trimmed; the sign-in field keeps what the user
        // typed.
        QCOMPARE(field("loginEmail")->text(), QString("  demo@kestrova.app "));
    }

    void resetChecksTheAddress() {
        QVERIFY(t::click(button("loginModeSwitch")));
        QVERIFY(t::click(button("loginForgot")));
        QVERIFY(t::waitUntil([&] { return _root->navigator()->depth() == 2; }));
        QWidget* page = _root->navigator()->top()->content();
        t::type(t::findByName<ui::TextField>(page, "forgotEmail"), "demo.kestrova.app");
        QVERIFY(t::click(t::findByName<QWidget>(page, "forgotSend")));
        QCOMPARE(toastText(), kestrova::tr("fill_all"));
        _app->server().script("POST", "/auth/forgot-password", Script{Script::Action::Drop});
        // Adding "@" to the end is enough to pass the screen's check, so this time a request goes
        // out and meets the scripted drop.
        t::type(t::findByName<ui::TextField>(page, "forgotEmail"), "@");
        QVERIFY(t::click(t::findByName<QWidget>(page, "forgotSend")));
        // Waits for this particular text, because the message from the earlier check may still be
        // showing.
        QVERIFY(t::waitUntil([&] { return toastText() == kestrova::tr("no_connection"); }, 10000));
        QVERIFY(Offline::instance().queue().isEmpty());
    }

    // The development server's code rules, as the screen meets them.
    void codeRules_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("change"); // what happens to the stored code before verifying
        QTest::addColumn<int>("wrongTries");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // A code can be requested for a number without an account, and the right code is sent back
        // here; the 404 comes only with the verification.
        QTest::newRow("unknown number") << "+998911111111"
                                        << "" << 0 << 404 << "No account with this phone number";
        QTest::newRow("expired") << "+998901234567"
                                 << "age" << 0 << 400 << "The code has expired, request a new one";
        // Four wrong codes are refused in the loop, and the fifth attempt, also wrong, is the one
        // that gets this message.
        QTest::newRow("too many tries") << "+998901234567"
                                        << "" << 4 << 400 << "Too many attempts, request a new code";
    }
    void codeRules() {
        setLanguage(QStringLiteral("en")); // the service answers in English, as checked below
        QFETCH(QString, phone);
        QFETCH(QString, change);
        QFETCH(int, wrongTries);
        QFETCH(int, status);
        QFETCH(QString, message);
        QJsonObject request{{"phone", phone}, {"lang", "ru"}};
        await(Api::instance().post("/auth/phone/request-otp", request));
        const QString code = lastCode();
        if (change == "age")
            _app->server().withData([](dev::DevServer& s) {
                QJsonArray& rows = s.collection("", "otp_codes");
                QJsonObject row = rows.last().toObject();
                // Moves the sending time back by 6 * 60 * 1000 = 360000 milliseconds, or six
                // minutes, so the test need not wait for the code to expire.
                row.insert("sentAt", row.value("sentAt").toDouble() - 6 * 60 * 1000);
                // row is a copy taken out of the array, so the change counts only once it is put
                // back.
                rows.replace(rows.size() - 1, row);
            });
        const QString wrong = code == "000000" ? "111111" : "000000";
        for (int i = 0; i < wrongTries; ++i) {
            QJsonObject body{{"phone", phone}, {"code", wrong}};
            QVERIFY_THROWS_EXCEPTION(ApiException, await(Api::instance().post("/auth/phone/verify", body)));
        }
        // The rows without wrong tries send the right code, so their refusal comes from the number
        // or from the age of the code and not from its digits.
        QJsonObject body{{"phone", phone}, {"code", wrongTries ? wrong : code}};
        try {
            await(Api::instance().post("/auth/phone/verify", body));
            QFAIL("the service took the code");
        } catch (const ApiException& e) {
            QCOMPARE(e.status(), status);
            QCOMPARE(e.message(), message);
        }
        // Whatever the refusal, that code is spent.
        QVERIFY_THROWS_EXCEPTION(
            ApiException,
            await(Api::instance().post("/auth/phone/verify", QJsonObject{{"phone", phone}, {"code", code}})));
    }

    // ---- the frame ----

    // Built in a hidden window and shown once it is in, as the application starts: the first frame
    // has the card where it stays, with nothing to scroll.
    void firstFrameIsLaidOutAsItStays() {
        // The application built by init() has already been laid out in a visible window, so a new
        // one is put in while the window is hidden.
        _window->hide();
        _window->resize(1280, 820);
        _root = new KestrovaApp();
        _window->setContent(_root);
        QVERIFY(t::waitUntil([&] { return login() != nullptr; }));
        _window->show(); // the layouts are set here, before the first paint
        auto* scroll = t::findByName<QScrollArea>(_root, "authScroll");
        QWidget* card = t::findByName<QWidget>(_root, "authCard");
        QVERIFY(scroll && card);
        // Both values are taken before the event loop runs again. Comparing them with the settled
        // ones below shows whether anything moved after the first frame.
        const int firstRange = scroll->verticalScrollBar()->maximum();
        const QPoint firstCard = card->mapTo(_window.get(), QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        t::settle();
        QCOMPARE(firstRange, 0);
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QCOMPARE(firstCard, card->mapTo(_window.get(), QPoint(0, 0)));
    }

    void frameFollowsTheWindowWidth() {
        // 999 and 1000 are the two sides of the limit: one pixel less and the brand panel gives
        // way to the logo above the form.
        _window->resize(999, 800);
        t::settle();
        QVERIFY(!visible(_root, "authBrandPanel"));
        QVERIFY(visible(_root, "appLogo"));
        QVERIFY(visible(_root, "languagePicker"));
        QVERIFY(!visible(_root, "authAppBar"));
        _window->resize(1000, 800);
        t::settle();
        QVERIFY(visible(_root, "authBrandPanel"));
        // The panel takes two fifths of the window: 400 of 1000 here, and 560 of 1400 further
        // down.
        QCOMPARE(t::findByName<QWidget>(_root, "authBrandPanel")->width(), 400);
        // The illustration is drawn: a good part of its box differs from its empty corner.
        const QImage picture = t::findByName<QWidget>(_root, "authIllustration")->grab().toImage();
        qsizetype drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) drawn += picture.pixel(x, y) != picture.pixel(0, 0);
        QVERIFY2(drawn > picture.width() * picture.height() / 10, qPrintable(QString::number(drawn)));
        QVERIFY(!visible(_root, "appLogo"));
        QVERIFY(visible(_root, "languagePicker"));

        // Pages with a way back: a back arrow on wide windows, an app bar and no picker on narrow ones.
        QVERIFY(t::click(button("loginCreateShop")));
        QVERIFY(t::waitUntil([&] { return _root->navigator()->depth() == 2; }));
        QWidget* page = _root->navigator()->top()->content();
        QVERIFY(visible(page, "authBack"));
        QVERIFY(visible(page, "languagePicker"));
        QVERIFY(!visible(page, "authAppBar"));
        // The page is resized while open, so it has to change its layout in place and not only
        // when it is built.
        _window->resize(800, 800);
        t::settle();
        QVERIFY(visible(page, "authAppBar"));
        QVERIFY(!visible(page, "languagePicker"));
        QVERIFY(!visible(page, "authBack"));
        _window->resize(1400, 800);
        t::settle();
        QCOMPARE(t::findByName<QWidget>(page, "authBrandPanel")->width(), 560);
        QVERIFY(t::click(t::findByName<QWidget>(page, "authBack")));
        QVERIFY(t::waitUntil([&] { return _root->navigator()->depth() == 1; }));
    }

    void legalLinksOpenTheServicePages() {
        auto* text = t::findByName<LinkText>(_root, "legalNoteText");
        QVERIFY(text && text->isVisible());
        reveal(text);
        QVERIFY(t::click(text, text->linkCentre("terms")));
        QVERIFY(t::click(text, text->linkCentre("privacy")));
        QVERIFY(t::waitUntil([&] { return _plugins->launchedUrls.size() == 2; }));
        QCOMPARE(_plugins->launchedUrls, (QList<QString>{config::legalPagesBaseUrl() + "terms",
                                                         config::legalPagesBaseUrl() + "privacy"}));
        // The pages lie under the base address, whether or not the build's setting ends in "/".
        QVERIFY(config::legalPagesBaseUrl().endsWith(u'/'));
        // The plain words around the links open nothing.
        QVERIFY(t::click(text, QPoint(2, text->height() / 2)));
        t::settle();
        QCOMPARE(_plugins->launchedUrls.size(), 2);
    }

    void aLinkBrokenOverTwoLinesOpensFromBoth_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void aLinkBrokenOverTwoLinesOpensFromBoth() {
        QFETCH(Qt::LayoutDirection, direction);
        QStringList opened;
        // Three pieces of text of which only the middle one is a link. The callback notes each
        // opening, so clicks on the plain pieces can be told from clicks on the link.
        auto* text = new LinkText({{"aaaa ", {}}, {"bbbb cccc", "x"}, {" dddd", {}}}, 14, Qt::black,
                                  Qt::AlignLeading, [&opened](const QString& link) { opened << link; });
        _window->setContent(text);
        text->setLayoutDirection(direction);
        QFont font = theme().text.bodyMedium.font();
        // The same size as given to LinkText above; with another one the width measured below
        // would not match where the text breaks.
        font.setPixelSize(14);
        // Room for "aaaa bbbb" only: the link ends the first line and starts the second.
        const int w = int(std::ceil(QFontMetricsF(font).horizontalAdvance("aaaa bbbb"))) + 2;
        const int h = text->heightForWidth(w);
        // At ten times the width the text fits on one line, so twice that height means exactly two
        // lines.
        QCOMPARE(h, 2 * text->heightForWidth(10 * w));
        text->setFixedSize(w, h);
        t::settle();
        // Where the pointer turns into a hand, line by line.
        const auto overLink = [text, w](int y) {
            QList<int> xs;
            for (int x = 0; x < w; ++x) {
                // The events are sent straight to the widget, so the result does not depend on
                // where the real pointer is.
                QMouseEvent move(QEvent::MouseMove, QPointF(x, y), text->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(text, &move);
                if (text->cursor().shape() == Qt::PointingHandCursor) xs << x;
            }
            return xs;
        };
        // With two lines of equal height, h / 4 is the middle of the first and 3 * h / 4 the
        // middle of the second.
        const QList<int> first = overLink(h / 4);
        const QList<int> second = overLink(3 * h / 4);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // The Latin words run left to right either way: the link's part on the first line is its end.
        QVERIFY(first.first() > second.first());
        QVERIFY(first.first() > w / 3);
        QVERIFY(t::click(text, QPoint(first[first.size() / 2], h / 4)));
        QVERIFY(t::click(text, QPoint(second[second.size() / 2], 3 * h / 4)));
        QCOMPARE(opened, (QStringList{"x", "x"}));
        // Beside the link, on either line, nothing opens.
        const int plain = first.first() / 2; // in "aaaa"
        // Confirms that both points are off the link before they are clicked; half the width
        // further on, the second point falls in "dddd".
        QVERIFY(!first.contains(plain) && !second.contains(plain + w / 2));
        QVERIFY(t::click(text, QPoint(plain, h / 4)));
        QVERIFY(t::click(text, QPoint(plain + w / 2, 3 * h / 4)));
        QCOMPARE(opened.size(), 2);
        // A link that the text does not have gives the point (-1, -1), which lies outside the
        // widget.
        QCOMPARE(text->linkCentre("y"), QPoint(-1, -1));
    }

    // ---- the language picker ----

    void applyingALanguage() {
        // Leaves a half-typed number in the field, to see whether it outlives the change of
        // language.
        t::type(field("loginPhone"), "90");
        auto* picker = button("languagePicker");
        QCOMPARE(t::textOf(picker), QString("Русский"));
        QVERIFY(t::click(picker));
        QVERIFY(t::waitUntil([&] { return visible(_window.get(), "languageDialog"); }));
        QVERIFY(t::click(t::findByName<QWidget>(_window.get(), "language_es")));
        QVERIFY(t::click(t::findByName<QWidget>(_window.get(), "languageApply")));
        QVERIFY(t::waitUntil([&] { return _plugins->preferences.value("lang").toString() == "es"; }));
        QCOMPARE(Session::instance().language(), QString("es"));
        // The picker is looked up anew, as the change of language may have replaced the widget
        // found before.
        QVERIFY(t::waitUntil([&] { return t::textOf(button("languagePicker")) == "Español"; }));
        // The screen speaks the new language and keeps what was typed.
        QCOMPARE(t::textOf(t::findByName<QWidget>(_root, "authTitle")), QString("Iniciar sesión"));
        QCOMPARE(t::textOf(button("loginGetCode")), kestrova::tr("get_code"));
        QCOMPARE(field("loginPhone")->text(), QString("+998 90"));
        // The service is still addressed in English.
        t::type(field("loginPhone"), "1234567");
        QVERIFY(t::click(button("loginGetCode")));
        QVERIFY(
            t::waitUntil([&] { return !_app->server().log("POST", "/auth/phone/request-otp").isEmpty(); }));
        QCOMPARE(_app->server().log("POST", "/auth/phone/request-otp").last().object().value("lang"),
                 QJsonValue("en"));
    }

    void closingWithoutApplyingChangesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "languageClose";
        QTest::newRow("cancel") << "languageCancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("apply the active one") << "languageApply";
    }
    void closingWithoutApplyingChangesNothing() {
        QFETCH(QString, how);
        // Watches for the session announcing a change, which would show even if the language ended
        // up the same.
        QSignalSpy changes(&Session::instance(), &Session::changed);
        QVERIFY(t::click(button("languagePicker")));
        QVERIFY(t::waitUntil([&] { return visible(_window.get(), "languageDialog"); }));
        auto* dialog = t::findByName<QWidget>(_window.get(), "languageDialog");
        // The other three ways out first pick Arabic, so that there is a choice to throw away. The
        // apply row picks nothing and confirms the language already active.
        if (how != "languageApply") {
            QVERIFY(t::click(t::findByName<QWidget>(dialog, "language_ar")));
            QVERIFY(t::findByName<ui::RadioButton>(dialog, "languageRadio_ar")->isChecked());
            QVERIFY(!t::findByName<ui::RadioButton>(dialog, "languageRadio_ru")->isChecked());
        }
        if (how == "escape")
            t::key(dialog, Qt::Key_Escape);
        else
            QVERIFY(t::click(t::findByName<QWidget>(dialog, how)));
        QVERIFY(t::waitUntil([&] { return !visible(_window.get(), "languageDialog"); }));
        t::settle();
        QCOMPARE(Session::instance().language(), QString("ru"));
        QCOMPARE(changes.count(), 0);
        // Nothing is stored either, not even when the active language is applied again.
        QVERIFY(!_plugins->preferences.contains("lang"));
        // The next opening starts from the active language again.
        QVERIFY(t::click(button("languagePicker")));
        QVERIFY(t::waitUntil([&] { return visible(_window.get(), "languageDialog"); }));
        QVERIFY(t::findByName<ui::RadioButton>(_window.get(), "languageRadio_ru")->isChecked());
    }

    void languageNames() {
        QCOMPARE(interfaceLanguages().size(), 10);
        QStringList codes;
        for (const auto& [code, name] : interfaceLanguages())
            codes << code;
        // The order has to agree as well, since the two lists are compared entry by entry.
        QCOMPARE(codes, Session::languages);
        QCOMPARE(languageName("uz"), QString("O\u2018zbekcha"));
        // An unknown code is returned as it is, so there is always something to show.
        QCOMPARE(languageName("xx"), QString("xx"));
    }

private:
    // Null when the sign-in screen is not there, for example once the shell has replaced it; tests
    // that may succeed in signing in have to allow for that.
    LoginScreen* login() const {
        return dynamic_cast<LoginScreen*>(t::findByName<QWidget>(_root, "loginScreen"));
    }
    // Searches the whole application, not just the page on top, so a field of the sign-in page is
    // found even while another page covers it.
    ui::TextField* field(const char* name) const { return t::findByName<ui::TextField>(_root, name); }
    // A widget of the page on top, scrolled into view as a user would before pressing it.
    QWidget* button(const char* name) const {
        // Names such as "languagePicker" occur on more than one page, so the search is limited to
        // the top one. Without a route or its content it falls back to the whole application.
        ui::Route* top = _root->navigator()->top();
        QWidget* w = t::findByName<QWidget>(top && top->content() ? top->content() : _root, name);
        reveal(w);
        return w;
    }
    // Walks up to the nearest scroll area, scrolls that one and stops. A null widget, or one
    // outside any scroll area, is left alone.
    static void reveal(QWidget* w) {
        for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(w, 0, 0);
                t::settle(1);
                return;
            }
    }
    // A missing widget and a hidden one both give false, so a negated check does not tell which of
    // the two it was.
    static bool visible(const QWidget* root, const char* name) {
        const QWidget* w = t::findByName<QWidget>(root, name);
        return w && w->isVisible();
    }
    // Empty when the subtitle is missing or hidden, so that a leftover text does not count as
    // shown.
    static QString subtitle(const QWidget* page) {
        const QWidget* s = t::findByName<QWidget>(page, "authSubtitle");
        return s && s->isVisible() ? t::textOf(s) : QString();
    }
    // Empty when no toast is showing, whatever text the area may still hold from before.
    QString toastText() const {
        ui::ToastArea* area = ui::ToastArea::of(_window.get());
        return area->isShowing() ? area->text() : QString();
    }
    // The last row is the newest code sent, for whichever number; without rows the result is
    // empty.
    QString lastCode() {
        return _app->server().withData([](dev::DevServer& s) {
            const QJsonArray& rows = s.collection("", "otp_codes");
            return rows.isEmpty() ? QString() : rows.last().toObject().value("code").toString();
        });
    }
    void openRegistration() {
        QVERIFY(t::click(button("loginCreateShop")));
        // The depth is tested first, as button() looks at the page on top, and that is the sign-in
        // page until the new one is in.
        QVERIFY(t::waitUntil([&] { return _root->navigator()->depth() == 2 && button("registerSubmit"); }));
    }

    std::unique_ptr<testing::AppFixture> _app;
    std::unique_ptr<testing::PluginDoubles> _plugins;
    std::unique_ptr<t::TestWindow> _window;
    // The application shown in _window. A test that puts in a new one has to set this too, as the
    // helpers search from it.
    KestrovaApp* _root = nullptr;
};

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
