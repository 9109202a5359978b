#include "shell/kit/Settings.h"

#include "core/Theme.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Responsive.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

namespace kestrova {

namespace {

TextStyle _settingsText14(int weight, const QColor& color) {
    return TextStyle{14, 14 * 22 / 16.0, weight, color, {}};
}

// A scroll area that shows the page through it.
void _clearScrollArea(QScrollArea* area) {
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setAutoFillBackground(false);
}

QWidget* _clearContent(QScrollArea* area) {
    auto* content = new QWidget;
    area->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on
    return content;
}

constexpr int _tabHeight = 44;
constexpr int _tabGap = 8;

constexpr int _formGap = 16;
constexpr int _formStackGap = 8;
constexpr int _formBelow = 12;

constexpr int _columnsGap = 12;

} // namespace

// ---- SettingsTabs ----

SettingsTabs::SettingsTabs(QStringList labels, int index, std::function<void(int)> onChanged, QWidget* parent)
    : QScrollArea(parent), _index(index), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("settingsTabs"));
    _clearScrollArea(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(_tabHeight);
    QWidget* content = _clearContent(this);
    const ThemeColors& c = theme().colors;
    ChipButton::Look look;
    look.padding = QMargins(24, 0, 24, 0);
    look.height = _tabHeight;
    look.label = theme().text.bodyMedium.withWeight(500).withColor(c.text);
    look.selectedLabel = theme().text.bodyMedium.withWeight(600).withColor(c.accent);
    for (int i = 0; i < labels.size(); ++i) {
        auto* tab = new ChipButton(labels[i], look, i == index, content);
        tab->setObjectName(QStringLiteral("settingsTab%1").arg(i));
        QObject::connect(tab, &QAbstractButton::clicked, this, [this, i] {
            auto call = _onChanged; // the owner may rebuild the tabs from inside
            if (call) call(i);
        });
        _tabs.append(tab);
    }
    _arrange(false);
}

void SettingsTabs::_arrange(bool wrap) {
    QWidget* content = widget();
    delete content->layout(); // the tabs stay; only where they stand changes
    if (wrap) {
        auto* flow = new ui::FlowLayout(content, _tabGap, _tabGap);
        flow->setContentsMargins(0, 0, 0, 0);
        for (ChipButton* tab : std::as_const(_tabs))
            flow->addWidget(tab);
    } else {
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(_tabGap);
        for (ChipButton* tab : std::as_const(_tabs))
            row->addWidget(tab);
        row->addStretch(1);
    }
    _wrap = wrap;
}

void SettingsTabs::resizeEvent(QResizeEvent* e) {
    // A desktop window has the height for a second row: every label reads whole there. A narrow
    // one keeps the single row, which scrolls.
    const bool wrap = ui::isPc(this);
    if (wrap != _wrap) _arrange(wrap);
    const int rows = wrap ? widget()->layout()->heightForWidth(e->size().width()) : _tabHeight;
    if (height() != rows) setFixedHeight(rows);
    QScrollArea::resizeEvent(e);
}

void SettingsTabs::setIndex(int index) {
    _index = index;
    for (int i = 0; i < _tabs.size(); ++i)
        _tabs[i]->setSelected(i == index);
    if (ChipButton* t = _tabs.value(index)) {
        // The selected label is bolder, so the row is laid out again before the tab is scrolled to.
        if (widget() && widget()->layout()) widget()->layout()->activate();
        ensureWidgetVisible(t, _tabGap, 0);
    }
}

QSize SettingsTabs::sizeHint() const {
    return QSize(widget() ? widget()->sizeHint().width() : 0, height());
}

QSize SettingsTabs::minimumSizeHint() const {
    return QSize(0, height());
}

void SettingsTabs::wheelEvent(QWheelEvent* e) {
    // A row that only scrolls sideways takes the ordinary wheel as sideways too.
    const QPoint d = e->angleDelta();
    const int delta = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    QScrollBar* bar = horizontalScrollBar();
    if (bar->maximum() <= 0 || delta == 0) {
        e->ignore();
        return;
    }
    int step = delta * 48 / 120; // three lines of 16 pixels a notch
    if (step == 0) step = delta > 0 ? 1 : -1;
    bar->setValue(bar->value() - step);
    e->accept();
}

