#pragma once

// Text in a theme role, laid out with the role's exact line height (QLabel uses the font's own line
// spacing, which for Inter is shorter than every role's). Wraps at word boundaries unless limited;
// the last allowed line ends in an ellipsis. ElidedLabel is the one-line form; FitLabel scales its
// one line down to fit instead, to the body size at most.

#include "core/Theme.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

namespace kestrova::ui {

// A measure kept for the last few widths a layout pass asked about (the oldest is dropped): laying
// a text out again shapes it, and one pass asks for several widths, most of them again and again.
class WidthMemo {
public:
    std::optional<int> find(int width) const {
        for (const auto& [w, value] : _kept)
            if (w == width) return value;
        return std::nullopt;
    }
    void keep(int width, int value) {
        if (_kept.size() >= 8) _kept.removeFirst();
        _kept.append({width, value});
    }
    void clear() { _kept.clear(); }

private:
    QList<std::pair<int, int>> _kept; // (width, value)
};

class Label : public QWidget {
public:
    explicit Label(const QString& text = {}, const TextStyle& style = theme().text.bodyMedium,
                   QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return _text; }
    void setTextStyle(const TextStyle& style);
    const TextStyle& textStyle() const { return _style; }
    void setColor(const QColor& c); // overrides the role's colour
    QColor color() const;
    void setAlignment(Qt::Alignment horizontal); // Qt::AlignLeading (start) unless set
    void setMaxLines(int lines);                 // 0: no limit
    void setWordWrap(bool on);                   // off: one line, cut at the end

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return _wrap && _maxLines != 1; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    virtual qreal scaleFor(int width) const { return 1.0; }

    int naturalWidth() const;

private:
    struct Line {
        QString text;
        qreal width;
    };
    // Laid out for one width at a time (the last asked); a text, role, wrapping or direction change
    // clears it.
    const QList<Line>& _lines(int width) const;
    int _lineCount(int width) const;
    QList<Line> _layOut(int width) const;
    void _changed();

    QString _text;
    TextStyle _style;
    QColor _color;
    Qt::Alignment _align = Qt::AlignLeading;
    int _maxLines = 0;
    bool _wrap = true;
    // Measuring shapes the text each time; sizes are asked for many times per layout pass.
    mutable int _natural = -1;
    mutable int _linesWidth = -1;
    mutable QList<Line> _laidOut;
    mutable WidthMemo _lineCounts;
};

class ElidedLabel : public Label {
public:
    explicit ElidedLabel(const QString& text = {}, const TextStyle& style = theme().text.bodyMedium,
                         QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
};

// One line, scaled down (never up) to the width it is given, as a fitted box would, but never
// below the body text's size (14 px): its minimum width is the text at that size.
class FitLabel : public Label {
public:
    explicit FitLabel(const QString& text = {}, const TextStyle& style = theme().text.bodyMedium,
                      QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

protected:
    qreal scaleFor(int width) const override;

private:
    qreal _floor() const;
};

} // namespace kestrova::ui
