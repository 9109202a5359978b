#pragma once

// The editing row of a record's photos: the stored photos, the photos picked but not uploaded yet
// ("pending"), and tiles to add one from the camera or the gallery. The strip stores and uploads
// nothing: it reports each pick and each confirmed removal to the embedding screen, which uploads,
// deletes and hands the strip its new lists (setOptions).
//
// Box model: a horizontally scrolling row `size` high; each tile a `size` square with 10 pixels
// after it, radius 12, a 1-pixel border (theme border), content clipped to the rounded shape;
// white, except the labelled add tiles of the large layout (page background).
//   stored photo   the network image covering the tile; a broken-image icon when it fails
//   pending photo  the picked bytes covering the tile
//   add tile       large layout: add-image icon, 4 px, "bq3_add_photo" (12 px, secondary text);
//                  otherwise the camera icon in the accent
//   remove button  large layout only: a white circle 6 px from the top and the end edge holding a
//                  16-pixel close icon (main text colour) with 4 px of padding

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QHBoxLayout;
class QScrollArea;

namespace kestrova {

struct PhotoStripOptions {
    QStringList urls;          // stored photos' addresses, in display order
    QList<QByteArray> pending; // picked, not yet uploaded, in pick order
    int maxPhotos = 5;         // how many photos the record may have
    bool thumbs = true;        // show stored photos through their thumbnail address
    bool removable = true;     // stored photos may be removed
    int size = 84;             // side of each tile and the strip's height
    bool slotLayout = false;   // one labelled add tile per free place, and remove buttons

    std::function<void(QByteArray bytes, QString fileName)> onAdd; // a photo was picked
    std::function<void(int index)> onRemoveUrl;                     // removal of urls[index] confirmed
    std::function<void(int index)> onRemovePending; // empty: pending photos cannot be dropped
    std::function<void(int index)> onOpen;          // empty: tapping a stored photo asks to remove it
};

class PhotoStrip : public QWidget {
public:
    static constexpr int pickMaxWidth = 2000; // pixels; no height limit
    static constexpr int pickQuality = 85;

    explicit PhotoStrip(PhotoStripOptions options, QWidget* parent = nullptr);

    // Rebuilds the tiles from new lists and settings.
    void setOptions(PhotoStripOptions options);
    const PhotoStripOptions& options() const { return _options; }

    // How many add tiles the strip shows for these settings.
    static int addTileCount(const PhotoStripOptions& options);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void _build();
    void _tapStored(int index);
    void _tapPending(int index);
    QCoro::Task<> _removeStored(int index);
    QCoro::Task<> _removePending(int index);
    QCoro::Task<> _pick();
    QCoro::Task<bool> _confirm();

    PhotoStripOptions _options;
    QScrollArea* _scroll;
    QWidget* _row;
    QHBoxLayout* _tiles;
};

} // namespace kestrova
