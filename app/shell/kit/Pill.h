#pragma once

// A small status label coloured by a Tone, with an optional icon, sized to its content. Where its
// word does not fit, it shows the word's abbreviation rather than a smaller or cut word.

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

    // The abbreviation shown where the whole word does not fit: by default the one the
    // translations define for the text (trShort); empty for none.
    QString shortText() const { return _short; }
    void setShortText(const QString& text);
    // What the pill shows at its current width: the whole word when it fits, else its
    // abbreviation (the whole word is then the tooltip). The text keeps its size: a word without an
    // abbreviation that still does not fit is cut with an ellipsis.
    QString shownText() const;
    // The width it needs to show its abbreviation whole; its size hint's without one.
    int leastWidth() const;

    // In a table cell the pill may be narrower than its content; its box then stands at the side
    // of `anchor` (the start when off).
    void setFitToWidth(bool on, Qt::Alignment anchor = Qt::AlignLeading);
    bool fitsToWidth() const { return _fit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    int _widthFor(const QString& text) const;
    void _syncTip();

    QString _text;
    QString _short;
    Tone _tone;
    char16_t _icon;
    bool _fit = false;
    bool _tipIsWord = false; // the tooltip is ours: the whole word beside its abbreviation
    Qt::Alignment _anchor = Qt::AlignLeading;
};

// The word a pill painted by hand shows in `room` pixels of text in `font`: the whole word when it
// fits, else the abbreviation the translations define for it (trShort), else the word to be cut.
QString pillWordIn(const QString& word, const QFont& font, qreal room);

} // namespace kestrova
