/*
 * Builds and paints the small pieces an order page is put together from, and formats the values
 * they show. The builders return widgets without a parent, so the caller must put each into a
 * layout or give it a parent; the rows own their labels through their own layouts. Painted widgets
 * look up theme colours at each repaint, while labels are handed their text style once, when
 * built. Box instead keeps the colours it was constructed with.
 */
#include "orders/detail/OrderDetailParts.h"

#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "engine/Channels.h"
#include "engine/MethodChannel.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QPainter>

namespace kestrova {

namespace {

// A grey 18-pixel icon in a 20 by 22 box, level with the first line of the text beside it.
class OrderDetailGlyph : public QWidget {
public:
    explicit OrderDetailGlyph(char16_t glyph) : _glyph(glyph) { setFixedSize(20, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ui::paintIcon(p, QRectF(rect()), _glyph, 18, theme().colors.textSecondary);
    }

private:
    char16_t _glyph;
};

// With no pen, the fill alone makes the circle, so it spans the full 8 by 8 pixels.
class OrderHistoryDot : public QWidget {
public:
    OrderHistoryDot() { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(orderColors().historyDot);
        p.drawEllipse(QRectF(rect()));
    }
};

} // namespace

namespace orderdetail {

// The currency is read at the time of the call, so a text already shown keeps the old one until it
// is built again.
QString money(double amount) {
    return formatMoney(amount, Session::instance().currency());
}

QString text(const QJsonValue& v) {
    return v.isString() ? v.toString() : idText(v);
}

QString field(const QJsonObject& order, const char* key) {
    return text(order.value(QLatin1String(key))).trimmed();
}

// The child is optional, and addWidget() makes the box its parent. The spacing of 6 matters only
// once further widgets join the layout.
Box::Box(QColor fill, QColor border, QWidget* child, QMargins padding)
    : _fill(std::move(fill)), _border(std::move(border)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(padding);
    box->setSpacing(6);
    if (child) box->addWidget(child);
}

void Box::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(_border.isValid() ? QPen(_border, 1) : QPen(Qt::NoPen));
    p.setBrush(_fill);
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps it inside the widget: at
    // width 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void Rule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The action bar is a white strip; an item row shows what lies under it.
    if (_top) p.fillRect(rect(), theme().colors.surface);
    // At height 40 the line fills row 0 for the top variant and row 39 otherwise.
    p.fillRect(QRect(0, _top ? 0 : height() - 1, width(), 1), theme().colors.border);
}

QWidget* column(int spacing, QMargins margins) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(margins);
    col->setSpacing(spacing);
    return w;
}

ui::Label* grey(const QString& text) {
    auto* l = new ui::Label(text, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    return l;
}

QWidget* queuedMark(const QJsonObject& order) {
    // The comparison is strict: a missing key, false, 1 or "true" all give nullptr, so callers
    // must check before adding the result to a layout.
    if (order.value(QStringLiteral("_queued")) != QJsonValue(true)) return nullptr;
    auto* l =
        new ui::Label(kestrova::tr("queued"), theme().text.labelLarge.withColor(theme().colors.pending));
    l->setObjectName(QStringLiteral("orderDetailQueued"));
    l->setWordWrap(false);
    return l;
}

// A bold title with an optional grey text at its right.
QWidget* title(const QString& title, const QString& trailing) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 0);
    h->setSpacing(8);
    auto* t = new ui::Label(title, theme().text.titleMedium.withWeight(700));
    t->setWordWrap(false);
    h->addWidget(t, 1);
    if (!trailing.isEmpty()) {
        auto* trail = grey(trailing);
        trail->setObjectName(QStringLiteral("orderDetailTitleTrailing"));
        trail->setWordWrap(false);
        h->addWidget(trail, 0, Qt::AlignVCenter);
    }
    return row;
}

// A grey label with a money-styled value at its right.
QWidget* sum(const QString& label, const QString& value, const char* name) {
    auto* row = new QWidget;
    row->setObjectName(QLatin1String(name));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(grey(label), 1);
    auto* v = new ui::Label(value, moneyStyle(15));
    // Each sum row uses this same value name, so a lookup has to start from the row, which carries
    // its own name.
    v->setObjectName(QStringLiteral("orderDetailSumValue"));
    v->setWordWrap(false);
    h->addWidget(v, 0, Qt::AlignVCenter);
    return row;
}

// A grey icon and a text, in the delivery box.
QWidget* info(char16_t icon, const QString& text) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(new OrderDetailGlyph(icon), 0, Qt::AlignTop);
    auto* t = new ui::Label(text, theme().text.bodyMedium);
    t->setObjectName(QStringLiteral("orderDetailInfo"));
    h->addWidget(t, 1);
    return row;
}

void call(const QString& link) {
    // The link travels as a parameter, which the coroutine frame copies; a capture would die with
    // the temporary lambda while the launch is still awaited.
    spawn(
        [](QString url) -> QCoro::Task<> {
            QVariantMap args;
            args.insert(QStringLiteral("url"), url);
            try {
                auto launch = platform::channel(engine::channels::urlLauncher)->invokeMethod("launch", args);
                co_await std::move(launch);
            } catch (...) {
                // Whether the dialler opened is not the screen's concern.
            }
        }(link),
        QStringLiteral("order phone"));
}

QWidget* historyDot() {
    return new OrderHistoryDot;
}

} // namespace orderdetail

} // namespace kestrova
