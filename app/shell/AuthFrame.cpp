#include "shell/AuthFrame.h"

#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Config.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "shell/LanguagePicker.h"
#include "shell/Logo.h"
#include "shell/RawPicture.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/Scaffold.h"
#include "ui/Surface.h"
#include "ui/controls/Icons.h"


#include <QBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QResource>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyle>
#include <QTextLayout>

#include <cmath>
#include <utility>

namespace kestrova {

namespace {

constexpr int _cardRadius = 16;
constexpr int _widePadding = 48;
constexpr int _narrowPadding = 24;
constexpr int _wideInset = 24;   // the picker and the back arrow from the pane's corners
constexpr int _narrowInset = 16; // the picker from the window's corner on narrow windows
constexpr int _footerWidth = 560;

TextStyle _style(int size, qreal lineHeightFactor, int weight, const QColor& color) {
    TextStyle s = theme().text.bodyMedium.withSize(size, lineHeightFactor).withWeight(weight);
    return s.withColor(color);
}

// The first letter of the product's name on an accent tile.
class BrandTile : public QWidget {
public:
    explicit BrandTile(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(64, 64); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().colors.accent);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        p.setPen(theme().colors.onAccent);
        p.setFont(_style(44, 1.0, 800, theme().colors.onAccent).font());
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("k"));
    }
};

// The sign-in illustration: its premultiplied pixels, read where the library holds them (kept
// uncompressed for that; a compressed copy is unpacked once), and their fingerprint. Null when they
// are missing or do not add up, and the brand panel is then drawn without it.
struct AuthPicture {
    QImage image;
    quint64 fingerprint = 0;
};

const AuthPicture& _authPicture() {
    static const AuthPicture picture = [] {
        AuthPicture out;
        const QResource res(QStringLiteral(":/assets/images/auth_retail.kraw"));
        if (!res.isValid()) return out;
        if (res.compressionAlgorithm() == QResource::NoCompression) {
            // The library's own bytes stay for the whole run.
            out.image = rawpicture::view(res.data(), res.size(), &out.fingerprint);
        } else {
            static const QByteArray unpacked = res.uncompressedData();
            out.image = rawpicture::view(reinterpret_cast<const uchar*>(unpacked.constData()),
                                         unpacked.size(), &out.fingerprint);
        }
        return out;
    }();
    return picture;
}

// Where the picture scaled for the first paint is kept between starts; empty when the system gives
// no cache folder.
QString _keptScalePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/sign-in-picture.kraw");
}

