#include "orders/OrderFormViews.h"

#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "ui/Labels.h"
#include "ui/Paint.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include <numeric>

namespace kestrova {

namespace {

constexpr int _formViewRadius = 8;

int _formRowItemHeight(QLayoutItem* item, int width) {
    if (item->hasHeightForWidth()) return item->heightForWidth(width);
    return item->sizeHint().height();
}

// One segment of the pickup or delivery box: 40 high, its icon (16) and label (600) centred;
// filled in the accent with white content when chosen, white with a grey icon otherwise.
class HandoverSegment : public QAbstractButton {
public:
    HandoverSegment(char16_t glyph, const QString& text, bool chosen) : _glyph(glyph), _chosen(chosen) {
        setText(text);
        setAccessibleName(text);
        setFixedHeight(40);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool chosen() const { return _chosen; }
    void setChosen(bool on) {
        _chosen = on;
        update();
    }
    QSize sizeHint() const override { return {120, 40}; }
    // Narrower than its word without the icon, a segment would cut it.
    QSize minimumSizeHint() const override {
        return {QFontMetrics(_font()).horizontalAdvance(text()) + 16 + 1, 40};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const ThemeColors& c = theme().colors;
        QColor fill = _chosen ? c.accent : c.surface;
        if (!_chosen && isEnabled() && (underMouse() || isDown()))
            fill = ui::blend(fill, isDown() ? c.pressLayer : c.hoverLayer);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        const QColor iconColor = _chosen ? c.onAccent : c.textSecondary;
        const QColor ink = !isEnabled() ? c.disabledContent : _chosen ? c.onAccent : c.text;
        const QFont font = _font();
        const QFontMetrics fm(font);
        // The icons give way before the words: narrow segments show "Самовывоз" without them
        // rather than "Само…" beside one; both segments alike.
        bool withIcon = _fitsWithIcon(fm);
        if (withIcon && parentWidget())
            for (const QAbstractButton* b : parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
                if (const auto* s = dynamic_cast<const HandoverSegment*>(b); s && !s->_fitsWithIcon(fm)) withIcon = false;
        const int icon = withIcon ? 16 + 8 : 0;
        const int room = std::max(0, width() - icon - 16);
        const QString shown = fm.elidedText(text(), Qt::ElideRight, room);
        const int contentWidth = icon + fm.horizontalAdvance(shown);
        const int x = (width() - contentWidth) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        if (withIcon) {
            const QRect iconBox(rtl ? width() - x - 16 : x, (height() - 16) / 2, 16, 16);
            ui::paintIcon(p, QRectF(iconBox), _glyph, 16, iconColor);
        }
        p.setFont(font);
        p.setPen(ink);
        const QRect textBox(rtl ? width() - x - contentWidth : x + icon, 0, contentWidth - icon, height());
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
    }

private:
    static QFont _font() { return theme().text.bodyMedium.withWeight(600).font(); }
    bool _fitsWithIcon(const QFontMetrics& fm) const {
        return fm.horizontalAdvance(text()) <= width() - 16 - 8 - 16;
    }

    char16_t _glyph;
    bool _chosen;
};

} // namespace

// ---- FormBlock ----

FormBlock::FormBlock(const QString& title, QWidget* child, QWidget* action, QMargins padding, QWidget* parent)
    : QWidget(parent), _child(child), _action(action) {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Widgets rather than nested layouts, so that a body growing later (lines added) reaches the
    // panel's height: a nested layout keeps its old answer until its own widget is laid out.
    auto* headRow = new QWidget;
    auto* head = new QHBoxLayout(headRow);
    head->setContentsMargins(16, 16, 16, 8);
    head->setSpacing(8);
    auto* titleLabel = new ui::ElidedLabel(title, theme().text.titleMedium.withWeight(800));
    titleLabel->setObjectName(QStringLiteral("formBlockTitle"));
    head->addWidget(titleLabel, 1, Qt::AlignVCenter);
    if (action) head->addWidget(action, 0, Qt::AlignVCenter);
    col->addWidget(headRow);
    auto* innerBox = new QWidget;
    auto* inner = new QVBoxLayout(innerBox);
    padding.setTop(0);
    inner->setContentsMargins(padding);
    inner->setSpacing(0);
    if (child) inner->addWidget(child);
    col->addWidget(innerBox);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new Panel(body));
}

// ---- LabeledField ----

LabeledField::LabeledField(const QString& label, QWidget* child, QWidget* parent)
    : QWidget(parent), _label(label), _child(child) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* l =
        new ui::ElidedLabel(label, theme().text.bodySmall.withWeight(600).withColor(theme().colors.text));
    l->setObjectName(QStringLiteral("fieldLabel"));
    col->addWidget(l);
    col->addWidget(child);
}

// ---- FormInput ----

FormInput::FormInput(const QString& text, char16_t icon, const QString& hint,
                     std::optional<FormKeyboard> keyboard, int maxLines,
                     std::function<void(const QString&)> onChanged, QWidget* parent)
    : ui::TextField(QString(), parent), _maxLines(std::max(1, maxLines)) {
    _keyboard = keyboard.value_or(_maxLines == 1 ? FormKeyboard::Text : FormKeyboard::Multiline);
    if (_maxLines > 1 || _keyboard == FormKeyboard::Multiline) setMultiLine(_maxLines, _maxLines);
    if (icon) setPrefixIcon(icon);
    setHint(hint);
    setText(text);
    if (QLineEdit* line = lineEdit()) {
        // A filled field shows its text from the start (a name, a phone number), not its tail.
        line->setCursorPosition(0);
        if (_keyboard == FormKeyboard::Phone) line->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        if (_keyboard == FormKeyboard::Number) line->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    if (QPlainTextEdit* area = textEdit()) area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (onChanged)
        connect(this, &ui::TextField::textChanged, this, [onChanged](const QString& t) { onChanged(t); });
}

int FormInput::boxHeight() const {
    if (!textEdit()) return denseHeight;
    return ui::TextField::boxHeight();
}

// ---- FormButton ----

FormButton::FormButton(const QString& label, std::function<void()> onTap, char16_t icon, bool placeholder,
                       QWidget* parent)
    : QAbstractButton(parent), _icon(icon), _placeholder(placeholder) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(FormInput::denseHeight);
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
}

void FormButton::setLabel(const QString& label, bool placeholder) {
    setText(label);
    setAccessibleName(label);
    _placeholder = placeholder;
    update();
}

QColor FormButton::labelColor() const {
    return _placeholder ? theme().colors.textSecondary : theme().colors.text;
}

QSize FormButton::sizeHint() const {
    return {200, FormInput::denseHeight};
}
QSize FormButton::minimumSizeHint() const {
    return {96, FormInput::denseHeight};
}

void FormButton::focusInEvent(QFocusEvent* e) {
    _keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(e);
    update();
}

void FormButton::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
    update();
}

