/*
 * Draws and reads the rows of a payment, while PaymentView decides what they hold. A PaymentPart
 * keeps its numbers as the text of its input fields; value() and received() parse that text on
 * demand, so there is no second copy to keep in step. The view connects the fields' signals and
 * pushes quick sums and change back into the parts when it refreshes. The keypad knows nothing of
 * amounts: it reports key names through a callback, and the view edits the current field. Tiles,
 * keys and quick buttons take no focus on a click, so the field in use keeps it.
 */
#pragma once

// The payment sheet's rows: the method tiles, a part of the payment with its amount, received
// cash, quick sums and change, and the keypad. Only the sheet uses them.

#include "core/Format.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Tone.h"
#include "trade/TillDialogs.h"
#include "trade/payment/PaymentSheet.h"
#include "ui/Async.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Style.h"
#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGridLayout>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

namespace kestrova {

namespace paymentparts {

// A method without a type gives an empty string, which matches none of the types compared below
// and gets the fallback icon.
inline QString methodType(const QJsonObject& method) {
    return method.value(QStringLiteral("type")).toString();
}

// Ids may arrive as JSON numbers or strings. 17 significant digits keep different doubles apart,
// and a whole id such as 12 still reads "12". The text serves object names and the tile signature;
// PaymentView::_partOf compares the JSON values themselves.
inline QString methodId(const QJsonObject& method) {
    const QJsonValue id = method.value(QStringLiteral("id"));
    return id.isDouble() ? QString::number(id.toDouble(), 'g', 17) : id.toString();
}

inline QString currency() {
    return Session::instance().currency();
}

// A missing field, an empty one and text that does not parse all read as 0, so callers need no
// error path.
inline double readAmount(const QLineEdit* edit) {
    return edit ? double(parseMoneyInput(edit->text()).value_or(0)) : 0;
}

// Empty for 0, else the digits grouped by three.
inline QString amountText(double value) {
    // An empty field reads back as 0 through readAmount, so nothing is lost by leaving the zero
    // out.
    return value == 0 ? QString() : groupDigits(value);
}

// ASCII digits alone: QChar::isDigit would also accept the digits of other scripts.
inline bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A typed amount shown as written ones are: its digits grouped by three (other characters
// dropped); the cursor stays after the same digit.
inline void regroup(QLineEdit* edit) {
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    QString digits;
    // Counts the digits left of the cursor. Separators may move when the text is regrouped, so a
    // plain character index would end up beside another digit.
    int before = 0;
    for (int i = 0; i < text.size(); ++i)
        if (isDigit(text[i])) {
            digits += text[i];
            if (i < cursor) ++before;
        }
    QString grouped;
    if (!digits.isEmpty()) {
        // The trip through a number drops leading zeros. With "0500" and the cursor after "05",
        // before is 2, one zero goes, and the cursor ends after the 5 of "500". toLongLong gives 0
        // on overflow; the 15 digits MoneyDigitsValidator allows are well within its range.
        const QString number = QString::number(digits.toLongLong());
        before = std::max<int>(0, before - int(digits.size() - number.size())); // leading zeros go
        grouped = groupDigits(digits.toLongLong());
    }
    // Leaving text that is already grouped alone keeps the cursor and selection as they are and
    // emits no textChanged.
    if (grouped == text) return;
    // setText puts the cursor at the end and emits textChanged, so the cursor is placed afterwards
    // and the caller has to mute its own handler.
    edit->setText(grouped);
    int at = 0;
    // Stops right behind the last counted digit, that is, before a separator that follows it.
    for (int seen = 0; at < grouped.size() && seen < before; ++at)
        if (isDigit(grouped[at])) ++seen;
    edit->setCursorPosition(at);
}

// Unknown types fall back to a general money icon, so a new kind of method still gets a usable
// tile.
inline char16_t glyphOf(const QString& type) {
    if (type == u"cash") return ui::icons::payments;
    if (type == u"card") return ui::icons::creditCard;
    if (type == u"qr") return ui::icons::qrCode;
    if (type == u"transfer") return ui::icons::swapHoriz;
    if (type == u"loyalty") return ui::icons::localOffer;
    return ui::icons::attachMoney;
}

// A method tile: icon and name; filled in the accent while the method has a part, else white with
// a thin border. Box model: 48 high, 14 either side, icon 20, 8 to the name.
class MethodTile : public QAbstractButton {
public:
    MethodTile(char16_t glyph, const QString& text) : _glyph(glyph) {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus); // a click leaves the focus on the keypad's target
        setAttribute(Qt::WA_Hover);
    }
    void setSelected(bool on) {
        // The view sets the selection on each refresh; a tile whose state is unchanged is not
        // repainted.
        if (_selected == on) return;
        _selected = on;
        update();
    }
    bool selected() const { return _selected; }
    QSize sizeHint() const override {
        const QFontMetrics fm(theme().text.labelLarge.font());
        // The text starts at 42 and paintEvent elides it at width() - 54. A name 60 wide gives a
        // tile of 118 and 64 for the text, so a tile at its hinted width shows the name in full.
        return QSize(14 + 20 + 8 + fm.horizontalAdvance(text()) + 16, 48);
    }
    // Without this a layout could take the button's own smaller minimum and squeeze the name into
    // an ellipsis.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors& c = theme().colors;
        const qreal radius = theme().metrics.controlRadius;
        // The half-pixel inset centres the one-pixel border on whole pixels; on the bare rectangle
        // half of the line would fall outside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(r, radius, radius);
        p.fillPath(shape, _selected ? c.accent : c.surface);
        if (!_selected) {
            p.setPen(QPen(c.border, 1));
            p.drawPath(shape);
        }
        ui::ControlState s;
        s.hovered = underMouse();
        s.pressed = isDown();
        s.focused = hasFocus();
        // Painted before the icon and text, so that hover and press tint the fill and leave the
        // foreground at full strength.
        ui::Style::paintStateLayer(p, shape, s, _selected ? c.onAccent : c.text);
        const QColor fg = _selected ? c.onAccent : c.text;
        ui::paintIcon(p, QRectF(14, (height() - 20) / 2.0, 20, 20), _glyph, 20, fg);
        p.setPen(fg);
        p.setFont(theme().text.labelLarge.font());
        p.drawText(QRectF(42, 0, width() - 42 - 12, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(p.font()).elidedText(text(), Qt::ElideRight, width() - 54));
    }

private:
    char16_t _glyph;
    bool _selected = false;
};

// The change of a cash part: "change" and the amount in a 56-pixel box, green from 1 up.
class ChangeBox : public QWidget {
public:
    ChangeBox() {
        setFixedHeight(56);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        _title = new ui::Label(kestrova::tr("change"), theme().text.labelLarge);
        row->addWidget(_title, 0, Qt::AlignVCenter);
        row->addStretch(1);
        _value = new ui::Label(QString(), moneyStyle(20));
        _value->setWordWrap(false);
        row->addWidget(_value, 0, Qt::AlignVCenter);
    }
    // The caller passes received minus due, which is negative while nothing or too little has been
    // entered. 50 000 received for 47 000 shows 3 000 in green; an empty input gives -47 000 and
    // shows a neutral 0.
    void setChange(double change) {
        _positive = change >= 1;
        _value->setText(formatMoney(_positive ? change : 0.0, currency()));
        // Fill and text colours come from the same tone, so they have to be changed together to
        // stay readable.
        const ToneColors tone = toneColors(_positive ? Tone::success : Tone::neutral);
        _fill = tone.background;
        _title->setColor(tone.foreground);
        _value->setColor(tone.foreground);
        update();
    }
    QString valueText() const { return _value->text(); }
    bool positive() const { return _positive; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal radius = theme().metrics.controlRadius;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        p.fillPath(shape, _fill);
    }

private:
    ui::Label* _title;
    ui::Label* _value;
    QColor _fill;
    bool _positive = false;
};

// A quick-cash button: the amount in money; filled while the received input holds it.
class QuickButton : public ui::OutlinedButton {
public:
    QuickButton(double value) : ui::OutlinedButton(formatMoney(value, currency())), _value(value) {
        // The 'f' format with no decimals writes 1000000 in full, where QString::number's default
        // would give "1e+06".
        setObjectName(QStringLiteral("quick:") + QString::number(value, 'f', 0));
        setFocusPolicy(Qt::NoFocus);
    }
    double value() const { return _value; }
    void setHighlighted(bool on) { setVariant(on ? ui::ButtonVariant::Filled : ui::ButtonVariant::Outlined); }

private:
    double _value;
};

} // namespace paymentparts

// ---- a keypad key and the keypad ----

class PaymentKeypad : public QWidget {
public:
    // onKey receives the key's name: a digit, "00", "back", or "clear" for a held backspace.
    // PaymentView::key gives these names their meaning, so a new key has to be handled there too.
    explicit PaymentKeypad(std::function<void(const QString&)> onKey) : _onKey(std::move(onKey)) {
        setObjectName(QStringLiteral("keypad"));
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(8);
        // Listed row by row, three to a row: "back" has index 11 and lands in row 3, column 2.
        const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "00", "0", "back"};
        for (int i = 0; i < 12; ++i)
            grid->addWidget(new Key(QString::fromLatin1(keys[i]), this), i / 3, i % 3);
    }

private:
    // Box model: the key fills its cell; page-background fill, radius 8, the key in titleLarge
    // (the backspace as an icon). A press on "back" held for longPressMs sends "clear" instead.
    class Key : public QWidget {
    public:
        // The key is created without a parent; adding it to the grid makes it a child of the pad,
        // so _pad stays valid for as long as the key exists.
        Key(const QString& key, PaymentKeypad* pad) : _key(key), _pad(pad) {
            setObjectName(QStringLiteral("key:") + key);
            setAccessibleName(key);
            setFocusPolicy(Qt::NoFocus);
            setAttribute(Qt::WA_Hover);
            setCursor(Qt::PointingHandCursor);
            setMinimumHeight(40);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            _hold = new ui::Countdown(this);
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const ThemeColors& c = theme().colors;
            QPainterPath shape;
            const qreal radius = theme().metrics.controlRadius;
            shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            p.fillPath(shape, c.pageBackground);
            ui::ControlState s;
            s.hovered = underMouse();
            s.pressed = _pressed;
            ui::Style::paintStateLayer(p, shape, s, c.text);
            if (_key == u"back") {
                // The backspace glyph is not in the icon table: drawn as the font's "backspace".
                ui::paintIcon(p, QRectF(rect()), 0xe14a, 24, c.text);
                return;
            }
            p.setPen(c.text);
            p.setFont(theme().text.titleLarge.font());
            p.drawText(rect(), Qt::AlignCenter, _key);
        }
        void mousePressEvent(QMouseEvent* e) override {
            // Other buttons never set _pressed, so their release is ignored as well. A quick
            // second tap also arrives here, because QWidget's default double-click handler calls
            // mousePressEvent.
            if (e->button() != Qt::LeftButton) return;
            _pressed = true;
            // Cleared on each press, or one long press would swallow the releases of the later
            // ones.
            _held = false;
            update();
            if (_key == u"back")
                _hold->start(payment::longPressMs, [this] {
                    // Set before the key is sent, so that the release ending this press does not
                    // send "back" after "clear".
                    _held = true;
                    _pad->_onKey(QStringLiteral("clear"));
                });
        }
        void mouseReleaseEvent(QMouseEvent* e) override {
            if (!_pressed) return;
            _pressed = false;
            // Stopped before the key goes out: a short press must not turn into "clear" later on.
            _hold->stop();
            update();
            // Sliding off the key before letting go cancels the press, as with an ordinary button.
            if (!_held && rect().contains(e->position().toPoint())) _pad->_onKey(_key);
        }

