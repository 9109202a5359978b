#pragma once

// First letters of names, by grapheme cluster (what a reader sees as one character: a letter with
// its combining marks, an emoji with its modifiers), and the round avatar that shows them.

#include <QString>
#include <QWidget>

namespace kestrova {

// The first grapheme cluster of `text` (empty for an empty text).
QString firstGrapheme(const QString& text);

// The initials of a name: the first grapheme clusters of its first two words (the name split at
// runs of white space), upper-cased and joined; "?" when it has no word.
QString initialsOf(const QString& name);

// A circular avatar of diameter `size` filled #EAF0FF with the initials centred in #2563EB,
// weight 700, at 0.36 × size.
class Initials : public QWidget {
public:
    explicit Initials(const QString& name, int size = 32, QWidget* parent = nullptr);
    QString name() const { return _name; }
    QString text() const { return _text; }
    int diameter() const { return _size; }

    QSize sizeHint() const override { return QSize(_size, _size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _name;
    QString _text;
    int _size;
};

} // namespace kestrova
