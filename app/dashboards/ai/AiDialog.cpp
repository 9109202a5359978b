/*
 * Asks the service for a stock forecast or purchase advice and shows the answer in a dialog, as
 * text followed by a table of items. The constructor shows the waiting state and starts _load(),
 * which ends in showAnswer() or showError(). Those two set one of _data and _error and clear the
 * other; state() derives the dialog's state from them, and _rebuild() replaces the content to
 * match. After each rebuild the modal route places the panel again, using the height from
 * heightForWidth().
 */
#include "dashboards/ai/AiDialog.h"

#include "analytics/AnHelpers.h"
#include "analytics/kit/AnTable.h"
#include "analytics/kit/AnViews.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/DashboardTheme.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "ui/Labels.h"
#include "ui/Async.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <exception>

namespace kestrova {

namespace {

constexpr int _aiDialogPad = 24;

ui::Label* _aiDialogCell(const QString& text, int weight, const QColor& color, const char* name) {
    auto* label = new ui::Label(text, theme().text.bodyMedium.withWeight(weight).withColor(color));
    label->setObjectName(QLatin1String(name));
    // A number stays on one line; the alignment puts it at the right in left-to-right languages.
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignTrailing);
    return label;
}

// The items of an answer: the objects of "items", in the service's order.
QList<QJsonObject> _aiDialogItems(const QJsonObject& answer) {
    return asList(answer.value(QStringLiteral("items")));
}

// The stock and purchasing screens open the dialog through its door.
struct AiDialogDoor {
    // Registering from the constructor of a namespace-scope object means those screens need no
    // include of this dialog.
    AiDialogDoor() {
        registerAiInsight([](QWidget* context, AiInsight kind, QString locationId) -> QCoro::Task<> {
            // The inner lambda copies the kind and the location, so it doesn't depend on this
            // coroutine's frame.
            auto shown =
                ui::showDialog(context, [kind, locationId]() -> QWidget* { return new AiDialog(kind, locationId); });
            co_await std::move(shown);
        });
    }
};
const AiDialogDoor _aiDialogDoor;

} // namespace

AiDialog::AiDialog(AiInsight kind, QString locationId, QWidget* parent)
    : ui::Surface(ui::Radii::all(theme().metrics.dialogRadius), theme().metrics.elevation, true, parent),
      _kind(kind), _locationId(std::move(locationId)) {
    setObjectName(QStringLiteral("aiDialog"));
    const Theme& t = theme();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(_aiDialogPad, _aiDialogPad, _aiDialogPad, 0);
    head->setSpacing(8);
    head->addWidget(new ui::Icon(ui::icons::autoAwesome, 24, analyticsColors().accent));
    auto* title = new ui::Label(kestrova::tr("an_ai_title_" + aiInsightName(kind)), t.text.titleLarge.withWeight(700));
    title->setObjectName(QStringLiteral("aiDialogTitle"));
    head->addWidget(title, 1);
    col->addLayout(head);

    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("aiDialogScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the scroll area, so its text wraps there; sideways scrolling
    // is switched off.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setMinimumHeight(48);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(_aiDialogPad, 16, _aiDialogPad, 16);
    body->addWidget(_scroll);
    // Only the middle part stretches, so the title and the buttons keep their height when the
    // dialog gets lower.
    col->addLayout(body, 1);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(16, 0, 16, 16);
    actions->setSpacing(8);
    actions->addStretch(1);
    _again = new ui::TextButton(kestrova::tr("an_ai_again"));
    _again->setObjectName(QStringLiteral("aiDialogAgain"));
    connect(_again, &QAbstractButton::clicked, this, [this] {
        // Clearing the error puts state() back to thinking, so a second click finds no error and
        // starts no second request. It has to happen before _rebuild(), which reads the state.
        if (!_error) return;
        _error.reset();
        _rebuild();
        spawn(_load(), QStringLiteral("ai insight retry"));
    });
    actions->addWidget(_again);
    _close = new ui::TextButton(kestrova::tr("an_close"));
    _close->setObjectName(QStringLiteral("aiDialogClose"));
    connect(_close, &QAbstractButton::clicked, this, [this] {
        if (ui::Route* r = ui::Route::of(this)) r->close();
    });
    actions->addWidget(_close);
    col->addLayout(actions);

    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth() for the height.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    // Comes after _scroll, _again and _close are created, since it uses the first two and the
    // height needs the third. The waiting content is in place before the request starts.
    _rebuild();
    spawn(_load(), QStringLiteral("ai insight"));
}

// Nothing stores the state itself: with neither an answer nor an error, the dialog is waiting.
AiDialog::State AiDialog::state() const {
    if (_data) return State::answered;
    if (_error) return State::failed;
    return State::thinking;
}

QString AiDialog::path(AiInsight kind) {
    return kind == AiInsight::purchases ? QStringLiteral("/ai/purchase-recommendations")
                                        : QStringLiteral("/ai/inventory-forecast");
}

QJsonObject AiDialog::query(AiInsight kind, const QString& locationId) {
    // Only the stock forecast can be narrowed to a location; purchase advice is asked for without
    // one even when it is given.
    if (kind != AiInsight::inventory || locationId.isEmpty()) return {};
    return QJsonObject{{QStringLiteral("locationId"), locationId}};
}

QStringList AiDialog::paragraphs(const QString& text) {
    // Two or more line breaks in a row end a paragraph, a single one stays inside it:
    // "A\n\n\nB\nC" gives "A" and "B\nC". Pieces with nothing but white space are dropped.
    static const QRegularExpression breaks(QStringLiteral("\n\n+"));
    QStringList out;
    for (const QString& piece : text.split(breaks)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) out << trimmed;
    }
    return out;
}

