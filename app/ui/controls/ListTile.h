#pragma once

// The list tile: leading icon or widget, title (bodyMedium 500) and optional subtitle (bodySmall),
// trailing text (`moneyStyle(16, 600)`) or widget; icons #667085. At least 56 high with one line
// and 72 with two, at least 12 pixels above and below; 16 pixels of padding at the start and 24 at
// the end, 16 between the parts. Tappable tiles show state layers, take Tab focus and answer Space
// and Enter. A selected tile shows its title and icon in the accent.
//
// The divider: 1 pixel of #E4E7EC in 1 pixel of space, optionally indented at either end.

#include "ui/controls/Style.h"

#include <QWidget>

namespace kestrova::ui {

class Label;
class Icon;

class ListTile : public QWidget {
    Q_OBJECT
public:
    explicit ListTile(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setLeadingIcon(char16_t glyph, const QColor& color = {});
    void setLeading(QWidget* w);
    void setLeadingText(const QString& text); // in moneyStyle(16, 600)
    void setTrailingText(const QString& text);
    void setTrailing(QWidget* w);
    void setClickable(bool on);
    void setSelected(bool on);
    bool isSelected() const { return _selected; }
    Label* titleLabel() const { return _title; }
    Label* subtitleLabel() const { return _subtitle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void _layout();
    int _textWidth(int w) const;
    void _syncColors();
    Label* _title;
    Label* _subtitle;
    Label* _trailingText = nullptr;
    QWidget* _leading = nullptr;
    QWidget* _trailing = nullptr;
    Icon* _leadingIcon = nullptr;
    QColor _leadingColor;
    bool _clickable = false, _selected = false, _pressed = false, _keyboardFocus = false;
};

class Divider : public QWidget {
public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, int indent = 0, int endIndent = 0,
                     QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Qt::Orientation _orientation;
    int _indent, _endIndent;
};

} // namespace kestrova::ui
