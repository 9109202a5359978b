#pragma once

// A QR code of a text: error-correction level L and the smallest version that holds the text,
// painted as black square modules of whole pixels on a transparent ground, centred in a square
// `side` pixels wide with at least `quietZone` pixels free on every side. Without antialiasing,
// so every module has sharp edges. A text the code cannot hold paints nothing.

#include <QList>
#include <QString>
#include <QWidget>

namespace kestrova {

class QrCodeView : public QWidget {
public:
    static constexpr int defaultSide = 140;
    static constexpr int defaultQuietZone = 10;

    explicit QrCodeView(const QString& text = {}, int side = defaultSide, int quietZone = defaultQuietZone,
                        QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return _text; }

    // The modules, row by row (true: dark), `modules()` on a side; none when the text did not fit.
    const QList<bool>& matrix() const { return _matrix; }
    int modules() const { return _modules; }
    // The side of one module in pixels, and the top-left corner of the first one.
    int moduleSize() const;
    QPoint origin() const;

    // The modules of `text` as the encoder gives them (empty when it cannot hold the text).
    static QList<bool> encode(const QString& text, int* modules);

    QSize sizeHint() const override { return {_side, _side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _text;
    int _side;
    int _quietZone;
    QList<bool> _matrix;
    int _modules = 0;
};

} // namespace kestrova
