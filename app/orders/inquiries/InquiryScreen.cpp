/*
 * Shows one inquiry and runs the actions on it. load() fetches the record, merges in the notes
 * waiting offline and schedules a refresh; refresh() then rebuilds the whole widget tree from
 * _inquiry or _error. Widgets are therefore disposable, and a half-typed note outlives them in
 * _note. Buttons start coroutines such as setStatus(), resolve() and addNote(); the ones listed in
 * _actions are disabled while busy(). Crossing a width breakpoint takes the same refresh path,
 * which rebuilds when the embedded form has to change.
 */
#include "orders/inquiries/InquiryScreen.h"

#include "core/Api.h"
#include "core/ApiException.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Offline.h"
#include "core/Platform.h"
#include "core/Session.h"
#include "core/Store.h"
#include "core/Theme.h"
#include "core/Toast.h"
#include "core/Tr.h"
#include "engine/Channels.h"
#include "engine/MethodChannel.h"
#include "orders/OrderWrites.h"
#include "orders/inquiries/InquiryRecord.h"
#include "shell/HomeShell.h"
#include "shell/kit/Pill.h"
#include "shell/kit/ProductThumb.h"
#include "trade/Cart.h"
#include "trade/TillCart.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/Responsive.h"
#include "ui/Scaffold.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"
#include "ui/controls/TextField.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPlainTextEdit>

namespace kestrova {

namespace {

QColor _inqBlueColour() { return analyticsColors().accent; }   // #2563EB
QColor _inqGreenColour() { return analyticsColors().good; }    // #388E3C
QColor _inqRedColour() { return analyticsColors().downIcon; }  // #F04438

// A status of 0 is treated as having got no answer, so the user is told to go online; with any
// other status, such as 404, the exception's own message is shown.
QString _inquiryFailureText(const ApiException& e) {
    return e.status() != 0 ? e.message() : kestrova::tr("need_online");
}

// Missing or malformed text gives an invalid QDateTime. Text ending in Z gives a UTC time, not a
// local one.
QDateTime _inqTime(const QJsonObject& row) {
    return QDateTime::fromString(inquiryText(row, QStringLiteral("createdAt")), Qt::ISODateWithMs);
}

// Paints a filled rectangle behind its children. The default QColor is invalid, which selects the
// theme's surface colour, looked up again at each paint; a radius of 0 gives square corners.
class InquirySurface : public QWidget {
public:
    explicit InquirySurface(QColor fill = {}, int radius = 0) : _fill(fill), _radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_fill.isValid() ? _fill : theme().colors.surface);
        p.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }

private:
    QColor _fill;
    int _radius;
};

// The bottom bar: white with a border along its top.
class InquiryBar : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().colors.surface);
        // Has to come after the fill, which would otherwise cover this one-pixel line.
        p.fillRect(QRect(0, 0, width(), 1), theme().colors.border);
    }
};

// The fixed square size keeps the ellipse a circle, since a layout cannot stretch it.
class InquiryDot : public QWidget {
public:
    explicit InquiryDot(QColor colour) : _colour(colour) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_colour);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor _colour;
};

// The widget's side and the icon size passed to paintIcon are both 18, so they have to change
// together.
class InquiryGlyph : public QWidget {
public:
    InquiryGlyph(char16_t glyph, QColor colour) : _glyph(glyph), _colour(colour) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ui::paintIcon(p, QRectF(rect()), _glyph, 18, _colour);
    }

private:
    char16_t _glyph;
    QColor _colour;
};

// Builds an icon beside wrapping text. The object name goes on the label and not on the row, so a
// lookup by name finds the text itself. The row has no parent yet; the layout it is added to takes
// it over.
QWidget* _inqFact(char16_t glyph, const QString& text, const QString& name, const TextStyle& style) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(new InquiryGlyph(glyph, theme().colors.textSecondary), 0, Qt::AlignTop);
    auto* label = new ui::Label(text, style);
    label->setObjectName(name);
    label->setWordWrap(true);
    h->addWidget(label, 1);
    return row;
}

