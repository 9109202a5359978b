#pragma once

#include <QString>
#include <QWidget>

namespace kestrova::ui {
class Navigator;
}

namespace kestrova {

// The app root: the application frame (title, theme, language and direction) and its first
// screen, the home shell of the signed-in shop or the sign-in screen. It follows Session: a new
// shop id builds a new shell, sign-out shows the sign-in screen, and a change that keeps the shop
// (a profile merge, a language or location change) keeps the shell with its state. Whenever the
// first screen is replaced, every page and dialog above it goes too.
class KestrovaApp : public QWidget {
public:
    explicit KestrovaApp(QWidget* parent = nullptr);

    ui::Navigator* navigator() const { return _root; }
    // "login" or "shell:<shop id>": which first screen is shown.
    const QString& screenKey() const { return _key; }

private:
    void _rebuild();
    void _applyLanguage();

    ui::Navigator* _root = nullptr;
    QString _key;
    QString _language;
    bool _toldNoKeyring = false;
};

// What the window shows when start-up fails before the app root: the reason and a way to retry.
class StartupFailure : public QWidget {
public:
    StartupFailure(const QString& reason, std::function<void()> retry, QWidget* parent = nullptr);
};

} // namespace kestrova
