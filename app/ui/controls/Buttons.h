#pragma once

// The theme's buttons: filled (52 high), outlined (52, 1-pixel border) and text (44), radius 8,
// labels in labelLarge; an optional leading icon, a colour that replaces the accent (a red
// "delete"), and a busy state that shows a spinner and ignores presses. IconButton: a 40-pixel
// round button with a 22-pixel glyph and an optional badge, laid out in a 48-pixel target.

#include "ui/controls/Style.h"

#include <QAbstractButton>
#include <QPushButton>

namespace kestrova::ui {

class Spinner;

class Button : public QPushButton {
public:
    Button(const QString& text, ButtonVariant variant, QWidget* parent = nullptr);

    void setVariant(ButtonVariant v);
    ButtonVariant variant() const { return _variant; }
    void setGlyph(char16_t glyph);  // leading icon, 18 pixels
    void setColor(const QColor& c); // replaces the accent
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ControlState _state() const;
    int _textWidth() const;
    ButtonVariant _variant;
    char16_t _glyph = 0;
    QColor _color;
    bool _busy = false;
    bool _keyboardFocus = false;
    Spinner* _spinner = nullptr;
    // The label's width, measured once per text (layouts ask for the size hint many times).
    mutable QString _measured;
    mutable int _measuredWidth = -1;
};

class FilledButton : public Button {
public:
    explicit FilledButton(const QString& text, QWidget* parent = nullptr)
        : Button(text, ButtonVariant::Filled, parent) {}
};

class OutlinedButton : public Button {
public:
    explicit OutlinedButton(const QString& text, QWidget* parent = nullptr)
        : Button(text, ButtonVariant::Outlined, parent) {}
};

class TextButton : public Button {
public:
    explicit TextButton(const QString& text, QWidget* parent = nullptr)
        : Button(text, ButtonVariant::Text, parent) {}
};

class IconButton : public QAbstractButton {
public:
    explicit IconButton(char16_t glyph, const QString& tooltip = {}, QWidget* parent = nullptr);

    void setGlyph(char16_t glyph);
    char16_t glyph() const { return _glyph; }
    void setColor(const QColor& c); // the icon's colour (#101828 unless set)
    void setIconSize(int px);
    void setBadgeText(const QString& text); // a numbered badge; empty: none
    void setBadgeDot(bool on);              // the small badge
    QString badgeText() const { return _badge; }
    void setBackground(const QColor& c); // a filled circle behind the icon
    void setButtonSize(int px);          // the circle's diameter, 40 unless set
    void setPadded(bool on);             // a 48-pixel target around the circle (default)

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    char16_t _glyph;
    QColor _color, _background;
    int _iconSize = 22;
    int _size = 40;
    bool _padded = true;
    QString _badge;
    bool _dot = false;
    bool _keyboardFocus = false;
};

} // namespace kestrova::ui
