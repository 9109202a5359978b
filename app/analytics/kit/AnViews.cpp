/*
 * Builds the small widgets that analytics pages are laid out with, and keeps two of them, AnPair
 * and KpiGrid, arranged to suit the width of their window. Each of those two makes a
 * WindowBuckets, which filters Qt events on the widget and on its window, counts how many
 * thresholds the width has reached and calls back when that count changes; the callback then
 * places the same child widgets anew. The free functions return widgets without a parent, so the
 * caller has to put them into a layout or own them in another way. Rows, chips and the location
 * field report a tap or choice through the caller's function.
 */
#include "analytics/kit/AnViews.h"

#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Labels.h"
#include "ui/controls/Chip.h"
#include "ui/controls/DropdownField.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

TextStyle _anViewsText14(int weight, const QColor& color) {
    return TextStyle{14, 20, weight, color, {}};
}

// The badge: a rounded tint of its colour behind the text.
class AnViewsBadge : public QWidget {
public:
    AnViewsBadge(const QString& text, const QColor& color) : _text(text), _color(color) {
        setObjectName(QStringLiteral("anBadge"));
        setAccessibleName(text);
        setProperty("badgeColor", color);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The advance is rounded up so that a fractional width does not cut the last letter; 12 is 6
    // px on each side, and 24 is a 20 px line with 2 px above and below. A text 31.4 px wide gives
    // 44 by 24. With the Fixed policy this hint is also the size that a layout gives the badge.
    QSize sizeHint() const override {
        const QFontMetricsF fm(_anViewsText14(600, _color).font());
        return QSize(int(std::ceil(fm.horizontalAdvance(_text))) + 12, 20 + 4);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    QString text() const { return _text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ground = _color;
        // Only this copy is thinned; the text is drawn over it in the full colour.
        ground.setAlphaF(0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        p.setFont(_anViewsText14(600, _color).font());
        p.setPen(_color);
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
    QColor _color;
};

} // namespace

// ---- WindowBuckets ----

WindowBuckets::WindowBuckets(QWidget* watched, QList<int> thresholds, std::function<void(int)> onChange)
    : QObject(watched), _watched(watched), _thresholds(std::move(thresholds)),
      _onChange(std::move(onChange)) {
    std::sort(_thresholds.begin(), _thresholds.end());
    // The watcher is a child of `watched` and is deleted along with it. This filter stays for the
    // watcher's whole life, because it is what notices a move into another window.
    watched->installEventFilter(this);
    _rewatch();
    // The starting bucket is recorded without calling `onChange`, so owners have to arrange
    // themselves once after creating the watcher, as AnPair and KpiGrid do.
    _last = bucket();
}

// While the widget has no parent, window() is the widget itself and this is its own width. An
// arrangement made in a constructor may rest on that and is corrected when the widget is shown or
// resized inside a real window.
int WindowBuckets::windowWidth() const {
    return _watched->window()->width();
}

// The bucket is the number of thresholds reached, a width equal to a threshold included. With 700
// and 1100, a width of 699 gives 0, 700 gives 1 and 1100 gives 2.
int WindowBuckets::bucket() const {
    const int w = windowWidth();
    int b = 0;
    for (int t : _thresholds)
        if (w >= t) ++b;
    return b;
}

// Moves the window's filter from the old window to the current one. When the widget is its own
// window, the constructor's filter already serves, so it is neither added again nor removed here;
// removing it would lose the very events that announce the next window.
void WindowBuckets::_rewatch() {
    QWidget* window = _watched->window();
    if (window == _window) return;
    if (_window && _window != _watched) _window->removeEventFilter(this);
    _window = window;
    if (_window != _watched) _window->installEventFilter(this);
}

void WindowBuckets::_check() {
    const int b = bucket();
    if (b == _last) return;
    // Stored before the callback runs, since rearranging can resize widgets and lead back here;
    // the nested call then finds the bucket unchanged and stops.
    _last = b;
    if (_onChange) _onChange(b);
}

// Listens to two objects: the widget, for signs that it may have changed window, and that window,
// for its resizes. It returns false in both cases, so the events still reach the objects they were
// meant for.
bool WindowBuckets::eventFilter(QObject* o, QEvent* e) {
    const QEvent::Type t = e->type();
    if (o == _watched && (t == QEvent::Show || t == QEvent::ParentChange || t == QEvent::Resize)) {
        // The widget may have moved into another window with one of its ancestors: it is told only
        // through being shown or resized there.
        _rewatch();
        // Needed even without a window resize, because the new window may simply have another
        // width than the old one.
        _check();
    } else if (o == _window && t == QEvent::Resize) {
        _check();
    }
    return false;
}

// ---- small views ----

QWidget* emptyLine(const QString& text, const QColor& color) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("anEmptyLine"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 20, 0, 20);
    // The default argument is an invalid QColor, which is how an omitted colour is recognised
    // here.
    auto* label = new ui::Label(
        text, theme().text.bodyMedium.withColor(color.isValid() ? color : analyticsColors().grey));
    label->setAlignment(Qt::AlignHCenter);
    col->addWidget(label);
    return box;
}

TapRow::TapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    if (_onTap) setCursor(Qt::PointingHandCursor);
}

void TapRow::tap() const {
    if (_onTap) _onTap();
}

// A click counts when the button is let go inside the row; dragging off it before the release
// cancels the tap. The event is accepted before the callback and no member is used after it,
// because the callback may delete this row together with its `_onTap`.
void TapRow::mouseReleaseEvent(QMouseEvent* e) {
    if (_onTap && rect().contains(e->position().toPoint())) {
        e->accept();
        const auto onTap = _onTap; // the tap may rebuild the card that holds this row
        onTap();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

TintBox::TintBox(const QColor& fill, int radius, QWidget* parent)
    : QWidget(parent), _fill(fill), _radius(radius) {}

void TintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_fill);
    p.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

// Works on its own copy, so the caller's colour stays as it was. The alpha is replaced, not
// multiplied: a colour at 0.5 tinted with 0.2 ends at 0.2, not 0.1.
QColor tinted(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

ui::Label* rowName(const QString& text, bool linked) {
    auto* label = new ui::Label(
        text, _anViewsText14(linked ? 500 : 400, linked ? analyticsColors().accent : analyticsColors().ink));
    label->setObjectName(QStringLiteral("anRowName"));
    // The limit of two lines holds for plain names as well as linked ones.
    label->setMaxLines(2);
    return label;
}

QWidget* badge(const QString& text, const QColor& color) {
    return new AnViewsBadge(text, color);
}

QWidget* sectionTitle(const QString& title, const QString& help) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("anSectionTitle"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 20, 0, 8);
    col->setSpacing(2);
    auto* head = new ui::Label(title, TextStyle{18, 24, 700, analyticsColors().ink, {}});
    head->setObjectName(QStringLiteral("anSectionTitleText"));
    col->addWidget(head);
    // Without help no label is added at all, so neither an empty line nor the 2 px spacing appears
    // under the title.
    if (!help.isEmpty()) col->addWidget(new ui::Label(help, _anViewsText14(400, analyticsColors().grey)));
    return box;
}

QWidget* legendKey(QWidget* marker, const QString& label) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("anLegendKey"));
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(marker, 0, Qt::AlignVCenter);
    auto* text = new ui::Label(label, _anViewsText14(400, analyticsColors().ink));
    // The box is Fixed to its hint, so the label must stay on one line for the entry to be as wide
    // as marker, gap and text together.
    text->setWordWrap(false);
    row->addWidget(text, 0, Qt::AlignVCenter);
    return box;
}

