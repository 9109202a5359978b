// The signed-out screens: sign-in (phone, code step, e-mail), registration, password reset before
// and after sending, and the language dialog, in Russian and in Arabic (right to left).
//   kestrova-gallery --out DIR --widths 600,800,1100,1400 --page signin-ru --page signin-ar ...

#include "Gallery.h"

#include <core/Language.h>
#include <shell/ForgotPasswordScreen.h>
#include <shell/LanguagePicker.h>
#include <shell/LoginScreen.h>
#include <shell/RegisterScreen.h>
#include <ui/Async.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>
#include <ui/controls/TextField.h>

#include <QAbstractButton>

#include <functional>

using namespace kestrova;
using namespace kestrova::gallery;
namespace t = kestrova::ui::testing;

namespace {

// Builds `page` in `lang` as the first page of a stack; texts are read while building, so the
// language goes back to Russian at once and later pages are not touched. The direction is set on
// the stack itself for the same reason.
// Pages with a way back are pushed over the sign-in screen, as the sign-in screen pushes them.
QWidget* _stack(const QString& lang, ui::Builder page, bool overSignIn) {
    setLanguage(lang);
    auto* nav = overSignIn ? new ui::Navigator(new ui::AppRoute([] { return new LoginScreen; }))
                           : new ui::Navigator(new ui::AppRoute(page));
    if (overSignIn) ui::spawn(nav->push(new ui::AppRoute(page)));
    nav->setLayoutDirection(lang == "ar" ? Qt::RightToLeft : Qt::LeftToRight);
    setLanguage(QStringLiteral("ru"));
    return nav;
}

QWidget* _find(QWidget* window, const char* name) {
    return t::findByName<QWidget>(window, name);
}

void _click(QWidget* window, const char* name) {
    if (QWidget* w = _find(window, name)) t::click(w);
    t::settle();
}

void _type(QWidget* window, const char* name, const QString& text) {
    if (auto* f = t::findByName<ui::TextField>(window, name)) f->setText(text);
}

// One screen in `lang`: built, then prepared (what a user would have done) in that language.
void _add(const QString& name, const QString& lang, ui::Builder page, std::function<void(QWidget*)> prepare,
          int height, bool overSignIn = false) {
    pages().append(
        Page(Screen{name + "-" + lang, [lang, page, overSignIn] { return _stack(lang, page, overSignIn); },
                    [lang, prepare](QWidget* window) {
                        if (!prepare) return;
                        setLanguage(lang);
                        prepare(window);
                        t::settle();
                        setLanguage(QStringLiteral("ru"));
                    },
                    height}));
}

void _screens(const QString& lang) {
    _add(
        "signin", lang, [] { return new LoginScreen; }, {}, 800);
    _add(
        "signin-code", lang, [] { return new LoginScreen; },
        [](QWidget* window) {
            // The code step as it looks once a code was sent: there is no service here, so the
            // step is shown by hand.
            _type(window, "loginPhone", "+998 (90) 123-45-67");
            if (auto* f = t::findByName<ui::TextField>(window, "loginPhone")) f->setEnabled(false);
            if (QWidget* b = _find(window, "loginGetCode")) b->hide();
            if (QWidget* b = _find(window, "loginVerify")) b->show();
            if (auto* f = t::findByName<ui::TextField>(window, "loginCode")) f->parentWidget()->show();
        },
        800);
    _add(
        "signin-email", lang, [] { return new LoginScreen; },
        [](QWidget* window) {
            _click(window, "loginModeSwitch");
            _type(window, "loginEmail", "demo@kestrova.app");
            _type(window, "loginPassword", "demo1234");
        },
        800);
    _add(
        "register", lang, [] { return new RegisterScreen; },
        [](QWidget* window) {
            _type(window, "registerName", "Malika Yusupova");
            _type(window, "registerEmail", "malika@example.uz");
            _type(window, "registerShopName", "Bahor");
        },
        960, true);
    _add(
        "forgot", lang, [] { return new ForgotPasswordScreen("demo@kestrova.app"); }, {}, 720, true);
    _add(
        "language", lang, [] { return new LoginScreen; },
        [](QWidget* window) { _click(window, "languagePicker"); }, 800);
}

const bool _registered = [] {
    _screens(QStringLiteral("ru"));
    _screens(QStringLiteral("ar"));
    return true;
}();

} // namespace
