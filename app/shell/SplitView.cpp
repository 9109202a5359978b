/*
 * Shows a list beside a detail pane when wide, and the list alone when narrow. Code inside the
 * list calls the static functions, which find the enclosing view through of(); open() then fills
 * the pane or, without a wide view, pushes a route. The pane's builder and id outlive the pane
 * itself, so crossing the width limit can discard and rebuild it. A counter tells one shown page
 * from the next, and _pending lets open() wait until its page is closed or replaced.
 */
#include "shell/SplitView.h"

#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Table.h"
#include "ui/Labels.h"
#include "ui/RoundClip.h"

#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrova {

namespace {
constexpr int _splitGap = 16;
} // namespace

SplitView::SplitView(QString key, QWidget* list, int paneWidth, QWidget* parent)
    : QWidget(parent), _key(std::move(key)), _list(list), _paneWidth(paneWidth) {
    setObjectName("splitView_" + _key);
    list->setParent(this);
    _paneBox = new QWidget(this);
    _paneBox->setObjectName("splitPane");
    _paneBox->setAutoFillBackground(true);
    QPalette pal = _paneBox->palette();
    pal.setColor(QPalette::Window, theme().colors.surface);
    _paneBox->setPalette(pal);
    auto* box = new QVBoxLayout(_paneBox);
    box->setContentsMargins(0, 0, 0, 0);
    new ui::RoundClip(_paneBox, ui::Radii::all(theme().metrics.cardRadius), theme().colors.border,
                      theme().colors.pageBackground);
    _paneBox->hide();
    _rebuildPane();
}

// Completes the waiter so that a pending open() does not hang, and disconnects the pane so that
// its teardown cannot call back into this object.
SplitView::~SplitView() {
    if (_pending) _pending->complete();
    if (_pane) disconnect(_pane, nullptr, this, nullptr);
}

// Matches only when the path upwards passes through the list. A widget in the pane is not matched
// by this view, so what it opens goes to a navigator instead of replacing the pane.
SplitView* SplitView::of(const QWidget* context) {
    const QWidget* inside = nullptr;
    for (auto* p = context; p; p = p->parentWidget()) {
        if (auto* s = qobject_cast<SplitView*>(const_cast<QWidget*>(p)))
            if (inside && inside == s->_list) return s;
        inside = p;
    }
    return nullptr;
}

QCoro::Task<> SplitView::open(QWidget* context, ui::Builder builder, QVariant id, qreal maxWidth) {
    QPointer<SplitView> split = of(context);
    if (split && split->_wide) {
        auto shown = split->_show(std::move(builder), std::move(id));
        co_await std::move(shown);
        co_return;
    }
    auto* nav = ui::Navigator::of(context);
    if (!nav) co_return;
    auto* route = new ui::AppRoute(std::move(builder), maxWidth);
    auto pushed = nav->push(route);
    co_await std::move(pushed);
}

// Works once per view and only while nothing is open. The page is shown from the event loop, and
// the builder is tested again there because another page may have been opened meanwhile.
void SplitView::openFirst(QWidget* context, ui::Builder builder, QVariant id) {
    QPointer<SplitView> split = of(context);
    if (!split || !split->_wide || split->_builder || split->_firstOpened) return;
    split->_firstOpened = true;
    QTimer::singleShot(0, split, [split, builder = std::move(builder), id = std::move(id)] {
        if (!split || split->_builder) return;
        spawn(split->_show(builder, id), "split-first");
    });
}

bool SplitView::isOpen(const QWidget* context, const QVariant& id) {
    if (!id.isValid() || id.isNull()) return false;
    auto* split = of(context);
    if (!split || !split->_wide) return false;
    return split->_openId == id;
}

bool SplitView::isWide(const QWidget* context) {
    auto* split = of(context);
    return split && split->_wide;
}

QCoro::Task<> SplitView::_show(ui::Builder builder, QVariant id) {
    // The page being replaced counts as closed, so whoever awaits it resumes now.
    if (_pending) _pending->complete();
    Completer<void> done;
    _pending = done;
    _builder = std::move(builder);
    _openId = std::move(id);
    ++_counter;
    _rebuildPane();
    emit scopeChanged();
    co_await done.wait();
}

void SplitView::_close(int counter) {
    // A close meant for an earlier page is ignored: if page 3 queued one and page 4 was shown
    // since, 3 differs from 4 and page 4 stays.
    if (counter != _counter) return;
    if (_pending) {
        _pending->complete();
        _pending.reset();
    }
    _builder = {};
    _openId = {};
    _rebuildPane();
    emit scopeChanged();
}

void SplitView::_rebuildPane() {
    auto* box = static_cast<QVBoxLayout*>(_paneBox->layout());
    if (_pane) {
        disconnect(_pane, nullptr, this, nullptr);
        ui::discard(_pane);
        _pane = nullptr;
    }
    if (_placeholder) {
        ui::discard(_placeholder);
        _placeholder = nullptr;
    }
    // A narrow view has no pane, but the builder and id are kept, so widening it builds the page
    // again from its start.
    if (!_wide) return;
    if (!_builder) {
        auto* text = new ui::Label(kestrova::tr("pick_to_open"), theme().text.bodyMedium, _paneBox);
        text->setColor(theme().colors.textSecondary);
        text->setObjectName("splitPlaceholder");
        auto* holder = new QWidget(_paneBox);
        auto* col = new QVBoxLayout(holder);
        col->setContentsMargins(24, 24, 24, 24);
        col->addWidget(text, 0, Qt::AlignCenter);
        _placeholder = holder;
        box->addWidget(holder);
        holder->show();
        return;
    }
    const int counter = _counter;
    _pane = new ui::Navigator(new ui::AppRoute(_builder), ui::Navigator::FirstRoute::Poppable, _paneBox);
    _pane->setObjectName("splitPaneStack");
    // A route below means that the pane still has a page. When the last one goes, closing waits
    // for the event loop, because _close discards the navigator that is still emitting this
    // signal.
    connect(_pane, &ui::Navigator::popped, this, [this, counter](ui::Route*, ui::Route* below) {
        if (below) return;
        QPointer<SplitView> self = this;
        QTimer::singleShot(0, this, [self, counter] {
            if (self) self->_close(counter);
        });
    });
    box->addWidget(_pane);
    _pane->show();
}

int SplitView::neededWidth() const {
    const int list = listNeedsWidth(_list);
    // For a list of 600 and a pane of 420 this is 1036; 0 means that the list names no width.
    return list > 0 ? list + _paneWidth + _splitGap : 0;
}

void SplitView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool wide = width() >= wideFrom;
    // The pane is rebuilt only when the limit is crossed; other resizes just move the parts.
    if (wide != _wide) {
        _wide = wide;
        _paneBox->setVisible(_wide);
        _rebuildPane();
        emit scopeChanged();
    }
    _layout();
}

void SplitView::_layout() {
    if (!_list) return;
    if (!_wide) {
        _list->setGeometry(rect());
        return;
    }
    // The gap lies right of, above and below the pane, not between it and the list. At 1200 by 800
    // with a pane of 420, the list is 764 wide and the pane spans 764 to 1184, with a height of
    // 768.
    const int listWidth = qMax(0, width() - _paneWidth - _splitGap);
    _list->setGeometry(0, 0, listWidth, height());
    _paneBox->setGeometry(listWidth, _splitGap, _paneWidth, qMax(0, height() - 2 * _splitGap));
}

} // namespace kestrova
