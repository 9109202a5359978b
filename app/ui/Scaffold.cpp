/*
 * Lays out a page as an app bar over a body and runs a sliding drawer above both. openDrawer
 * builds a fresh overlay frame and panel, and a Progress drives _placeDrawer until the panel is in
 * place; closeDrawer runs the same slide backwards and tears the frame down at its end. The app
 * bar finds its scaffold through its ancestors to decide whether its leading button opens the
 * drawer or goes back.
 */
#include "ui/Scaffold.h"

#include "core/Theme.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Motion.h"
#include "ui/Overlay.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QPainter>

namespace kestrova::ui {

// The holder has no parent yet, so the caller must place it in a layout or give it one; the
// content then belongs to the holder.
QWidget* centred(QWidget* content, int margin) {
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(margin, margin, margin, margin);
    box->addWidget(content, 0, Qt::AlignCenter);
    return holder;
}

QWidget* gap(int height) {
    auto* space = new QWidget;
    space->setFixedHeight(height);
    return space;
}

namespace {
constexpr int _drawerSlideMs = 250;
constexpr int _leadingWidth = 56;
constexpr int _titleSpacing = 16;
} // namespace

// ---- Scaffold ----

Scaffold::Scaffold(QWidget* parent) : QWidget(parent) {
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
}

void Scaffold::setAppBar(AppBar* bar) {
    if (_bar) discard(_bar);
    _bar = bar;
    // Inserting at index 0 keeps the bar above the body whichever of the two is set first.
    if (bar) _column->insertWidget(0, bar);
}

void Scaffold::setBody(QWidget* body) {
    if (_body) discard(_body);
    _body = body;
    if (body) _column->addWidget(body, 1);
}

// Set this before the app bar is shown, as the bar picks its leading button then. A drawer already
// open keeps its content.
void Scaffold::setDrawer(Builder drawer, int width) {
    _drawerBuilder = std::move(drawer);
    _drawerWidth = width;
}

Scaffold* Scaffold::of(const QWidget* w) {
    return ancestor<Scaffold>(w);
}

void Scaffold::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
}

void Scaffold::openDrawer() {
    if (!_drawerBuilder) return;
    // An open drawer is left alone. One that is still sliding out is discarded and replaced by a
    // newly built one.
    if (_drawerFrame && !_closing) return;
    if (_drawerFrame) discard(_drawerFrame);
    _closing = false;
    auto* frame = new OverlayFrame(this, theme().colors.barrier, true, [this] { closeDrawer(); });
    frame->setGeometry(rect());
    // Comes before focusPanel below and pairs with restoreFocus in closeDrawer.
    frame->rememberFocus();
    auto* panel = new Surface(Radii::end(16), 0, false, frame);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    if (QWidget* content = _drawerBuilder()) col->addWidget(content);
    frame->setPanel(panel, Radii::end(16));
    _drawerFrame = frame;
    _drawerPanel = panel;
    _slide = new Progress(frame, 0, _drawerSlideMs);
    _slide->setOnStep([this] { _placeDrawer(); });
    // Placed once before showing, so that the frame and panel have their geometry when they first
    // appear.
    _placeDrawer();
    frame->show();
    frame->raise();
    panel->show();
    frame->focusPanel();
    _slide->setTarget(1.0);
}

void Scaffold::closeDrawer() {
    if (!_drawerFrame || _closing) return;
    // Set before the slide starts, so a second call returns at once and isDrawerOpen is already
    // false while the panel slides out.
    _closing = true;
    QPointer<OverlayFrame> frame = _drawerFrame;
    auto finish = [this, frame] {
        if (!frame) return;
        frame->restoreFocus();
        discard(frame);
        // If the drawer was reopened during the slide, these members belong to the new frame and
        // must not be cleared by the old one's ending.
        if (_drawerFrame == frame) {
            _drawerFrame = nullptr;
            _drawerPanel = nullptr;
            _closing = false;
        }
        if (window()) Layers::instance().notifyClosed(window());
    };
    if (_slide)
        _slide->setTarget(0.0, finish);
    else
        finish();
}

void Scaffold::_placeDrawer() {
    if (!_drawerFrame || !_drawerPanel) return;
    _drawerFrame->setGeometry(rect());
    // t runs from 0, hidden, to 1, fully open. At 0.25 a 304-pixel drawer hides int(0.75 * 304) =
    // 228 pixels, so x is -228, or 1000 - 304 + 228 = 924 in a right-to-left scaffold 1000 wide. A
    // scaffold narrower than the drawer limits the panel to its own width.
    const qreal t = _slide ? _slide->value() : 1.0;
    const int w = std::min(_drawerWidth, width());
    const int hidden = int((1 - t) * w);
    const int x = layoutDirection() == Qt::RightToLeft ? width() - w + hidden : -hidden;
    _drawerPanel->setGeometry(x, 0, w, height());
    _drawerFrame->setBarrierOpacity(t);
}

