#pragma once
// A list beside a detail pane when the split view itself is at least 1000 pixels wide; below that
// details open as pushed pages over the list.
#include "core/Async.h"
#include "ui/Navigator.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace kestrova {

class SplitView : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 1000;
    SplitView(QString key, QWidget* list, int paneWidth = 460, QWidget* parent = nullptr);
    ~SplitView() override;

    // Shows `builder`'s page in the pane (wide) or pushes it no wider than maxWidth; completes when
    // this opening ends.
    static QCoro::Task<> open(QWidget* context, ui::Builder builder, QVariant id, qreal maxWidth = 840);
    // Preselects a first row once in the life of the split view, when wide and the pane is empty.
    static void openFirst(QWidget* context, ui::Builder builder, QVariant id);
    static bool isOpen(const QWidget* context, const QVariant& id);
    static bool isWide(const QWidget* context);
    // The split view whose list holds `context` (a context inside a pane does not count).
    static SplitView* of(const QWidget* context);

    bool wide() const { return _wide; }
    QVariant openId() const { return _openId; }
    QString key() const { return _key; }
    QWidget* list() const { return _list; }
    // The width it needs, when wide, for its list to show the kept values of its tables whole
    // beside the pane; 0 when its list shows no table.
    int neededWidth() const;
    ui::Navigator* pane() const { return _pane; }

signals:
    // Wide or the open id changed: rows that mark the open record repaint.
    void scopeChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<> _show(ui::Builder builder, QVariant id);
    void _close(int counter);
    void _rebuildPane();
    void _layout();

    QString _key;
    QPointer<QWidget> _list;
    int _paneWidth;
    bool _wide = false;
    QWidget* _paneBox = nullptr;
    QPointer<ui::Navigator> _pane;
    QWidget* _placeholder = nullptr;
    ui::Builder _builder;
    QVariant _openId;
    int _counter = 0;
    std::optional<Completer<void>> _pending;
    bool _firstOpened = false;
};

} // namespace kestrova
