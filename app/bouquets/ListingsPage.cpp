// The bouquets tab of a flower shop: the shop's bouquet listings, each opening the listing
// editor, and the button that starts a new one. After an editor that saved or deleted, the till's
// data is synced and the list read again. Also the listing editor as the shell's detail page
// "bouquet-listing".

#include "bouquets/BouquetListingScreen.h"
#include "bouquets/ListingViews.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/DetailPages.h"
#include "shell/SectionPages.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/View.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ListTile.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>

namespace kestrova {

namespace {

// Everything shown comes from _rows, _error and _busy: _load changes them and refresh() builds the
// whole content anew from them. _open waits for the editor and runs _load again when it ends with
// true.
class ListingsPage : public ui::View {
public:
    ListingsPage() : _root(new QVBoxLayout(this)) {
        setObjectName(QStringLiteral("bouquetListings"));
        _root->setContentsMargins(0, 0, 0, 0);
        // This first build shows the spinner, since _busy starts as true and there are no rows
        // yet; _root must exist by now because refresh() adds to it.
        refresh();
        spawn(_load(), QStringLiteral("bouquet listings"));
    }

protected:
    void refresh() override {
        if (_content) ui::discard(_content);
        auto* scroll = new ui::ScrollColumn;
        scroll->setContentMargins(16, 16, 16, 24);
        scroll->setSpacing(8);
        scroll->setOnRefresh([this]() -> QCoro::Task<> { return _load(); });
        auto* add = new ui::FilledButton(kestrova::tr("fl_new_listing"));
        add->setObjectName(QStringLiteral("listingsNew"));
        add->setGlyph(ui::icons::add);
        QObject::connect(add, &QAbstractButton::clicked, this,
                         [this] { spawn(_open({}), QStringLiteral("listing")); });
        auto* addRow = new QWidget;
        auto* addLine = new QHBoxLayout(addRow);
        addLine->setContentsMargins(0, 0, 0, 8);
        addLine->addWidget(add);
        addLine->addStretch(1);
        scroll->addWidget(addRow);
        // The spinner, the error or the empty text appears just while there are no rows; a reload,
        // even a failed one, leaves the earlier rows on screen.
        if (_rows.isEmpty()) {
            QWidget* state;
            if (_busy) {
                state = new ui::Spinner;
            } else {
                auto* text = new ui::Label(_error.value_or(kestrova::tr("fl_listings_empty")));
                text->setColor(theme().colors.textSecondary);
                text->setAlignment(Qt::AlignHCenter);
                state = text;
            }
            state->setObjectName(QStringLiteral("listingsState"));
            scroll->addWidget(state);
        }
        const QString currency = Session::instance().currency();
        for (const QJsonObject& row : _rows) {
            const QString id = idText(row.value(QStringLiteral("id")));
            auto* tile = new ui::ListTile(jsonValueText(row.value(QStringLiteral("name"))),
                                          formatMoney(asNum(row.value(QStringLiteral("price"))), currency));
            tile->setObjectName(QStringLiteral("listingRow"));
            tile->setLeading(new StemThumb(jsonValueText(row.value(QStringLiteral("imageUrl"))), 44, 6));
            tile->setClickable(true);
            // The id is captured by value, because a click comes after this pass of the loop has
            // ended.
            QObject::connect(tile, &ui::ListTile::clicked, this,
                             [this, id] { spawn(_open(id), QStringLiteral("listing")); });
            scroll->addWidget(tile);
        }
        scroll->column()->addStretch(1);
        _content = scroll;
        _root->addWidget(scroll);
    }

private:
    QCoro::Task<> _load() {
        ui::Guard guard(this);
        _busy = true;
        try {
            auto read = Api::instance().get(QStringLiteral("/bouquet-listings"));
            const QJsonValue answer = co_await std::move(read);
            if (!guard) co_return;
            // The list may come bare or under "data" in an object; both shapes are accepted.
            const QJsonValue rows =
                answer.isObject() ? answer.toObject().value(QStringLiteral("data")) : answer;
            if (!rows.isArray()) throw ApiException(0, QStringLiteral("no listings in the answer"));
            _rows = objectsOf(rows);
            _error.reset();
        } catch (const ApiException& e) {
            if (!guard) co_return;
            // An error with a status, say 500, shows its own message. Status 0, also thrown above
            // for an answer without a list, shows the need_online text. _rows is left as it was.
            _error = e.status() != 0 ? e.message() : kestrova::tr("need_online");
        }
        // Cleared on success and failure alike, and before the refresh is asked for, because
        // refresh() chooses the spinner by it.
        _busy = false;
        scheduleRefresh();
    }

    // The id is taken by value so that the coroutine keeps its own copy across the waits; a
    // reference could dangle once the caller has gone on.
    QCoro::Task<> _open(QString id) {
        ui::Guard guard(this);
        ui::Navigator* nav = ui::Navigator::of(this);
        if (!nav) co_return;
        auto pushed = nav->push(new ui::AppRoute([id] { return new BouquetListingScreen(id); },
                                                 ui::isPc(this) ? ui::AppRoute::unlimited : 840));
        const QVariant result = co_await std::move(pushed);
        // The page may be gone by the time the editor closes, hence the guard first; a result that
        // is not true ends here without a sync or a reload.
        if (!guard || !result.toBool()) co_return;
        // The sync runs beside the reload and is not waited for: the list is read from the Api,
        // not from the Store.
        spawn(Store::instance().sync(), QStringLiteral("sync after a listing"));
        auto reload = _load();
        co_await std::move(reload);
    }

    QVBoxLayout* _root;
    QPointer<QWidget> _content;
    QList<QJsonObject> _rows;
    std::optional<QString> _error;
    bool _busy = true;
};

// The editor of one listing, for the sections that show a listing (the product editor's usage card).
const DetailPage _listingDetailPage("bouquet-listing", "fl_edit_listing", [](const QString& id) -> QWidget* {
    return new BouquetListingScreen(id);
});

// The lambda puts off building the page: this object is made during static initialisation, while
// the page's constructor reads the theme and starts a request.
const SectionPage _bouquetsSectionPage("bouquets", [](std::function<void(QString)>) -> QWidget* {
    return new ListingsPage;
});

} // namespace

} // namespace kestrova