// The sign-in illustration, scaled to fit and standing on the bottom centre of the brand panel. It
// is scaled onto the panel's colour: an opaque picture is copied to the screen as it is, where one
// with transparency is blended (on the pool's threads). The first scaling of a run is kept on disk,
// and the next start's first paint draws it from there when the size is the same (scaling the
// picture from its full size was the largest part of that paint).
class CounterDrawing : public QWidget {
public:
    explicit CounterDrawing(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName("authIllustration");
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return QSize(240, 180); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent*) override {
        const AuthPicture& picture = _authPicture();
        const QImage& image = picture.image;
        if (image.isNull() || width() <= 0 || height() <= 0) return;
        const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const qreal dpr = devicePixelRatioF();
        const QSize px(std::max(1, qRound(fitted.width() * dpr)), std::max(1, qRound(fitted.height() * dpr)));
        if (_scaled.size() != px) _scaled = _scale(picture, px);
        // Pixel for pixel, on whole device pixels: a box a fraction off the scaled size would have
        // the painter resample the picture again and soften it.
        const QSizeF drawn = QSizeF(px) / dpr;
        const QRectF box(std::round((width() - drawn.width()) / 2 * dpr) / dpr,
                         std::round((height() - drawn.height()) * dpr) / dpr, drawn.width(), drawn.height());
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(box, _scaled);
    }

private:
    static QImage _onPanel(const QImage& picture, QSize px) {
        QImage out(px, QImage::Format_RGB32);
        out.fill(shellColors().authBrand);
        QPainter p(&out);
        p.drawImage(0, 0, picture.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return out;
    }

    static QImage _scale(const AuthPicture& picture, QSize px) {
        // Only a run's first scaling is looked up and kept: a window being resized writes nothing.
        static bool firstOfRun = true;
        if (!std::exchange(firstOfRun, false)) return _onPanel(picture.image, px);
        const QString path = _keptScalePath();
        if (path.isEmpty()) return _onPanel(picture.image, px);
        // What the kept copy was made from: the picture's pixels and the panel's colour.
        const QRgb panel = shellColors().authBrand.rgba();
        const quint64 source = rawpicture::fingerprint(reinterpret_cast<const uchar*>(&panel), sizeof panel,
                                                       picture.fingerprint);
        const rawpicture::KeptScale kept(path);
        QImage scaled = kept.find(source, px);
        if (scaled.isNull() || scaled.format() != QImage::Format_RGB32) {
            scaled = _onPanel(picture.image, px);
            if (!kept.keep(scaled, source))
                qWarning().noquote() << "sign-in: the scaled picture could not be kept in" << kept.path();
        }
        return scaled;
    }

    QImage _scaled;
};

// The dark panel at the start of wide windows: the mark and the name, the slogan, the picture.
class BrandPanel : public QWidget {
public:
    explicit BrandPanel(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName("authBrandPanel");
        const QColor white = theme().colors.onAccent;
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(_widePadding, _widePadding, _widePadding, _widePadding);
        col->setSpacing(0);
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        row->addWidget(new BrandTile(this));
        auto* name = new ui::Label(QStringLiteral("Kestrova"), _style(32, 1.2, 800, white), this);
        name->setWordWrap(false);
        row->addWidget(name, 1);
        col->addLayout(row);
        col->addSpacing(40);
        _slogan = new ui::Label(kestrova::tr("v3_auth_slogan"), _style(44, 1.15, 800, white), this);
        _slogan->setObjectName("authSlogan");
        onLanguageChange(this, [this] { _slogan->setText(kestrova::tr("v3_auth_slogan")); });
        col->addWidget(_slogan);
        col->addSpacing(24);
        col->addWidget(new CounterDrawing(this), 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), shellColors().authBrand);
    }

private:
    ui::Label* _slogan;
};

// The pane that holds the scrolling card, with the picker and the back arrow laid over it.
class AuthPane : public QWidget {
public:
    explicit AuthPane(QWidget* parent = nullptr) : QWidget(parent) {}
    void setParts(QWidget* scroll, QWidget* picker, QWidget* back) {
        _scroll = scroll;
        _picker = picker;
        _back = back;
    }
    void setInset(int inset) {
        _inset = inset;
        place();
    }
    void place() {
        if (_scroll) _scroll->setGeometry(rect());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        if (_picker) {
            const QSize s = _picker->sizeHint();
            const int x = rtl ? _inset : width() - _inset - s.width();
            _picker->setGeometry(x, _inset, s.width(), s.height());
            _picker->raise();
        }
        if (_back) {
            const QSize s = _back->sizeHint();
            const int x = rtl ? width() - _wideInset - s.width() : _wideInset;
            _back->setGeometry(x, _wideInset, s.width(), s.height());
            _back->raise();
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::LayoutDirectionChange) place();
        QWidget::changeEvent(e);
    }

private:
    QPointer<QWidget> _scroll, _picker, _back;
    int _inset = _wideInset;
};

// Holds one widget centred across its width, at most `maxWidth` wide, its height following the
// width it gets (a layout's alignment would ask the child's height for the full width instead).
class CentredBox : public QWidget {
public:
    CentredBox(QWidget* child, int maxWidth, QWidget* parent = nullptr)
        : QWidget(parent), _child(child), _maxWidth(maxWidth) {
        child->setParent(this);
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        const int cw = std::min(w, _maxWidth);
        return _child->hasHeightForWidth() ? _child->heightForWidth(cw) : _child->sizeHint().height();
    }
    QSize sizeHint() const override {
        const int w = std::min(_child->sizeHint().width(), _maxWidth);
        return QSize(w, heightForWidth(w));
    }
    // Its height comes from the width it is given (the scroll area asks for it); a minimum taken
    // from the width it had before it was first laid out put the first frame's card far down.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int cw = std::min(width(), _maxWidth);
        _child->setGeometry((width() - cw) / 2, 0, cw, height());
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest) updateGeometry();
        return QWidget::event(e);
    }

private:
    QWidget* _child;
    int _maxWidth;
};

