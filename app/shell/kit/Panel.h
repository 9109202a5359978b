#pragma once

// The white card of desktop layouts: a 1-pixel #E4E7EC border on all sides and 12-pixel corners,
// its content clipped to the rounded shape. `padding` lies inside the border, `margin` outside it.
// It is the frame of side cards, settings cards and most desktop cards.

#include <QMargins>
#include <QWidget>

namespace kestrova {

namespace ui {
class RoundClip;
}

class Panel : public QWidget {
public:
    explicit Panel(QWidget* child = nullptr, QMargins padding = {}, QMargins margin = {},
                   QWidget* parent = nullptr);

    // Replaces the content (the previous one is deleted).
    void setChild(QWidget* child);
    QWidget* child() const { return _child; }
    // The bordered box inside the margin.
    QWidget* box() const { return _box; }
    QMargins padding() const;
    QMargins margin() const;

    static constexpr int radius = 12;

protected:
    bool event(QEvent* e) override;

private:
    void _syncOutside();
    QWidget* _box;
    QWidget* _child = nullptr;
    ui::RoundClip* _clip = nullptr;
};

} // namespace kestrova