    private:
        QString _key;
        PaymentKeypad* _pad;
        ui::Countdown* _hold;
        bool _pressed = false;
        bool _held = false;
    };

    std::function<void(const QString&)> _onKey;
};

// ---- one part of the payment ----
//
// Box model: [amount row: name (elided) | amount input 200 | remove 48]  (left out for a lone cash
// part) [loyalty line] [cash: "received", received input 56, quick sums (narrow), change 56],
// 8 pixels apart.
class PaymentPart : public QWidget {
public:
    // Builds the rows but leaves the amount and receipt signals to PaymentView::_addPart. The
    // amount row exists for a lone cash part too, where it is merely hidden, because value() reads
    // its field. What belongs to loyalty or cash stays null for other methods.
    PaymentPart(PaymentView* view, const QJsonObject& method) : method(method), _view(view) {
        const QString id = paymentparts::methodId(method);
        setObjectName(QStringLiteral("part:") + id);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);

        amountRow = new QWidget;
        auto* row = new QHBoxLayout(amountRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* name =
            new ui::ElidedLabel(method.value(QStringLiteral("name")).toString(), theme().text.titleSmall);
        row->addWidget(name, 1, Qt::AlignVCenter);
        amountField = new ui::TextField;
        amountField->setObjectName(QStringLiteral("amount:") + id);
        amountField->setFixedWidth(200);
        amountField->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The field owns its validator, so both go together when the part is deleted.
        amountField->lineEdit()->setValidator(new MoneyDigitsValidator(amountField));
        amountField->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        row->addWidget(amountField, 0, Qt::AlignVCenter);
        removeButton = new ui::IconButton(ui::icons::close, kestrova::tr("cancel"));
        removeButton->setObjectName(QStringLiteral("remove:") + id);
        removeButton->setFocusPolicy(Qt::NoFocus);
        row->addWidget(removeButton, 0, Qt::AlignVCenter);
        col->addWidget(amountRow);

        if (isLoyalty()) {
            loyaltyLine =
                new ui::Label(QString(), theme().text.bodySmall.withColor(theme().colors.textSecondary));
            loyaltyLine->setObjectName(QStringLiteral("loyaltyLine:") + id);
            col->addWidget(loyaltyLine);
        }

        if (isCash()) {
            col->addWidget(new ui::Label(kestrova::tr("received"),
                                         theme().text.labelLarge.withColor(theme().colors.textSecondary)));
            receivedField = new ui::TextField;
            receivedField->setObjectName(QStringLiteral("received:") + id);
            receivedField->lineEdit()->setFont(moneyStyle(22).font());
            receivedField->lineEdit()->setValidator(new MoneyDigitsValidator(receivedField));
            receivedField->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
            receivedField->setSuffixText(currencyUnit(paymentparts::currency()));
            col->addWidget(receivedField);
            quickRow = new QWidget;
            quickRow->setObjectName(QStringLiteral("quickRow:") + id);
            // The layout installs itself on quickRow, so no pointer is kept; setQuickValues finds
            // it through layout().
            new ui::FlowLayout(quickRow, 8, 8);
            col->addWidget(quickRow);
            changeBox = new paymentparts::ChangeBox;
            changeBox->setObjectName(QStringLiteral("change:") + id);
            col->addWidget(changeBox);
        }
    }

