// The store-type fields form for several store types and languages, and the photo strip in its
// small and large (slot) layouts, with the questions it asks.

#include "Gallery.h"

#include <core/Language.h>
#include <core/StoreFields.h>
#include <core/Theme.h>
#include <shell/kit/PhotoStrip.h>
#include <shell/kit/StoreFieldsForm.h>
#include <ui/Navigator.h>
#include <ui/Testing.h>

#include <QBoxLayout>
#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <list>

using namespace kestrova;
using namespace kestrova::gallery;

namespace {

// The records' maps live for the whole run: the forms write into them.
QJsonObject* _record(QJsonObject values) {
    // A std::list never moves its elements when it grows, so a pointer handed to an earlier form
    // stays valid after later pushes. A vector could move the maps and leave the forms writing to
    // freed memory.
    static std::list<QJsonObject> maps;
    maps.push_back(std::move(values));
    return &maps.back();
}

// A form built in `lang` at `width`.
QWidget* _form(const QString& entity, const QString& storeType, QJsonObject values, const QString& lang,
               int width = 420) {
    // The language is one shared setting, so it is switched just around the lookup of the fields
    // and the construction of the form, then put back. Without the last step, cells built later
    // would come out in this cell's language.
    const QString before = language();
    setLanguage(lang);
    auto* form = new StoreFieldsForm(storeFields(entity, storeType), _record(std::move(values)));
    setLanguage(before);
    form->setFixedWidth(width);
    return form;
}

Board fields() {
    // The builders run after this function has returned, so they capture these values by copy.
    // _form() takes the copy by value too, which gives each build a record of its own.
    const QJsonObject clothing{{"gender", "women"}, {"material", "Хлопок 100%"}};
    const QJsonObject pharmacy{{"dosage_form", "syrup"}, {"prescription_required", true}, {"shelf_life_days", 730}};
    QList<Cell> product{
        {"clothing, ru, filled", [=] { return _form("product", "clothing", clothing, "ru"); }},
        {"clothing, uz, empty", [] { return _form("product", "clothing", {}, "uz"); }},
        {"pharmacy, en, filled", [=] { return _form("product", "pharmacy", pharmacy, "en"); }},
        {"pharmacy, es shows English, empty", [] { return _form("product", "pharmacy", {}, "es"); }},
        {"furniture, ru, hints (focus)", [] { return _form("product", "furniture", {}, "ru"); },
         [](QWidget* w) {
             // If the form has no field by this name, the focus step is skipped and the cell shows
             // the form without focus.
             if (QWidget* f = ui::testing::findByName(w, "storeField_dimensions")) tabFocus(f);
         }},
        {"jewelry, unknown purity shows -", [] { return _form("product", "jewelry", {{"purity", "600"}}, "ru"); }},
    };
    QList<Cell> others{
        {"clothing variant, ru", [] { return _form("variant", "clothing", {{"size", "M"}}, "ru", 320); }},
        {"flowers customer, uz", [] { return _form("customer", "flowers", {}, "uz"); }},
        {"cosmetics customer, en", [] { return _form("customer", "cosmetics", {{"skin_type", "oily"}}, "en"); }},
    };
    return Board{"kit-fields", {{"Product fields", product}, {"Variant and customer fields", others}}};
}

// Paints a 320 by 240 gradient from corner to corner with a half-transparent white circle in the
// middle, and returns it encoded as PNG bytes. The fill covers the whole image, whose pixels start
// out uninitialised.
QByteArray _picture(const QColor& from, const QColor& to) {
    QImage img(320, 240, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 320, 240);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 0x90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(160, 120), 60, 60);
    // The painter is ended by hand because its destructor would run on return, after the image has
    // already been saved.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QList<QByteArray> _pictures(int n) {
    // Painted on the first call and reused after that. Requests for more than three pictures start
    // over: n = 5 gives pictures 0, 1, 2, 0, 1, and n = 0 gives an empty list.
    static const QList<QByteArray> all{_picture(QColor(0xD9, 0x46, 0x6B), QColor(0x7A, 0x5A, 0xF8)),
                                       _picture(QColor(0x12, 0xB7, 0x6A), QColor(0x25, 0x63, 0xEB)),
                                       _picture(QColor(0xF7, 0x90, 0x09), QColor(0xD9, 0x46, 0x6B))};
    QList<QByteArray> out;
    for (int i = 0; i < n; ++i)
        out << all.at(i % all.size());
    return out;
}

