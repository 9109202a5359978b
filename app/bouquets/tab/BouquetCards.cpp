#include "bouquets/tab/BouquetCards.h"

#include "bouquets/ready/BouquetFigures.h"
#include "bouquets/tab/BouquetRows.h"
#include "core/BouquetTheme.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Panel.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ProductThumb.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Toggles.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

const QStringList _cardLanguages{QStringLiteral("ru"), QStringLiteral("uz"), QStringLiteral("en")};

QWidget* _cardDivider() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, theme().colors.border);
    line->setPalette(pal);
    return line;
}

TextStyle _cardText(int size, int weight, const QColor& color) {
    TextStyle s = theme().text.bodyMedium.withSize(size, 1.3);
    s.weight = weight;
    s.color = color;
    return s;
}

} // namespace

// ---- BouquetTag ----

BouquetTag::BouquetTag(const QString& text, const QColor& background, const QColor& foreground, int weight,
                       QWidget* parent)
    : QWidget(parent), _text(text), _background(background), _foreground(foreground), _weight(weight) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BouquetTag::sizeHint() const {
    const QFontMetricsF m(_cardText(12, _weight, _foreground).font());
    return QSize(int(std::ceil(m.horizontalAdvance(_text))) + 12, 20);
}

void BouquetTag::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_background);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    const QFont font = _cardText(12, _weight, _foreground).font();
    p.setFont(font);
    p.setPen(_foreground);
    // Narrower than its text (a long label on a small picture), the tag cuts it with an ellipsis.
    p.drawText(rect().adjusted(6, 0, -6, 0), Qt::AlignCenter,
               QFontMetricsF(font).elidedText(_text, Qt::ElideRight, width() - 12));
}

// ---- LangChip ----

LangChip::LangChip(const QString& code, bool filled, QWidget* parent)
    : QWidget(parent), _code(code.toUpper()), _filled(filled) {
    setObjectName(QStringLiteral("listingLang_") + code);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(filled ? QString() : kestrova::tr("bq3_lang_missing").replace(QStringLiteral("{lang}"), _code));
}

QSize LangChip::sizeHint() const {
    const QFontMetricsF m(_cardText(12, 700, theme().colors.text).font());
    return QSize(int(std::ceil(m.horizontalAdvance(_code))) + 16, 22);
}

void LangChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const BouquetTabColors& b = bouquetTabColors();
    p.setPen(QPen(theme().colors.border, 1));
    p.setBrush(_filled ? theme().colors.surface : b.langMissingBack);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const QColor ink = _filled ? theme().colors.text : b.langMissingText;
    p.setFont(_cardText(12, 700, ink).font());
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter, _code);
}

// ---- BouquetTapCard ----

