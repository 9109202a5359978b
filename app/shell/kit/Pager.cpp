/*
 * Computes which pages of a long list get a box, cuts out the rows of one page, and runs the
 * footer that shows both. In the footer, _build creates the boxes and _apply writes numbers,
 * colours and clickability from _page and _pages. A click goes through _go to the owner's callback
 * and leaves _page alone; the shown page moves when the owner calls set.
 */
#include "shell/kit/Pager.h"

#include "core/Theme.h"
#include "shell/kit/Segments.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>

namespace kestrova {

namespace {

constexpr int _height = 52;
constexpr int _padX = 16;
constexpr int _box = 34;
constexpr int _gap = 8;
constexpr int _arrowGlyph = 16;
constexpr int _maxBoxes = 5;

TextStyle _text14(int weight, const QColor& color) {
    return TextStyle{14, 14 * 22 / 16.0, weight, color, {}};
}

} // namespace

QList<int> pagerBoxes(int page, int pages) {
    pages = std::max(pages, 1);
    if (pages == 1) return {};
    // With 10 pages, page 5 gives 3 to 7, page 0 is held at 0 to 4 and page 9 at 5 to 9. With 3
    // pages the upper limit is negative, so the window starts at 0 and ends at 2. The 64-bit type
    // keeps the subtraction from overflowing.
    const qint64 first = std::max<qint64>(0, std::min<qint64>(qint64(page) - 2, pages - _maxBoxes));
    const qint64 last = std::min<qint64>(first + _maxBoxes - 1, pages - 1);
    QList<int> out;
    for (qint64 p = first; p <= last; ++p)
        out.append(int(p));
    return out;
}

QJsonArray pageOf(const QJsonArray& list, int page, int size) {
    if (page < 0 || size < 1) return {};
    // The product of two ints can exceed an int, hence 64 bits. Page 3 at 20 rows covers positions
    // 60 to 79; a start past the end leaves the loop without a pass.
    const qint64 from = qint64(page) * size;
    QJsonArray out;
    for (qint64 i = from; i < list.size() && i < from + size; ++i)
        out.append(list.at(qsizetype(i)));
    return out;
}

// Box model: [16][summary, the room left][8][prev 34]([8][page 34])×n[8][next 34][16], 52 high,
// the boxes centred.
PagerFooter::PagerFooter(const QString& summary, int page, int pages, std::function<void(int)> onPage,
                         QWidget* parent)
    : QWidget(parent), _page(page), _pages(std::max(pages, 1)), _onPage(std::move(onPage)) {
    setObjectName(QStringLiteral("pagerFooter"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(_height);
    const ThemeColors& c = theme().colors;
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(_padX, 0, _padX, 0);
    // _build adds the gaps as explicit spacers, so the layout must add none of its own.
    _row->setSpacing(0);
    _summary = new ui::ElidedLabel(summary, _text14(400, c.textSecondary), this);
    _summary->setObjectName(QStringLiteral("pagerSummary"));
    _row->addWidget(_summary, 1, Qt::AlignVCenter);
    _build();
}

void PagerFooter::set(const QString& summary, int page, int pages) {
    _summary->setText(summary);
    pages = std::max(pages, 1);
    if (page == _page && pages == _pages) return;
    // Going from 10 pages to 20 keeps five boxes and only restyles them; going from 3 to 4 needs
    // new ones.
    const bool sameBoxes = pagerBoxes(page, pages).size() == _boxes.size() && (pages > 1) == (_prev != nullptr);
    _page = page;
    _pages = pages;
    if (sameBoxes) {
        _apply();
        return;
    }
    // Another number of boxes: the old ones go (later: this may run from one of their clicks) and
    // the new ones are made.
    while (_row->count() > 1) delete _row->takeAt(1);
    // Taking the layout items away removed only items and spacers; the buttons are still children
    // of the footer. The arrows are null when the footer had a single page, which the loop skips.
    _boxes.append(_prev);
    _boxes.append(_next);
    for (BoxButton* b : _boxes) {
        if (!b) continue;
        // The old button lives on until the event loop deletes it, so it is hidden, and its name
        // is cleared to keep lookups by name on the new boxes.
        b->hide();
        b->setObjectName(QString());
        b->deleteLater();
    }
    // Cleared before _build, which appends to _boxes and returns early for a single page, where a
    // null _prev means that there are no boxes.
    _boxes.clear();
    _prev = _next = nullptr;
    _build();
    updateGeometry();
}

void PagerFooter::_build() {
    if (_pages <= 1) return;
    const ThemeColors& c = theme().colors;
    // The target is a function evaluated at click time, because set can change the page while
    // keeping the same buttons.
    auto box = [&](const char* name, std::function<int()> target) {
        auto* b = new BoxButton(this);
        b->setObjectName(QLatin1String(name));
        b->setRadius(8);
        b->setFixedSize(_box, _box);
        b->setTextStyle(_text14(600, c.text));
        _row->addSpacing(_gap);
        _row->addWidget(b, 0, Qt::AlignVCenter);
        if (_onPage)
            QObject::connect(b, &QAbstractButton::clicked, this, [this, b, target = std::move(target)] {
                if (b->isInteractive()) _go(target());
            });
        return b;
    };
    _prev = box("pagerPrevious", [this] { return _page - 1; });
    _prev->setGlyph(ui::icons::chevronLeft, _arrowGlyph);
    const qsizetype n = pagerBoxes(_page, _pages).size();
    // Each box remembers its place in the window, not a page: the third box means page 2 in the
    // window 0 to 4 and page 5 in 3 to 7.
    for (qsizetype i = 0; i < n; ++i)
        _boxes.append(box("pagerPage", [this, i] { return pagerBoxes(_page, _pages).value(i, _page); }));
    _next = box("pagerNext", [this] { return _page + 1; });
    _next->setGlyph(ui::icons::chevronRight, _arrowGlyph);
    _apply();
}

void PagerFooter::_apply() {
    if (!_prev) return;
    const ThemeColors& c = theme().colors;
    const bool clickable = bool(_onPage);
    const int last = _pages - 1;
    // An arrow leads somewhere only from a page that has a neighbour on that side within the list.
    const auto arrow = [&](BoxButton* b, bool leads) {
        b->setColors(c.surface, c.border, leads ? c.text : c.border);
        b->setInteractive(clickable && leads);
    };
    arrow(_prev, _page >= 1);
    const QList<int> shown = pagerBoxes(_page, _pages);
    for (qsizetype i = 0; i < _boxes.size() && i < shown.size(); ++i) {
        BoxButton* b = _boxes[i];
        const int p = shown[i];
        const QString number = QString::number(p + 1);
        b->setText(number);
        b->setAccessibleName(number);
        const bool current = p == _page;
        b->setColors(current ? c.accent : c.surface, current ? c.accent : c.border, current ? c.onAccent : c.text);
        b->setInteractive(clickable);
    }
    arrow(_next, _page < last);
}

QString PagerFooter::summary() const {
    return _summary->text();
}

void PagerFooter::_go(int page) {
    auto call = _onPage; // the owner rebuilds the footer for the new page, maybe from inside
    if (call) call(page);
}

QSize PagerFooter::sizeHint() const {
    // Five page boxes and two arrows take 7 × 42 = 294 pixels; the side padding adds 32.
    const int boxes = _prev ? int(_boxes.size()) + 2 : 0;
    return QSize(2 * _padX + _summary->sizeHint().width() + boxes * (_gap + _box), _height);
}

// Leaves out the summary's width, so the summary gives way first when room is short.
QSize PagerFooter::minimumSizeHint() const {
    const int boxes = _prev ? int(_boxes.size()) + 2 : 0;
    return QSize(2 * _padX + boxes * (_gap + _box), _height);
}

} // namespace kestrova
