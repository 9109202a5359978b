#pragma once

#include <QWidget>

class QPainter;

namespace kestrova {

// The application's logo image, "assets/logo.png", drawn `size` by `size` and clipped to a rounded
// square whose corner radius is 0.22 times the size. The side menu's mark and the sign-in card use it.
class AppLogo : public QWidget {
public:
    explicit AppLogo(int size, QWidget* parent = nullptr);
    int logoSize() const { return _size; }
    QSize sizeHint() const override { return QSize(_size, _size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Paints the logo into `box` (a square) where a widget of its own does not fit.
    static void paint(QPainter& p, const QRectF& box);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _size;
};

} // namespace kestrova
