#include "settings/storefront/QrCodeView.h"

#include "core/Theme.h"

#include <QPainter>

#include <qrencode.h>

namespace kestrova {

QrCodeView::QrCodeView(const QString& text, int side, int quietZone, QWidget* parent)
    : QWidget(parent), _side(side), _quietZone(quietZone) {
    setObjectName("qrCode");
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    setText(text);
}

QList<bool> QrCodeView::encode(const QString& text, int* modules) {
    *modules = 0;
    QList<bool> out;
    if (text.isEmpty()) return out;
    const QByteArray bytes = text.toUtf8();
    // Version 0: the smallest that holds the text at level L, the encoder splitting it into the
    // modes that take the fewest bits; letters keep their case.
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code) return out;
    const int w = code->width;
    out.reserve(w * w);
    for (int i = 0; i < w * w; ++i)
        out.append((code->data[i] & 1) != 0);
    QRcode_free(code);
    *modules = w;
    return out;
}

void QrCodeView::setText(const QString& text) {
    if (text == _text && (_modules > 0 || text.isEmpty())) return;
    _text = text;
    _matrix = encode(text, &_modules);
    update();
}

int QrCodeView::moduleSize() const {
    if (_modules <= 0) return 0;
    return std::max(1, (_side - 2 * _quietZone) / _modules);
}

QPoint QrCodeView::origin() const {
    const int extent = moduleSize() * _modules;
    return {(_side - extent) / 2, (_side - extent) / 2};
}

void QrCodeView::paintEvent(QPaintEvent*) {
    if (_modules <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(settingsColors().qrModule);
    const int m = moduleSize();
    const QPoint o = origin();
    // One rectangle per run of dark modules in a row: fewer calls, the same pixels.
    for (int y = 0; y < _modules; ++y) {
        int x = 0;
        while (x < _modules) {
            if (!_matrix.at(y * _modules + x)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < _modules && _matrix.at(y * _modules + x))
                ++x;
            p.drawRect(o.x() + from * m, o.y() + y * m, (x - from) * m, m);
        }
    }
}

} // namespace kestrova
