/*
 * Supplies the two dialogs of the currencies tab, the chooser of a currency to add and the colour
 * dialog, with the filters and the palette behind them. The chooser keeps the offered records
 * unchanged and builds its tiles again from them at each change of the search text. Both dialogs
 * answer in the same way: a click finds the enclosing route and closes it with a QString, which
 * reaches the waiting coroutine as a QVariant. A dismissal carries no string, and that is how the
 * callers tell it from a choice.
 */
#include "settings/currencies/Currencies.h"

#include "core/CurrencyTheme.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Surface.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QTimer>

namespace kestrova {

namespace {

QString _pickerText(const QJsonObject& row, const char* key) {
    return jsonValueText(row.value(key));
}

// A palette colour of the dialog: a filled circle of 34 pixels, ringed with 3 dark pixels when it
// is the currency's colour.
class CurrencyColourDot : public QAbstractButton {
public:
    CurrencyColourDot(QString text, QColor colour, bool ringed)
        : _text(std::move(text)), _colour(colour), _ringed(ringed) {
        // Reads the member, since the parameter has been moved from by now. mid(1) drops the "#":
        // "#ff0000" gives "currencyColour_ff0000".
        setObjectName("currencyColour_" + _text.mid(1));
        setFixedSize(34, 34);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(_text);
        setProperty("ringed", ringed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_colour);
        p.drawEllipse(QRectF(rect()));
        if (_ringed) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(theme().colors.text, 3));
            // The pen is centred on the outline, 1.5 pixels to each side. Inset by 1.5, the
            // outline is 31 pixels wide and the ring covers 28 to 34, just inside the widget;
            // without the inset its outer half would be cut off.
            p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }

private:
    QString _text;
    QColor _colour;
    bool _ringed;
};

} // namespace

const QStringList& currencyPalette() {
    // Built once, at the first call, and kept until the program ends, so the reference stays
    // valid. The order is that of currencyPaletteColors().palette, and the colour dialog relies on
    // it to pair texts and colours by index.
    static const QStringList palette = [] {
        QStringList names;
        for (const QColor& c : currencyPaletteColors().palette)
            names << c.name(); // "#rrggbb", lower case, as the service stores it
        return names;
    }();
    return palette;
}

QList<QJsonObject> currencyChoices(const QList<QJsonObject>& shopCurrencies,
                                   const QList<QJsonObject>& currencies) {
    // Codes are compared exactly, letter case included, and isActive is not looked at: a currency
    // the shop has switched off is still listed and not offered. With USD listed, the known UZS,
    // USD, EUR, RUB leave EUR and RUB.
    QSet<QString> listed;
    for (const QJsonObject& c : shopCurrencies)
        listed.insert(_pickerText(c, "code"));
    QList<QJsonObject> out;
    for (const QJsonObject& c : currencies) {
        const QString code = _pickerText(c, "code");
        if (code != u"UZS" && !listed.contains(code)) out << c;
    }
    return out;
}

bool currencyMatches(const QJsonObject& currency, const QString& query) {
    if (query.isEmpty()) return true;
    // The query is used as typed, spaces included. "us" finds the code "USD" and also a name such
    // as "Russian rouble"; the symbol is not searched.
    const QString q = query.toLower();
    return _pickerText(currency, "code").toLower().contains(q) ||
           _pickerText(currency, "name").toLower().contains(q);
}

CurrencyPicker::CurrencyPicker(QList<QJsonObject> choices, QWidget* parent)
    : QWidget(parent), _choices(std::move(choices)), _search(new ui::TextField) {
    setObjectName("currencyPicker");
    _search->setObjectName("currencyPickerSearch");
    _search->setHint(kestrova::tr("search_currency"));
    _search->setPrefixIcon(ui::icons::search);
    connect(_search, &ui::TextField::textChanged, this, [this](const QString& text) {
        _query = text;
        _rebuild();
    });

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rowsBox = new QWidget;
    QPalette pal = scroll->palette();
    // The area, its viewport and the box of rows all get the surface colour as their Window
    // colour, which is what the box's automatic fill paints with.
    pal.setColor(QPalette::Window, theme().colors.surface);
    scroll->setPalette(pal);
    scroll->viewport()->setPalette(pal);
    rowsBox->setPalette(pal);
    rowsBox->setAutoFillBackground(true);
    _rows = new QVBoxLayout(rowsBox);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    scroll->setWidget(rowsBox);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 56, 0); // clear of the dialog's close button
    searchRow->addWidget(_search);
    column->addLayout(searchRow);
    column->addWidget(scroll, 1);
    // Must come after _rows is set, as _rebuild fills that layout; the query is still empty, so
    // every choice is shown.
    _rebuild();
}