QColor AiDialog::daysLeftColor(AiInsight kind, double days) {
    const AnalyticsColors& c = analyticsColors();
    // Purchases have two steps, stock has three: 5 days left is bad for a purchase but a warning
    // for stock, and 7 days is a warning for a purchase but plain ink for stock.
    if (kind == AiInsight::purchases) return days < 7 ? c.bad : c.warn;
    if (days < 3) return c.bad;
    if (days < 7) return c.warn;
    return c.ink;
}

QCoro::Task<> AiDialog::_load() {
    // Each load takes the next number. If a later one starts during the wait, this number no
    // longer equals _loads and the result is dropped.
    const int load = ++_loads;
    ui::Guard guard(this);
    // Remembered so that an answer arriving after the session has moved on is not shown.
    const quint64 generation = Session::instance().generation();
    std::optional<QJsonObject> data;
    QString error;
    try {
        auto read = Api::instance().get(path(_kind), query(_kind, _locationId));
        const QJsonValue answer = co_await std::move(read);
        // An answer that is not an object becomes an empty one and still counts as answered: no
        // text, no table.
        data = answer.isObject() ? answer.toObject() : QJsonObject();
    } catch (const ApiException& e) {
        // Status 0 gets the dialog's own offline text; with any other status the exception's
        // message is shown.
        error = e.status() != 0 ? e.message() : kestrova::tr("an_ai_offline");
    } catch (const std::exception&) {
        error = kestrova::tr("an_ai_offline");
    }
    // The guard is tested first, because the next test reads a member and the dialog may be gone.
    if (!guard || load != _loads || Session::instance().generation() != generation) co_return;
    // Counts only the loads whose result is shown; a dropped one returns before this line.
    ++_loadsEnded;
    if (data)
        showAnswer(*data);
    else
        showError(error);
}

void AiDialog::showAnswer(const QJsonValue& answer) {
    _error.reset();
    // Checked here as well, since the parameter accepts any JSON value.
    _data = answer.isObject() ? answer.toObject() : QJsonObject();
    _rebuild();
}

void AiDialog::showError(const QString& error) {
    _data.reset();
    _error = error;
    _rebuild();
}

