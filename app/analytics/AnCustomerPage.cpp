/*
 * Shows one customer by reading the record once and drawing a column from the stored outcome. The
 * constructor builds the frame and starts the read; the read changes the state fields and asks for
 * a redraw, and the redraw makes the rows. Loading is tested before the missing record, so the
 * error text appears only once the read has ended.
 */
#include "analytics/AnCustomerPage.h"

#include "analytics/AnHelpers.h"
#include "core/Api.h"
#include "core/Async.h"
#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Theme.h"
#include "core/Tr.h"
#include "shell/kit/Cards.h"
#include "ui/Labels.h"
#include "ui/Navigator.h"
#include "ui/Scaffold.h"
#include "ui/controls/ScrollColumn.h"
#include "ui/controls/Spinner.h"

#include <QBoxLayout>

namespace kestrova {

AnCustomerPage::AnCustomerPage(QString customerId, QWidget* parent)
    : ui::View(parent), _id(std::move(customerId)) {
    setObjectName(QStringLiteral("anCustomerPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new ui::Scaffold;
    _bar = new ui::AppBar(QString());
    scaffold->setAppBar(_bar);
    auto* scroll = new ui::ScrollColumn;
    scroll->setContentMargins(16, 16, 16, 32);
    _column = scroll->column();
    scaffold->setBody(scroll);
    outer->addWidget(scaffold);
    scheduleRefresh();
    spawn(_load(), QStringLiteral("customer page"));
}

QCoro::Task<> AnCustomerPage::_load() {
    ui::Guard guard(this);
    // The wait can outlast both the page and the session. Taking the generation before the call
    // lets the code after it tell whether the outcome still belongs here; on success and on
    // failure alike, a mismatch ends the coroutine before it touches a member.
    const quint64 session = Session::instance().generation();
    try {
        auto read = Api::instance().get(QStringLiteral("/customers/") + pathSegment(_id));
        const QJsonValue answer = co_await std::move(read);
        if (!guard || session != Session::instance().generation()) co_return;
        if (answer.isObject())
            _customer = answer.toObject();
        else
            _error = kestrova::tr("need_online");
    } catch (const ApiException& e) {
        if (!guard || session != Session::instance().generation()) co_return;
        // Status 0 counts as no answer from the service, so the offline text replaces the
        // exception's own message.
        _error = e.status() != 0 ? e.message() : kestrova::tr("need_online");
    }
    _loading = false;
    scheduleRefresh();
}

void AnCustomerPage::refresh() {
    // The column's last item stays: rows are taken from the front until one item is left, and add
    // inserts before it, so rows keep the order of the calls. Deleting a layout item does not
    // delete its widget, hence the separate discard.
    while (_column->count() > 1) {
        QLayoutItem* item = _column->takeAt(0);
        if (QWidget* w = item->widget()) ui::discard(w);
        delete item;
    }
    const auto add = [this](QWidget* w) { _column->insertWidget(_column->count() - 1, w); };
    if (_loading) {
        add(new ui::Spinner);
        return;
    }
    if (!_customer) {
        auto* text = new ui::Label(_error, theme().text.bodyMedium.withColor(theme().colors.textSecondary));
        text->setObjectName(QStringLiteral("anCustomerError"));
        add(text);
        return;
    }
    const QJsonObject& c = *_customer;
    const QString name = c.value("name").toString();
    _bar->setTitle(name.isEmpty() ? QStringLiteral("-") : name);
    const QString phone = c.value("phone").toString();
    add(new FactRow(kestrova::tr("phone"), phone.isEmpty() ? QStringLiteral("-") : phone));
    add(new FactRow(kestrova::tr("an_cu_spent"), money(c.value("totalSpent"))));
    // When a record carries both keys, "visitCount" wins; "visits" is read only when that key is
    // absent.
    const QJsonValue visits = c.contains("visitCount") ? c.value("visitCount") : c.value("visits");
    add(new FactRow(kestrova::tr("an_cu_visits"), formatQty(asNum(visits))));
}

} // namespace kestrova