    bool isCash() const { return paymentparts::methodType(method) == u"cash"; }
    bool isLoyalty() const { return paymentparts::methodType(method) == u"loyalty"; }
    double value() const { return paymentparts::readAmount(amountField->lineEdit()); }
    // 0 for a method that takes no cash, the same as an empty input.
    double received() const {
        return receivedField ? paymentparts::readAmount(receivedField->lineEdit()) : 0;
    }
    QLineEdit* amountEdit() const { return amountField->lineEdit(); }
    QLineEdit* receivedEdit() const { return receivedField ? receivedField->lineEdit() : nullptr; }
    // The null check matters: receivedEdit() is null for a part without cash, so a null edit would
    // otherwise count as owned.
    bool owns(const QLineEdit* edit) const {
        return edit && (edit == amountEdit() || edit == receivedEdit());
    }

    // Buttons are rebuilt just when the sums change. A click on one changes the received input,
    // not the amount the sums come from, so the clicked button outlives the refresh it sets off.
    void setQuickValues(const QList<double>& values, bool shown) {
        if (!quickRow) return;
        quickRow->setVisible(shown && !values.isEmpty());
        if (values != _quickValues) {
            _quickValues = values;
            for (paymentparts::QuickButton* b : _quickButtons) {
                // Hidden at once, since deleteLater waits for the event loop and the old button
                // would show beside the new ones until then.
                b->hide();
                b->deleteLater();
            }
            _quickButtons.clear();
            for (double v : values) {
                auto* b = new paymentparts::QuickButton(v);
                QObject::connect(b, &QPushButton::clicked, _view,
                                 [view = _view, this, v] { view->_quick(this, v); });
                quickRow->layout()->addWidget(b);
                _quickButtons << b;
            }
        }
        // Runs even when the sums are unchanged, because the received input may have changed. Both
        // sides are whole amounts, so comparing doubles exactly works.
        for (paymentparts::QuickButton* b : _quickButtons)
            b->setHighlighted(received() == b->value());
    }

    // A copy taken when the part was added; later changes in the Store do not reach it, and its id
    // ties the part to its tile.
    QJsonObject method;
    QWidget* amountRow;
    ui::TextField* amountField;
    ui::IconButton* removeButton;
    ui::Label* loyaltyLine = nullptr;
    ui::TextField* receivedField = nullptr;
    QWidget* quickRow = nullptr;
    paymentparts::ChangeBox* changeBox = nullptr;

private:
    PaymentView* _view;
    QList<double> _quickValues;
    QList<paymentparts::QuickButton*> _quickButtons;
};

} // namespace kestrova