ui::Label* _inqHeading(const QString& text) {
    return new ui::Label(text, theme().text.bodyLarge.withWeight(700));
}

// Starts the launch and returns at once. The url is a parameter of the coroutine lambda and not a
// capture: parameters are copied into the coroutine's frame, while captures would die with the
// temporary lambda at the first suspension.
void _inqCall(const QString& url) {
    spawn(
        [](QString link) -> QCoro::Task<> {
            QVariantMap args;
            args.insert(QStringLiteral("url"), link);
            try {
                auto launch = platform::channel(engine::channels::urlLauncher)->invokeMethod("launch", args);
                co_await std::move(launch);
            } catch (...) {
                // Whether the dialler opened is not the screen's concern.
            }
        }(url),
        QStringLiteral("inquiry phone"));
}

// The inquiry with the notes still waiting in the offline queue after its own, each marked
// "_queued" and written by the signed-in user, and without the notes whose deletion waits there,
// so the thread shows what was written offline.
QJsonObject _withQueuedNotes(QJsonObject inquiry, const QString& id) {
    const QString path = QStringLiteral("/inquiries/") + pathSegment(id) + QStringLiteral("/notes");
    const QJsonObject user = Session::instance().user();
    QJsonArray notes = inquiry.value(QStringLiteral("notes")).toArray();
    bool changed = false;
    // The queue is replayed in its own order, so a deletion can remove notes of the loaded inquiry
    // and notes appended by earlier writes, but not one queued after it.
    for (const QJsonObject& write : Offline::instance().queue()) {
        if (!Offline::ofCurrentShop(write)) continue;
        const QString method = write.value(QStringLiteral("method")).toString();
        // Drops a query string before comparing, so "/inquiries/notes/7?x=1" still equals
        // "/inquiries/notes/7".
        const QString at = write.value(QStringLiteral("path")).toString().section(QLatin1Char('?'), 0, 0);
        if (method == u"DELETE") {
            // Runs from the end so that removeAt() does not shift the entries still to be visited.
            for (qsizetype i = notes.size() - 1; i >= 0; --i)
                if (at == QStringLiteral("/inquiries/notes/") +
                              pathSegment(idText(notes.at(i).toObject().value(QStringLiteral("id"))))) {
                    notes.removeAt(i);
                    changed = true;
                }
            continue;
        }
        // A note belongs here only when the path equals this inquiry's own notes path, so notes
        // queued for other inquiries are left out.
        if (method != u"POST" || at != path) continue;
        const QJsonObject body = write.value(QStringLiteral("body")).toObject();
        // Takes the shape _noteRow() reads from a loaded note. The queued write's own id stands in
        // as the note's id, and the time is when the write was queued.
        notes.append(QJsonObject{{QStringLiteral("id"), write.value(QStringLiteral("id"))},
                                 {QStringLiteral("body"), body.value(QStringLiteral("body"))},
                                 {QStringLiteral("kind"), QStringLiteral("note")},
                                 {QStringLiteral("authorId"), user.value(QStringLiteral("id"))},
                                 {QStringLiteral("author"),
                                  QJsonObject{{QStringLiteral("name"), user.value(QStringLiteral("name"))}}},
                                 {QStringLiteral("createdAt"), write.value(QStringLiteral("at"))},
                                 {QStringLiteral("_queued"), true}});
        changed = true;
    }
    // Written back only after a change; otherwise the record is returned as it came, without
    // gaining an empty "notes" key.
    if (changed) inquiry.insert(QStringLiteral("notes"), notes);
    return inquiry;
}

} // namespace

