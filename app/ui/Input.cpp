/*
 * Focus requests wait until a field is visible and the current frame is over, then check again
 * that it still exists and shows. Back requests are caught by a filter on the whole application,
 * narrowed to one window, and turned into a dismissal of the topmost modal or a pop of the root
 * stack. Application state changes are reduced to a single resumed signal.
 */
#include "ui/Input.h"

#include "ui/Async.h"
#include "ui/Navigator.h"
#include "ui/Overlay.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kestrova::ui {

bool textInputHasFocus() {
    // Focus may sit on an inner part of an input, so the parents are checked too; with no focus
    // widget the loop does not run.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w))
            return true;
    }
    return false;
}

namespace {

// A one-shot filter owned by its field: it goes with the field, or after the first Show event.
class FocusOnShow : public QObject {
public:
    explicit FocusOnShow(QWidget* field) : QObject(field), _field(field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == _field && e->type() == QEvent::Show) {
            QPointer<QWidget> f = _field;
            // After the frame: the route or modal that shows it has finished its own focus work.
            afterFrame(_field, [f] {
                if (f && f->isVisible()) f->setFocus(Qt::OtherFocusReason);
            });
            // Deletion has to wait, as this object's own eventFilter is still running.
            deleteLater();
        }
        return false;
    }

private:
    QWidget* _field;
};

} // namespace

void focusWhenShown(QWidget* field) {
    if (!field) return;
    if (field->isVisible()) {
        QPointer<QWidget> f = field;
        afterFrame(field, [f] {
            if (f && f->isVisible()) f->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    new FocusOnShow(field);
}

// ---- BackDispatch ----

BackDispatch::BackDispatch(QWidget* window) : QObject(window), _window(window) {
    // Installed on the application, the filter sees events for every object, so eventFilter must
    // first rule out non-widgets and other windows.
    qApp->installEventFilter(this);
}

bool BackDispatch::closeTopmostModal(const QWidget* window) {
    OverlayFrame* top = OverlayFrame::topmost(window);
    if (!top) return false;
    // The result says that a modal was there, not that it closed, so Escape goes no further when
    // the modal refuses.
    top->dismiss();
    return true;
}

bool BackDispatch::closeEscapablePage(const QWidget* window) {
    Navigator* root = Navigator::rootOf(window);
    Route* top = root ? root->top() : nullptr;
    // Only the root stack's own top route counts here, and the last route left on it stays.
    if (!top || top->kind() != Route::Kind::Page || !top->closesOnEscape() || !root->canPop()) return false;
    return root->maybePop();
}

bool BackDispatch::back(const QWidget* window) {
    Navigator* root = Navigator::rootOf(window);
    return root && root->maybePop();
}

bool BackDispatch::eventFilter(QObject* o, QEvent* e) {
    if (!_window || !o->isWidgetType()) return false;
    const auto type = e->type();
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
    auto* w = static_cast<QWidget*>(o);
    if (w->window() != _window) return false;
    if (type == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            // Only the topmost modal; a modal that cannot be dismissed swallows the key. With no
            // modal open, a full-window page that asks for it closes like a dialog.
            if (closeTopmostModal(_window)) return true;
            return closeEscapablePage(_window);
        }
        const bool altLeft = k->key() == Qt::Key_Left && k->modifiers() == Qt::AltModifier;
        // Alt+Left in a text input falls through to return false and reaches the field; the Back
        // key is taken even there.
        if ((altLeft && !textInputHasFocus()) || k->key() == Qt::Key_Back) {
            // The result is ignored: the request is consumed even when nothing could pop.
            back(_window);
            return true;
        }
        return false;
    }
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::BackButton) {
        back(_window);
        return true;
    }
    return false;
}

// ---- AppLifecycle ----

AppLifecycle* AppLifecycle::instance() {
    // The first call must come after the QGuiApplication exists, since the constructor connects
    // only once.
    static AppLifecycle* one = new AppLifecycle;
    return one;
}

AppLifecycle::AppLifecycle() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        setParent(app);
        _wasActive = app->applicationState() == Qt::ApplicationActive;
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            const bool active = s == Qt::ApplicationActive;
            // Only a change into Active counts: Active, Inactive, Hidden, Inactive, Active emits
            // once. An application that starts inactive also emits at its first activation.
            if (active && !_wasActive) emit resumed();
            _wasActive = active;
        });
    }
}

} // namespace kestrova::ui
