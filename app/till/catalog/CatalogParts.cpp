/*
 * Draws and drives the small parts around the catalog's item views: a two-button view switch, a
 * pager with a total, arrows and page boxes, a rounded background, and the hookup of taps on a
 * list view. The switch and the pager pass a click to the function they were given and leave their
 * own look as it is, so their owner answers with setList or set. The pager works out the wanted
 * page from what its last set stored, which is why its buttons stay hidden until then.
 */
#include "till/catalog/CatalogCells.h"

#include "core/Format.h"
#include "core/Tr.h"
#include "shell/kit/Pager.h"
#include "shell/kit/Segments.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace kestrova::catalogcells {

// ---- ViewSwitch ----

ViewSwitch::ViewSwitch(bool list, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("catalogViewSwitch"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // One pixel is left free on each side so that the buttons don't cover the border drawn in
    // paintEvent.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    auto make = [&](const char* name, char16_t glyph, const char* tip, bool value) {
        auto* b = new BoxButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGlyph(glyph, 20);
        b->setRadius(7);
        b->setFixedSize(48, 42);
        b->setToolTip(kestrova::tr(tip));
        b->setAccessibleName(kestrova::tr(tip));
        QObject::connect(b, &QAbstractButton::clicked, this, [this, value] {
            // Called through a local copy: the handler may lead to this switch being deleted, and
            // the function must outlive its own call.
            auto call = _onChanged;
            if (call) call(value);
        });
        row->addWidget(b);
        return b;
    };
    _grid = make("catalogViewGrid", gridGlyph, "v3_grid", false);
    _list = make("catalogViewList", listGlyph, "v3_list", true);
    // Colours both buttons, so it has to come after the two calls that make them.
    setList(list);
}

void ViewSwitch::setList(bool list) {
    const ThemeColors& c = theme().colors;
    _grid->setColors(list ? QColor(Qt::transparent) : c.accent, {}, list ? c.text : c.onAccent);
    _list->setColors(list ? c.accent : QColor(Qt::transparent), {}, list ? c.onAccent : c.text);
}

void ViewSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme().colors.border, 1));
    p.setBrush(theme().colors.surface);
    // A pen is centred on its path, so the half-pixel inset keeps the one-pixel line sharp and
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// ---- PagerFooter ----

PagerFooter::PagerFooter(std::function<void(int)> onPage, QWidget* parent)
    : QWidget(parent), _onPage(std::move(onPage)) {
    setObjectName(QStringLiteral("catalogPager"));
    setFixedHeight(56);
    const ThemeColors& c = theme().colors;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePad, 0, sidePad, 0);
    row->setSpacing(8);
    _summary = new ui::ElidedLabel(QString(), paneText(14, 500, c.textSecondary, 20), this);
    _summary->setObjectName(QStringLiteral("catalogPagerTotal"));
    row->addWidget(_summary, 1, Qt::AlignVCenter);
    const TextStyle number = paneText(14, 600, c.text, 20);
    auto box = [&](int which) {
        auto* b = new BoxButton(this);
        b->setRadius(8);
        b->setFixedSize(38, 38);
        b->setTextStyle(number);
        b->hide();
        row->addWidget(b, 0, Qt::AlignVCenter);
        QObject::connect(b, &QAbstractButton::clicked, this, [this, which] { _go(which); });
        return b;
    };
    // -1 and boxCount stand for the arrows, the rest for the boxes from the first one shown.
    _prev = box(-1);
    _prev->setGlyph(ui::icons::chevronLeft, 18);
    // Each box is tied to its index and not to a page, so these connections stay valid while set
    // moves the range of pages shown.
    for (int i = 0; i < boxCount; ++i) _boxes << box(i);
    _next = box(boxCount);
    _next->setGlyph(ui::icons::chevronRight, 18);
}

void PagerFooter::set(qint64 total, int page, int pages) {
    const ThemeColors& c = theme().colors;
    _summary->setText(itemsCount(double(total)));
    _page = page;
    const bool paged = pages > 1;
    auto arrow = [&](BoxButton* b, const char* name, bool leads) {
        b->setObjectName(paged ? QLatin1String(name) : QLatin1String());
        b->setColors(c.surface, c.border, leads ? c.text : c.disabledContent);
        b->setInteractive(leads);
        b->setEnabled(leads);
        b->setVisible(paged);
    };
    arrow(_prev, "catalogPagerPrev", page > 0);
    arrow(_next, "catalogPagerNext", page < pages - 1);
    // Keeps two pages before the current one where it can, and stops at the last full range. With
    // 12 pages, page 6 starts at 4, while page 10 would give 8 and is held at 7. The inner clamp
    // keeps the upper bound from going negative with fewer than 5 pages.
    _start = std::clamp(page - 2, 0, std::clamp(pages - 5, 0, pages));
    // With one page or none the end equals the start, so the loop hides all the boxes.
    const int end = paged ? std::clamp(_start + boxCount, 0, pages) : _start;
    for (int i = 0; i < boxCount; ++i) {
        BoxButton* b = _boxes[i];
        const int p = _start + i;
        const bool shown = p < end;
        b->setVisible(shown);
        if (!shown) {
            // A hidden box gives up its name, so a lookup by page number can't find a box left
            // from an earlier range.
            b->setObjectName(QString());
            continue;
        }
        const QString label = QString::number(p + 1);
        b->setObjectName(QStringLiteral("catalogPagerBox") + label);
        b->setText(label);
        b->setAccessibleName(label);
        const bool current = p == page;
        b->setColors(current ? c.accent : c.surface, current ? c.accent : c.border, current ? c.onAccent : c.text);
    }
}

void PagerFooter::_go(int which) {
    // With _start at 4, box 2 means page 6. The arrows need no range check here because set
    // disables them at the first and last page.
    const int target = which < 0 ? _page - 1 : which >= boxCount ? _page + 1 : _start + which;
    auto call = _onPage;
    if (call) call(target);
}

// ---- RoundedFrame ----

void RoundedFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme().colors.border, 1));
    p.setBrush(theme().colors.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---- taps ----

void onTap(QListView* view, std::function<void(const QModelIndex&)> fn) {
    // Run once the click is over: the tap may replace the view's rows.
    QObject::connect(view, &QAbstractItemView::clicked, view,
                     [view, fn = std::move(fn)](const QModelIndex& i) {
                         if (!i.isValid()) return;
                         // Keeps the row number, since a model index must not be held across
                         // changes to the model.
                         const int row = i.row();
                         QPointer<QListView> guard(view);
                         QMetaObject::invokeMethod(
                             view,
                             [guard, row, fn] {
                                 // The model is asked again at this point: a view deleted
                                 // meanwhile or a row now past the end drops the tap.
                                 if (guard && row < guard->model()->rowCount())
                                     fn(guard->model()->index(row, 0));
                             },
                             Qt::QueuedConnection);
                     });
}

} // namespace kestrova::catalogcells
