#pragma once

// Small views of the listing editor: the picture of a stem, the preview's picture, a
// struck-through price and the desktop page's badge drop-down.

#include "shell/kit/ProductThumb.h"
#include "ui/controls/DropdownField.h"

#include <QCoroTask>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

namespace kestrova {

// A stem's picture, `size` square with corners of `radius`: the thumbnail of the address covering
// the box; a light grey tile with a grey picture icon without an address, and the picture icon on
// that tile when the image cannot be had.
class StemThumb : public QWidget {
public:
    StemThumb(const QString& imageUrl, int size, int radius, QWidget* parent = nullptr);
    bool showsPlaceholder() const { return _address.isEmpty() || _state != ThumbImages::State::Loaded; }
    QSize sizeHint() const override { return QSize(_size, _size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _address;
    int _size;
    int _radius;
    ThumbImages::State _state = ThumbImages::State::Failed;
    QImage _image;
};

// The preview's picture: as wide as it is given and 1/1.1 of that high, corners of 12. The photo
// at its full address when one is given, else the picked bytes, else the name's letter tile.
class ListingPicture : public QWidget {
public:
    enum class Kind { Photo, Picked, Letter };
    ListingPicture(const QString& photoUrl, const QByteArray& picked, const QString& name,
                   QWidget* parent = nullptr);
    Kind kind() const { return _kind; }
    QString address() const { return _address; }
    QString letter() const { return thumbLetter(_name); }
    void setName(const QString& name);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Kind _kind;
    QString _address;
    QString _name;
    ThumbImages::State _state = ThumbImages::State::Failed;
    QImage _image;
};

// One line of text struck through, in a text style.
class StruckLabel : public QWidget {
public:
    StruckLabel(const QString& text, const TextStyle& style, const QColor& color, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return _text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QFont _font() const;
    QString _text;
    TextStyle _style;
    QColor _color;
};

// The badge drop-down of the desktop page: a drop-down field whose menu shows "no badge" as text
// and every badge as an info pill, the chosen entry with a check at its end.
class BadgeDropdown : public ui::DropdownField {
public:
    explicit BadgeDropdown(QWidget* parent = nullptr);
    // The entries: an empty value for "no badge", else the badge's key, with their texts.
    void setEntries(const QList<std::pair<QVariant, QString>>& entries);
    // Shows the menu (what a click does).
    void showEntries();
    bool showing() const { return _showing; }

protected:
    void onBoxClicked() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCoro::Task<> _choose();
    QList<std::pair<QVariant, QString>> _entries;
    bool _showing = false;
};

} // namespace kestrova
