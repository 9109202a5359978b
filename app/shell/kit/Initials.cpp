#include "shell/kit/Initials.h"

#include "core/Theme.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <cmath>

namespace kestrova {

QString firstGrapheme(const QString& text) {
    if (text.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text;
}

QString initialsOf(const QString& name) {
    QString out;
    int words = 0;
    qsizetype i = 0;
    const qsizetype n = name.size();
    while (i < n && words < 2) {
        while (i < n && name.at(i).isSpace())
            ++i;
        if (i >= n) break;
        qsizetype end = i;
        while (end < n && !name.at(end).isSpace())
            ++end;
        out += firstGrapheme(name.mid(i, end - i)).toUpper();
        ++words;
        i = end;
    }
    return words ? out : QStringLiteral("?");
}

Initials::Initials(const QString& name, int size, QWidget* parent)
    : QWidget(parent), _name(name), _text(initialsOf(name)), _size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(_text);
}

// Box model: a disc of diameter `size` (the widget's square, centred if the widget is larger),
// #EAF0FF; the initials centred in it, weight 700 at 0.36 × size, #2563EB.
void Initials::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal d = std::min({qreal(_size), qreal(width()), qreal(height())});
    const QRectF disc((width() - d) / 2, (height() - d) / 2, d, d);
    const ThemeColors& c = theme().colors;
    p.setPen(Qt::NoPen);
    p.setBrush(c.selectedBackground);
    p.drawEllipse(disc);
    // Pixel sizes are whole: 0.36 × size is rounded (12 for 32, 19 for 52, 23 for 64).
    p.setFont(TextStyle{std::max(1, int(std::lround(0.36 * _size))), 0, 700, {}, {}}.font());
    p.setPen(c.accent);
    p.drawText(disc, Qt::AlignCenter, _text);
}

} // namespace kestrova
