/*
 * Turns an id from an analytics row into a page on the navigator around the calling widget, and
 * picks the widget for the AI tab. Both record openers reduce the id to text first and stop when
 * it is empty, then look up the registered factory at the moment of opening, so a later
 * registration takes effect on the next call.
 */
#include "analytics/AnDoors.h"

#include "analytics/AnCustomerPage.h"
#include "core/Async.h"
#include "core/Tr.h"
#include "shell/DetailPages.h"
#include "shell/SectionPages.h"
#include "shell/SectionPlaceholder.h"
#include "ui/Navigator.h"

#include <QPointer>

#include <cmath>

namespace kestrova {

namespace {

AiTabFactory& _anDoorsAiTab() {
    // Built on first use, so a registration made during static initialisation of another source
    // file still finds a live object.
    static AiTabFactory factory;
    return factory;
}

void _anDoorsPush(QWidget* context, ui::Builder page, qreal maxWidth) {
    ui::Navigator* nav = ui::Navigator::of(context);
    if (!nav) return;
    // The lambda captures nothing on purpose. The closure is gone once this statement ends, while
    // parameters are copied into the coroutine's frame and last across the wait.
    spawn(
        [](QPointer<ui::Navigator> nav, ui::Builder page, qreal maxWidth) -> QCoro::Task<> {
            if (!nav) co_return;
            auto pushed = nav->push(new ui::AppRoute(std::move(page), maxWidth));
            co_await std::move(pushed); // what the page returns changes nothing here
        }(nav, std::move(page), maxWidth),
        QStringLiteral("analytics detail page"));
}

} // namespace

QString idOf(const QJsonValue& id) {
    if (id.isString()) return id.toString();
    if (id.isDouble()) {
        const double v = id.toDouble();
        // Below 9e15 a double holds every whole number exactly, so 42.0 becomes "42" with no
        // exponent or decimals. Fractions and larger values take 17 significant digits, enough to
        // tell any two doubles apart.
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return QString::number(qint64(v));
        return QString::number(v, 'g', 17);
    }
    return {};
}

void openCustomer(QWidget* context, const QJsonValue& customerId) {
    const QString id = idOf(customerId);
    if (id.isEmpty()) return;
    const DetailPageFactory card = detailPage(QStringLiteral("customer"));
    _anDoorsPush(
        context, [card, id]() -> QWidget* { return card ? card.build(id) : new AnCustomerPage(id); }, 840);
}

void openProduct(QWidget* context, const QJsonValue& productId) {
    const QString id = idOf(productId);
    if (id.isEmpty()) return;
    const DetailPageFactory editor = detailPage(QStringLiteral("product"));
    // Unlike the customer door there is no substitute page, so without a registered editor the
    // call does nothing.
    if (!editor) return;
    _anDoorsPush(
        context, [editor, id]() -> QWidget* { return editor.build(id); }, 640);
}

void registerAiTab(AiTabFactory factory) {
    _anDoorsAiTab() = std::move(factory);
}

QWidget* buildAiTab(bool desktop) {
    if (_anDoorsAiTab()) return _anDoorsAiTab()(desktop);
    // The AI reports are also the root page of the reports tab.
    if (!desktop)
        if (const SectionPageFactory reports = sectionPage(QStringLiteral("reports"))) return reports({});
    return new SectionPlaceholder(desktop ? QStringLiteral("v4_tab_ai") : QStringLiteral("an_tab_ai"));
}

} // namespace kestrova
