/*
 * Shows the bouquets tab in one of two forms by window width: BouquetsPcView when wide, else a
 * column of chips and a body with a floating add button. refresh makes that choice and, when
 * narrow, keeps or replaces the body's widget by comparing a key of what it would show. select and
 * _load change the status and the rows and then schedule a refresh. The objects at the end offer
 * this screen and the listing editor to the rest of the program by name.
 */
#include "bouquets/tab/BouquetsScreen.h"

#include "bouquets/BouquetListingScreen.h"
#include "bouquets/BouquetWrites.h"
#include "bouquets/ready/BouquetFormScreen.h"
#include "bouquets/ready/BouquetScreen.h"
#include "bouquets/tab/BouquetListingsView.h"
#include "bouquets/tab/BouquetsPcView.h"
#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/DetailPages.h"
#include "shell/SectionPages.h"
#include "shell/kit/FloatingAddButton.h"
#include "stock/StockHelpers.h"
#include "ui/FlowLayout.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/controls/Chip.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>

namespace kestrova {

namespace {

constexpr int _screenFabMargin = 16;

// The chips are made in this order, and refresh finds the choice of a chip by its position here.
// All but "listings" are also sent to the service as the status.
const char* const _screenChoices[] = {"listings", "available", "sold", "written_off"};

} // namespace

BouquetsScreen::BouquetsScreen(QWidget* parent)
    : ui::View(parent), _root(new QVBoxLayout(this)),
      _width(new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window)) {
    setObjectName(QStringLiteral("bouquetsScreen"));
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);

    _phone = new QWidget;
    _phone->setObjectName(QStringLiteral("bouquetsPhone"));
    auto* column = new QVBoxLayout(_phone);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* chipsRow = new QWidget;
    auto* flow = new ui::FlowLayout(chipsRow, 8, 8);
    flow->setContentsMargins(16, 12, 16, 8);
    for (const char* choice : _screenChoices) {
        const QString value = QString::fromLatin1(choice);
        const QString label =
            value == u"listings" ? QStringLiteral("fl_recipes") : QString(QStringLiteral("bq_") + value);
        auto* chip = new ui::Chip(kestrova::tr(label));
        chip->setObjectName(QStringLiteral("bouquetsChip_") + value);
        chip->setSelectable(true);
        QObject::connect(chip, &QAbstractButton::clicked, this, [this, value] { select(value); });
        flow->addWidget(chip);
        _chips.append(chip);
    }
    column->addWidget(chipsRow);
    _body = new QVBoxLayout;
    _body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_body, 1);
    _fab = new FloatingAddButton(QStringLiteral("bouquetsFab"));
    // Given a parent but no place in the column's layout, so it floats above the body and has to
    // be positioned by _placeFab.
    _fab->setParent(_phone);
    QObject::connect(_fab, &QAbstractButton::clicked, this,
                     [this] { spawn(_create(), QStringLiteral("bouquets add")); });
    _root->addWidget(_phone);

    QObject::connect(_width, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    // A ready bouquet changed, also by a page left before its write ended.
    QObject::connect(&BouquetEvents::instance(), &BouquetEvents::readyChanged, this,
                     [this] { spawn(_load(), QStringLiteral("ready bouquets after a write")); });
    refresh();
    spawn(_load(), QStringLiteral("ready bouquets"));
}

void BouquetsScreen::resizeEvent(QResizeEvent* e) {
    ui::View::resizeEvent(e);
    // No layout moves the button, so it has to be put back in its corner at each new size.
    _placeFab();
}

void BouquetsScreen::_placeFab() {
    _fab->move(_phone->width() - FloatingAddButton::size - _screenFabMargin,
               _phone->height() - FloatingAddButton::size - _screenFabMargin);
    // A body widget added after the button would otherwise lie above it and cover it.
    _fab->raise();
}

void BouquetsScreen::select(const QString& status) {
    if (status == _status) {
        // The chip stays chosen; a click on it changes nothing.
        scheduleRefresh();
        return;
    }
    _status = status;
    // Rows of the former status must not stand under the newly chosen chip while the answer is
    // awaited.
    _ready.clear();
    scheduleRefresh();
    spawn(_load(), QStringLiteral("ready bouquets"));
}