QWidget* AiDialog::_text(const QString& text) const {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("aiDialogText"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const TextStyle& base = theme().text.bodyMedium;
    for (const QString& piece : paragraphs(text)) {
        auto* p = new ui::Label(piece, base.withSize(base.size, 1.4).withColor(analyticsColors().ink));
        p->setObjectName(QStringLiteral("aiDialogParagraph"));
        col->addWidget(p);
        // The gap follows the last paragraph too, which separates the text from the table below
        // it.
        col->addSpacing(8);
    }
    return box;
}

QWidget* AiDialog::_body() const {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("aiDialogBody"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // _content() calls this only in the answered state, when _data holds a value.
    const QJsonObject& answer = *_data;
    const bool purchases = _kind == AiInsight::purchases;
    col->addWidget(_text(jsonValueText(answer.value(purchases ? QStringLiteral("recommendations")
                                                              : QStringLiteral("forecast")))));
    const QList<QJsonObject> items = _aiDialogItems(answer);
    if (items.isEmpty()) {
        // An empty stock forecast says that nothing is low, while empty purchase advice shows just
        // its text.
        if (!purchases) {
            QWidget* none = emptyLine(kestrova::tr("an_ai_no_low"));
            none->setObjectName(QStringLiteral("aiDialogNoLow"));
            col->addWidget(none);
        }
        return body;
    }
    const AnalyticsColors& c = analyticsColors();
    QList<AnRow> rows;
    for (const QJsonObject& item : items) {
        const QJsonValue sent = item.value(QStringLiteral("daysLeft"));
        // The number serves the colour and the row's tint; the cell itself shows the value as it
        // was sent.
        const double days = asNum(sent);
        AnRow row;
        // The order of the cells has to match the headings given to AnTable below: name, stock,
        // days left, quantity.
        row.cells << AnCell(jsonValueText(item.value(QStringLiteral("name"))))
                  << AnCell(formatQty(asNum(item.value(purchases ? QStringLiteral("currentStock")
                                                                 : QStringLiteral("quantity")))))
                  << AnCell(_aiDialogCell(jsonValueText(sent), 600, daysLeftColor(_kind, days), "aiDialogDays"));
        if (purchases) {
            row.cells << AnCell(_aiDialogCell(formatQty(asNum(item.value(QStringLiteral("suggestedQty")))), 700,
                                              c.accent, "aiDialogOrderQty"));
            // The same limit at which daysLeftColor() turns bad for purchases: 6 days gives the
            // bad colour and a tinted row, 7 days the warning colour and no tint.
            if (days < 7) row.color = aiInsightColors().lowRow;
        } else {
            row.cells << AnCell(_aiDialogCell(formatQty(asNum(item.value(QStringLiteral("suggestedReorder")))), 400,
                                              c.accent, "aiDialogSuggested"));
        }
        rows << row;
    }
    if (purchases) {
        auto* heading =
            new ui::Label(kestrova::tr("an_ai_to_order"), theme().text.titleSmall.withWeight(600).withColor(c.ink));
        heading->setObjectName(QStringLiteral("aiDialogToOrder"));
        col->addWidget(heading);
        col->addSpacing(8);
    }
    auto* table = new AnTable({kestrova::tr("an_col_product"), kestrova::tr("an_col_stock"),
                               kestrova::tr("an_plan_days_left"),
                               purchases ? kestrova::tr("an_ai_order_qty") : kestrova::tr("an_plan_suggested")},
                              rows);
    table->setObjectName(QStringLiteral("aiDialogTable"));
    col->addWidget(table);
    return body;
}

QWidget* AiDialog::_content() const {
    const AnalyticsColors& c = analyticsColors();
    switch (state()) {
    case State::answered:
        return _body();
    case State::failed: {
        // _error holds a value here, as that is what makes the state failed.
        auto* text = new ui::Label(*_error, theme().text.bodyMedium.withColor(c.grey));
        text->setObjectName(QStringLiteral("aiDialogError"));
        return text;
    }
    case State::thinking:
        // The waiting content is built below the switch.
        break;
    }
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("aiDialogThinking"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 12, 0, 0);
    col->setSpacing(12);
    auto* spinner = new ui::Spinner;
    spinner->setObjectName(QStringLiteral("aiDialogSpinner"));
    col->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* text = new ui::Label(kestrova::tr("an_ai_thinking"), theme().text.bodyMedium.withColor(c.grey));
    text->setAlignment(Qt::AlignHCenter);
    col->addWidget(text);
    return box;
}

void AiDialog::_rebuild() {
    QWidget* content = _content();
    content->setAutoFillBackground(false);
    // Taken out first, because setWidget() would delete the old content on the spot; ui::discard()
    // disposes of it instead.
    QWidget* old = _scroll->takeWidget();
    _scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on: the dialog's white shows through
    if (old) ui::discard(old);
    // Trying again is offered only after a failure.
    _again->setVisible(state() == State::failed);
    updateGeometry();
    // The modal places its panel by the dialog's height for its width: a new state asks again,
    // and once more after the frame, when the new content (the table's columns) has been laid out.
    if (auto* route = dynamic_cast<ui::ModalRoute*>(ui::Route::of(this))) route->place();
    // The route is looked up again instead of captured, since the dialog may have left it by then.
    ui::afterFrame(this, [this] {
        if (auto* route = dynamic_cast<ui::ModalRoute*>(ui::Route::of(this))) route->place();
    });
}

QSize AiDialog::sizeHint() const {
    // The content's width plus the padding on both sides, 48 pixels in all.
    const int w = contentWidth + 2 * _aiDialogPad;
    return {w, heightForWidth(w)};
}

QSize AiDialog::minimumSizeHint() const {
    // Claims no height, so the dialog can be lower than its content, which then scrolls.
    return {280, 0};
}

int AiDialog::heightForWidth(int w) const {
    const QWidget* content = _scroll->widget();
    // Measured at the width left beside a scroll bar: measured without it, a text that wraps once
    // more beside the bar would make the bar needed.
    const int inner = std::max(0, w - 2 * _aiDialogPad - _scroll->verticalScrollBar()->sizeHint().width());
    // Stays 0 while the scroll area has no content.
    int natural = 0;
    if (content && content->layout())
        natural = content->layout()->hasHeightForWidth() ? content->layout()->totalHeightForWidth(inner)
                                                         : content->layout()->totalSizeHint().height();
    else if (content)
        natural = content->hasHeightForWidth() ? content->heightForWidth(inner) : content->sizeHint().height();
    // The icon beside the title is 24 pixels, so the row is at least that high.
    const int title = std::max(24, int(theme().text.titleLarge.lineHeight));
    const int buttons = _close->sizeHint().height();
    // Repeats the margins set in the constructor, so a change there has to be made here too. With
    // a title of 28, content of 200 and buttons of 36 it is 24 + 28 + 16 + 200 + 16 + 36 + 16 =
    // 336.
    return _aiDialogPad + title + 16 + natural + 16 + buttons + 16;
}

} // namespace kestrova