// ---- SettingsCard ----

SettingsCard::SettingsCard(SettingsCardOptions options, const QList<QWidget*>& children, QWidget* parent)
    : ui::Card(parent) {
    setObjectName(QStringLiteral("settingsCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(options.padding);
    column->setSpacing(0);
    const ThemeColors& c = theme().colors;
    const bool hasTitle = !options.title.isEmpty();
    if (hasTitle) {
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        auto* title = new ui::Label(options.title, theme().text.titleLarge.withWeight(700));
        title->setObjectName(QStringLiteral("settingsCardTitle"));
        line->addWidget(title, 1, Qt::AlignVCenter);
        if (options.trailing) line->addWidget(options.trailing, 0, Qt::AlignVCenter);
        column->addLayout(line);
    } else if (options.trailing) {
        // A trailing view belongs to the title line; without a title there is none to show it in.
        options.trailing->setParent(this);
        options.trailing->hide();
    }
    if (!options.subtitle.isEmpty()) {
        column->addSpacing(4);
        auto* subtitle = new ui::Label(options.subtitle, theme().text.bodyMedium.withColor(c.textSecondary));
        subtitle->setObjectName(QStringLiteral("settingsCardSubtitle"));
        column->addWidget(subtitle);
    }
    if (hasTitle || !options.subtitle.isEmpty()) column->addSpacing(16);
    for (QWidget* child : children) {
        // Each child takes the card's inner width, as a stretched column gives it.
        QSizePolicy sp = child->sizePolicy();
        if (!(sp.horizontalPolicy() & QSizePolicy::GrowFlag)) {
            sp.setHorizontalPolicy(QSizePolicy::Preferred);
            child->setSizePolicy(sp);
        }
        column->addWidget(child);
    }
}

// ---- FormRow ----

namespace {

// Places the label block and the field by the width the row is given, not the window's.
class FormRowLayout : public QLayout {
public:
    FormRowLayout(QWidget* parent, QWidget* labels, QWidget* field, int labelWidth)
        : QLayout(parent), _labelWidth(labelWidth) {
        setContentsMargins(0, 0, 0, _formBelow);
        addChildWidget(labels);
        addChildWidget(field);
        _labels = new QWidgetItem(labels);
        _field = new QWidgetItem(field);
    }
    ~FormRowLayout() override {
        delete _labels;
        delete _field;
    }

    static bool sideBySide(int width) { return width >= ui::breakpoints::formRow; }

    void addItem(QLayoutItem*) override {} // the two items are fixed
    int count() const override { return int(_present().size()); }
    QLayoutItem* itemAt(int i) const override { return _present().value(i); }
    QLayoutItem* takeAt(int i) override {
        QLayoutItem* item = _present().value(i);
        if (item == _labels) _labels = nullptr;
        if (item == _field) _field = nullptr;
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override {
        const QMargins m = contentsMargins();
        const int w = std::max(0, width - m.left() - m.right());
        int h;
        if (sideBySide(width)) {
            const int fieldW = std::max(0, w - _labelWidth - _formGap);
            h = std::max(_heightOf(_labels, _labelWidth), _heightOf(_field, fieldW));
        } else {
            h = _heightOf(_labels, w) + _formStackGap + _heightOf(_field, w);
        }
        return h + m.top() + m.bottom();
    }

    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        // The side-by-side width: a hint at a narrower width would ask for the taller stacked
        // height, which a fixed-height row would then keep as its minimum everywhere.
        const int fieldW = _field ? _field->sizeHint().width() : 0;
        const int w = std::max(ui::breakpoints::formRow,
                               _labelWidth + _formGap + std::max(fieldW, 200) + m.left() + m.right());
        return QSize(w, heightForWidth(w));
    }

    QSize minimumSize() const override {
        const QMargins m = contentsMargins();
        const int w = std::max(_labels ? _labels->minimumSize().width() : 0,
                               _field ? _field->minimumSize().width() : 0);
        return QSize(w + m.left() + m.right(), 0);
    }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        const QMargins m = contentsMargins();
        const QRect r = rect.marginsRemoved(m);
        const Qt::LayoutDirection dir = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
        auto place = [&](QLayoutItem* item, const QRect& logical) {
            if (item) item->setGeometry(QStyle::visualRect(dir, r, logical));
        };
        if (sideBySide(rect.width())) {
            const int fieldW = std::max(0, r.width() - _labelWidth - _formGap);
            const int lh = _heightOf(_labels, _labelWidth), fh = _heightOf(_field, fieldW);
            const int rowH = std::max(lh, fh);
            place(_labels, QRect(r.left(), r.top() + (rowH - lh) / 2, _labelWidth, lh));
            place(_field, QRect(r.left() + _labelWidth + _formGap, r.top() + (rowH - fh) / 2, fieldW, fh));
        } else {
            const int lh = _heightOf(_labels, r.width());
            place(_labels, QRect(r.left(), r.top(), r.width(), lh));
            place(_field,
                  QRect(r.left(), r.top() + lh + _formStackGap, r.width(), _heightOf(_field, r.width())));
        }
    }

private:
    QList<QLayoutItem*> _present() const {
        QList<QLayoutItem*> out;
        if (_labels) out.append(_labels);
        if (_field) out.append(_field);
        return out;
    }
    static int _heightOf(QLayoutItem* item, int width) {
        if (!item || item->isEmpty()) return 0;
        if (item->hasHeightForWidth()) return item->heightForWidth(width);
        return std::clamp(item->sizeHint().height(), item->minimumSize().height(),
                          item->maximumSize().height());
    }
    int _labelWidth;
    QLayoutItem* _labels; // null once its widget has left the row
    QLayoutItem* _field;
};

} // namespace

FormRow::FormRow(const QString& label, QWidget* child, const QString& hint, int labelWidth, QWidget* parent)
    : QWidget(parent), _child(child) {
    setObjectName(QStringLiteral("formRow"));
    // Not a fixed height: box layouts would then hold the row to its hint and ignore the taller
    // stacked height; extra height given to the row stays empty below it.
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    auto* labels = new QWidget;
    labels->setObjectName(QStringLiteral("formRowLabels"));
    auto* block = new QVBoxLayout(labels);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    auto* title = new ui::Label(label, theme().text.bodyMedium.withWeight(500));
    title->setObjectName(QStringLiteral("formRowLabel"));
    block->addWidget(title);
    if (!hint.isEmpty()) {
        auto* h = new ui::Label(hint, _settingsText14(400, theme().colors.textSecondary));
        h->setObjectName(QStringLiteral("formRowHint"));
        block->addWidget(h);
    }
    new FormRowLayout(this, labels, child, labelWidth);
}

bool FormRow::isSideBySide() const {
    return FormRowLayout::sideBySide(width());
}

// ---- SwitchRow ----

namespace {

// A switch that shows the value it is given: a toggle asks the owner, who sets the new value.
class HeldSwitch : public ui::Switch {
public:
    using ui::Switch::Switch;

protected:
    void nextCheckState() override {}
};

} // namespace

SwitchRow::SwitchRow(const QString& title, bool value, std::function<void(bool)> onChanged,
                     const QString& hint, QWidget* leading, QWidget* parent)
    : QWidget(parent), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("switchRow"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred); // wrapped texts make it taller
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    const ThemeColors& c = theme().colors;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(0);
    if (leading) {
        row->addWidget(leading, 0, Qt::AlignVCenter);
        row->addSpacing(12);
    }
    // Centred by stretches rather than by an alignment, which would hold wrapped texts to one line.
    auto* block = new QVBoxLayout;
    block->setSpacing(0);
    block->addStretch(1);
    auto* t = new ui::Label(title, theme().text.bodyMedium.withWeight(600));
    t->setObjectName(QStringLiteral("switchRowTitle"));
    if (!_onChanged) t->setColor(c.textSecondary);
    block->addWidget(t);
    if (!hint.isEmpty()) {
        auto* h = new ui::Label(hint, _settingsText14(400, c.textSecondary));
        h->setObjectName(QStringLiteral("switchRowHint"));
        block->addWidget(h);
    }
    block->addStretch(1);
    row->addLayout(block, 1);
    row->addSpacing(12);
    _switch = new HeldSwitch;
    _switch->setObjectName(QStringLiteral("switchRowSwitch"));
    _switch->setAccessibleName(title);
    _switch->setChecked(value);
    _switch->setEnabled(bool(_onChanged));
    row->addWidget(_switch, 0, Qt::AlignVCenter);
    QObject::connect(_switch, &QAbstractButton::clicked, this, [this] {
        auto call = _onChanged; // the owner may rebuild the row from inside
        if (call) call(!_switch->isChecked());
    });
}

