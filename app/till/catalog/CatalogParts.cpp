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
            auto call = _onChanged;
            if (call) call(value);
        });
        row->addWidget(b);
        return b;
    };
    _grid = make("catalogViewGrid", gridGlyph, "v3_grid", false);
    _list = make("catalogViewList", listGlyph, "v3_list", true);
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
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// ---- PagerFooter ----

PagerFooter::PagerFooter(qint64 total, int page, int pages, std::function<void(int)> onPage, QWidget* parent)
    : QWidget(parent), _onPage(std::move(onPage)) {
    setObjectName(QStringLiteral("catalogPager"));
    setFixedHeight(56);
    const ThemeColors& c = theme().colors;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePad, 0, sidePad, 0);
    row->setSpacing(8);
    auto* summary = new ui::ElidedLabel(itemsCount(double(total)), paneText(14, 500, c.textSecondary, 20), this);
    summary->setObjectName(QStringLiteral("catalogPagerTotal"));
    row->addWidget(summary, 1, Qt::AlignVCenter);
    if (pages <= 1) return;
    const TextStyle number = paneText(14, 600, c.text, 20);
    auto box = [&](const QString& name) {
        auto* b = new BoxButton(this);
        b->setObjectName(name);
        b->setRadius(8);
        b->setFixedSize(38, 38);
        b->setTextStyle(number);
        row->addWidget(b, 0, Qt::AlignVCenter);
        return b;
    };
    auto arrow = [&](const QString& name, char16_t glyph, bool leads, int target) {
        BoxButton* b = box(name);
        b->setGlyph(glyph, 18);
        b->setColors(c.surface, c.border, leads ? c.text : c.disabledContent);
        b->setInteractive(leads);
        b->setEnabled(leads);
        if (leads) QObject::connect(b, &QAbstractButton::clicked, this, [this, target] { _go(target); });
    };
    arrow(QStringLiteral("catalogPagerPrev"), ui::icons::chevronLeft, page > 0, page - 1);
    const int start = std::clamp(page - 2, 0, std::clamp(pages - 5, 0, pages));
    const int end = std::clamp(start + 5, 0, pages);
    for (int p = start; p < end; ++p) {
        BoxButton* b = box(QStringLiteral("catalogPagerBox%1").arg(p + 1));
        b->setText(QString::number(p + 1));
        b->setAccessibleName(QString::number(p + 1));
        const bool current = p == page;
        b->setColors(current ? c.accent : c.surface, current ? c.accent : c.border, current ? c.onAccent : c.text);
        QObject::connect(b, &QAbstractButton::clicked, this, [this, p] { _go(p); });
    }
    arrow(QStringLiteral("catalogPagerNext"), ui::icons::chevronRight, page < pages - 1, page + 1);
}

void PagerFooter::_go(int page) {
    auto call = _onPage; // the pane replaces this footer from inside
    if (call) call(page);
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
    QObject::connect(view, &QAbstractItemView::clicked, view, [view, fn = std::move(fn)](const QModelIndex& i) {
        if (!i.isValid()) return;
        const int row = i.row();
        QPointer<QListView> guard(view);
        QMetaObject::invokeMethod(
            view, [guard, row, fn] {
                if (guard && row < guard->model()->rowCount()) fn(guard->model()->index(row, 0));
            },
            Qt::QueuedConnection);
    });
}

} // namespace kestrova::catalogcells