// The first _rebuild() runs before there is any data and puts the spinner up; load() replaces it
// when the answer arrives.
InquiryScreen::InquiryScreen(QString inquiryId, QWidget* parent)
    : ui::View(parent), _inquiryId(std::move(inquiryId)) {
    setObjectName(QStringLiteral("inquiryScreen"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // _wantsEmbedded() depends on the window being desktop-sized and on this view's own width, so
    // both are watched. With a desktop window, a view 699 pixels wide is embedded and one 700 wide
    // is not.
    auto* own = new ui::Breakpoints(this, {embeddedBelow}, ui::Basis::Own);
    auto* window = new ui::Breakpoints(this, {ui::breakpoints::pc}, ui::Basis::Window);
    connect(own, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    connect(window, &ui::Breakpoints::crossed, this, [this] { scheduleRefresh(); });
    _rebuild();
    spawn(load(), QStringLiteral("inquiry"));
    // A change that ended after another opening of this inquiry took its place shows here too.
    connect(&OrderNotices::instance(), &OrderNotices::inquiryChanged, this, [this](const QString& id) {
        // Skipped while a change from this screen is being sent, because _run() is declared to
        // load the inquiry again by itself.
        if (id == _inquiryId && _running == 0) spawn(load(), QStringLiteral("inquiry"));
    });
}

QString InquiryScreen::noteText() const {
    return _note;
}

// Can be run repeatedly. A failure sets _error but leaves _inquiry alone, so a record that was
// already loaded stays on screen.
QCoro::Task<> InquiryScreen::load() {
    ui::Guard guard(this);
    Session& session = Session::instance();
    // Remembered before the wait, so an answer that arrives after the session has moved on is
    // dropped and not shown to the next user.
    const quint64 generation = session.generation();
    // The failure is carried out of the catch block so that both outcomes pass the guard check
    // below before a member is written.
    std::optional<ApiException> failure;
    QJsonValue answer;
    try {
        auto reading = Api::instance().get(QStringLiteral("/inquiries/") + pathSegment(_inquiryId));
        answer = co_await std::move(reading);
    } catch (const ApiException& e) {
        failure = e;
    }
    // The screen may have been destroyed during the wait, so this test has to precede every use of
    // a member.
    if (!guard || session.generation() != generation) co_return;
    if (failure) {
        _error = _inquiryFailureText(*failure);
    } else if (answer.isObject()) {
        _inquiry = _withQueuedNotes(answer.toObject(), _inquiryId);
    }
    // Without this flag refresh() would see an unchanged form and keep the old widgets.
    _dataChanged = true;
    scheduleRefresh();
}

// The match is made against the customers held in the Store. When none fits, the cart is left as
// it is and only the tab is switched.
void InquiryScreen::newOrder(const QJsonObject& inquiry) {
    const std::optional<QJsonObject> customer = matchCustomerByPhone(
        inquiryText(inquiry, QStringLiteral("customerPhone")), Store::instance().customers());
    if (customer) tillCart().setCustomer(*customer);
    HomeShell::openTab(this, QStringLiteral("till"));
}

// The entries follow the status: "spam" offers only reopening, "resolved" offers both, and the
// remaining statuses offer only marking as spam. The anchor places the menu and is then handed to
// setStatus() as its trigger.
QCoro::Task<> InquiryScreen::_openMenu(QPointer<QWidget> anchor) {
    if (!_inquiry || !anchor) co_return;
    ui::Guard guard(this);
    const QString status = inquiryText(*_inquiry, QStringLiteral("status"));
    QList<ui::MenuEntry> entries;
    if (status != u"spam") {
        ui::MenuEntry e;
        e.value = QStringLiteral("spam");
        e.text = kestrova::tr("mark_spam");
        // The text is captured by copy because e goes out of scope before the menu is shown.
        e.view = [text = e.text] {
            return new ui::ElidedLabel(text, theme().text.labelLarge.withColor(_inqRedColour()));
        };
        entries << e;
    }
    if (status == u"resolved" || status == u"spam") {
        ui::MenuEntry e;
        e.value = QStringLiteral("reopen");
        e.text = kestrova::tr("reopen");
        entries << e;
    }
    if (entries.isEmpty()) co_return;
    constexpr int width = 240;
    auto showing = ui::showMenu(anchor, ui::menuPositionBelow(anchor, width), width, entries);
    const QString chosen = (co_await std::move(showing)).toString();
    // The menu can stay open for a long time, so the screen is checked again before setStatus() is
    // called on it.
    if (!guard) co_return;
    // An answer that is neither value, such as an empty string, changes nothing.
    if (chosen == u"spam") {
        auto s = setStatus(QStringLiteral("spam"), std::nullopt, anchor);
        co_await std::move(s);
    } else if (chosen == u"reopen") {
        // Reopening leads to "in_progress" and not back to "new", just as the bottom bar's reopen
        // button does.
        auto s = setStatus(QStringLiteral("in_progress"), std::nullopt, anchor);
        co_await std::move(s);
    }
}

// ---------- layout ----------

bool InquiryScreen::_wantsEmbedded() const {
    return ui::isPc(this) && width() < embeddedBelow;
}

// Rebuilds only for new data, a first build or a changed form. When just the number of running
// changes differs, the existing controls are switched on or off, and the note field keeps its
// focus and cursor.
void InquiryScreen::refresh() {
    if (_dataChanged || !_built || _wantsEmbedded() != _builtEmbedded) _rebuild();
    for (const QPointer<QWidget>& w : std::as_const(_actions))
        if (w) w->setEnabled(!busy());
}

// Replaces the whole content. _actions and _noteField are reset first because _body(), _noteRow()
// and _bottomBar() fill them again; entries left over would point at the discarded widgets.
void InquiryScreen::_rebuild() {
    _dataChanged = false;
    _built = true;
    _builtEmbedded = _wantsEmbedded();
    _actions.clear();
    _noteField = nullptr;
    if (_content) ui::discard(_content);

    QWidget* body = nullptr;
    // A loaded inquiry wins over an error, so the error text appears only while nothing has ever
    // been loaded. With neither of them, the spinner shows.
    if (_inquiry) {
        body = _body(*_inquiry);
    } else {
        body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->addStretch();
        if (_error) {
            auto* text =
                new ui::Label(*_error, theme().text.bodyLarge.withColor(theme().colors.textSecondary));
            text->setObjectName(QStringLiteral("inquiryError"));
            text->setAlignment(Qt::AlignHCenter);
            text->setWordWrap(true);
            column->addWidget(text);
        } else {
            auto* spinner = new ui::Spinner;
            spinner->setObjectName(QStringLiteral("inquirySpinner"));
            column->addWidget(spinner, 0, Qt::AlignHCenter);
        }
        column->addStretch();
    }

    auto* page = new InquirySurface;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(body, 1);
    // The bar's buttons are chosen by the inquiry's status, so there is no bar until one is
    // loaded.
    if (_inquiry) column->addWidget(_bottomBar(*_inquiry));

    if (_builtEmbedded) {
        page->setObjectName(QStringLiteral("inquiryPane"));
        _content = page;
    } else {
        auto* scaffold = new ui::Scaffold;
        scaffold->setObjectName(QStringLiteral("inquiryPage"));
        scaffold->setAppBar(new ui::AppBar(kestrova::tr("inquiry")));
        scaffold->setBody(page);
        _content = scaffold;
    }
    layout()->addWidget(_content);
    // New controls start out enabled, so a rebuild in the middle of a running change has to apply
    // busy() to them again.
    for (const QPointer<QWidget>& w : std::as_const(_actions))
        if (w) w->setEnabled(!busy());
}

QWidget* InquiryScreen::_header(const QJsonObject& inquiry) {
    const QString status = inquiryText(inquiry, QStringLiteral("status"));
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(new ui::Label(kestrova::tr("inquiry"), TextStyle{22, 28, 800, theme().colors.text, {}}));
    auto* pill = new Pill(inquiryStatusLabel(status), inquiryStatusTone(status));
    pill->setObjectName(QStringLiteral("inquiryStatus"));
    h->addWidget(pill, 0, Qt::AlignVCenter);
    // A change of the inquiry still waits in the offline queue.
    if (inquiry.value(QStringLiteral("_queued")) == QJsonValue(true)) {
        auto* queued =
            new ui::Label(kestrova::tr("queued"), theme().text.labelLarge.withColor(theme().colors.pending));
        queued->setObjectName(QStringLiteral("inquiryQueued"));
        h->addWidget(queued, 0, Qt::AlignVCenter);
    }
    h->addStretch(1);
    // Stays usable while a change runs.
    auto* menu = new ui::IconButton(ui::icons::moreVert);
    menu->setObjectName(QStringLiteral("inquiryMenu"));
    // A rebuild may destroy this button while its menu is open; the QPointer then reads as null
    // and does not dangle.
    connect(menu, &QAbstractButton::clicked, this,
            [this, menu] { spawn(_openMenu(QPointer<QWidget>(menu)), QStringLiteral("inquiry menu")); });
    h->addWidget(menu);
    return row;
}

// Builds one entry of the thread. A deletable note adds its button to _actions, so this may run
// only after _rebuild() has cleared that list.
QWidget* InquiryScreen::_noteRow(const QJsonObject& note) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("inquiryNote"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    h->addWidget(new InquiryDot(_inqGreenColour()), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* body = new ui::Label(inquiryText(note, QStringLiteral("body")), theme().text.bodyMedium);
    body->setObjectName(QStringLiteral("inquiryNoteBody"));
    body->setWordWrap(true);
    texts->addWidget(body);
    const QString author =
        inquiryText(note.value(QStringLiteral("author")).toObject(), QStringLiteral("name"));
    auto* meta = new ui::Label(author + QStringLiteral(" · ") + formatShortDateTime(_inqTime(note)),
                               theme().text.bodySmall.withColor(theme().colors.textSecondary));
    texts->addWidget(meta);
    h->addLayout(texts, 1);
    const QString userId = idText(Session::instance().user().value(QStringLiteral("id")));
    // The decision is made when the row is built, from the user signed in at that moment.
    if (canDeleteNote(note, userId)) {
        auto* remove = new ui::IconButton(ui::icons::deleteOutline, kestrova::tr("st_note_delete"));
        remove->setObjectName(QStringLiteral("inquiryNoteDelete"));
        const QString noteId = idText(note.value(QStringLiteral("id")));
        // The id is copied into the handler because the note is a temporary object that is gone by
        // the time of a click.
        connect(remove, &QAbstractButton::clicked, this, [this, noteId, remove] {
            spawn(deleteNote(noteId, remove), QStringLiteral("inquiry note delete"));
        });
        h->addWidget(remove, 0, Qt::AlignTop);
        _actions << remove;
    }
    return row;
}

// Builds the scrolling part from top to bottom and leaves out the product, message, phone and
// outcome when they are empty. It also sets _noteField and adds to _actions, so it relies on
// _rebuild() having reset both.
QWidget* InquiryScreen::_body(const QJsonObject& inquiry) {
    const Theme& t = theme();
    auto* scroll = new ui::ScrollColumn;
    scroll->setObjectName(QStringLiteral("inquiryBody"));
    scroll->setContentMargins(16, 16, 16, 16);
    scroll->setSpacing(12);
    scroll->addWidget(_header(inquiry));

    // Every text the shopper typed is shown as it was typed: the labels draw plain text.
    const QString name = inquiryText(inquiry, QStringLiteral("customerName"));
    scroll->addWidget(_inqFact(ui::icons::person, name.isEmpty() ? QStringLiteral("-") : name,
                               QStringLiteral("inquiryName"), t.text.bodyMedium));
    scroll->addWidget(_inqFact(ui::icons::storefront, kestrova::tr("v3_storefront"),
                               QStringLiteral("inquiryChannel"), t.text.bodyMedium));
    scroll->addWidget(_inqFact(ui::icons::schedule, formatShortDateTime(_inqTime(inquiry).toLocalTime()),
                               QStringLiteral("inquiryTime"), t.text.bodyMedium));

    const QJsonValue product = inquiry.value(QStringLiteral("product"));
    // A null or missing product fails this test, and its heading is then left out as well.
    if (product.isObject()) {
        const QJsonObject p = product.toObject();
        scroll->addWidget(_inqHeading(kestrova::tr("v3_requested_item")));
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        auto* thumb = new ProductThumb(inquiryText(p, QStringLiteral("imageUrl")),
                                       inquiryText(p, QStringLiteral("name")));
        thumb->setFixedSize(56, 56);
        h->addWidget(thumb);
        auto* productName =
            new ui::Label(inquiryText(p, QStringLiteral("name")), t.text.bodyMedium.withWeight(700));
        productName->setObjectName(QStringLiteral("inquiryProduct"));
        productName->setWordWrap(true);
        h->addWidget(productName, 1);
        scroll->addWidget(row);
    }

    const QString message = inquiryText(inquiry, QStringLiteral("message"));
    if (!message.isEmpty()) {
        scroll->addWidget(_inqHeading(kestrova::tr("v3_client_message")));
        auto* box = new InquirySurface(t.colors.pageBackground, 8);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(12, 12, 12, 12);
        auto* text = new ui::Label(message, t.text.bodyMedium);
        text->setObjectName(QStringLiteral("inquiryMessage"));
        text->setWordWrap(true);
        v->addWidget(text);
        scroll->addWidget(box);
    }

    const QString phone = inquiryText(inquiry, QStringLiteral("customerPhone"));
    if (!phone.isEmpty()) {
        QWidget* fact = _inqFact(ui::icons::phone, phone, QStringLiteral("inquiryPhone"),
                                 t.text.bodyMedium.withColor(_inqBlueColour()));
        const QString url = inquiryTelUrl(phone);
        if (!url.isEmpty()) {
            // Only a phone with a digit opens the dialler.
            auto* link = new ui::TextButton(QString());
            link->setObjectName(QStringLiteral("inquiryCall"));
            link->setLayout(new QVBoxLayout);
            link->layout()->setContentsMargins(0, 0, 0, 0);
            link->layout()->addWidget(fact);
            // Mouse events pass through the row, so the button receives the press and the release
            // itself.
            fact->setAttribute(Qt::WA_TransparentForMouseEvents);
            link->setCursor(Qt::PointingHandCursor);
            link->setProperty("url", url);
            connect(link, &QAbstractButton::clicked, this, [url] { _inqCall(url); });
            scroll->addWidget(link);
        } else {
            scroll->addWidget(fact);
        }
    }

    const QString outcome = inquiryText(inquiry, QStringLiteral("outcome"));
    if (!outcome.isEmpty())
        scroll->addWidget(_inqFact(ui::icons::checkCircle,
                                   kestrova::tr("outcome") + QStringLiteral(": ") + outcomeLabel(outcome),
                                   QStringLiteral("inquiryOutcome"), t.text.bodyMedium));

    scroll->addWidget(_inqHeading(kestrova::tr("v3_inquiry_history")));
    auto* received = new QWidget;
    auto* rh = new QHBoxLayout(received);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->setSpacing(10);
    // This first entry is not a stored note. It is made from the inquiry's own createdAt, so the
    // history has a row even when "notes" is empty.
    rh->addWidget(new InquiryDot(_inqBlueColour()), 0, Qt::AlignVCenter);
    rh->addWidget(new ui::Label(kestrova::tr("v3_received"), t.text.bodyMedium), 1);
    rh->addWidget(
        new ui::Label(formatTime(_inqTime(inquiry)), t.text.bodySmall.withColor(t.colors.textSecondary)));
    scroll->addWidget(received);
    // The array's order is kept, which puts queued notes last because _withQueuedNotes() appends
    // them. Elements that are not objects are passed over.
    for (const QJsonValue& v : inquiry.value(QStringLiteral("notes")).toArray())
        if (v.isObject()) scroll->addWidget(_noteRow(v.toObject()));

    auto* noteRow = new QWidget;
    auto* nh = new QHBoxLayout(noteRow);
    nh->setContentsMargins(0, 0, 0, 0);
    nh->setSpacing(8);
    auto* field = new ui::TextField;
    field->setObjectName(QStringLiteral("inquiryNoteField"));
    field->setMultiLine(1, 4);
    field->setHint(kestrova::tr("new_note"));
    // Restores the text typed before the rebuild. It is set before the signal is connected, so
    // restoring it does not run the handler.
    field->setText(_note);
    connect(field, &ui::TextField::textChanged, this, [this](const QString& text) { _note = text; });
    _noteField = field;
    nh->addWidget(field, 1);
    auto* send = new ui::IconButton(ui::icons::send);
    send->setObjectName(QStringLiteral("inquiryNoteSend"));
    connect(send, &QAbstractButton::clicked, this,
            [this, send] { spawn(addNote(send), QStringLiteral("inquiry note")); });
    nh->addWidget(send, 0, Qt::AlignBottom);
    _actions << send;
    scroll->addWidget(noteRow);
    // Takes up the spare height, so a short inquiry stays at the top and its rows are not spread
    // apart.
    scroll->column()->addStretch(1);
    return scroll;
}

// Chooses the buttons by status. An open "new" inquiry gets create order, take in work and
// resolve; another open status loses the middle one; a closed one gets create order and reopen.
// Each button joins _actions.
QWidget* InquiryScreen::_bottomBar(const QJsonObject& inquiry) {
    const QString status = inquiryText(inquiry, QStringLiteral("status"));
    const bool open = inquiryOpen(status);
    auto* bar = new InquiryBar;
    bar->setObjectName(QStringLiteral("inquiryBar"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(8);
    auto* order = new ui::FilledButton(kestrova::tr("v3_create_order"));
    order->setObjectName(QStringLiteral("inquiryCreateOrder"));
    // The inquiry is captured by copy: the reference leads to the content of _inquiry, which
    // load() overwrites.
    connect(order, &QAbstractButton::clicked, this, [this, inquiry] { newOrder(inquiry); });
    h->addWidget(order, 1);
    _actions << order;
    if (open && status == u"new") {
        auto* take = new ui::OutlinedButton(kestrova::tr("take_in_work"));
        take->setObjectName(QStringLiteral("inquiryTakeInWork"));
        // The raw pointer is used only in the button's own click. setStatus() takes it as a
        // QPointer, which turns null if a rebuild destroys the button during the wait.
        connect(take, &QAbstractButton::clicked, this, [this, take] {
            spawn(setStatus(QStringLiteral("in_progress"), std::nullopt, take),
                  QStringLiteral("inquiry status"));
        });
        h->addWidget(take, 1);
        _actions << take;
    }
    if (open) {
        auto* button = new ui::TextButton(kestrova::tr("resolve"));
        button->setObjectName(QStringLiteral("inquiryResolve"));
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { spawn(resolve(button), QStringLiteral("inquiry resolve")); });
        h->addWidget(button);
        _actions << button;
    } else {
        auto* button = new ui::TextButton(kestrova::tr("reopen"));
        button->setObjectName(QStringLiteral("inquiryReopen"));
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            spawn(setStatus(QStringLiteral("in_progress"), std::nullopt, button),
                  QStringLiteral("inquiry status"));
        });
        h->addWidget(button);
        _actions << button;
    }
    return bar;
}

} // namespace kestrova