QCoro::Task<> BouquetsScreen::_load() {
    if (_status == u"listings") co_return; // the listings view loads itself
    // With loads 1 and 2 running, the answer to 1 finds _asked at 2 and is dropped, whichever of
    // them arrives first.
    const quint64 asked = ++_asked;
    const QString status = _status;
    ui::Guard guard(this);
    scheduleRefresh();
    std::optional<QString> failure;
    try {
        auto request = Api::instance().get(QStringLiteral("/composites"),
                                           QJsonObject{{QStringLiteral("status"), status}});
        const QJsonValue answer = co_await std::move(request);
        // An answer overtaken by a later load (another chip, most often) is dropped.
        if (!guard || asked != _asked) co_return;
        // Thrown to the catch below, so that an answer of the wrong shape is shown like a failed
        // request.
        if (!answer.isArray()) throw ApiException(0, QStringLiteral("not a list of ready bouquets"));
        _ready = objectsOf(answer);
        _error.reset();
    } catch (const ApiException& e) {
        if (!guard || asked != _asked) co_return;
        failure = _err(e);
    }
    if (failure) _error = failure;
    // Marks the newest load as answered, whether it brought rows or an error. After an error the
    // earlier rows are still in _ready.
    _answered = asked;
    scheduleRefresh();
}

QCoro::Task<> BouquetsScreen::_open(QJsonObject bouquet) {
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    ui::Guard guard(this);
    auto pushed = nav->push(new ui::AppRoute([bouquet] { return new BouquetScreen(bouquet); }, 840));
    const QVariant result = co_await std::move(pushed);
    // Only a true result from the page leads to a new load; the load then uses the status chosen
    // at that moment.
    if (!guard || !result.toBool()) co_return;
    auto reload = _load();
    co_await std::move(reload);
}

QCoro::Task<> BouquetsScreen::_create() {
    if (_status == u"listings") {
        // The listings view exists only once refresh has put it into the body, so a tap before
        // that does nothing.
        if (!_listings) co_return;
        auto open = _listings->open();
        co_await std::move(open);
        co_return;
    }
    ui::Navigator* nav = ui::Navigator::of(this);
    if (!nav) co_return;
    ui::Guard guard(this);
    auto pushed = nav->push(new ui::AppRoute([] { return new BouquetFormScreen; }, 640));
    const QVariant result = co_await std::move(pushed);
    if (!guard || !result.toBool()) co_return;
    auto reload = _load();
    co_await std::move(reload);
}

QWidget* BouquetsScreen::_readyRow(const QJsonObject& bouquet) {
    const ThemeColors& c = theme().colors;
    // Becomes one line such as "Rose ×2, Fern ×1"; a bouquet without components gives an empty
    // one.
    QStringList parts;
    for (const QJsonValue& v : bouquet.value(QStringLiteral("components")).toArray()) {
        const QJsonObject comp = v.toObject();
        // The quantity as the service sent it: "Rose ×2".
        parts << jsonValueText(comp.value(QStringLiteral("name"))) + QStringLiteral(" ×") +
                     jsonValueText(comp.value(QStringLiteral("quantity")));
    }
    auto* tile = new ui::ListTile(jsonValueText(bouquet.value(QStringLiteral("name"))),
                                  parts.join(QStringLiteral(", ")));
    tile->setObjectName(QStringLiteral("readyPhoneRow"));
    tile->subtitleLabel()->setMaxLines(2);
    auto* trailing = new QWidget;
    auto* figures = new QVBoxLayout(trailing);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(2);
    auto* price = new ui::Label(
        formatMoney(asNum(bouquet.value(QStringLiteral("price"))), Session::instance().currency()),
        moneyStyle(16, {c.text, 600}));
    price->setObjectName(QStringLiteral("readyPhonePrice"));
    price->setWordWrap(false);
    price->setAlignment(Qt::AlignTrailing);
    figures->addWidget(price);
    auto* stock = new ui::Label(formatQty(asNum(bouquet.value(QStringLiteral("stock")))) + QLatin1Char(' ') +
                                    kestrova::tr("pcs"),
                                theme().text.bodyMedium.withSize(14, 1.43).withColor(c.textSecondary));
    stock->setObjectName(QStringLiteral("readyPhoneStock"));
    stock->setWordWrap(false);
    stock->setAlignment(Qt::AlignTrailing);
    figures->addWidget(stock);
    tile->setTrailing(trailing);
    tile->setClickable(true);
    // The handler keeps its own copy of the bouquet, because _ready can be cleared or replaced
    // while this row is still on screen.
    QObject::connect(tile, &ui::ListTile::clicked, this,
                     [this, bouquet] { spawn(_open(bouquet), QStringLiteral("ready bouquet")); });
    tile->setAutoFillBackground(true);
    // Automatic filling paints with the palette's Window colour, so the surface colour is set
    // there, on a copy of the palette that is then given to this tile alone.
    QPalette white = tile->palette();
    white.setColor(QPalette::Window, c.surface);
    tile->setPalette(white);
    return tile;
}