void SwitchRow::setValue(bool value) {
    _switch->setChecked(value);
}

bool SwitchRow::value() const {
    return _switch->isChecked();
}

// ---- IconTile ----

IconTile::IconTile(char16_t icon, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), _icon(icon), _color(color), _size(size) {
    setObjectName(QStringLiteral("iconTile"));
    setFixedSize(size, size);
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(shape, theme().colors.pageBackground);
    const int px = 22;
    ui::paintIcon(p, QRectF((width() - px) / 2.0, (height() - px) / 2.0, px, px), _icon, px, _color,
                  layoutDirection() == Qt::RightToLeft && ui::isDirectional(_icon));
}

// ---- SettingsColumns ----

SettingsColumns::SettingsColumns(const QList<QWidget*>& left, const QList<QWidget*>& right, int rightWidth,
                                 QMargins padding, QWidget* parent)
    : QWidget(parent), _left(left), _right(right), _rightWidth(rightWidth), _padding(padding) {
    setObjectName(QStringLiteral("settingsColumns"));
    auto* row = new QHBoxLayout(this);
    row->setSpacing(_columnsGap);
    auto column = [this](const char* name, QVBoxLayout** out) {
        auto* area = new QScrollArea(this);
        area->setObjectName(QLatin1String(name));
        _clearScrollArea(area);
        QWidget* content = _clearContent(area);
        auto* col = new QVBoxLayout(content);
        col->setSpacing(_columnsGap);
        col->addStretch(1); // views stand at the top of a column that is taller than they are
        *out = col;
        return area;
    };
    _leftArea = column("settingsColumnLeft", &_leftColumn);
    _rightArea = column("settingsColumnRight", &_rightColumn);
    _rightArea->setFixedWidth(_rightWidth);
    row->addWidget(_leftArea, 1);
    row->addWidget(_rightArea, 0);
    for (QWidget* w : _left)
        _leftColumn->insertWidget(_leftColumn->count() - 1, w);
    _two = true; // so that the first arrangement below moves the right views into the one column
    _arrange(false);
}

