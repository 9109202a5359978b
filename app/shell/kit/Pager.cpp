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
    const qint64 first = std::max<qint64>(0, std::min<qint64>(qint64(page) - 2, pages - _maxBoxes));
    const qint64 last = std::min<qint64>(first + _maxBoxes - 1, pages - 1);
    QList<int> out;
    for (qint64 p = first; p <= last; ++p)
        out.append(int(p));
    return out;
}

QJsonArray pageOf(const QJsonArray& list, int page, int size) {
    if (page < 0 || size < 1) return {};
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
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(_padX, 0, _padX, 0);
    row->setSpacing(0);
    _summary = new ui::ElidedLabel(summary, _text14(400, c.textSecondary), this);
    _summary->setObjectName(QStringLiteral("pagerSummary"));
    row->addWidget(_summary, 1, Qt::AlignVCenter);
    if (_pages <= 1) return;

    const bool clickable = bool(_onPage);
    const int last = _pages - 1;
    auto box = [&](const char* name) {
        auto* b = new BoxButton(this);
        b->setObjectName(QLatin1String(name));
        b->setRadius(8);
        b->setFixedSize(_box, _box);
        b->setTextStyle(_text14(600, c.text));
        row->addSpacing(_gap);
        row->addWidget(b, 0, Qt::AlignVCenter);
        return b;
    };
    auto arrow = [&](const char* name, char16_t glyph, bool leads, int target) {
        BoxButton* b = box(name);
        b->setGlyph(glyph, _arrowGlyph);
        b->setColors(c.surface, c.border, leads ? c.text : c.border);
        b->setInteractive(clickable && leads);
        if (clickable && leads)
            QObject::connect(b, &QAbstractButton::clicked, this, [this, target] { _go(target); });
        return b;
    };
    // An arrow leads somewhere only from a page that has a neighbour on that side within the list.
    _prev = arrow("pagerPrevious", ui::icons::chevronLeft, _page >= 1, _page - 1);
    for (int p : pagerBoxes(_page, _pages)) {
        BoxButton* b = box("pagerPage");
        const QString number = QString::number(p + 1);
        b->setText(number);
        b->setAccessibleName(number);
        const bool current = p == _page;
        b->setColors(current ? c.accent : c.surface, current ? c.accent : c.border,
                     current ? c.onAccent : c.text);
        b->setInteractive(clickable);
        if (clickable) QObject::connect(b, &QAbstractButton::clicked, this, [this, p] { _go(p); });
        _boxes.append(b);
    }
    _next = arrow("pagerNext", ui::icons::chevronRight, _page < last, _page + 1);
}

QString PagerFooter::summary() const {
    return _summary->text();
}

void PagerFooter::_go(int page) {
    auto call = _onPage; // the owner rebuilds the footer for the new page, maybe from inside
    if (call) call(page);
}

QSize PagerFooter::sizeHint() const {
    const int boxes = _prev ? int(_boxes.size()) + 2 : 0;
    return QSize(2 * _padX + _summary->sizeHint().width() + boxes * (_gap + _box), _height);
}

QSize PagerFooter::minimumSizeHint() const {
    const int boxes = _prev ? int(_boxes.size()) + 2 : 0;
    return QSize(2 * _padX + boxes * (_gap + _box), _height);
}

} // namespace kestrova