// The card: a white surface, its height following its width.
class AuthCard : public ui::Surface {
public:
    explicit AuthCard(int maxWidth, QWidget* parent = nullptr)
        : ui::Surface(ui::Radii::all(_cardRadius), 0, true, parent), _maxWidth(maxWidth) {
        setObjectName("authCard");
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    QSize sizeHint() const override { return QSize(_maxWidth, heightForWidth(_maxWidth)); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

private:
    int _maxWidth;
};

} // namespace

// ---- AuthFrame ----

AuthFrame::AuthFrame(const QString& title, QWidget* form, bool back, int cardWidth, QWidget* footer,
                     QWidget* parent)
    : QWidget(parent), _back(back) {
    setObjectName("authFrame");
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    _bar = new ui::AppBar();
    _bar->setObjectName("authAppBar");
    root->addWidget(_bar);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    root->addLayout(row, 1);
    _brand = new BrandPanel(this);
    row->addWidget(_brand);
    auto* pane = new AuthPane(this);
    _pane = pane;
    row->addWidget(_pane, 1);

    // The card: logo (narrow only), title, subtitle, form.
    _card = new AuthCard(cardWidth);
    _cardColumn = new QVBoxLayout(_card);
    _cardColumn->setSpacing(0);
    _logo = new AppLogo(64, _card);
    _cardColumn->addWidget(_logo, 0, Qt::AlignHCenter);
    _cardColumn->addSpacing(16);
    _title = new ui::Label(title, _style(32, 1.2, 800, theme().colors.text), _card);
    _title->setObjectName("authTitle");
    _title->setAlignment(Qt::AlignHCenter);
    _cardColumn->addWidget(_title);
    _subtitle =
        new ui::Label(QString(), theme().text.bodyMedium.withColor(theme().colors.textSecondary), _card);
    _subtitle->setObjectName("authSubtitle");
    _subtitle->setAlignment(Qt::AlignHCenter);
    _subtitle->setContentsMargins(0, 8, 0, 0);
    _subtitle->hide();
    _cardColumn->addWidget(_subtitle);
    _cardColumn->addSpacing(24);
    if (form) _cardColumn->addWidget(form);

    auto* scroll = new QScrollArea(_pane);
    scroll->setObjectName("authScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setSpacing(24);
    _column->addStretch(1);
    _column->addWidget(new CentredBox(_card, cardWidth, content));
    if (footer) _column->addWidget(new CentredBox(footer, footer->maximumWidth(), content));
    _column->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    _scroll = scroll;

    _picker = new LanguagePicker(_pane);
    if (back) {
        _backButton = new ui::IconButton(ui::icons::arrowBack, kestrova::tr("ac_back"), _pane);
        _backButton->setObjectName("authBack");
        connect(_backButton, &QAbstractButton::clicked, this, [this] {
            // Nothing happens when there is nothing to pop.
            if (ui::Navigator* nav = ui::Navigator::of(this)) nav->maybePop();
        });
        onLanguageChange(this, [this] { _backButton->setToolTip(kestrova::tr("ac_back")); });
    }
    pane->setParts(_scroll, _picker, _backButton);

    _points = new ui::Breakpoints(this, {wideWindow}, ui::Basis::Window);
    connect(_points, &ui::Breakpoints::crossed, this, [this] { _arrange(); });
    _arrange();
}

void AuthFrame::setTitle(const QString& title) {
    _title->setText(title);
}

void AuthFrame::setSubtitle(const QString& subtitle) {
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
}

void AuthFrame::_arrange() {
    const bool wide = window()->width() >= wideWindow;
    if (_arranged && wide == _wide) return;
    _arranged = true;
    _wide = wide;
    _brand->setVisible(wide);
    _bar->setVisible(!wide && _back);
    _picker->setVisible(wide || !_back);
    if (_backButton) _backButton->setVisible(wide);
    _logo->setVisible(!wide);
    // The logo's gap goes with it.
    if (auto* gap = _cardColumn->itemAt(1)->spacerItem()) gap->changeSize(0, wide ? 0 : 16);
    const int pad = wide ? _widePadding : _narrowPadding;
    _cardColumn->setContentsMargins(pad, pad, pad, pad);
    const int inset = wide ? _wideInset : _narrowInset;
    static_cast<AuthPane*>(_pane)->setInset(inset);
    // Room at the top (and, to keep the card centred, at the bottom) for what lies over the pane.
    const bool overlay = _picker->isVisibleTo(this) || (_backButton && _backButton->isVisibleTo(this));
    const int clearance = overlay ? inset + _picker->sizeHint().height() + 16 : 24;
    const int side = wide ? 32 : 16;
    _column->setContentsMargins(side, clearance, side, clearance);
    _cardColumn->invalidate();
    _sizeBrand();
    updateGeometry();
}

void AuthFrame::_sizeBrand() {
    if (_wide) _brand->setFixedWidth(int(std::floor(window()->width() * 0.4)));
}

void AuthFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _arrange();
    _sizeBrand();
}

void AuthFrame::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _arrange();
    _sizeBrand();
}

void AuthFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors.pageBackground);
}

// ---- AuthLabel ----

AuthLabel::AuthLabel(const QString& text, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 6);
    col->setSpacing(0);
    _label = new ui::Label(text, theme().text.bodyMedium.withWeight(600), this);
    col->addWidget(_label);
}

QString AuthLabel::text() const {
    return _label->text();
}

void AuthLabel::setText(const QString& text) {
    _label->setText(text);
}

QWidget* authFieldBlock(AuthLabel* caption, QWidget* field, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(caption);
    col->addWidget(field);
    return block;
}

void onLanguageChange(QWidget* view, std::function<void()> apply) {
    auto last = std::make_shared<QString>(Session::instance().language());
    QObject::connect(&Session::instance(), &Session::changed, view, [last, apply = std::move(apply)] {
        const QString now = Session::instance().language();
        if (now == *last) return;
        *last = now;
        apply();
    });
}

void showAuthError(const QWidget* context, const ApiException& error) {
    toast(context, error.status() == 0 ? kestrova::tr("no_connection") : error.message(), true);
}

// ---- LinkText ----

LinkText::LinkText(const QList<Part>& parts, int pixelSize, const QColor& color, Qt::Alignment alignment,
                   std::function<void(const QString&)> onLink, QWidget* parent)
    : QWidget(parent), _color(color), _alignment(alignment), _onLink(std::move(onLink)) {
    setMouseTracking(true);
    QFont font = theme().text.bodyMedium.font();
    font.setPixelSize(pixelSize);
    _lines.setFont(font);
    setParts(parts);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void LinkText::setParts(const QList<Part>& parts) {
    _text.clear();
    _links.clear();
    QTextCharFormat linkFormat;
    linkFormat.setForeground(theme().colors.accent);
    linkFormat.setFontUnderline(true);
    QList<QTextLayout::FormatRange> formats;
    for (const Part& part : parts) {
        if (!part.link.isEmpty() && !part.text.isEmpty()) {
            _links.append({int(_text.size()), int(part.text.size()), part.link});
            formats.append({int(_text.size()), int(part.text.size()), linkFormat});
        }
        _text += part.text;
    }
    _lines.setText(_text);
    _lines.setFormats(formats);
    _forgetSizes();
    setAccessibleName(_text);
    updateGeometry();
    update();
}

void LinkText::_layout(int width) const {
    const Qt::LayoutDirection dir = layoutDirection();
    if (_laidOutFor == width && _lines.textOption().textDirection() == dir) return;
    // The layout takes the alignment as it stands; the start of the line is its end in a
    // right-to-left paragraph.
    QTextOption option(QStyle::visualAlignment(dir, _alignment));
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(dir);
    _lines.setTextOption(option);
    // Unwrapped, the paragraph is one line as long as its text.
    const qreal lineWidth = width >= 0 ? qreal(width) : qreal(1 << 24);
    qreal y = 0;
    _lines.beginLayout();
    for (QTextLine line = _lines.createLine(); line.isValid(); line = _lines.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    _lines.endLayout();
    _height = y;
    _laidOutFor = width;
}

void LinkText::_forgetSizes() {
    _laidOutFor = -2;
    _idealWidth = -1;
    _heights.clear();
}

QSize LinkText::sizeHint() const {
    if (_idealWidth < 0) {
        _layout(-1);
        qreal widest = 0;
        for (int i = 0; i < _lines.lineCount(); ++i)
            widest = std::max(widest, _lines.lineAt(i).naturalTextWidth());
        _idealWidth = int(std::ceil(widest));
    }
    return QSize(_idealWidth, heightForWidth(_idealWidth));
}

QSize LinkText::minimumSizeHint() const {
    return QSize(0, heightForWidth(std::max(1, width())));
}

int LinkText::heightForWidth(int w) const {
    // Any width from the ideal one up lays the paragraph out in the same lines.
    if (_idealWidth >= 0 && w > _idealWidth) w = _idealWidth;
    if (const std::optional<int> height = _heights.find(w)) return *height;
    _layout(w);
    const int height = int(std::ceil(_height));
    _heights.keep(w, height);
    return height;
}

QString LinkText::_linkAt(const QPointF& pos) const {
    _layout(width());
    for (int i = 0; i < _lines.lineCount(); ++i) {
        const QTextLine line = _lines.lineAt(i);
        if (pos.y() < line.y() || pos.y() >= line.y() + line.height()) continue;
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        for (const Link& link : _links) {
            const int from = std::max(link.start, lineStart);
            const int to = std::min(link.start + link.length, lineEnd);
            if (from >= to) continue;
            const qreal x1 = line.cursorToX(from);
            const qreal x2 = line.cursorToX(to);
            if (pos.x() >= std::min(x1, x2) && pos.x() < std::max(x1, x2)) return link.target;
        }
        return {};
    }
    return {};
}

QPoint LinkText::linkCentre(const QString& target) const {
    _layout(width());
    for (const Link& link : _links) {
        if (link.target != target) continue;
        const int at = link.start + link.length / 2;
        const QTextLine line = _lines.lineForTextPosition(at);
        if (!line.isValid()) continue;
        return QPoint(int(line.cursorToX(at)), int(line.y() + line.height() / 2));
    }
    return QPoint(-1, -1);
}

void LinkText::paintEvent(QPaintEvent*) {
    _layout(width());
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(_color);
    _lines.draw(&p, QPointF(0, 0));
}

void LinkText::mouseMoveEvent(QMouseEvent* e) {
    setCursor(_linkAt(e->position()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(e);
}

void LinkText::mousePressEvent(QMouseEvent* e) {
    _pressed = e->button() == Qt::LeftButton ? _linkAt(e->position()) : QString();
    if (_pressed.isEmpty()) QWidget::mousePressEvent(e);
}

void LinkText::mouseReleaseEvent(QMouseEvent* e) {
    const QString pressed = std::exchange(_pressed, QString());
    if (!pressed.isEmpty() && e->button() == Qt::LeftButton && _linkAt(e->position()) == pressed) {
        if (_onLink) _onLink(pressed);
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void LinkText::leaveEvent(QEvent* e) {
    unsetCursor();
    QWidget::leaveEvent(e);
}

void LinkText::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange) {
        _forgetSizes();
        updateGeometry();
        update();
    }
    QWidget::changeEvent(e);
}

// ---- LegalNote ----

LegalNote::LegalNote(QWidget* parent) : QWidget(parent) {
    setObjectName("legalNote");
    setMaximumWidth(_footerWidth);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    _text = new LinkText(
        {}, 14, theme().colors.textSecondary, Qt::AlignHCenter, [this](const QString& path) { open(path, this); },
        this);
    _fill();
    onLanguageChange(this, [this] { _fill(); });
    _text->setObjectName("legalNoteText");
    col->addWidget(_text);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void LegalNote::_fill() {
    const QString blank = QStringLiteral(" ");
    _text->setParts({{kestrova::tr("v3_legal_prefix") + blank, {}},
                     {kestrova::tr("v3_terms"), QStringLiteral("terms")},
                     {blank + kestrova::tr("v3_and") + blank, {}},
                     {kestrova::tr("v3_privacy"), QStringLiteral("privacy")},
                     {QStringLiteral("."), {}}});
}

void LegalNote::open(const QString& path, const QWidget* context) {
    platform::openLink(context, config::legalPagesBaseUrl() + path);
}

// ---- AccentOutlinedButton ----

AccentOutlinedButton::AccentOutlinedButton(const QString& text, QWidget* parent)
    : ui::OutlinedButton(text, parent) {}

void AccentOutlinedButton::paintEvent(QPaintEvent* e) {
    ui::OutlinedButton::paintEvent(e);
    if (!isEnabled()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(theme().colors.accent, 1));
    p.setBrush(Qt::NoBrush);
    const qreal r = theme().metrics.controlRadius - 0.5;
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}

} // namespace kestrova
