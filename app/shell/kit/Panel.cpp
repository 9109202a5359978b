#include "shell/kit/Panel.h"

#include "core/Theme.h"
#include "ui/Paint.h"
#include "ui/RoundClip.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// Box model: the whole rectangle is the white rounded fill (radius 12); the 1-pixel border and the
// corner ears are painted above the children by the RoundClip overlay, so children that reach the
// edges (a table head, a scrolling list) are clipped to the curve, anti-aliased.
class PanelBox : public QWidget {
public:
    explicit PanelBox(QWidget* parent) : QWidget(parent) {
        // What sits inside the panel sits on white: nested clipped shapes paint their ears white.
        QPalette pal = palette();
        pal.setColor(QPalette::Window, theme().colors.surface);
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(ui::roundedPath(QRectF(rect()), ui::Radii::all(Panel::radius), layoutDirection()),
                   theme().colors.surface);
    }
};

} // namespace

Panel::Panel(QWidget* child, QMargins padding, QMargins margin, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(margin);
    outer->setSpacing(0);
    _box = new PanelBox(this);
    _box->setObjectName(QStringLiteral("panelBox"));
    outer->addWidget(_box);
    auto* inner = new QVBoxLayout(_box);
    // The content starts inside the 1-pixel border.
    inner->setContentsMargins(padding + QMargins(1, 1, 1, 1));
    inner->setSpacing(0);
    _clip = new ui::RoundClip(_box, ui::Radii::all(radius), theme().colors.border,
                              palette().color(QPalette::Window));
    setChild(child);
}

void Panel::setChild(QWidget* child) {
    if (_child == child) return;
    delete _child;
    _child = child;
    if (child) _box->layout()->addWidget(child);
}

QMargins Panel::padding() const {
    return _box->layout()->contentsMargins() - QMargins(1, 1, 1, 1);
}

QMargins Panel::margin() const {
    return layout()->contentsMargins();
}

bool Panel::event(QEvent* e) {
    // The ears take the colour of what lies around the panel, which the palette carries down.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ParentChange) _syncOutside();
    return QWidget::event(e);
}

void Panel::_syncOutside() {
    if (_clip) _clip->setOutside(palette().color(QPalette::Window));
}

} // namespace kestrova
