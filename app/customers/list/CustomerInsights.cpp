// The AI summary of the shop's customers: asked of the service on every press (never from the
// cache) and shown in a dialog: the written analysis, the customers new this week and up to ten
// customers at risk. Without network the dialog says so in red.
#include "customers/list/CustomersScreen.h"

#include "core/Api.h"
#include "core/Async.h"
#include "core/CustomerTheme.h"
#include "core/Format.h"
#include "core/Json.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "customers/CustomerRecord.h"
#include "ui/Labels.h"
#include "ui/Modals.h"
#include "ui/Navigator.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Icons.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace kestrova {

namespace {

// An absent key and an explicit null both become an empty text, so callers can join or show the
// result without a check; any other value goes through `jsonValueText`, whatever its type.
QString _insightText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isNull() || v.isUndefined() ? QString() : jsonValueText(v);
}

// The number as the service sent it, 0 when absent.
QString _asSent(const QJsonValue& v) {
    // An explicit null counts as absent too. The value is not read as a number, so no rounding or
    // number format is applied to it here.
    if (v.isNull() || v.isUndefined()) return QStringLiteral("0");
    return jsonValueText(v);
}

// The scrolling content at a height of its own: the dialog sizes its panel by height for width,
// which a scroll area does not report. No layout of its own, since a layout would answer for it.
class InsightsBox : public QWidget {
public:
    // The box becomes the child's parent and so deletes it with itself; `_child` is just a plain
    // pointer for the resizing. `height` has to be measured beforehand, for the width
    // `insightsWidth`.
    InsightsBox(QWidget* child, int height) : _child(child), _height(height) {
        child->setParent(this);
        // Fixed height and the height-for-width flag say the same as the overrides below, so a
        // layout gets one answer whichever way it asks.
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    QSize sizeHint() const override { return {CustomersScreen::insightsWidth, _height}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    // The same for each width: a narrower dialog makes the text wrap into more lines, and those
    // scroll instead of making the box taller.
    int heightForWidth(int) const override { return _height; }

protected:
    // With no layout in the box, this is the one place where the child gets its size and position.
    void resizeEvent(QResizeEvent*) override { _child->setGeometry(rect()); }

private:
    QWidget* _child;
    int _height;
};

// Builds either the error or the answer under a common title, then measures the finished column
// and wraps it in a scroll area. The measuring has to come last, since each widget added changes
// the height.
QWidget* _insightsContent(std::optional<QString> error, QJsonObject answer, QString currency) {
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("customerInsights"));
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new QWidget;
    auto* th = new QHBoxLayout(title);
    th->setContentsMargins(0, 0, 0, 16);
    th->setSpacing(8);
    th->addWidget(new ui::Icon(ui::icons::autoAwesome, 24, theme().colors.accent));
    th->addWidget(new ui::Label(kestrova::tr("cu_ai_title"), theme().text.titleLarge.withWeight(700)), 1);
    col->addWidget(title);
    // An error wins: `answer` is not looked at then, so the caller may leave it empty.
    if (error) {
        auto* text = new ui::Label(*error, theme().text.bodyMedium.withColor(customerColors().danger));
        text->setObjectName(QStringLiteral("customerInsightsError"));
        text->setWordWrap(true);
        col->addWidget(text);
    } else {
        // The analysis is the service's words, shown as plain text.
        auto* text = new ui::Label(_insightText(answer, "insights"), theme().text.bodyMedium);
        text->setObjectName(QStringLiteral("customerInsightsText"));
        text->setWordWrap(true);
        col->addWidget(text);
        col->addSpacing(12);
        auto* fresh = new ui::Label(kestrova::tr("cu_new_this_week") + QStringLiteral(": ") +
                                        _asSent(answer.value(QStringLiteral("newThisWeek"))),
                                    theme().text.bodyMedium.withWeight(600));
        fresh->setObjectName(QStringLiteral("customerInsightsNew"));
        col->addWidget(fresh);
        QList<QJsonObject> atRisk = customerRows(answer.value(QStringLiteral("atRisk")));
        // Cut before the test for an empty list and the loop, so the heading and the rows go by
        // the same list. The rows keep the order they came in.
        if (atRisk.size() > CustomersScreen::atRiskShown) atRisk = atRisk.mid(0, CustomersScreen::atRiskShown);
        // With nobody at risk the heading is left out as well, and the dialog ends after the
        // number of new customers.
        if (!atRisk.isEmpty()) {
            col->addSpacing(12);
            auto* head = new ui::Label(kestrova::tr("cu_at_risk"), theme().text.bodyMedium.withWeight(700));
            head->setObjectName(QStringLiteral("customerInsightsRiskTitle"));
            col->addWidget(head);
            for (const QJsonObject& row : atRisk) {
                auto* line = new QWidget;
                line->setObjectName(QStringLiteral("customerInsightsRisk"));
                auto* h = new QHBoxLayout(line);
                h->setContentsMargins(0, 6, 0, 6);
                h->setSpacing(12);
                auto* texts = new QWidget;
                auto* tv = new QVBoxLayout(texts);
                tv->setContentsMargins(0, 0, 0, 0);
                tv->setSpacing(0);
                // Name and subtitle are elided and not wrapped, so each row keeps its height and
                // the amount at the end keeps its room.
                auto* name = new ui::ElidedLabel(customerDisplayName(row), theme().text.bodyMedium.withWeight(500));
                name->setObjectName(QStringLiteral("customerInsightsRiskName"));
                tv->addWidget(name);
                auto* sub = new ui::ElidedLabel(_insightText(row, "phone") + QStringLiteral(" · ") + kestrova::tr("visits") +
                                                    QStringLiteral(": ") + _asSent(row.value(QStringLiteral("visitCount"))),
                                                theme().text.bodySmall.withColor(theme().colors.textSecondary));
                sub->setObjectName(QStringLiteral("customerInsightsRiskSub"));
                tv->addWidget(sub);
                h->addWidget(texts, 1);
                // Unlike the visits, which are shown as sent, the amount is read as a number and
                // formatted in the currency handed in.
                auto* spent = new ui::Label(formatMoney(asNum(row.value(QStringLiteral("totalSpent"))), currency),
                                            moneyStyle(14, {.weight = 600}));
                spent->setObjectName(QStringLiteral("customerInsightsRiskSpent"));
                h->addWidget(spent);
                col->addWidget(line);
            }
        }
    }
    // Takes up spare height when the viewport is taller than the content, so that the lines stay
    // together at the top.
    col->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width. The labels then wrap anew in a narrow window,
    // which is why no horizontal scroll bar is needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(inner);
    // On the dialog's white, 520 pixels wide where the window has the room.
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after `setWidget`, which turns the content's background filling on.
    inner->setAutoFillBackground(false);
    // Gives the content the width it is measured for below, before it has ever been shown.
    inner->resize(CustomersScreen::insightsWidth, inner->height());
    // Long answers scroll inside the dialog, which keeps its action on screen.
    QLayout* box = inner->layout();
    // The widgets have not been on screen yet, so the layout is made to work out its sizes now;
    // the height is read from it straight after.
    box->activate();
    // The wrapping labels make the height depend on the width, and a plain size hint would assume
    // some other width than the dialog's.
    const int natural = box->hasHeightForWidth() ? box->totalHeightForWidth(CustomersScreen::insightsWidth)
                                                 : box->totalSizeHint().height();
    // Content of 300 gives a box of 300 with nothing to scroll; content of 700 gives 440 and
    // scrolls. The lower bound keeps the box from having no height.
    const int height = std::clamp(natural, 1, 440);
    scroll->setFixedHeight(height);
    return new InsightsBox(scroll, height);
}

} // namespace

