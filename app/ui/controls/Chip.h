#pragma once

// The theme's chip: white, radius 8, 1-pixel #E4E7EC side, 8 pixels of padding all round and 4
// either side of the label (bodyMedium 500). Selected: #EAF0FF with the label at 600 in the
// accent, no check mark. An optional leading avatar glyph (18 px, its own colour) and a trailing
// delete glyph with its own action.
//
// Box model: [8][avatar 18][4][label][4][delete 18][8], 8 + 22 + 8 = 38 high.

#include "ui/controls/Style.h"

#include <QAbstractButton>

#include <functional>

namespace kestrova::ui {

class Chip : public QAbstractButton {
public:
    explicit Chip(const QString& label, QWidget* parent = nullptr);

    void setSelectable(bool on); // a filter or choice chip (checkable)
    void setSelected(bool on) { setChecked(on); }
    bool isSelected() const { return isChecked(); }
    void setAvatar(char16_t glyph, const QColor& color = {});
    void setOnDelete(std::function<void()> onDelete);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QRectF _deleteRect() const;
    char16_t _avatar = 0;
    QColor _avatarColor;
    std::function<void()> _onDelete;
    bool _keyboardFocus = false;
};

} // namespace kestrova::ui