// ---- pair ----

AnPair::AnPair(QWidget* left, QWidget* right, QWidget* parent) : QWidget(parent), _left(left), _right(right) {
    setObjectName(QStringLiteral("anPair"));
    _box = new QBoxLayout(QBoxLayout::TopToBottom, this);
    _box->setContentsMargins(0, 0, 0, 0);
    // A single threshold leaves only buckets 0 and 1, and 1 means that the window has reached the
    // pair width. `_box` has to exist before this, as both the callback and the call below fill
    // it.
    _watch = new WindowBuckets(this, {anWidths::pair}, [this](int b) { _arrange(b == 1); });
    _arrange(_watch->bucket() == 1);
}

void AnPair::_arrange(bool side) {
    // An empty box means the first call, which must go through even when `side` equals the initial
    // false of `_side`.
    if (_box->count() && side == _side) return;
    _side = side;
    // Deletes the layout items only. The two views live on as children of this widget and are
    // added again below.
    while (_box->count())
        delete _box->takeAt(0);
    _box->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _box->setSpacing(side ? 12 : 0);
    // Side by side, a shorter view stays at the top with its own height instead of being stretched
    // to match the taller one; stacked views get no alignment and fill their cells.
    const Qt::Alignment align = side ? Qt::AlignTop : Qt::Alignment();
    for (QWidget* w : {_left, _right}) {
        // Equal shares of the width whatever the views would like.
        QSizePolicy policy = w->sizePolicy();
        // Ignored takes the views' width hints out of the calculation, so the equal stretch of 1
        // decides alone: a pair 1012 px wide leaves 1000 after the gap, 500 for each. Preferred is
        // set back when they are stacked.
        policy.setHorizontalPolicy(side ? QSizePolicy::Ignored : QSizePolicy::Preferred);
        w->setSizePolicy(policy);
        _box->addWidget(w, 1, align);
    }
}

QWidget* pair(QWidget* left, QWidget* right) {
    return new AnPair(left, right);
}

