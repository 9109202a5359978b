#pragma once

// A small status label coloured by a Tone, with an optional icon, sized to its content.

#include "shell/kit/Tone.h"

#include <QWidget>

namespace kestrova {

class Pill : public QWidget {
public:
    // `icon`: a glyph of ui::icons, 0 for none.
    Pill(const QString& text, Tone tone, char16_t icon = 0, QWidget* parent = nullptr);

    QString text() const { return _text; }
    Tone tone() const { return _tone; }
    char16_t icon() const { return _icon; }

    // Narrower than its content, the pill cuts its text with an ellipsis; with fitting on it scales
    // itself down instead (never up), anchored on the side of its alignment, so that a status in a
    // table cell is never cut.
    void setFitToWidth(bool on, Qt::Alignment anchor = Qt::AlignLeading);
    bool fitsToWidth() const { return _fit; }
    // The scale it paints at for its current width (1 unless fitting and too narrow).
    qreal scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _text;
    Tone _tone;
    char16_t _icon;
    bool _fit = false;
    Qt::Alignment _anchor = Qt::AlignLeading;
};

} // namespace kestrova