// Box model: the whole rectangle is the white box with its 1-pixel border (2 in the accent with
// keyboard focus); inside, 12 pixels either side: [icon 18][8][label][chevron 16].
void FormButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors& c = theme().colors;
    QColor fill = c.surface;
    if (isEnabled() && (underMouse() || isDown()))
        fill = ui::blend(fill, isDown() ? c.pressLayer : c.hoverLayer);
    const bool focused = _keyboardFocus && hasFocus();
    const qreal pen = focused ? 2 : 1;
    p.setPen(QPen(focused ? c.accent : c.border, pen));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), _formViewRadius,
                      _formViewRadius);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const auto visual = [&](QRect r) {
        return rtl ? QRect(width() - r.right() - 1, r.top(), r.width(), r.height()) : r;
    };
    const QColor grey = isEnabled() ? c.textSecondary : c.disabledContent;
    int x = 12;
    if (_icon) {
        ui::paintIcon(p, QRectF(visual(QRect(x, (height() - 18) / 2, 18, 18))), _icon, 18, grey);
        x += 18 + 8;
    }
    const int chevron = 16;
    const QRect chevronBox(width() - 12 - chevron, (height() - chevron) / 2, chevron, chevron);
    ui::paintIcon(p, QRectF(visual(chevronBox)), ui::icons::chevronRight, chevron, grey, rtl);
    const QFont font = theme().text.bodyMedium.font();
    p.setFont(font);
    p.setPen(isEnabled() ? labelColor() : c.disabledContent);
    const int room = std::max(0, chevronBox.left() - 8 - x);
    const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, room);
    p.drawText(visual(QRect(x, 0, room, height())), Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
               shown);
}

// ---- PickupDeliveryToggle ----

PickupDeliveryToggle::PickupDeliveryToggle(bool delivery, std::function<void(bool)> onChanged,
                                           QWidget* parent)
    : QWidget(parent), _delivery(delivery) {
    auto* row = new QHBoxLayout(this);
    // 1 of border and 3 inside it.
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(3);
    _pickup = new HandoverSegment(ui::icons::store, kestrova::tr("pickup"), !delivery);
    _pickup->setObjectName(QStringLiteral("pickupSegment"));
    _deliveryButton = new HandoverSegment(ui::icons::localShipping, kestrova::tr("v3_delivery"), delivery);
    _deliveryButton->setObjectName(QStringLiteral("deliverySegment"));
    row->addWidget(_pickup, 1);
    row->addWidget(_deliveryButton, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (onChanged) {
        connect(_pickup, &QAbstractButton::clicked, this, [onChanged] { onChanged(false); });
        connect(_deliveryButton, &QAbstractButton::clicked, this, [onChanged] { onChanged(true); });
    }
}

void PickupDeliveryToggle::setDelivery(bool delivery) {
    _delivery = delivery;
    static_cast<HandoverSegment*>(_pickup)->setChosen(!delivery);
    static_cast<HandoverSegment*>(_deliveryButton)->setChosen(delivery);
}

void PickupDeliveryToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme().colors.border, 1));
    p.setBrush(theme().colors.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _formViewRadius, _formViewRadius);
}

