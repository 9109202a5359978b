#pragma once

// The segmented button: a row of equal segments inside one rounded outline (radius 8, 1-pixel
// #E4E7EC, a 1-pixel divider between segments), at least 44 high, labels in labelLarge. The
// selected segment is filled with the accent and shows a check mark before its white label.
// Arrow keys move between segments (mirrored right to left); Space or Enter selects.

#include "ui/controls/Style.h"

#include <QVariant>
#include <QWidget>

namespace kestrova::ui {

class SegmentedButton : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedButton(QWidget* parent = nullptr);

    void addSegment(const QVariant& value, const QString& label, char16_t glyph = 0);
    void clear();
    void setSelected(const QVariant& value);            // single choice
    void setSelectedValues(const QVariantList& values); // multiple choice
    QVariant selected() const;
    QVariantList selectedValues() const;
    void setMultiSelect(bool on) { _multi = on; }
    void setEmptySelectionAllowed(bool on) { _allowEmpty = on; }
    void setShowSelectedIcon(bool on);
    void setSegmentEnabled(const QVariant& value, bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    struct Segment {
        QVariant value;
        QString label;
        char16_t glyph;
        bool selected = false;
        bool enabled = true;
    };
    int _at(const QPoint& pos) const;
    QRectF _segmentRect(int i) const;
    void _activate(int i);
    int _segmentWidth() const;

    QList<Segment> _segments;
    bool _multi = false, _allowEmpty = false, _showSelectedIcon = true;
    int _hover = -1, _pressed = -1, _focus = 0;
    bool _keyboardFocus = false;
};

} // namespace kestrova::ui