QList<QJsonObject> CurrencyPicker::shown() const {
    QList<QJsonObject> out;
    for (const QJsonObject& c : _choices)
        if (currencyMatches(c, _query)) out << c;
    return out;
}

void CurrencyPicker::_rebuild() {
    // takeAt only hands the item over: the item is deleted here, and its tile once control is back
    // in the event loop. The closing stretch is an item without a widget, hence the check.
    while (QLayoutItem* item = _rows->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const QJsonObject& c : shown()) {
        const QString code = _pickerText(c, "code");
        auto* tile = new ui::ListTile(code + QStringLiteral("  ") + _pickerText(c, "name"));
        tile->setObjectName("currencyChoice_" + code);
        tile->setTrailingText(_pickerText(c, "symbol"));
        tile->setClickable(true);
        // The code is captured by copy, as the record it came from belongs to the temporary list
        // of this loop. _add accepts only a QString as the answer.
        connect(tile, &ui::ListTile::clicked, this, [this, code] {
            if (ui::Route* route = ui::Route::of(this)) route->close(code);
        });
        _rows->addWidget(tile);
    }
    // Keeps a short list at the top; the loop above takes the stretch out again at the next
    // rebuild.
    _rows->addStretch(1);
}

QSize CurrencyPicker::sizeHint() const {
    // 70 % of the window's height, whatever the list holds.
    const QWidget* top = window();
    // A picker without a parent is its own window and has no outer height to measure, so it takes
    // 560. Otherwise the product is cut to a whole number: a window of 805 gives 563.
    const int height = top && top != this ? int(top->height() * 0.7) : 560;
    return {480, height};
}

void CurrencyPicker::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Worked out on showing, when the picker already sits in its window. Equal minimum and maximum
    // fix the height, so the dialog does not shrink as the search leaves fewer rows.
    const int height = sizeHint().height();
    setMinimumHeight(height);
    setMaximumHeight(height);
    // The focus waits for the event loop, after the show event has been dealt with. With _search
    // as the context object, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, _search, [search = _search] {
        if (search->lineEdit()) search->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<std::optional<QString>> pickCurrencyColour(QWidget* context, QString code, QJsonValue current) {
    const QString own = current.isString() ? current.toString() : QString();
    // A null or missing colour selects the default chip. A text rings the dot whose palette text
    // is exactly equal; a text outside the palette marks neither chip nor dot.
    const bool none = current.isNull() || current.isUndefined();
    auto dialog = ui::showDialog(context, [code, own, none]() -> QWidget* {
        auto* surface =
            new ui::Surface(ui::Radii::all(theme().metrics.dialogRadius), theme().metrics.elevation);
        surface->setObjectName("currencyColourDialog");
        auto* col = new QVBoxLayout(surface);
        col->setContentsMargins(0, 0, 0, 16);
        col->setSpacing(0);
        auto* title = new ui::Label(code, theme().text.titleLarge.withWeight(700));
        title->setObjectName("dialogTitle");
        title->setContentsMargins(24, 24, 24, 12);
        col->addWidget(title);
        auto* wrap = new QWidget;
        auto* flow = new ui::FlowLayout(wrap, 10, 10);
        flow->setContentsMargins(24, 8, 24, 8);
        auto* chip = new ui::Chip(kestrova::tr("colour_default"));
        chip->setObjectName("currencyColourDefault");
        chip->setSelectable(true);
        chip->setSelected(none);
        QObject::connect(chip, &QAbstractButton::clicked, surface, [surface] {
            // An empty QString still makes a valid QVariant of string type, so choosing the
            // default stays distinct from dismissing the dialog.
            if (ui::Route* r = ui::Route::of(surface)) r->close(QString());
        });
        flow->addWidget(chip);
        const QStringList& palette = currencyPalette();
        // One index walks the texts and the colours together: the text is what is compared and
        // returned, the colour what is painted.
        for (int i = 0; i < palette.size(); ++i) {
            const QString text = palette.at(i);
            auto* dot =
                new CurrencyColourDot(text, currencyPaletteColors().palette.at(std::size_t(i)), text == own);
            QObject::connect(dot, &QAbstractButton::clicked, surface, [surface, text] {
                if (ui::Route* r = ui::Route::of(surface)) r->close(text);
            });
            flow->addWidget(dot);
        }
        col->addWidget(wrap);
        surface->setMinimumWidth(320);
        return surface;
    });
    const QVariant chosen = co_await std::move(dialog);
    // Only a string counts as an answer, the empty one of the default chip included; anything else
    // becomes nullopt and the caller changes nothing.
    if (!chosen.isValid() || chosen.typeId() != QMetaType::QString) co_return std::nullopt;
    co_return chosen.toString();
}

} // namespace kestrova