BouquetTapCard::BouquetTapCard(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void BouquetTapCard::mousePressEvent(QMouseEvent* e) {
    _pressed = e->button() == Qt::LeftButton;
    e->accept();
}

void BouquetTapCard::mouseReleaseEvent(QMouseEvent* e) {
    const bool tapped = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _pressed = false;
    e->accept();
    if (tapped && _onTap) _onTap();
}

void BouquetTapCard::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && _onTap) {
        _onTap();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- ListingCard ----

ListingCard::ListingCard(QJsonObject listing, std::function<void()> onTap, std::function<void(bool)> onToggle,
                         QWidget* parent)
    : BouquetTapCard(std::move(onTap), parent), _listing(std::move(listing)) {
    setObjectName(QStringLiteral("listingCard"));
    const ThemeColors& c = theme().colors;
    const QString name = jsonValueText(_listing.value(QStringLiteral("name")));
    const QString currency = Session::instance().currency();

    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(16);

    auto* picture = new ProductThumb(jsonValueText(_listing.value(QStringLiteral("imageUrl"))), name, 8);
    picture->setObjectName(QStringLiteral("listingCardPicture"));
    picture->setFixedSize(140, 200);
    const QString badge = jsonValueText(_listing.value(QStringLiteral("badge")));
    if (_listing.value(QStringLiteral("badge")).isString() && !badge.isEmpty()) {
        auto* tag =
            new BouquetTag(kestrova::tr(QStringLiteral("fl_badge_") + badge), c.accent, c.onAccent, 700, picture);
        tag->setObjectName(QStringLiteral("listingCardBadge"));
        tag->resize(std::min(tag->sizeHint().width(), 140 - 16), tag->sizeHint().height());
        tag->move(8, 8);
        _badge = tag;
    }
    row->addWidget(picture, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new ui::ElidedLabel(name, _cardText(17, 800, c.text));
    title->setObjectName(QStringLiteral("listingCardName"));
    column->addWidget(title);
    auto* price = new ui::FitLabel(formatMoney(asNum(_listing.value(QStringLiteral("price"))), currency),
                                   moneyStyle(20, {c.text, 800}));
    price->setObjectName(QStringLiteral("listingCardPrice"));
    column->addWidget(price);
    column->addSpacing(8);

    auto* langs = new QWidget;
    auto* flow = new ui::FlowLayout(langs, 6, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& code : _cardLanguages) flow->addWidget(_lang(code, listingHasName(_listing, code)));
    column->addWidget(langs);
    column->addSpacing(8);

    const bool published = _listing.value(QStringLiteral("showOnStorefront")).toBool(false);
    auto* publishRow = new QHBoxLayout;
    publishRow->setContentsMargins(0, 0, 0, 0);
    publishRow->setSpacing(4);
    _switch = new ui::Switch;
    _switch->setObjectName(QStringLiteral("listingCardPublish"));
    _switch->setScale(0.85);
    _switch->setChecked(published);
    QObject::connect(_switch, &QAbstractButton::clicked, this,
                     [toggle = std::move(onToggle)](bool on) {
                         if (toggle) toggle(on);
                     });
    publishRow->addWidget(_switch);
    _published = new ui::ElidedLabel(kestrova::tr(published ? "bq3_published" : "bq3_unpublished"),
                                     _cardText(14, 400, published ? c.text : c.textSecondary));
    _published->setObjectName(QStringLiteral("listingCardPublished"));
    publishRow->addWidget(_published, 1);
    column->addLayout(publishRow);

    column->addStretch(1);
    column->addWidget(_cardDivider());
    column->addSpacing(8);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    const double count = asNum(_listing.value(QStringLiteral("availableCount")));
    _canMake = new Pill(kestrova::tr("can_make") + QStringLiteral(": ") + formatQty(count),
                        count > 0 ? Tone::success : Tone::danger,
                        count > 0 ? ui::icons::checkCircle : ui::icons::errorOutline);
    _canMake->setObjectName(QStringLiteral("listingCardCanMake"));
    _canMake->setFitToWidth(true, Qt::AlignLeading);
    bottom->addWidget(_canMake, 1, Qt::AlignLeading | Qt::AlignVCenter);
    bottom->addSpacing(8);
    bottom->addWidget(new ui::Icon(ui::icons::image, 16, c.textSecondary));
    bottom->addSpacing(4);
    _photos = new ui::Label(
        kestrova::tr("bq3_photos").replace(QStringLiteral("{n}"), QString::number(listingPhotoCount(_listing))),
        _cardText(14, 400, c.textSecondary));
    _photos->setObjectName(QStringLiteral("listingCardPhotos"));
    _photos->setWordWrap(false);
    bottom->addWidget(_photos);
    column->addLayout(bottom);
    row->addLayout(column, 1);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new Panel(body));
}

LangChip* ListingCard::_lang(const QString& code, bool filled) {
    auto* chip = new LangChip(code, filled);
    _langs.append(chip);
    return chip;
}

QString ListingCard::publishedText() const {
    return _published->text();
}

void ListingCard::setPublished(bool on) {
    _listing.insert(QStringLiteral("showOnStorefront"), on);
    _switch->setChecked(on);
    _published->setText(kestrova::tr(on ? "bq3_published" : "bq3_unpublished"));
    _published->setColor(on ? theme().colors.text : theme().colors.textSecondary);
}

QString ListingCard::photosText() const {
    return _photos->text();
}

// ---- ReadyCard ----

ReadyCard::ReadyCard(QJsonObject bouquet, std::function<void()> onTap, QWidget* parent)
    : BouquetTapCard(std::move(onTap), parent), _bouquet(std::move(bouquet)) {
    setObjectName(QStringLiteral("readyCard"));
    const ThemeColors& c = theme().colors;
    const QString name = jsonValueText(_bouquet.value(QStringLiteral("name")));
    const QString currency = Session::instance().currency();

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    // The bouquet's own picture only: a stem's photo would pass for the bouquet's.
    auto* picture = new ProductThumb(jsonValueText(_bouquet.value(QStringLiteral("imageUrl"))), name, 8);
    picture->setObjectName(QStringLiteral("readyCardPicture"));
    picture->setFixedHeight(150);
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(picture);
    column->addSpacing(8);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    auto* title = new ui::ElidedLabel(name, _cardText(18, 800, c.text));
    title->setObjectName(QStringLiteral("readyCardName"));
    left->addWidget(title);
    auto* price =
        new ui::FitLabel(formatMoney(asNum(_bouquet.value(QStringLiteral("price"))), currency), moneyStyle(18));
    price->setObjectName(QStringLiteral("readyCardPrice"));
    left->addWidget(price);
    left->addStretch(1);
    row->addLayout(left, 1);

    _chips = new QWidget;
    _chips->setObjectName(QStringLiteral("readyCardChips"));
    _chips->setFixedWidth(200);
    auto* chips = new QVBoxLayout(_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    const QJsonArray components = _bouquet.value(QStringLiteral("components")).toArray();
    for (qsizetype i = 0; i < components.size() && i < 2; ++i) {
        const QJsonObject comp = components.at(i).toObject();
        auto* chip = new ComponentChip(jsonValueText(comp.value(QStringLiteral("name"))),
                                       asNum(comp.value(QStringLiteral("quantity"))),
                                       jsonValueText(comp.value(QStringLiteral("imageUrl"))));
        _chipList.append(chip);
        chips->addWidget(chip, 0, Qt::AlignLeading);
    }
    if (components.size() > 2) {
        _more = new ui::Label(QStringLiteral("+") + QString::number(components.size() - 2),
                              _cardText(12, 400, c.textSecondary));
        _more->setObjectName(QStringLiteral("readyCardMore"));
        chips->addWidget(_more);
    }
    chips->addStretch(1);
    row->addWidget(_chips, 0, Qt::AlignTop);
    column->addLayout(row);

    column->addStretch(1);
    column->addWidget(_cardDivider());
    column->addSpacing(8);
    auto* figures = new QHBoxLayout;
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(0);
    figures->addWidget(_fig(ui::icons::inventory, kestrova::tr("bq3_in_stock"),
                            formatQty(asNum(_bouquet.value(QStringLiteral("stock")))) + QLatin1Char(' ') +
                                kestrova::tr("pcs"),
                            "readyCardStock"),
                       1);
    auto* line = new QWidget;
    line->setFixedSize(1, 36);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, c.border);
    line->setPalette(pal);
    figures->addWidget(line, 0, Qt::AlignVCenter);
    figures->addSpacing(16);
    figures->addWidget(_fig(ui::icons::payments, kestrova::tr("cost_price"),
                            formatMoney(bouquetCost(_bouquet.value(QStringLiteral("components"))), currency),
                            "readyCardCost"),
                       1);
    column->addLayout(figures);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new Panel(body));
}