// ---- OrderFormRow ----

OrderFormRow::OrderFormRow(QList<QWidget*> children, QList<int> flex, int sideBySideFrom, int gap,
                           QWidget* parent)
    : QLayout(parent), _flex(std::move(flex)), _from(sideBySideFrom), _gap(gap) {
    setContentsMargins(0, 0, 0, 0);
    for (QWidget* child : children)
        addWidget(child);
}

OrderFormRow::~OrderFormRow() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void OrderFormRow::addItem(QLayoutItem* item) {
    _items.append(item);
}

QLayoutItem* OrderFormRow::itemAt(int index) const {
    return _items.value(index);
}

QLayoutItem* OrderFormRow::takeAt(int index) {
    if (index < 0 || index >= _items.size()) return nullptr;
    return _items.takeAt(index);
}

int OrderFormRow::_weight(int index) const {
    // No weights given means 1 each; a weight below 1 would make a cell vanish.
    return index < _flex.size() ? std::max(1, _flex.at(index)) : 1;
}

QList<int> OrderFormRow::_shares(const QList<int>& items, int width) const {
    int total = 0;
    for (int i : items)
        total += _weight(i);
    const int room = std::max(0, width - _gap * (int(items.size()) - 1));
    QList<int> out;
    int used = 0, weights = 0;
    for (int i : items) {
        weights += _weight(i);
        // Rounded at the running sum, so the cells fill the row exactly.
        const int end = int(qint64(room) * weights / total);
        out.append(end - used);
        used = end;
    }
    return out;
}

QList<QRect> OrderFormRow::_place(const QRect& area) const {
    QList<QRect> out;
    const int n = int(_items.size());
    if (n == 0) return out;
    // Lines of fields side by side: all on one when each gets the width it needs at its weight;
    // otherwise a field that would be cut takes a line of its own and the others share theirs.
    QList<QList<int>> lines;
    if (sideBySide(area.width())) {
        QList<int> all(n);
        std::iota(all.begin(), all.end(), 0);
        const QList<int> shares = _shares(all, area.width());
        QList<int> sharing;
        for (int i = 0; i < n; ++i) {
            if (_items.at(i)->minimumSize().width() <= shares.at(i)) {
                sharing.append(i);
                continue;
            }
            if (!sharing.isEmpty()) lines.append(sharing);
            sharing.clear();
            lines.append(QList<int>{i});
        }
        if (!sharing.isEmpty()) lines.append(sharing);
        // Fields that still do not fit beside each other stand one under the other.
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const QList<int> shares = _shares(lines.at(l), area.width());
            for (qsizetype k = 0; k < lines.at(l).size(); ++k)
                if (lines.at(l).size() > 1 &&
                    _items.at(lines.at(l).at(k))->minimumSize().width() > shares.at(k)) {
                    const QList<int> line = lines.takeAt(l);
                    for (qsizetype j = 0; j < line.size(); ++j)
                        lines.insert(l + j, QList<int>{line.at(j)});
                    break;
                }
        }
    } else {
        for (int i = 0; i < n; ++i)
            lines.append(QList<int>{i});
    }
    out.resize(n);
    int y = area.top();
    for (const QList<int>& line : lines) {
        const QList<int> shares = _shares(line, area.width());
        int x = area.left(), bottom = 0;
        for (qsizetype k = 0; k < line.size(); ++k) {
            const int h = _formRowItemHeight(_items.at(line.at(k)), shares.at(k));
            out[line.at(k)] = QRect(x, y, shares.at(k), h);
            x += shares.at(k) + _gap;
            bottom = std::max(bottom, h);
        }
        y += bottom + columnGap;
    }
    return out;
}

void OrderFormRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const QList<QRect> places = _place(area);
    for (int i = 0; i < places.size(); ++i)
        _items.at(i)->setGeometry(places.at(i));
}

int OrderFormRow::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const QList<QRect> places = _place(QRect(0, 0, width - m.left() - m.right(), 0));
    int bottom = 0;
    for (const QRect& r : places)
        bottom = std::max(bottom, r.top() + r.height());
    return bottom + m.top() + m.bottom();
}

QSize OrderFormRow::sizeHint() const {
    int w = 0;
    for (QLayoutItem* item : _items)
        w += item->sizeHint().width();
    w += _gap * std::max(0, int(_items.size()) - 1);
    w = std::max(w, _from);
    return {w, heightForWidth(w)};
}

QSize OrderFormRow::minimumSize() const {
    QSize s;
    for (QLayoutItem* item : _items)
        s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QWidget* orderFormRow(QList<QWidget*> children, QList<int> flex, int sideBySideFrom, int gap) {
    auto* host = new QWidget;
    new OrderFormRow(std::move(children), std::move(flex), sideBySideFrom, gap, host);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    host->setSizePolicy(sp);
    return host;
}

} // namespace kestrova