QString BouquetsScreen::_readyKey() const {
    QString key = _status + QLatin1Char('|');
    // Without rows the key tells the spinner, an error and an empty list apart, as in
    // "available|busy". With rows it leaves out loading and errors, so a new load or its failure
    // keeps the list that is there.
    if (_ready.isEmpty())
        return key + (busy() ? QStringLiteral("busy") : _error.value_or(QStringLiteral("none")));
    QJsonArray rows;
    for (const QJsonObject& r : _ready)
        rows.append(r);
    // The whole content of the rows is in the key, so a changed price or stock rebuilds the list,
    // while an answer with the same rows does not.
    return key + QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

QWidget* BouquetsScreen::_readyList() {
    if (_ready.isEmpty()) {
        auto* state = new QWidget;
        auto* centre = new QVBoxLayout(state);
        // Equal stretches above and below keep the spinner or the text in the middle of the
        // height.
        centre->addStretch(1);
        QWidget* shown;
        if (busy()) {
            shown = new ui::Spinner;
        } else {
            auto* label = new ui::Label(_error.value_or(kestrova::tr("no_bouquets")),
                                        theme().text.bodyMedium.withColor(theme().colors.textSecondary));
            label->setAlignment(Qt::AlignHCenter);
            shown = label;
        }
        shown->setObjectName(QStringLiteral("readyPhoneState"));
        centre->addWidget(shown, 0, Qt::AlignHCenter);
        centre->addStretch(1);
        return state;
    }
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("readyPhoneList"));
    scroll->setContentMargins(0, 0, 0, 88);
    scroll->setSpacing(0);
    // Hands back the task of the load itself, so the pull can be followed until the answer has
    // come.
    scroll->setOnRefresh([this]() -> QCoro::Task<> { return _load(); });
    for (qsizetype i = 0; i < _ready.size(); ++i) {
        if (i > 0) scroll->addWidget(new ui::Divider(Qt::Horizontal, 16));
        scroll->addWidget(_readyRow(_ready[i]));
    }
    // Takes up the spare height, so that a few rows stay together at the top.
    scroll->column()->addStretch(1);
    return scroll;
}

void BouquetsScreen::refresh() {
    if (ui::isPc(this)) {
        // Made at the first wide refresh; later ones keep the same view with its tab, search and
        // page.
        if (!_pc) {
            _pc = new BouquetsPcView;
            _root->addWidget(_pc);
        }
        // Hidden and not discarded, so the narrow form keeps its body for when the window shrinks
        // again.
        _phone->hide();
        _pc->show();
        return;
    }
    if (_pc) {
        // A fresh desktop state the next time the window widens.
        ui::discard(_pc);
        _pc = nullptr;
    }
    _phone->show();
    for (qsizetype i = 0; i < _chips.size(); ++i)
        _chips[i]->setSelected(QString::fromLatin1(_screenChoices[i]) == _status);

    if (_status == u"listings") {
        // _listings also tells what the body holds: while it is set, the listings view is there
        // and is kept as it is.
        if (!_listings) {
            if (_shown) ui::discard(_shown);
            _listings = new BouquetListingsViewState;
            _shown = _listings.data();
            _shownKey.clear();
            _body->addWidget(_listings);
        }
    } else {
        // The ready list stays as it is while what it shows is unchanged: a pull keeps its rows,
        // its scroll and its turning indicator until the answer comes.
        const QString key = _readyKey();
        // The list is built anew when the body is empty, when the listings view is in it, or when
        // the key has changed.
        if (!_shown || _listings || key != _shownKey) {
            if (_shown) ui::discard(_shown);
            // The widget just discarded may have been the listings view, so the pointer that marks
            // it as shown is cleared too.
            _listings = nullptr;
            _shown = _readyList();
            _shownKey = key;
            _body->addWidget(_shown);
        }
    }
    // The narrow form may have just been shown or given a new body widget, so the button is placed
    // and raised again.
    _placeFab();
}

namespace {

// The editor of one listing, for the sections that show a listing (the product editor's usage card).
const DetailPage _listingDetailPage("bouquet-listing", "fl_edit_listing", [](const QString& id) -> QWidget* {
    return new BouquetListingScreen(id);
});

// Like the detail page above, this object is set up at program start, while its function makes the
// widget only when called. The callback passed in is not used.
const SectionPage _bouquetsSectionPage("bouquets", [](std::function<void(QString)>) -> QWidget* {
    return new BouquetsScreen;
});

} // namespace

} // namespace kestrova
