/*
 * Shows JSON rows in a scrolling list and turns scrolling and dragging into requests for more or
 * newer rows. JsonRowsModel holds the rows and announces each change to the view, while
 * StockListFrame watches the scroll bar and the viewport's events and passes them on to two
 * callbacks. The frame does not follow the model by itself, so its owner calls showState() after
 * the rows, the busy state or the error change, and pullDone() when a reload ends.
 */
#include "stock/views/StockList.h"

#include "core/Theme.h"
#include "ui/Labels.h"
#include "ui/controls/Spinner.h"

#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kestrova {

void JsonRowsModel::setRows(QList<QJsonObject> rows) {
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

void JsonRowsModel::append(const QList<QJsonObject>& rows) {
    if (rows.isEmpty()) return;
    // The last index is inclusive: 30 rows held and 15 added announce rows 30 to 44. An empty page
    // would announce an end before its start, hence the return above.
    beginInsertRows({}, int(_rows.size()), int(_rows.size() + rows.size() - 1));
    _rows.append(rows);
    endInsertRows();
}

int JsonRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant JsonRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size() || role != Qt::UserRole) return {};
    return QVariant::fromValue(_rows.at(index.row()));
}

StockListFrame::StockListFrame(JsonRowsModel* model, QWidget* parent) : QWidget(parent), _model(model) {
    _view = new QListView;
    _view->setModel(model);
    _view->setFrameShape(QFrame::NoFrame);
    _view->setUniformItemSizes(false);
    _view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _view->setSelectionMode(QAbstractItemView::NoSelection);
    _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _view->setResizeMode(QListView::Adjust);
    // An item view gets its mouse and wheel events at the viewport, so the filter sits there.
    _view->viewport()->installEventFilter(this);
    connect(_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Scrolling is per pixel, so the difference is the pixels left below: 2000 - 1650 = 350
        // asks for a page. It asks again at each further step, so the callback has to turn down
        // repeats.
        if (_nearEnd && _view->verticalScrollBar()->maximum() - value < nearEnd) _nearEnd();
    });

    _empty = new QWidget;
    auto* emptyBox = new QVBoxLayout(_empty);
    _spinner = new ui::Spinner(32, 3);
    _text = new ui::Label({}, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
    _text->setObjectName(QStringLiteral("stockListEmpty"));
    _text->setAlignment(Qt::AlignHCenter);
    _text->setWordWrap(true);
    emptyBox->addStretch(1);
    emptyBox->addWidget(_spinner, 0, Qt::AlignHCenter);
    emptyBox->addWidget(_text);
    emptyBox->addStretch(1);

    auto* listPage = new QWidget;
    auto* listBox = new QVBoxLayout(listPage);
    listBox->setContentsMargins(0, 0, 0, 0);
    listBox->setSpacing(0);
    _pullSpinner = new ui::Spinner(24, 3);
    _pullSpinner->setObjectName(QStringLiteral("stockPullSpinner"));
    _pullSpinner->hide();
    listBox->addWidget(_pullSpinner, 0, Qt::AlignHCenter);
    listBox->addWidget(_view, 1);

    _stack = new QStackedLayout(this);
    _stack->addWidget(listPage);
    _stack->addWidget(_empty);
}

void StockListFrame::showState(bool busy, const QString& error, const QString& emptyText) {
    const bool none = _model->rowCount() == 0;
    _stack->setCurrentIndex(none ? 1 : 0);
    _spinner->setVisible(none && busy);
    _text->setVisible(none && !busy);
    _text->setText(error.isEmpty() ? emptyText : error);
}

void StockListFrame::pull() {
    if (_pulling || !_pull || _model->rowCount() == 0) return;
    // Set before the callback, so that a reload ending within the call can clear it through
    // pullDone().
    _pulling = true;
    _pullSpinner->show();
    _pull();
}

void StockListFrame::pullDone() {
    _pulling = false;
    _pullSpinner->hide();
}

bool StockListFrame::eventFilter(QObject* o, QEvent* e) {
    if (o != _view->viewport()) return false;
    const bool atTop = _view->verticalScrollBar()->value() == _view->verticalScrollBar()->minimum();
    switch (e->type()) {
    case QEvent::Wheel:
        if (atTop && static_cast<QWheelEvent*>(e)->angleDelta().y() > 0) pull();
        break;
    case QEvent::MouseButtonPress:
        _pressY = atTop ? int(static_cast<QMouseEvent*>(e)->position().y()) : -1;
        break;
    case QEvent::MouseMove:
        // Pressed at y 100 with the list at its top, the drag pulls from y 165 on. Setting -1 then
        // makes one drag ask once, and a press further down the list never starts a pull.
        if (_pressY >= 0 && static_cast<QMouseEvent*>(e)->position().y() - _pressY > pullDistance) {
            _pressY = -1;
            pull();
        }
        break;
    case QEvent::MouseButtonRelease:
        _pressY = -1;
        break;
    default:
        break;
    }
    return false;
}

} // namespace kestrova
