#pragma once

// Switch, checkbox and radio button. The switch is 52 by 32 (a 24-pixel white thumb on the accent
// when on, a 16-pixel grey thumb on a pale track when off); the checkbox box is 18 pixels and the
// radio ring 20, each centred in a 40-pixel target with a state layer, the label 4 pixels after it.

#include "ui/controls/Style.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>

namespace kestrova::ui {

class Progress;

class Switch : public QAbstractButton {
public:
    explicit Switch(QWidget* parent = nullptr);
    // Draws the switch and its target at `scale` of their size (the small switch of dense cards).
    void setScale(qreal scale);
    qreal scale() const { return _scale; }
    QSize sizeHint() const override { return QSize(qRound((52 + 8) * _scale), qRound(40 * _scale)); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void checkStateSet() override;
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    Progress* _thumb;
    qreal _scale = 1;
    bool _keyboardFocus = false;
};

class CheckBox : public QCheckBox {
public:
    explicit CheckBox(const QString& text = {}, QWidget* parent = nullptr);
    void setError(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool _keyboardFocus = false;
};

class RadioButton : public QRadioButton {
public:
    explicit RadioButton(const QString& text = {}, QWidget* parent = nullptr);
    void setError(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool _keyboardFocus = false;
};

} // namespace kestrova::ui
