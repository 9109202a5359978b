#pragma once

// Helpers for GUI tests and the component gallery: drive the screens as a user would (find a widget
// by its text or object name, click it, type into it), wait for a condition, and keep pictures.
// They need no Qt Test: events go through QApplication as the platform's would.

#include <QImage>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova::ui::testing {

// Applies the theme and switches motion off; call once before building widgets.
void init();

// The visible text of a widget: a button's or label's text, a field's label, else its accessible name.
QString textOf(const QWidget* w);

// The first visible widget under `root` (root included) whose text is `text`; with `exact` false,
// whose text contains it. Widgets of routes that have been closed are skipped.
QWidget* findByText(const QWidget* root, const QString& text, bool exact = true);
QList<QWidget*> findAllByText(const QWidget* root, const QString& text, bool exact = true);

template <class T = QWidget> T* findByName(const QWidget* root, const QString& objectName) {
    for (T* w : root->findChildren<T*>(objectName))
        if (w->isVisible()) return w;
    return root->findChildren<T*>(objectName).value(0);
}

// Presses and releases the left button at `w`'s centre (or `pos` in its coordinates), delivered to
// whatever lies on top there, as a real click would be. False when `w` is hidden or disabled, or
// something else covers that point (a modal's barrier).
bool click(QWidget* w, QPoint pos = {-1, -1});
// Focuses `w` (or its focus proxy) and types `text` one key at a time.
void type(QWidget* w, const QString& text);
// Sends one key press and release to the focused widget of `w`'s window (or `w`).
void key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Processes events (deferred deletions included) until `condition` holds or `timeoutMs` passes.
// The default is generous: a condition that holds returns at once, and a loaded machine (suites
// run side by side, sanitizers on) can take several seconds to start a fixture.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 45000);
// Lets pending events, deletions and zero-time timers run.
void settle(int rounds = 3);

// Records the names of widgets shown from its creation on, so that a test can ask whether a state
// that a quick answer may already have ended (a spinner) was on screen at all.
class ShownNames : public QObject {
public:
    ShownNames();
    bool seen(const QString& objectName) const { return _seen.contains(objectName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<QString> _seen;
};

// A top-level window of a given size holding one content widget, with back handling installed.
class TestWindow : public QWidget {
public:
    explicit TestWindow(int width = 1200, int height = 800);
    void setContent(QWidget* content);
    QWidget* content() const { return _content; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* _content = nullptr;
};

// The widget as a picture; saved as KESTROVA_SHOT_DIR/name.png when that variable is set (the path,
// or empty).
QImage picture(QWidget* w);
QString grab(QWidget* w, const QString& name);

} // namespace kestrova::ui::testing
