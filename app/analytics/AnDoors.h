#pragma once

// The analytics section's doors to other sections' pages: a row that names a customer or a product
// opens that record's page, and the eighth tab of the analytics screen shows the AI views of the
// dashboards section. Each door is filled by the section that owns the page (the shell's detail
// pages for records; registerAiTab for the AI views); until then the door offers what is there.

#include <QJsonValue>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

// Opens the customer card on the nearest page stack, at most 840 pixels wide; nothing for a null
// or empty id (a number is taken as its text). Until the customers section registers the card
// (detail page "customer") the page shows the customer's record as the service has it.
void openCustomer(QWidget* context, const QJsonValue& customerId);
// Opens the product editor (detail page "product") at most 640 pixels wide; nothing for a null or
// empty id. What the page returns is not waited for and nothing reloads.
void openProduct(QWidget* context, const QJsonValue& productId);
// The text of an id as the service sends it: a text as it is, a whole number without decimals.
QString idOf(const QJsonValue& id);

// The AI views of the analytics screen's eighth tab: on desktop windows the AI insights, otherwise
// the AI reports. The dashboards section registers them; until then the tab shows its title.
using AiTabFactory = std::function<QWidget*(bool desktop)>;
void registerAiTab(AiTabFactory factory);
QWidget* buildAiTab(bool desktop);

} // namespace kestrova