QWidget* ReadyCard::_fig(char16_t icon, const QString& label, const QString& value, const char* name) {
    const ThemeColors& c = theme().colors;
    auto* fig = new QWidget;
    fig->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(fig);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new ui::Icon(icon, 20, c.textSecondary), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->addWidget(new ui::ElidedLabel(label, _cardText(12, 400, c.textSecondary)));
    auto* figure = new ui::FitLabel(value, moneyStyle(17, {c.text, 800}));
    figure->setObjectName(QStringLiteral("figValue"));
    texts->addWidget(figure);
    row->addLayout(texts, 1);
    return fig;
}

QStringList ReadyCard::chipTexts() const {
    QStringList out;
    for (const ComponentChip* chip : _chipList) out << chip->text();
    return out;
}

QString ReadyCard::moreText() const {
    return _more ? _more->text() : QString();
}

QString ReadyCard::stockText() const {
    auto* v = findChild<QWidget*>(QStringLiteral("readyCardStock"))->findChild<ui::Label*>(QStringLiteral("figValue"));
    return v ? v->text() : QString();
}

QString ReadyCard::costText() const {
    auto* v = findChild<QWidget*>(QStringLiteral("readyCardCost"))->findChild<ui::Label*>(QStringLiteral("figValue"));
    return v ? v->text() : QString();
}