// Builds the dialog from the values passed in alone, without a request or any state of the screen.
// It has to stay static, because the builder in `_insights` calls it without capturing `this`.
QWidget* CustomersScreen::insightsDialog(std::optional<QString> error, const QJsonObject& answer,
                                        const QString& currency) {
    auto* dismiss = new ui::TextButton(kestrova::tr("dismiss"));
    dismiss->setObjectName(QStringLiteral("customerInsightsDismiss"));
    // The route is looked up at the click, since the dialog is not yet part of one while it is
    // being built. The button is also the connection's context, so the handler goes away with it.
    QObject::connect(dismiss, &QAbstractButton::clicked, dismiss, [dismiss] {
        if (ui::Route* r = ui::Route::of(dismiss)) r->close();
    });
    // The title is empty because the content brings its own, with the icon beside it.
    auto* dialog = new ui::AlertDialog(QString(), _insightsContent(std::move(error), answer, currency), {dismiss});
    dialog->setObjectName(QStringLiteral("customerInsightsDialog"));
    return dialog;
}

// Runs one request from press to dialog: lock the buttons, wait for the service, check that the
// screen and session are still the same, unlock, show. Failures end in `error` and are shown in
// the same dialog as an answer.
QCoro::Task<> CustomersScreen::_insights() {
    // A press during a running request is dropped. The flag is set before the first `co_await`, so
    // no second run can start in between.
    if (_aiBusy) co_return;
    ui::Guard guard(this);
    Session& session = Session::instance();
    // Remembered before the wait, to notice afterwards that the session has changed meanwhile.
    const quint64 generation = session.generation();
    _aiBusy = true;
    // The buttons are held by `QPointer` because a button can be deleted while it is still in the
    // list; such entries are null and skipped, here and after the wait.
    for (const QPointer<ui::Button>& b : _aiButtons)
        if (b) {
            b->setBusy(true);
            b->setEnabled(false);
        }
    std::optional<QString> error;
    QJsonObject answer;
    try {
        // A path under "/ai/" is neither cached nor answered from the cache: every press asks.
        auto reading = Api::instance().get(QStringLiteral("/ai/customer-insights"));
        // The coroutine is suspended here and the interface keeps running, so the screen, its
        // buttons or the session may be gone or changed when it goes on. A reply that is not an
        // object is reported with the offline text.
        const QJsonValue value = co_await std::move(reading);
        if (value.isObject())
            answer = value.toObject();
        else
            error = kestrova::tr("cu_ai_offline");
    } catch (const ApiException& e) {
        // Status 0 gets the offline text; with any other status the exception's own message is
        // shown.
        error = e.status() != 0 ? e.message() : kestrova::tr("cu_ai_offline");
    }
    // The guard is tested before any member is touched, since `this` may have been destroyed
    // during the wait. An answer that belongs to an earlier session is dropped without a dialog.
    if (!guard || session.generation() != generation) co_return;
    // Unlocked before the dialog opens, so the buttons do not stay busy for as long as it is being
    // awaited.
    _aiBusy = false;
    for (const QPointer<ui::Button>& b : _aiButtons)
        if (b) {
            b->setBusy(false);
            b->setEnabled(true);
        }
    const QString currency = session.currency();
    // The values are captured by copy, so the builder does not depend on this coroutine's locals
    // or on the screen.
    auto showing =
        ui::showDialog(this, [error, answer, currency]() -> QWidget* { return insightsDialog(error, answer, currency); });
    co_await std::move(showing);
}

} // namespace kestrova
