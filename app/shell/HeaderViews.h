#pragma once
// The wide header's and the app bar's account views: the profile button with the profile sheet it
// opens, and the cash shift's status.
#include <QAbstractButton>
#include <QWidget>
#include <functional>

namespace kestrova {

namespace ui {
class Label;
}

// The first word of a name split at single spaces; empty without a name.
QString firstName(const QString& name);

// The user's avatar; with `showName` also the first name and a chevron. Opens the profile sheet.
class ProfileButton : public QAbstractButton {
public:
    explicit ProfileButton(bool showName, QWidget* parent = nullptr);
    bool showsName() const { return _showName; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The sheet: the user (opens the profile page), the language, the settings page and sign-out.
    static QWidget* buildSheet(QWidget* opener);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _showName;
};

// A dot and "shift_is_open"/"shift_is_closed" while the shop uses shifts; no space at all otherwise.
class ShiftStatus : public QAbstractButton {
public:
    explicit ShiftStatus(std::function<void()> onTap, QWidget* parent = nullptr);
    bool shown() const { return _shown; }
    bool open() const { return _open; }
    // The shell turns the tap off while the user has no shifts tab.
    void setTapEnabled(bool on) {
        _tapEnabled = on;
        setCursor(on && _onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    bool tapEnabled() const { return _tapEnabled && bool(_onTap); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void _sync();
    std::function<void()> _onTap;
    bool _shown = false;
    bool _open = false;
    bool _tapEnabled = true;
};

} // namespace kestrova
