/*
 * Drives widgets inside the test process by sending synthetic events and running the event loop by
 * hand. Lookups walk the visible widget tree and compare textOf(); click, type and key deliver
 * their events synchronously, then call settle() so that queued work and deletions take effect
 * before the test looks again. Widget pointers obtained earlier may therefore be dangling after
 * any of these calls.
 */
#include "ui/Testing.h"

#include "core/Theme.h"
#include "ui/Input.h"
#include "ui/Labels.h"
#include "ui/Motion.h"
#include "ui/Navigator.h"
#include "ui/controls/Style.h"
#include "ui/controls/TextField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace kestrova::ui::testing {

void init() {
    // What screens keep between starts (the sign-in picture's scaled copy) goes to a folder of this
    // run's own instead of the user's.
    static QTemporaryDir cache;
    // The folder is static, so repeated calls, one per TestWindow, share it and it lasts until the
    // process exits.
    if (cache.isValid()) qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    applyTheme(buildTheme());
    Motion::setEnabled(false);
}

QString textOf(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        QString t = b->text();
        // Drops mnemonic markers, so "&Save" is found as "Save". An escaped "&&" goes as well: "A
        // && B" reads "A  B", with two spaces.
        t.remove(QLatin1Char('&'));
        if (!t.isEmpty()) return t;
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* l = dynamic_cast<const Label*>(w)) return l->text();
    if (auto* f = dynamic_cast<const FieldFrame*>(w)) return f->label();
    return w->accessibleName();
}

namespace {

bool _matches(const QWidget* w, const QString& text, bool exact) {
    const QString t = textOf(w);
    // A partial search never matches a widget without text, even when the text sought is empty; an
    // exact search for empty text does match those.
    return exact ? t == text : (!t.isEmpty() && t.contains(text));
}

void _collect(const QWidget* w, const QString& text, bool exact, QList<QWidget*>& out) {
    // A hidden or discarded widget cuts off its whole subtree. Parents are appended before their
    // children, so the first match is the outermost one on its branch.
    if (!w->isVisible() || isDiscarded(w)) return;
    if (_matches(w, text, exact)) out.append(const_cast<QWidget*>(w));
    for (QObject* c : w->children())
        if (c->isWidgetType()) _collect(static_cast<QWidget*>(c), text, exact, out);
}

} // namespace

QList<QWidget*> findAllByText(const QWidget* root, const QString& text, bool exact) {
    QList<QWidget*> out;
    if (root) _collect(root, text, exact, out);
    return out;
}

QWidget* findByText(const QWidget* root, const QString& text, bool exact) {
    // value(0) on an empty list gives a null pointer.
    return findAllByText(root, text, exact).value(0);
}

bool click(QWidget* w, QPoint pos) {
    if (!w || !w->isVisible() || !w->isEnabled()) return false;
    // Only x decides: a negative x means the centre, whatever y is.
    if (pos.x() < 0) pos = w->rect().center();
    QWidget* window = w->window();
    const QPoint inWindow = w->mapTo(window, pos);
    QWidget* target = window->childAt(inWindow);
    // childAt() finds nothing where the window itself is bare, so the window takes the click.
    if (!target) target = window;
    // A child of w counts as a hit, such as a label inside a row. This is worked out before the
    // events go out, because their handlers may delete w. A covered w still has the click
    // delivered to whatever covers it, and false is returned.
    const bool hits = target == w || w->isAncestorOf(target);
    const QPoint local = target->mapFrom(window, inWindow);
    const QPointF global = QPointF(target->mapToGlobal(local));
    // Focus follows the press, as the platform's window would give it.
    for (QWidget* f = target; f; f = f->parentWidget()) {
        // Climbs from the clicked widget to the nearest enabled ancestor that accepts focus by
        // click, and no further than the window.
        if (f->isEnabled() && (f->focusPolicy() & Qt::ClickFocus)) {
            f->setFocus(Qt::MouseFocusReason);
            break;
        }
        if (f->isWindow()) break;
    }
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press may rebuild what lies under the pointer; a release then goes to nothing.
    const QPointer<QWidget> pressed = target;
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    if (pressed) QApplication::sendEvent(pressed, &release);
    settle(1);
    return hits;
}

void type(QWidget* w, const QString& text) {
    if (!w) return;
    QWidget* target = w->focusProxy() ? w->focusProxy() : w;
    target->setFocus(Qt::OtherFocusReason);
    for (const QChar ch : text) {
        // ASCII letters and digits have Qt key codes equal to their upper-case character: 'a'
        // gives 65, Qt::Key_A, and '7' gives 55, Qt::Key_7. Other characters, spaces included, go
        // as Key_unknown and are carried by the event's text alone.
        const int k =
            ch.isLetterOrNumber() && ch.unicode() < 128 ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
    settle(1);
}

void key(QWidget* w, int k, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    // Focus in another window must not take the key, so w receives it then. With a null w,
    // whichever widget has focus is used.
    if (!target || (w && target->window() != w->window())) target = w;
    if (!target) return;
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, modifiers);
    QApplication::sendEvent(target, &release);
    settle(1);
}

ShownNames::ShownNames() {
    // A filter on the application object sees events before their receivers do; QObject's
    // destructor removes it.
    qApp->installEventFilter(this);
}

bool ShownNames::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !watched->objectName().isEmpty())
        _seen.insert(watched->objectName());
    // Returning false lets the event go on to its receiver.
    return false;
}

void settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents() alone can leave deleteLater() objects waiting for an outer event loop to
        // regain control, so their deletion is forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition()) return true;
        // One last check after the deadline, in case the condition came true since the check
        // above.
        if (clock.elapsed() > timeoutMs) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
}

// ---- TestWindow ----

TestWindow::TestWindow(int width, int height) {
    init();
    setAttribute(Qt::WA_DontShowOnScreen, false);
    resize(width, height);
    new BackDispatch(this);
    show();
    activateWindow();
    waitUntil([this] { return isVisible(); }, 2000);
}

void TestWindow::setContent(QWidget* content) {
    // The window owns its content: the previous widget is deleted at once, not later, and a null
    // content leaves the window empty.
    if (_content) delete _content;
    _content = content;
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
        content->show();
    }
    settle(2);
}

void TestWindow::resizeEvent(QResizeEvent*) {
    // Resizes also arrive before any content has been set.
    if (_content) _content->setGeometry(rect());
}

// ---- pictures ----

QImage picture(QWidget* w) {
    if (!w) return {};
    // Lets pending layout and rebuild work finish, so the picture shows the current state.
    settle(1);
    return w->grab().toImage();
}

QString grab(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("KESTROVA_SHOT_DIR");
    if (dir.isEmpty() || !w) return {};
    QDir().mkpath(dir);
    QString safe = name;
    // The name becomes a file name inside the folder: nothing that could leave it.
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    // A name such as "cart/empty state" becomes "cart_empty_state.png"; names that differ only in
    // replaced characters share one file.
    const QString path = QDir(dir).filePath(safe + QStringLiteral(".png"));
    picture(w).save(path);
    return path;
}

} // namespace kestrova::ui::testing
