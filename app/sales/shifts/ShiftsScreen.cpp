/*
 * Reads the shifts page by page and shows them in one of two layouts, a phone list or the desktop
 * page. The screen itself holds the rows, flags and error, so changing the layout on a resize
 * loses nothing and needs no new request. load() changes that state, and refresh() hands it to the
 * layout in use, building the other one first when the window has crossed the breakpoint. The
 * desktop page gets the state from load() directly too, and calls load() back through the function
 * it was made with.
 */
#include "sales/shifts/ShiftsScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "sales/shifts/ShiftScreen.h"
#include "sales/shifts/ShiftsList.h"
#include "sales/shifts/ShiftsPc.h"
#include "shell/SectionPages.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/PullListView.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QScrollBar>

namespace kestrova {

namespace {

// The text of a failed call: the service's message when it answered, else "need_online".
QString _shiftsErr(const ApiException& e) {
    // Status 0 also marks an answer of the wrong shape in load(), so that case shows "need_online"
    // as well and the message given there is not displayed.
    return e.status() != 0 ? e.message() : kestrova::tr("need_online");
}

} // namespace

ShiftsScreen::ShiftsScreen(QWidget* parent) : ui::View(parent) {
    setObjectName(QStringLiteral("shiftsScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    _width = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    // Must come before refresh(): _builtPc starts as false, so in a narrow window refresh() would
    // see no change of layout, skip the build and use a null _model.
    _build();
    refresh();
    spawn(load(1), QStringLiteral("shifts list"));
}

QCoro::Task<> ShiftsScreen::load(int page) {
    ui::Guard guard(this);
    Session& session = Session::instance();
    const quint64 generation = session.generation();
    _loading = true;
    if (_pc) _pc->setOwnerState(_rows, _loading, _error);
    scheduleRefresh();
    QJsonObject query{{QStringLiteral("page"), page}, {QStringLiteral("limit"), pageLimit}};
    // Without a chosen location the key is left out altogether rather than sent empty.
    if (!session.locationId().isEmpty()) query.insert(QStringLiteral("locationId"), session.locationId());
    // Kept outside the try block so that a failed call and an answer of the wrong shape end in the
    // same branch below.
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/shifts"), query);
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    // While the request ran, the screen may have been destroyed or the session replaced. This
    // check has to stand before any member is touched; a late answer is dropped without changing
    // the rows.
    if (!guard || session.generation() != generation) co_return;
    // A page is an object with an "items" list; anything else is no answer.
    if (!failure && !(answer.isObject() && answer.toObject().value(QStringLiteral("items")).isArray()))
        failure = ApiException(0, QStringLiteral("The answer holds no shifts"));
    if (failure) {
        // The rows stay; the more flag too, so that the next scroll asks again.
        _error = _shiftsErr(*failure);
    } else {
        const QJsonArray items = answer.toObject().value(QStringLiteral("items")).toArray();
        // The old rows are cleared only now, with a good answer in hand, so a failed reload leaves
        // the list as it was.
        if (page == 1) _rows.clear();
        for (const QJsonValue& v : items)
            _rows.append(v.toObject());
        _page = page;
        // A full page is taken to mean that more may follow. With 60 shifts, pages 1 and 2 bring
        // 30 each, and page 3 comes back empty and ends the paging.
        _more = items.size() >= pageLimit;
        _error.reset();
    }
    ++_loads;
    _loading = false;
    // The desktop page reads the new rows as soon as this load has ended (its refresh waits on it).
    if (_pc) _pc->setOwnerState(_rows, _loading, _error);
    scheduleRefresh();
}

void ShiftsScreen::_build() {
    if (_content) ui::discard(_content);
    // These pointed into the content just discarded. Setting them to null lets load(), refresh()
    // and _onScroll() tell from them which layout exists.
    _list = nullptr;
    _model = nullptr;
    _empty = nullptr;
    _pc = nullptr;
    _builtPc = ui::isPc(this);
    if (_builtPc) {
        // Made without a parent, as is the phone content; adding it to the layout at the end gives
        // it one. The new layout is empty of rows until refresh() hands them over.
        _pc = new ShiftsPc([this](int page) { return load(page); });
        _content = _pc;
    } else {
        _content = new QWidget;
        auto* col = new QVBoxLayout(_content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        _list = new ui::PullListView;
        _list->setObjectName(QStringLiteral("shiftsList"));
        _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        _list->setMouseTracking(true);
        _model = new ShiftsListModel(_list);
        _list->setModel(_model);
        _list->setItemDelegate(new ShiftsListDelegate(_list));
        _list->setOnRefresh([this] { return load(1); });
        connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _onScroll(); });
        connect(_list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            spawn(_open(index.data(ShiftsListModel::IdRole).toString()), QStringLiteral("shift open"));
        });
        col->addWidget(_list, 1);
        _empty = new QWidget;
        _empty->setObjectName(QStringLiteral("shiftsEmpty"));
        auto* e = new QVBoxLayout(_empty);
        e->setContentsMargins(24, 24, 24, 24);
        auto* spinner = new ui::Spinner;
        // refresh() finds the spinner and the message by these names and uses the results without
        // a null check, so the names must stay the same in both places.
        spinner->setObjectName(QStringLiteral("shiftsLoading"));
        e->addWidget(spinner, 0, Qt::AlignCenter);
        auto* text = new ui::Label({}, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        text->setObjectName(QStringLiteral("shiftsMessage"));
        text->setAlignment(Qt::AlignHCenter);
        e->addWidget(text, 0, Qt::AlignCenter);
        col->addWidget(_empty, 1);
    }
    layout()->addWidget(_content);
}

void ShiftsScreen::refresh() {
    // Done before any layout pointer is used, since the build replaces them all.
    if (ui::isPc(this) != _builtPc) _build();
    if (_pc) {
        _pc->setOwnerState(_rows, _loading, _error);
        return;
    }
    const bool none = _rows.isEmpty();
    _model->setRows(_rows, Session::instance().currency());
    _list->setVisible(!none);
    _empty->setVisible(none);
    if (none) {
        auto* spinner = _empty->findChild<QWidget*>(QStringLiteral("shiftsLoading"));
        auto* text = _empty->findChild<ui::Label*>(QStringLiteral("shiftsMessage"));
        spinner->setVisible(_loading);
        text->setVisible(!_loading);
        text->setText(_error.value_or(kestrova::tr("no_shifts")));
    }
}

void ShiftsScreen::_onScroll() {
    // The bar reports many changes during one scroll; the loading flag keeps them from asking for
    // the same page again.
    if (!_list || !_more || _loading) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    // With a maximum of 2000, value 1600 leaves 400 and asks for nothing, while 1601 leaves 399
    // and loads the next page.
    if (bar->maximum() - bar->value() >= nextPageWithin) return;
    // _page moves on only after a good answer, so a page that failed is the one asked for at the
    // next scroll.
    spawn(load(_page + 1), QStringLiteral("shifts next page"));
}

QCoro::Task<> ShiftsScreen::_open(QString id) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav || id.isEmpty()) co_return;
    auto pushed = nav->push(new ui::AppRoute([id] { return new ShiftScreen(id); }, ShiftScreen::maxWidth));
    co_await std::move(pushed);
}

namespace {

// The callback handed in is not used. The screen is returned without a parent, for the caller to
// place.
const SectionPage _shiftsSectionPage("shifts", [](std::function<void(QString)>) -> QWidget* {
    return new ShiftsScreen;
});

} // namespace

} // namespace kestrova