// ---- BouquetCardGrid ----

BouquetCardGrid::BouquetCardGrid(std::function<int(int)> columns, std::function<int(int)> rowHeight, int hGap, int vGap,
                   int bottom, QWidget* parent)
    : QWidget(parent), _columns(std::move(columns)), _rowHeight(std::move(rowHeight)), _hGap(hGap), _vGap(vGap),
      _bottom(bottom) {
    setObjectName(QStringLiteral("cardGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void BouquetCardGrid::addCard(QWidget* card) {
    card->setParent(this);
    _cards.append(card);
    card->show();
    updateGeometry();
}

void BouquetCardGrid::setBasis(QWidget* basis) {
    if (_basis) _basis->removeEventFilter(this);
    _basis = basis;
    if (_basis) _basis->installEventFilter(this);
    _place();
}

int BouquetCardGrid::_columnsFor(int ownWidth) const {
    return std::max(1, _columns(_basis ? _basis->width() : ownWidth));
}

int BouquetCardGrid::columns() const {
    return _columnsFor(width());
}

int BouquetCardGrid::_cardWidth(int ownWidth, int columns) const {
    return std::max(1, (ownWidth - (columns - 1) * _hGap) / columns);
}

int BouquetCardGrid::heightForWidth(int w) const {
    if (_cards.isEmpty()) return _bottom;
    const int cols = _columnsFor(w);
    const qsizetype rows = (_cards.size() + cols - 1) / cols;
    const int rowH = _rowHeight(_cardWidth(w, cols));
    return int(rows * rowH + (rows - 1) * _vGap + _bottom);
}

QSize BouquetCardGrid::sizeHint() const {
    const int w = std::max(width(), 400);
    return QSize(w, heightForWidth(w));
}

QSize BouquetCardGrid::minimumSizeHint() const {
    return QSize(0, 0);
}

void BouquetCardGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _place();
}

void BouquetCardGrid::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _place();
}

bool BouquetCardGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == _basis && e->type() == QEvent::Resize) {
        updateGeometry();
        _place();
    }
    return QWidget::eventFilter(o, e);
}

void BouquetCardGrid::_place() {
    const int cols = columns();
    const int cardW = _cardWidth(width(), cols);
    const int rowH = _rowHeight(cardW);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (qsizetype i = 0; i < _cards.size(); ++i) {
        const int col = int(i % cols);
        const int line = int(i / cols);
        const int x = col * (cardW + _hGap);
        _cards[i]->setGeometry(rtl ? width() - x - cardW : x, line * (rowH + _vGap), cardW, rowH);
    }
}

} // namespace kestrova