void SettingsColumns::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _arrange(width() >= ui::breakpoints::settingsColumns && !_right.isEmpty());
}

void SettingsColumns::_arrange(bool two) {
    if (two == _two) return;
    _two = two;
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (QWidget* w : _right) {
        (two ? _leftColumn : _rightColumn)->removeWidget(w);
        QVBoxLayout* to = two ? _rightColumn : _leftColumn;
        to->insertWidget(to->count() - 1, w);
    }
    if (two) {
        row->setContentsMargins(_padding.left(), 0, _padding.right(), 0);
        _leftColumn->setContentsMargins(0, _padding.top(), 0, _padding.bottom());
        _rightColumn->setContentsMargins(0, _padding.top(), 0, _padding.bottom());
    } else {
        row->setContentsMargins(0, 0, 0, 0);
        _leftColumn->setContentsMargins(_padding);
    }
    _rightArea->setVisible(two);
}

// ---- busyLabel ----

void busyLabel(ui::Button* button, bool busy, const QString& label) {
    button->setText(label);
    button->setAccessibleName(label);
    // The ring takes its colour from the button as it stands when it appears: take it from the
    // enabled look, so a page that disables the button first still gets a white ring on a filled one.
    const bool enabled = button->isEnabled();
    if (busy && !button->isBusy() && !enabled) button->setEnabled(true);
    button->setBusy(busy);
    button->setEnabled(enabled);
    button->update();
}

} // namespace kestrova