void Scaffold::resizeEvent(QResizeEvent*) {
    // Follows the new size in the middle of a slide too; without a drawer the call does nothing.
    _placeDrawer();
}

// ---- AppBar ----
// Box model: [leading 56][16][title, elided][actions]; without a leading button the title starts 16
// from the edge. 56 high, white, a 1-pixel #E4E7EC line along the bottom edge, inside the height.

AppBar::AppBar(const QString& title, const QList<QWidget*>& actions, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(theme().metrics.appBarHeight);
    _row = new QHBoxLayout(this);
    // The bottom margin keeps the content off the pixel row where paintEvent draws the line.
    _row->setContentsMargins(0, 0, 0, 1);
    _row->setSpacing(0);
    _leadingBox = new QWidget;
    _leadingBox->setFixedWidth(_leadingWidth);
    auto* lb = new QHBoxLayout(_leadingBox);
    lb->setContentsMargins(0, 0, 0, 0);
    _leadingButton = new IconButton(icons::arrowBack);
    _leadingButton->setObjectName(QStringLiteral("appBarLeading"));
    lb->addWidget(_leadingButton, 0, Qt::AlignCenter);
    _row->addWidget(_leadingBox);
    // Must remain the second item of the row, since _syncLeading fetches this spacer with
    // itemAt(1).
    _row->addSpacing(_titleSpacing);
    _title = new ElidedLabel(title, theme().text.titleLarge.withWeight(700));
    _title->setObjectName(QStringLiteral("appBarTitle"));
    _row->addWidget(_title, 1);
    _actions = new QHBoxLayout;
    _actions->setContentsMargins(0, 0, 0, 0);
    _actions->setSpacing(0);
    _row->addLayout(_actions);
    setActions(actions);
    QObject::connect(_leadingButton, &QAbstractButton::clicked, this, [this] {
        Scaffold* s = Scaffold::of(this);
        // Decided again at click time, so a drawer added since the last sync is still opened. In
        // Menu mode without a scaffold the click does nothing.
        const bool menu = _mode == Leading::Menu || (_mode == Leading::Auto && s && s->hasDrawer());
        if (menu) {
            if (s) s->openDrawer();
            return;
        }
        if (Navigator* n = Navigator::of(this)) n->maybePop();
    });
    _syncLeading();
}

void AppBar::setTitle(const QString& title) {
    _title->setText(title);
}

QString AppBar::title() const {
    return _title->text();
}

void AppBar::setActions(const QList<QWidget*>& actions) {
    discardAll(_actions);
    for (QWidget* a : actions)
        _actions->addWidget(a, 0, Qt::AlignVCenter);
}

void AppBar::setLeading(Leading mode) {
    _mode = mode;
    _syncLeading();
}

void AppBar::showEvent(QShowEvent*) {
    // The constructor usually runs before the bar has its scaffold or route as ancestors, so the
    // choice is made again here.
    _syncLeading();
}

void AppBar::_syncLeading() {
    bool menu = _mode == Leading::Menu;
    bool back = false;
    // A drawer wins over going back. Back needs a page route that has a navigator and isn't its
    // first; mode None leaves both flags false and hides the box.
    if (_mode == Leading::Auto) {
        Scaffold* s = Scaffold::of(this);
        if (s && s->hasDrawer())
            menu = true;
        else if (Route* r = Route::of(this);
                 r && r->kind() == Route::Kind::Page && !r->isFirst() && r->navigator())
            back = true;
    }
    _leadingButton->setGlyph(menu ? icons::menu : icons::arrowBack);
    _leadingButton->setAccessibleName(menu ? QStringLiteral("menu") : QStringLiteral("back"));
    const bool shown = menu || back;
    _leadingBox->setVisible(shown);
    // The title keeps 16 pixels from the edge or from the leading button.
    _row->itemAt(1)->spacerItem()->changeSize(_titleSpacing, 0);
    // A spacer's changed size takes effect only once the layout is invalidated. With the box shown
    // the title starts at 56 + 16 = 72.
    _row->invalidate();
}

QSize AppBar::sizeHint() const {
    return QSize(QWidget::sizeHint().width(), theme().metrics.appBarHeight);
}

void AppBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme().colors.surface);
    p.fillRect(QRect(0, height() - 1, width(), 1), theme().colors.border);
}

} // namespace kestrova::ui
