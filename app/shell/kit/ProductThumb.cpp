/*
 * Draws a product's picture, or a coloured letter tile when there is none, and holds the image
 * cache behind it. request answers from the cache, the running fetches or the recent failures, in
 * that order, and starts a download only when none of them knows the address. When a download
 * ends, finished is emitted, and watchers ask request again for the result.
 */
#include "shell/kit/ProductThumb.h"

#include "core/ImageUrl.h"
#include "core/Theme.h"
#include "shell/kit/Initials.h"
#include "ui/Paint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>

#include <memory>

namespace kestrova {

namespace {

qint64 _nowMs() {
    // Counts from the first call and serves only to measure how old a failure is, so it does not
    // depend on the date and time.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

std::unique_ptr<ThumbImages>& _instance() {
    static std::unique_ptr<ThumbImages> p;
    return p;
}

} // namespace

QString thumbLetter(const QString& name) {
    return name.isEmpty() ? QStringLiteral("?") : firstGrapheme(name).toUpper();
}

int thumbColorIndex(const QString& name) {
    quint64 sum = 0;
    for (const QChar ch : name)
        sum += ch.unicode();
    // The sum of the UTF-16 units picks one of six colours, so a name keeps its colour: "AB" gives
    // 65 + 66 = 131, index 5. An empty name gives 0.
    return int(sum % 6);
}

ToneColors thumbColors(const QString& name) {
    return kitColors().thumbs[size_t(thumbColorIndex(name))];
}

// ---- ThumbImages ----

ThumbImages::ThumbImages() : _net(new QNetworkAccessManager(this)) {
    _images.setMaxCost(64 * 1024); // kilobytes of decoded pixels
}

ThumbImages& ThumbImages::instance() {
    if (!_instance()) {
        _instance().reset(new ThumbImages);
        // The network manager goes with the application, not after it at static destruction.
        static const bool cleanup = [] {
            qAddPostRoutine([] { _instance().reset(); });
            return true;
        }();
        Q_UNUSED(cleanup);
    }
    return *_instance();
}

// References obtained from instance() before this call are dangling after it; the next instance()
// makes a new, empty cache.
void ThumbImages::resetForTests() {
    _instance().reset();
}

ThumbImages::State ThumbImages::request(const QString& url, QImage* image) {
    if (const QImage* found = _images.object(url)) {
        if (image) *image = *found;
        return State::Loaded;
    }
    if (_loading.contains(url)) return State::Loading;
    const auto failed = _failedAt.constFind(url);
    // A recent failure is answered without using the network. Once retryAfterMs has passed, the
    // same address is fetched again.
    if (failed != _failedAt.constEnd() && _nowMs() - failed.value() < retryAfterMs) return State::Failed;
    _fetch(url);
    return State::Loading;
}

// state and image are written later, when the fetch ends, so they must live as long as widget; its
// destruction ends the connection.
void ThumbImages::watch(QWidget* widget, const QString& url, State* state, QImage* image) {
    *state = request(url, image);
    if (*state != State::Loading) return;
    connect(this, &ThumbImages::finished, widget, [this, widget, url, state, image](const QString& done) {
        if (done != url || *state != State::Loading) return;
        *state = request(url, image);
        // The fetch just finished: anything but an image is a failure, not a new fetch.
        if (*state != State::Loaded) *state = State::Failed;
        widget->update();
    });
}

void ThumbImages::_fetch(const QString& url) {
    _loading.insert(url, true);
    QNetworkRequest req{QUrl(url)};
    req.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = _net->get(req);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        // The address leaves _loading and its result is recorded before finished is emitted.
        // Otherwise a slot calling request would still be told Loading.
        _loading.remove(url);
        QImage img;
        if (reply->error() == QNetworkReply::NoError) img = QImage::fromData(reply->readAll());
        if (img.isNull()) {
            _failedAt.insert(url, _nowMs());
        } else {
            // Only larger pictures are scaled, with their proportions kept, so the cache does not
            // hold full-size pixels.
            if (img.width() > maxSide || img.height() > maxSide)
                img = img.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            _failedAt.remove(url);
            // QCache owns the new image and may evict it later; callers hold their own QImage. The
            // cost is in kilobytes, like the limit: 400 x 400 at 4 bytes costs 625, and a tiny
            // image still counts as 1.
            _images.insert(url, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes() / 1024));
        }
        emit finished(url);
    });
}

// ---- ProductThumb ----

ProductThumb::ProductThumb(const QString& imageUrl, const QString& name, int radius, QWidget* parent)
    : QWidget(parent), _name(name), _address(imageUrlOf(imageUrl, true)), _radius(radius) {
    setAccessibleName(name);
    // Without an address nothing is requested, and showsFallback is true from the start.
    if (_address.isEmpty()) return;
    ThumbImages::instance().watch(this, _address, &_state, &_image);
}

bool ProductThumb::showsFallback() const {
    return _address.isEmpty() || _state == ThumbImages::State::Failed;
}

// Box model: fills the whole widget; corners clipped to `radius` (none at 0). An image covers the
// box, scaled and cropped about its centre; while it loads the box stays empty. The fallback tile
// is the name's colour pair: the background over the box and the letter centred, 28 px weight 700.
void ProductThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(rect());
    if (_radius > 0) p.setClipPath(ui::roundedPath(box, ui::Radii::all(_radius), layoutDirection()));
    if (_state == ThumbImages::State::Loaded && !_image.isNull()) {
        ui::drawCover(p, box, _image);
        return;
    }
    // Still loading: the box stays empty, so the letter does not flash up before the picture.
    if (!showsFallback()) return;
    const ToneColors colors = thumbColors(_name);
    p.fillRect(box, colors.background);
    p.setFont(TextStyle{28, 34, 700, {}, {}}.font());
    p.setPen(colors.foreground);
    p.drawText(box, Qt::AlignCenter, thumbLetter(_name));
}

} // namespace kestrova
