#pragma once

// Width breakpoints and keyed identity. A Breakpoints object watches a widget's own width or its
// window's and reports a crossing only when the width moves into another range; Responsive and
// KeyedSlot recreate their child only when the range or the key changes, so state inside a child
// survives every other resize or rebuild.

#include "ui/Navigator.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova::ui {

// The named widths of the layouts.
namespace breakpoints {
inline constexpr int pc = 1000;       // isPc: the desktop layouts of the sections
inline constexpr int shellWide = 700; // the home shell's side menu and header
inline constexpr int shellMenuExpanded = 1000;
inline constexpr int splitView = 1000; // a list with a detail pane
inline constexpr int formRow = 560;
inline constexpr int settingsColumns = 900;
} // namespace breakpoints

// Whether `w`'s window is at least 1000 pixels wide.
bool isPc(const QWidget* w);

enum class Basis { Own, Window };

class Breakpoints : public QObject {
    Q_OBJECT
public:
    // `thresholds` ascending; bucket i holds widths from thresholds[i-1] (inclusive) up to
    // thresholds[i] (exclusive): with {700, 1000}, 699 is bucket 0, 700 bucket 1, 1000 bucket 2.
    Breakpoints(QWidget* watched, QList<int> thresholds, Basis basis);
    int bucket() const { return _bucket; }
    int width() const;
    static int bucketOf(int width, const QList<int>& thresholds);

signals:
    void crossed(int bucket);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void _watch();
    void _check();
    QPointer<QWidget> _watched;
    QPointer<QWidget> _target;
    QList<int> _thresholds;
    Basis _basis;
    int _bucket;
};

// Builds its child for the current bucket once its width is known, and again only on a crossing.
class Responsive : public QWidget {
public:
    Responsive(QList<int> thresholds, Basis basis, std::function<QWidget*(int bucket)> build,
               QWidget* parent = nullptr);
    QWidget* child() const { return _child; }
    int bucket() const { return _built; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void _rebuild(int bucket);
    std::function<QWidget*(int)> _build;
    Breakpoints* _points;
    QPointer<QWidget> _child;
    int _built = -1;
};

// Holds one child under a key: showing the same key again keeps the child; another key discards it
// and builds a new one.
class KeyedSlot : public QWidget {
public:
    explicit KeyedSlot(QWidget* parent = nullptr);
    void show(const QString& key, Builder make);
    QWidget* child() const { return _child; }
    QString key() const { return _key; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QPointer<QWidget> _child;
    QString _key;
    bool _hasKey = false;
};

} // namespace kestrova::ui
