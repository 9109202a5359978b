#pragma once

// A stored image of the shop (its full address) covering a box, cropped about its centre, with
// rounded corners: the shop's logo, the storefront's logo and link picture. While it loads the page
// background shows; when it cannot be loaded, an image icon in grey, or nothing at all where the
// box is only decoration (`placeholder` false).

#include "shell/kit/ProductThumb.h"

#include <QImage>
#include <QString>
#include <QWidget>

namespace kestrova {

class SettingsImage : public QWidget {
public:
    SettingsImage(const QString& url, QSize size, int radius, bool placeholder);
    bool failed() const { return _state == ThumbImages::State::Failed; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString _address;
    int _radius;
    bool _placeholder;
    ThumbImages::State _state = ThumbImages::State::Failed;
    QImage _image;
};

} // namespace kestrova
