#pragma once

// The thumbnail of a product, a bouquet or a shop: the network image covering the box, or a tile
// with the name's first letter on colours picked from the name, so that a name always gets the
// same tile on every screen.

#include "shell/kit/Tone.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

class QNetworkAccessManager;

namespace kestrova {

// The letter of a fallback tile: the name's first grapheme cluster upper-cased, "?" for an empty name.
QString thumbLetter(const QString& name);
// The index of its colour pair: the sum of the name's UTF-16 code units modulo 6.
int thumbColorIndex(const QString& name);
// The pair itself (background, letter).
ToneColors thumbColors(const QString& name);

// Thumbnail images fetched over HTTP and kept in memory for the process, shared by every
// thumbnail that shows the same address. A failed address is not asked again for a while, so that
// screens rebuilt while offline do not fetch it over and over.
class ThumbImages : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Loaded, Failed };

    static ThumbImages& instance();
    static void resetForTests(); // forgets every image, failure and request in flight

    // The state of `url`, starting its fetch when it is neither loaded, loading nor recently failed;
    // `image` receives the decoded image once loaded.
    State request(const QString& url, QImage* image = nullptr);
    // request() into `state` and `image`, kept up to date for `widget` (repainted) when the fetch
    // ends; a finished fetch that gave no image leaves `state` Failed rather than fetching again.
    void watch(QWidget* widget, const QString& url, State* state, QImage* image);

    static constexpr int retryAfterMs = 30000;
    static constexpr int maxSide = 512;   // decoded images are scaled down to this, for memory
    static constexpr int timeoutMs = 20000;

signals:
    void finished(const QString& url);

private:
    ThumbImages();
    void _fetch(const QString& url);

    QNetworkAccessManager* _net;
    QCache<QString, QImage> _images;
    QHash<QString, qint64> _failedAt; // monotonic ms
    QHash<QString, bool> _loading;
};

class ProductThumb : public QWidget {
public:
    // `imageUrl` as the service stores it (shown through its thumbnail address); empty for the
    // fallback tile. `radius` 0 leaves the corners square.
    ProductThumb(const QString& imageUrl, const QString& name, int radius = 8, QWidget* parent = nullptr);

    QString address() const { return _address; } // the thumbnail's display address, empty without image
    ThumbImages::State state() const { return _state; }
    bool showsFallback() const; // the tile with the letter is what is painted now
    QString letter() const { return thumbLetter(_name); }
    int radius() const { return _radius; }

    QSize sizeHint() const override { return QSize(48, 48); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _name;
    QString _address;
    int _radius;
    ThumbImages::State _state = ThumbImages::State::Failed;
    QImage _image;
};

} // namespace kestrova
