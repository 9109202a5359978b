#pragma once

// The doors through which the sale detail shows the bouquets section's views: the stems of a sold
// bouquet under its line and the AI-generated bouquets tied to the sale. The bouquets section fills
// them at start-up from its own files; until then the detail shows nothing in their place.

#include <QJsonArray>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrova {

// The inline, collapsible stems of one bouquet line: the composition it was sold with, or (when
// that is empty) the components of the ready-bouquet product.
using SaleRecipeFactory = std::function<QWidget*(const QString& productId, const QJsonArray& composition)>;
// The card of the generated bouquets of a sale (by the sale's id); it shows nothing while there are none.
using SaleBouquetsFactory = std::function<QWidget*(const QString& saleId)>;

// Each returns the factory it replaces.
SaleRecipeFactory registerSaleRecipeView(SaleRecipeFactory factory);
SaleBouquetsFactory registerSaleBouquetsCard(SaleBouquetsFactory factory);

// The views, or nullptr while their door is empty.
QWidget* saleRecipeView(const QString& productId, const QJsonArray& composition);
QWidget* saleBouquetsCard(const QString& saleId);

} // namespace kestrova