// Stored photos point at a port nobody listens on: they show the broken-image icon.
QStringList _stored(int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString("http://127.0.0.1:9/u/p%1/image.webp").arg(i);
    return out;
}

// Turns the counts of a cell into options: _strip(2, 2, 5, true, false) means two stored and two
// pending photos out of five allowed, removable, in the small layout. `large` sets both the slot
// layout and the size, 128 instead of 84.
PhotoStripOptions _strip(int stored, int pending, int maxPhotos, bool removable, bool large) {
    PhotoStripOptions o;
    o.urls = _stored(stored);
    o.pending = _pictures(pending);
    o.maxPhotos = maxPhotos;
    o.removable = removable;
    o.slotLayout = large;
    o.size = large ? 128 : 84;
    // These callbacks do nothing, so a click on a tile leaves the lists in the options as they
    // were built.
    o.onAdd = [](QByteArray, QString) {};
    o.onRemoveUrl = [](int) {};
    o.onRemovePending = [](int) {};
    return o;
}

QWidget* _sized(PhotoStripOptions o, int width) {
    auto* s = new PhotoStrip(std::move(o));
    s->setFixedWidth(width);
    return s;
}

Board photos() {
    // The category and variant cells both hold one photo of one allowed and differ just in
    // `removable`: without it the add tile stays. In the narrow cell three photos of size 84 come
    // to 252, more than the 240 it is given.
    QList<Cell> small{
        {"product, empty", [] { return _sized(_strip(0, 0, 5, true, false), 500); }},
        {"product, 3 pending", [] { return _sized(_strip(0, 3, 5, true, false), 500); }},
        {"product, 2 stored (broken) + 2 pending", [] { return _sized(_strip(2, 2, 5, true, false), 500); }},
        {"product, full: no add tile", [] { return _sized(_strip(0, 5, 5, true, false), 500); }},
        {"category, its photo kept with an add tile", [] { return _sized(_strip(0, 1, 1, false, false), 200); }},
        {"variant, its photo: no add tile", [] { return _sized(_strip(0, 1, 1, true, false), 200); }},
        {"narrow: scrolls sideways", [] { return _sized(_strip(0, 3, 5, true, false), 240); }},
    };
    QList<Cell> large{
        {"listing, 2 photos: 3 labelled slots", [] { return _sized(_strip(0, 2, 5, true, true), 700); }},
        {"listing, empty", [] { return _sized(_strip(0, 0, 5, true, true), 700); }},
        {"listing, broken stored + pending", [] { return _sized(_strip(1, 1, 5, true, true), 700); }},
        {"listing, right to left", [] {
             auto* w = _sized(_strip(0, 2, 5, true, true), 700);
             w->setLayoutDirection(Qt::RightToLeft);
             return w;
         }},
    };
    return Board{"kit-photos", {{"Small strip", small}, {"Slots layout", large}}};
}

// The strip on a page of a page stack, with the question its tile asks opened.
QWidget* _stripPage(PhotoStripOptions o) {
    auto* page = new QWidget;
    page->setObjectName("page");
    // A plain child widget does not paint its palette's Window colour unless this is set, so the
    // surface colour below would not show.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    page->setPalette(pal);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(24, 24, 24, 24);
    col->addWidget(new PhotoStrip(std::move(o)));
    col->addStretch(1);
    // The route's builder hands back the page made above, not a new one on each call.
    return new ui::Navigator(new ui::AppRoute([page] { return page; }));
}

// Serves both question screens: it waits for whichever of the two appears, the confirmation or the
// choice of source. If no widget has the given name, nothing is clicked and the wait runs to its
// limit.
void _clickFirst(QWidget* window, const char* name) {
    if (QWidget* w = ui::testing::findByName(window, name)) ui::testing::click(w);
    ui::testing::waitUntil([window] { return ui::testing::findByName(window, "confirmOk") ||
                                             ui::testing::findByName(window, "photoSource"); },
                           2000);
}

// Static objects are normally constructed before main(), so fields() and photos() may put together
// just captions and lambdas. A widget created directly in them would come before the QApplication
// it needs.
Registration _fields(fields());
Registration _photos(photos());
Registration _source(Screen{"kit-photos-source", [] { return _stripPage(_strip(0, 2, 5, true, false)); },
                            [](QWidget* w) { _clickFirst(w, "photoAdd"); }, 520});
Registration _delete(Screen{"kit-photos-delete", [] { return _stripPage(_strip(0, 2, 5, true, true)); },
                            [](QWidget* w) { _clickFirst(w, "photoPending"); }, 520});

} // namespace