// ---- KPI grid ----

KpiGrid::KpiGrid(QList<QWidget*> tiles, int columns, int height, int gap, QWidget* parent)
    : QWidget(parent), _tiles(std::move(tiles)), _columns(std::max(1, columns)), _height(height), _gap(gap) {
    setObjectName(QStringLiteral("anKpiGrid"));
    // The grid becomes the parent of the tiles and overrides their size policy and height. An
    // ignored width hint keeps a tile with long text from widening its column.
    for (QWidget* t : _tiles) {
        t->setParent(this);
        t->setFixedHeight(_height);
        t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    _watch = new WindowBuckets(this, {anWidths::kpiThree, anWidths::kpiAll}, [this](int) { _arrange(); });
    _arrange();
}

// With five columns asked for, a window of 1200 gives 5 a row, 800 gives 3 and 600 gives 2. Below
// the lower threshold the answer is 2 whatever `columns` says.
int KpiGrid::perRowAt(int windowWidth, int columns) {
    if (windowWidth >= anWidths::kpiAll) return columns;
    if (windowWidth >= anWidths::kpiThree) return std::min(columns, 3);
    return 2;
}

void KpiGrid::_arrange() {
    const int n = perRowAt(_watch->windowWidth(), _columns);
    // A new bucket need not change the count: with three columns both upper buckets give 3, and
    // the grid is left alone.
    if (_grid && n == _perRow) return;
    _perRow = n;
    // A widget takes one layout at a time, and a QGridLayout does not drop columns it once had, so
    // the old one is deleted and not reused. The tiles are children of this widget and survive. On
    // the first call the pointer is null and the delete does nothing.
    delete _grid;
    _grid = new QGridLayout(this);
    _grid->setContentsMargins(0, 0, 0, _gap);
    _grid->setSpacing(_gap);
    for (int c = 0; c < n; ++c)
        _grid->setColumnStretch(c, 1);
    // Fills row by row: with three a row, tile 4 goes to row 1, column 1. The division is sound
    // because the constructor raises `_columns` to at least 1, so `n` is never 0.
    for (int i = 0; i < _tiles.size(); ++i)
        _grid->addWidget(_tiles.at(i), i / n, i % n);
}

QWidget* kpiGrid(QList<QWidget*> tiles, int columns, int height, int gap) {
    return new KpiGrid(std::move(tiles), columns, height, gap);
}

// ---- chip row ----

QWidget* chipRow(QList<AnOption> options, const QVariant& value,
                 std::function<void(const QVariant&)> onSelected) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("anChipRow"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(48);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip grows to the width of the viewport when the chips need less, and the stretch at
    // its end then holds them together at the start. When they need more, the strip stays wider
    // than the viewport and scrolls, with no bars shown.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const AnOption& option : options) {
        auto* chip = new ui::Chip(option.second);
        chip->setObjectName(QStringLiteral("anChip"));
        chip->setSelectable(true);
        // If no option equals `value`, no chip is selected; options with equal values are selected
        // together.
        const bool selected = option.first == value;
        chip->setSelected(selected);
        const QVariant v = option.first;
        QObject::connect(chip, &QAbstractButton::clicked, chip, [chip, selected, v, onSelected] {
            // The chip shows the owner's choice, not its own toggling; the owner builds anew.
            chip->setSelected(selected);
            // Called last, because the owner may delete this row from inside it; the chip is not
            // touched afterwards.
            if (onSelected) onSelected(v);
        });
        row->addWidget(chip, 0, Qt::AlignVCenter);
        row->addSpacing(8);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    return scroll;
}

// ---- location picker ----

QWidget* locationPicker(const QString& value, std::function<void(const QString&)> onChanged) {
    const QList<QJsonObject>& locations = Store::instance().locations();
    if (locations.size() < 2) return nullptr;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("anLocationPicker"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 8);
    auto* field = new ui::DropdownField(kestrova::tr("location"));
    field->setObjectName(QStringLiteral("anLocationField"));
    QList<std::pair<QVariant, QString>> items{{QVariant(QString()), kestrova::tr("an_all_locations")}};
    // Ids go through QVariant to a string, so an id stored as the JSON number 12 and one stored as
    // text "12" both become "12", the form in which `value` comes in and `onChanged` hands it
    // back.
    for (const QJsonObject& l : locations)
        items.append(
            {QVariant(l.value("id").toVariant().toString()), l.value("name").toVariant().toString()});
    field->setItems(items);
    // Set before the signal is connected, so that showing the current location is not reported as
    // a new choice.
    field->setValue(QVariant(value));
    QObject::connect(field, &ui::DropdownField::valueChanged, field, [onChanged](const QVariant& v) {
        if (onChanged) onChanged(v.toString());
    });
    col->addWidget(field);
    return box;
}

} // namespace kestrova
